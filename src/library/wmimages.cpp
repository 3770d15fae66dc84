#include "library/wmimages.h"

#include "library/dib.h"
#include "library/errors.h"
#include "library/nativenames.h"
#include "library/packageimages.h"
#include "library/wilimages.h"
#include "library/wzlimages.h"

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <tuple>

namespace velka {

namespace {

uint32_t SystemTick()
{
    using namespace std::chrono;
    // Truncated to 32 bits like a millisecond tick counter; the cache compares unsigned differences.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Index of the '.' that starts the extension of the last path component, or -1.
qsizetype ExtensionDot(const QString& FileName)
{
    for (qsizetype I = FileName.size() - 1; I >= 0; --I) {
        const QChar C = FileName[I];
        if (C == u'.')
            return I;
        if (C == u'/' || C == u'\\')
            break;
    }
    return -1;
}

QString ProbeLibraryName(const QString& FileName)
{
    for (const char* Extension : {".wzl", ".wil", ".wis"}) {
        const QString Candidate = ChangeFileExt(FileName, QString::fromLatin1(Extension));
        if (FileExists(Candidate))
            return Candidate;
    }
    return ChangeFileExt(FileName, QStringLiteral(".data"));
}

}  // namespace

TWMImages::TWMImages() : Tick_(SystemTick) {}

TWMImages::~TWMImages() = default;

void TWMImages::Idle() {}
void TWMImages::LoadDIBAt(int32_t, std::unique_ptr<TGraphic>&) {}
void TWMImages::ReadImageSize(int32_t, int32_t&, int32_t&) {}
void TWMImages::ReadImageInfo(int32_t, int32_t&, int32_t&, int32_t&, int32_t&) {}
void TWMImages::ReadImageInfoEx(int32_t, int32_t&, int32_t&, int32_t&, int32_t&, uint8_t&) {}
uint8_t TWMImages::GetImageKind(int32_t) { return 0; }
void TWMImages::SetImageFlag(int32_t, uint8_t) {}
void TWMImages::LoadPNGAt(int32_t, std::unique_ptr<TGraphic>&) {}

void TWMImages::Initialize()
{
    IndexDamage.clear();
    if (FileName.isEmpty())
        throw EVelkaError("FileName not assigned..");
    if (!FileExists(FileName))
        throw EVelkaError("File not found:" + NameForMessage(FileName));
}

void TWMImages::RefuseEdits(const QString& Reason)
{
    Editable = false;
    if (ReadOnlyReason.isEmpty())
        ReadOnlyReason = Reason;
}

void TWMImages::RequireEditable() const
{
    if (Editable)
        return;
    const QString Why = ReadOnlyReason.isEmpty() ? QStringLiteral("its format is read-only") : ReadOnlyReason;
    throw EReadOnlyError("The library " + NameForMessage(FileName) + " is read-only: " + Why.toStdString());
}

void TWMImages::Finalize()
{
    IndexList.clear();
    IndexDamage.clear();
    ReleaseCache();
    Stream.reset();
}

void TWMImages::SetPassword(const QString&) {}
void TWMImages::SetImageOffset(int32_t, int32_t, int32_t) {}
void TWMImages::BeforeSave() {}
void TWMImages::Save() {}
bool TWMImages::AddImage(TGraphic*, int32_t, int32_t, uint8_t) { return false; }
bool TWMImages::InsertImage(int32_t, TGraphic*, int32_t, int32_t, uint8_t) { return false; }
bool TWMImages::ReplaceImage(int32_t, TGraphic*, int32_t, int32_t, uint8_t) { return false; }

bool TWMImages::DeleteImages(int32_t First, int32_t Last)
{
    const int64_t Count = int64_t(IndexList.size());
    if (Count <= 0 || First > Last || First < 0 || Last >= Count)
        return false;
    IndexList.erase(IndexList.begin() + First, IndexList.begin() + Last + 1);
    Modified = true;
    return true;
}

bool TWMImages::BlankImages(int32_t First, int32_t Last)
{
    const int64_t Count = int64_t(IndexList.size());
    if (Count <= 0 || First > Last || First < 0 || Last >= Count)
        return false;
    std::fill(IndexList.begin() + First, IndexList.begin() + Last + 1, 0);
    Modified = true;
    return true;
}

TPreparedImage TWMImages::PrepareImage(TGraphic*, int32_t, int32_t, uint8_t) const { return {}; }

bool TWMImages::AddPreparedImage(const TPreparedImage&) { return false; }

bool TWMImages::CanStore(const TGraphic*) const { return false; }

void TWMImages::SetFileName(const QString& Name) { FileName = Name; }

TGraphic* TWMImages::GetGraphic(int32_t Index)
{
    if (Index < 0 || Index >= ImageCount || size_t(Index) >= ImageCache.size())
        return nullptr;
    const uint8_t Kind = GetImageKind(Index);
    ImageCacheEntry& Entry = ImageCache[size_t(Index)];
    if (Entry.Graphic) {
        Entry.LastAccess = CurrentTick();
        return Entry.Graphic.get();
    }
    const int32_t Position = PositionOf(Index);
    if (Position <= 0)
        return nullptr;
    if (Kind == 2) {
        LoadPNGAt(Position, Entry.Graphic);
        Entry.LastAccess = CurrentTick();
        TGraphic* Result = Entry.Graphic.get();
        PurgeCache();
        return Result;
    }
    LoadDIBAt(Position, Entry.Graphic);
    Entry.LastAccess = CurrentTick();
    return Entry.Graphic.get();
}

TDIB* TWMImages::GetDIB(int32_t Index)
{
    if (Index < 0 || Index >= ImageCount || size_t(Index) >= ImageCache.size())
        return nullptr;
    ImageCacheEntry& Entry = ImageCache[size_t(Index)];
    const auto AsDIB = [](TGraphic* Graphic) -> TDIB* {
        if (!Graphic)
            return nullptr;
        auto* DIB = dynamic_cast<TDIB*>(Graphic);
        if (!DIB)
            throw EInvalidCast("Invalid class typecast");
        return DIB;
    };
    if (Entry.Graphic) {
        Entry.LastAccess = CurrentTick();
        return AsDIB(Entry.Graphic.get());
    }
    const int32_t Position = PositionOf(Index);
    if (Position <= 0)
        return nullptr;
    LoadDIBAt(Position, Entry.Graphic);
    Entry.LastAccess = CurrentTick();
    TDIB* Result = AsDIB(Entry.Graphic.get());
    PurgeCache();
    return Result;
}

bool TWMImages::GetImageInfo(int32_t Index, int32_t& Width, int32_t& Height, int32_t& X, int32_t& Y)
{
    if (Index < 0 || Index >= ImageCount)
        return false;
    const int32_t Position = PositionOf(Index);
    if (Position <= 0) {
        Width = Height = X = Y = 0;
        return true;
    }
    ReadImageInfo(Position, Width, Height, X, Y);
    return true;
}

bool TWMImages::GetImageInfoEx(int32_t Index, int32_t& Width, int32_t& Height, int32_t& X, int32_t& Y,
                               uint8_t& Flag)
{
    if (Index < 0 || Index >= ImageCount)
        return false;
    const int32_t Position = PositionOf(Index);
    if (Position <= 0) {
        Width = Height = X = Y = 0;
        Flag = 0;
        return true;
    }
    ReadImageInfoEx(Position, Width, Height, X, Y, Flag);
    return true;
}

void TWMImages::PurgeCache()
{
    const uint32_t Now = CurrentTick();
    const size_t Count = std::min(ImageCache.size(), size_t(std::max(ImageCount, 0)));
    for (size_t I = 0; I < Count; ++I) {
        ImageCacheEntry& Entry = ImageCache[I];
        if (Entry.Graphic && uint32_t(Now - Entry.LastAccess) > CacheIdleMilliseconds)
            Entry.Graphic.reset();
    }
}

std::unique_ptr<TGraphic> TWMImages::TakeGraphic(int32_t Index)
{
    if (Index < 0 || size_t(Index) >= ImageCache.size())
        return nullptr;
    return std::move(ImageCache[size_t(Index)].Graphic);
}

void TWMImages::SetTickSource(TTickSource Source) { Tick_ = Source ? std::move(Source) : TTickSource(SystemTick); }

uint32_t TWMImages::CurrentTick() const { return Tick_(); }

int32_t TWMImages::PositionOf(int32_t Index) const
{
    if (Index < 0 || size_t(Index) >= IndexList.size())
        return 0;
    return IndexList[size_t(Index)];
}

void TWMImages::AllocateCache()
{
    ImageCache = std::vector<ImageCacheEntry>(size_t(std::max(ImageCount, 0)));
}

void TWMImages::ReleaseCache() { ImageCache = std::vector<ImageCacheEntry>(); }

void TWMImages::NoteIndexDamage(int32_t First, int32_t Last, const QString& What)
{
    IndexDamage.push_back({First, Last, What});
}

void TWMImages::NoteUnreadablePositions(int64_t FirstEntry, int64_t LastEntry, const QString& Inside,
                                        const QString& Past)
{
    enum TFault { Sound, Before, After };
    const auto FaultOf = [&](int32_t Position) {
        if (Position <= 0) return Sound;
        return Position < FirstEntry ? Before : Position > LastEntry ? After : Sound;
    };
    const auto Count = static_cast<int32_t>(IndexList.size());
    TFault RunFault = Sound;
    int32_t RunStart = 0;
    for (int32_t I = 0; I <= Count; ++I) {
        const TFault Fault = I < Count ? FaultOf(IndexList[size_t(I)]) : Sound;
        if (Fault == RunFault)
            continue;
        if (RunFault != Sound)
            NoteIndexDamage(RunStart, I - 1, RunFault == Before ? Inside : Past);
        RunFault = Fault;
        RunStart = I;
    }
}

void TWMImages::NoteMissingPositions(int64_t Held, const QString& What)
{
    if (Held < ImageCount)
        NoteIndexDamage(static_cast<int32_t>(std::max<int64_t>(Held, 0)), ImageCount - 1, What);
}

void TWMImages::SettleIndexDamage()
{
    std::sort(IndexDamage.begin(), IndexDamage.end(), [](const TIndexDamage& A, const TIndexDamage& B) {
        return std::tie(A.First, A.Last) < std::tie(B.First, B.Last);
    });
    if (!IndexDamage.empty() && Editable && !RepairingIndex)
        RefuseEdits(QStringLiteral("its index is damaged, and only a repair may rewrite it"));
}

const TIndexDamage* TWMImages::DamageOf(int32_t Number) const
{
    // The runs of numbers do not overlap: only the last one starting at or before Number can hold it.
    const auto After = std::upper_bound(IndexDamage.begin(), IndexDamage.end(), Number,
                                        [](int32_t Value, const TIndexDamage& Damage) { return Value < Damage.First; });
    if (After == IndexDamage.begin())
        return nullptr;
    const TIndexDamage& Candidate = *std::prev(After);
    return Candidate.HasImages() && Number <= Candidate.Last ? &Candidate : nullptr;
}

std::unique_ptr<TWMImages> OpenImageLibrary(const QString& FileName, bool ExactName)
{
    const QString Name = ExactName ? FileName : ProbeLibraryName(FileName);
    const QString Extension = UpperExtension(Name);
    if (!FileExists(Name))
        return nullptr;
    std::unique_ptr<TWMImages> Library;
    if (Extension == u".WIL" || Extension == u".WIS")
        Library = std::make_unique<TWILImages>();
    else if (Extension == u".WZL")
        Library = std::make_unique<TWZLImages>();
    else if (Extension == u".DATA")
        Library = std::make_unique<TWMPackageImages>();
    else
        return nullptr;
    Library->SetFileName(Name);
    return Library;
}

std::unique_ptr<TWMImages> CreateImageLibrary(const QString& FileName)
{
    const QString Extension = UpperExtension(FileName);
    std::unique_ptr<TWMImages> Library;
    if (Extension == u".WZL") {
        TWZLImages::CreateEmptyFile(FileName);
        Library = std::make_unique<TWZLImages>();
    } else if (Extension == u".DATA") {
        TWMPackageImages::CreateEmptyFile(FileName);
        Library = std::make_unique<TWMPackageImages>();
    } else {
        return nullptr;
    }
    Library->SetFileName(FileName);
    return Library;
}

QString UpperExtension(const QString& FileName)
{
    const qsizetype Dot = ExtensionDot(FileName);
    return Dot < 0 ? QString() : FileName.mid(Dot).toUpper();
}

QString ChangeFileExt(const QString& FileName, const QString& NewExtension)
{
    const qsizetype Dot = ExtensionDot(FileName);
    return (Dot < 0 ? FileName : FileName.left(Dot)) + NewExtension;
}

QString CompanionFileName(const QString& DataFileName, const QString& Extension)
{
    const QString DataExtension = UpperExtension(DataFileName);
    const bool Upper = !DataExtension.isEmpty() && DataFileName.endsWith(DataExtension, Qt::CaseSensitive);
    const QString Exact = ChangeFileExt(DataFileName, Upper ? Extension.toUpper() : Extension.toLower());
    if (FileExists(Exact))
        return Exact;
    const qsizetype NameStart = DataFileName.lastIndexOf(u'/') + 1;
    const QString Folder = DataFileName.left(NameStart);
    const QString DataName = DataFileName.mid(NameStart);
    const QString ExactName = Exact.mid(NameStart);
    QStringList Names;
    for (const TFolderEntry& Entry : ListFolder(Folder.isEmpty() ? QStringLiteral(".") : Folder))
        if (!Entry.Folder) Names.append(Entry.Name);
    std::sort(Names.begin(), Names.end());
    QString Found;
    for (const QString& Name : Names) {
        // Another library's index must never be taken (and later rewritten) as this one's.
        if (Name != DataName && Name.compare(DataName, Qt::CaseInsensitive) == 0)
            return Exact;
        if (Found.isEmpty() && Name.compare(ExactName, Qt::CaseInsensitive) == 0)
            Found = Name;
    }
    return Found.isEmpty() ? Exact : Folder + Found;
}

}  // namespace velka
