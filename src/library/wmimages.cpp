/*
 * Holds the format-independent part of an open image library: opening the data file under the
 * library's lock or for reading only, recording why edits are refused, staging and committing a
 * save's changes as one unit, caching decoded graphics per image number, and noting index damage
 * found at open. OpenImageLibrary and CreateImageLibrary pick a format class by file name and set
 * FileName. A format's Initialize then opens Stream through OpenDataFile and fills IndexList,
 * whose absolute positions (0 for an empty image) drive GetGraphic, GetDIB and the info readers
 * through the format's virtual loaders. ImageCache is indexed like IndexList and bounded by
 * ImageCount, and PurgeCache frees entries idle past CacheIdleMilliseconds. The free functions at
 * the end derive extension, probe and companion names from a path.
 */
#include "library/wmimages.h"

#include "library/coretext.h"
#include "library/dib.h"
#include "library/errors.h"
#include "library/librarycommit.h"
#include "library/librarylock.h"
#include "library/sidefiles.h"

#include <QStringList>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <thread>
#include <tuple>

namespace velka {

namespace {

// Default tick source; SetTickSource also falls back to it when it is given an empty function.
uint32_t SystemTick()
{
    using namespace std::chrono;
    // Truncated to 32 bits like a millisecond tick counter; the cache compares unsigned differences.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Index of the '.' that starts the extension of the last path component, or -1.
qsizetype ExtensionDot(const QString& FileName)
{
    // Scans backwards so the last dot wins: "dir/a.b.wil" gives the dot before "wil", while
    // meeting a separator first, as in "dir.x/name", means the last component has no extension.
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
    // Tried in this order and the first existing name wins, so a.wzl is chosen over a.wil when
    // both lie beside a; with none present the .data name is returned and OpenImageLibrary's
    // existence check decides.
    for (const char* Extension : {".wzl", ".wil", ".wis"}) {
        const QString Candidate = ChangeFileExt(FileName, QString::fromLatin1(Extension));
        if (platform::FileExists(Candidate))
            return Candidate;
    }
    return ChangeFileExt(FileName, QStringLiteral(".data"));
}

}  // namespace

TWMImages::TWMImages() : Tick_(SystemTick) {}

TWMImages::~TWMImages() = default;

// The base hooks do nothing or report nothing, so a bare TWMImages loads no graphic and reads no
// size; each format class overrides the ones it supports.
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
    // Damage from a previous open is cleared first, so a re-initialise reports only what it finds
    // now.
    IndexDamage.clear();
    if (FileName.isEmpty())
        throw EVelkaError(TCoreText::tr("FileName not assigned.."));
    if (!platform::FileExists(FileName))
        throw EVelkaError(TCoreText::tr("File not found:%1").arg(FileName));
}

void TWMImages::RefuseEdits(const QString& Reason, TReadOnlyCause Cause)
{
    // Edits stop in every case; only the wording and cause may be kept from an earlier call.
    Editable = false;
    // Opened for reading only says how, not why it could not be edited anyway: any other reason
    // found afterwards (a damaged index) takes its place.
    if (!ReadOnlyReason.isEmpty() && ReadOnlyCause != TReadOnlyCause::ReadingOnly)
        return;
    // Example: Read access on an unwritable folder records WriteAccess first, and the following
    // ReadingOnly call keeps it; on a writable one ReadingOnly is recorded and a later
    // DamagedIndex replaces it.
    ReadOnlyReason = Reason;
    ReadOnlyCause = Cause;
}

void TWMImages::RequireEditable() const
{
    if (Editable)
        return;
    // A lock held elsewhere raises ELockedError built from LockHolder; every other cause falls
    // through to EReadOnlyError.
    if (ReadOnlyCause == TReadOnlyCause::Locked)
        throw ELockedError(LockedMessage(FileName, LockHolder));
    const QString Why = ReadOnlyReason.isEmpty() ? TCoreText::tr("its format cannot be written") : ReadOnlyReason;
    throw EReadOnlyError(TCoreText::tr("%1: the library is read-only: %2").arg(FileName, Why));
}

void TWMImages::Finalize()
{
    // Uncommitted changes are given up before the index, cache and stream go; Lock_ is not
    // released here, so the lock outlives a Finalize.
    DiscardChanges();
    IndexList.clear();
    IndexDamage.clear();
    ReleaseCache();
    CloseStream();
}

void TWMImages::CloseStream()
{
    if (!Stream) return;
    // After a save that replaced the data file, Stream holds the old file, no longer named:
    // closing it makes the system release all its blocks, a noticeable wait for a large library,
    // so it is closed on a worker. A file still named closes here, so it is free the moment this
    // returns.
    if (platform::FileIdentity(FileName) == Stream->Identity()) {
        Stream.reset();
        return;
    }
    // The lambda's copy holds the last reference, so the file closes when the pool task runs, not
    // here.
    std::shared_ptr<TFileStream> Replaced(std::move(Stream));
    QThreadPool::globalInstance()->start([Replaced]() mutable { Replaced.reset(); });
}

void TWMImages::TakeLock()
{
    // Kept once taken, so a re-initialise after a save neither drops nor retakes the lock.
    if (Lock_)
        return;
    QString Error;
    // On failure a LockHolder of zero or more is read as another program editing, a negative one
    // as the lock file's folder not being writable.
    Lock_ = TLibraryLock::TryAcquire(FileName, LockHolder, Error);
    if (Lock_)
        LockHolder = 0;
    else if (LockHolder >= 0)
        RefuseEdits(BeingEditedText(LockHolder), TReadOnlyCause::Locked);
    else
        RefuseEdits(TCoreText::tr("its folder cannot be written: %1").arg(Error), TReadOnlyCause::WriteAccess);
}

namespace {

// A reader finds what an interrupted save left and puts it right when no program edits the
// library; while one does, the reader waits for a commit it is carrying out to end, so that it
// never reads a library halfway through its renames. An editor of this same process (the
// window, while a reading copy decodes frames on a worker) counts as one: the files beside
// the library are its work in progress.
void SettleForReading(const QString& FileName)
{
    // No journal, no lock file and no stray side files: nothing was interrupted and nothing is
    // being committed.
    if (!platform::PathExists(JournalFileName(FileName)) && !platform::PathExists(LockFileName(FileName)) &&
        StraySideFiles(FileName).isEmpty())
        return;
    int64_t Holder = 0;
    QString Error;
    // A lock already held in this process belongs to its own editor, so it is not tried again and
    // the reader only waits.
    if (!TLibraryLock::HeldHere(FileName)) {
        // The lock lives only for the Settle call and is released when Lock leaves scope at the
        // return.
        if (std::shared_ptr<TLibraryLock> Lock = TLibraryLock::TryAcquire(FileName, Holder, Error)) {
            TLibraryCommit::Settle(FileName);
            return;
        }
    }
    // At most 500 polls of 10 ms, about five seconds; it stops as soon as no commit is in progress
    // and then reads regardless.
    for (int Wait = 0; Wait < 500 && TLibraryCommit::InProgress(FileName); ++Wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

void TWMImages::OpenDataFile()
{
    // Each open finds its read-only reasons afresh, and a holder reported by an earlier open is
    // forgotten.
    Editable = true;
    ReadOnlyReason.clear();
    ReadOnlyCause = TReadOnlyCause::None;
    LockHolder = 0;
    // Only Edit access tries the lock; Read access always takes the SettleForReading branch.
    if (Access == TOpenAccess::Edit)
        TakeLock();
    if (Lock_) {
        // Under the lock, what an interrupted save left is completed or undone before anything is
        // read.
        TLibraryCommit::Settle(FileName);
        QString Error;
        Stream = TFileStream::TryOpen(FileName, TFileStream::Mode::ReadWrite, Error);
        if (Stream)
            return;
        // Nobody can write the file: there is nothing to lock it against.
        Lock_.reset();
        RefuseEdits(TCoreText::tr("the file cannot be written: %1").arg(Error), TReadOnlyCause::WriteAccess);
    } else {
        SettleForReading(FileName);
    }
    // The write check runs first so that its more specific cause is the one RefuseEdits keeps;
    // ReadingOnly is recorded only when nothing else was.
    if (Access == TOpenAccess::Read) {
        if (!platform::CanWrite(FileName) || !platform::CanWrite(FolderOfPath(FileName)))
            RefuseEdits(TCoreText::tr("the file or its folder cannot be written"), TReadOnlyCause::WriteAccess);
        RefuseEdits(TCoreText::tr("it is open for reading only"), TReadOnlyCause::ReadingOnly);
    }
    // Reached without the lock, whether by Read access, a refused lock or a failed read-write
    // open.
    Stream = std::make_unique<TFileStream>(FileName, TFileStream::Mode::ReadShared);
}

std::vector<uint8_t> TWMImages::FirstBytes(size_t Count) const
{
    // A shorter file gives fewer than Count bytes; the stream is left just past what was read, so
    // other readers must seek again.
    std::vector<uint8_t> Bytes(Count);
    Stream->Seek(0);
    Bytes.resize(Stream->Read(Bytes.data(), Bytes.size()));
    return Bytes;
}

TWMImages::TReadStamp TWMImages::StampBeforeReading(const QString& Companion, size_t HeaderSize) const
{
    TReadStamp Stamp;
    // Under the lock the stamp stays empty, and ReadIsCurrent answers true without looking at it.
    if (HoldsLock())
        return Stamp;
    if (!Companion.isEmpty())
        Stamp.Companion = platform::FileIdentity(Companion);
    Stamp.Header = FirstBytes(HeaderSize);
    return Stamp;
}

bool TWMImages::ReadIsCurrent(const QString& Companion, const TReadStamp& Stamp) const
{
    // Under the lock nobody else writes. A reader's view is whole when no commit is under way, the
    // data file read is still the library's, and neither the index nor the header changed since.
    if (HoldsLock())
        return true;
    // Example: if another program replaced the data file during the read, its identity no longer
    // matches Stream's and the caller must read again.
    return !TLibraryCommit::InProgress(FileName) && platform::FileIdentity(FileName) == Stream->Identity() &&
           (Companion.isEmpty() || platform::FileIdentity(Companion) == Stamp.Companion) &&
           FirstBytes(Stamp.Header.size()) == Stamp.Header;
}

TLibraryCommit& TWMImages::Changes()
{
    // Created on first use, so a session that staged nothing leaves Changes_ null and
    // CommitChanges returns without committing.
    if (!Changes_)
        Changes_ = std::make_unique<TLibraryCommit>(FileName);
    return *Changes_;
}

void TWMImages::AppendInPlace(int64_t Position, const std::vector<uint8_t>& Bytes)
{
    const int64_t Size = Stream->Size();
    // The length before this write is handed over first, so the file can be cut back to it when
    // the session is given up.
    Changes().ProtectLength(FileName, Size);
    try {
        Stream->Seek(Position);
        Stream->WriteBuffer(Bytes.data(), Bytes.size());
    } catch (...) {
        // A full disk must not keep the part that fitted.
        try {
            Stream->Truncate(Size);
        } catch (const EVelkaError&) {
            // Undone with the rest of the session's appends when they are given up.
        }
        // The original write error is rethrown, not a truncation error.
        throw;
    }
}

void TWMImages::CommitChanges(const std::function<void()>& Stage)
{
    try {
        // A failure while staging drops what was staged and rethrows; Changes_ itself stays, so
        // earlier appends remain pending.
        Stage();
    } catch (...) {
        if (Changes_)
            Changes_->DropChanges();
        throw;
    }
    if (!Changes_)
        return;
    try {
        Changes_->Commit();
    } catch (...) {
        // Failed before its record: the changes stay pending and the save may be tried again.
        // Failed after: the save has happened and the next open of the library completes it.
        if (Changes_->Decided())
            Changes_.reset();
        throw;
    }
    // After a successful commit the session object goes, and the next edit starts a fresh one.
    Changes_.reset();
}

void TWMImages::DiscardChanges() { Changes_.reset(); }

void TWMImages::SetPassword(const QString&) {}
void TWMImages::SetImageOffset(int32_t, int32_t, int32_t) {}

void TWMImages::SetImageOffsets(const std::vector<TOffsetChange>& Offsets)
{
    // Checked before staging, so a read-only library fails without creating Changes_.
    RequireEditable();
    CommitChanges([&] {
        for (const TOffsetChange& Change : Offsets)
            StageImageOffset(Change);
    });
}

void TWMImages::StageImageOffset(const TOffsetChange&) {}
void TWMImages::BeforeSave() {}
void TWMImages::Save() {}
bool TWMImages::AddImage(TGraphic*, int32_t, int32_t, uint8_t) { return false; }
bool TWMImages::InsertImage(int32_t, TGraphic*, int32_t, int32_t, uint8_t) { return false; }
bool TWMImages::ReplaceImage(int32_t, TGraphic*, int32_t, int32_t, uint8_t) { return false; }

void TWMImages::RequireIndex(int32_t Index, size_t Limit) const
{
    // The size_t cast happens only after the negative check, so -1 cannot wrap into a large index.
    if (Index < 0 || size_t(Index) >= Limit)
        throw EListError(TCoreText::tr("List index out of bounds (%1)").arg(Index));
}

bool TWMImages::DeleteImages(int32_t First, int32_t Last)
{
    RequireEditable();
    const int64_t Count = int64_t(IndexList.size());
    // Example: with 10 images, (3,5) removes images 3 to 5 and renumbers 6..9 as 3..6; (5,3),
    // (-1,2) or (8,10) change nothing and return false.
    if (Count <= 0 || First > Last || First < 0 || Last >= Count)
        return false;
    IndexList.erase(IndexList.begin() + First, IndexList.begin() + Last + 1);
    Modified = true;
    return true;
}

bool TWMImages::BlankImages(int32_t First, int32_t Last)
{
    RequireEditable();
    const int64_t Count = int64_t(IndexList.size());
    if (Count <= 0 || First > Last || First < 0 || Last >= Count)
        return false;
    // Position 0 marks an empty image, so blanking keeps the numbering and the readers then report
    // these images as empty.
    std::fill(IndexList.begin() + First, IndexList.begin() + Last + 1, 0);
    Modified = true;
    return true;
}

TPreparedImage TWMImages::PrepareImage(TGraphic*, int32_t, int32_t, uint8_t) const { return {}; }

bool TWMImages::AddPreparedImage(const TPreparedImage&) { return false; }
bool TWMImages::InsertPreparedImage(int32_t, const TPreparedImage&) { return false; }
bool TWMImages::ReplacePreparedImage(int32_t, const TPreparedImage&) { return false; }

bool TWMImages::CanStore(const TGraphic*) const { return false; }

bool TWMImages::ConvertsOnStore(const TGraphic*) const { return false; }

QString TWMImages::ShortName() const { return {}; }
QStringList TWMImages::Extensions() const { return {}; }
TFormatCapabilities TWMImages::Capabilities() const { return {}; }
THeaderCopy TWMImages::HeaderCopy() const { return THeaderCopy::None; }
bool TWMImages::HasImagePassword() const { return false; }
QString TWMImages::ImagePassword() const { return {}; }

void TWMImages::SetFileName(const QString& Name) { FileName = Name; }

TGraphic* TWMImages::GetGraphic(int32_t Index)
{
    // Both ImageCount and the cache size bound Index, so a cache not yet allocated yields nullptr.
    if (Index < 0 || Index >= ImageCount || size_t(Index) >= ImageCache.size())
        return nullptr;
    const uint8_t Kind = GetImageKind(Index);
    ImageCacheEntry& Entry = ImageCache[size_t(Index)];
    if (Entry.Graphic) {
        Entry.LastAccess = CurrentTick();
        return Entry.Graphic.get();
    }
    // Zero or below is an empty image, or a number past IndexList; nothing is loaded and the entry
    // stays empty.
    const int32_t Position = PositionOf(Index);
    if (Position <= 0)
        return nullptr;
    // Kind 2 is routed to LoadPNGAt and followed by a purge; every other kind goes to LoadDIBAt
    // without one.
    if (Kind == 2) {
        LoadPNGAt(Position, Entry.Graphic);
        Entry.LastAccess = CurrentTick();
        // Taken before PurgeCache, which frees only entries idle past CacheIdleMilliseconds, so
        // the entry just stamped survives it.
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
    // A cached graphic that is not a TDIB raises EInvalidCast, keeping nullptr for empty or
    // unloaded images.
    const auto AsDIB = [](TGraphic* Graphic) -> TDIB* {
        if (!Graphic)
            return nullptr;
        auto* DIB = dynamic_cast<TDIB*>(Graphic);
        if (!DIB)
            throw EInvalidCast(TCoreText::tr("Invalid class typecast"));
        return DIB;
    };
    if (Entry.Graphic) {
        Entry.LastAccess = CurrentTick();
        return AsDIB(Entry.Graphic.get());
    }
    const int32_t Position = PositionOf(Index);
    if (Position <= 0)
        return nullptr;
    // Loads through LoadDIBAt whatever GetImageKind would say.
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
    // An empty image is still a valid number: it reports a 0x0 size at offset 0 and returns true;
    // only numbers outside 0..ImageCount-1 give false.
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
    // Clamped to ImageCount, so a negative count or a cache longer than the count is not walked
    // past.
    const size_t Count = std::min(ImageCache.size(), size_t(std::max(ImageCount, 0)));
    for (size_t I = 0; I < Count; ++I) {
        ImageCacheEntry& Entry = ImageCache[I];
        // The unsigned difference survives the tick wrapping: LastAccess 4294967000 and Now 200
        // give 496 ms.
        if (Entry.Graphic && uint32_t(Now - Entry.LastAccess) > CacheIdleMilliseconds)
            Entry.Graphic.reset();
    }
}

std::unique_ptr<TGraphic> TWMImages::TakeGraphic(int32_t Index)
{
    if (Index < 0 || size_t(Index) >= ImageCache.size())
        return nullptr;
    // The entry is left null, so a later GetGraphic of the same number decodes it again.
    return std::move(ImageCache[size_t(Index)].Graphic);
}

// Calling an empty std::function throws, so an empty Source is replaced by the system clock.
void TWMImages::SetTickSource(TTickSource Source) { Tick_ = Source ? std::move(Source) : TTickSource(SystemTick); }

uint32_t TWMImages::CurrentTick() const { return Tick_(); }

int32_t TWMImages::PositionOf(int32_t Index) const
{
    // Out-of-range numbers read as position 0, the same as an empty image.
    if (Index < 0 || size_t(Index) >= IndexList.size())
        return 0;
    return IndexList[size_t(Index)];
}

void TWMImages::AllocateCache()
{
    // A negative ImageCount yields an empty cache rather than a huge size_t conversion.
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
        // Zero or below is an empty image and never counts as damage.
        if (Position <= 0) return Sound;
        return Position < FirstEntry ? Before : Position > LastEntry ? After : Sound;
    };
    const auto Count = static_cast<int32_t>(IndexList.size());
    TFault RunFault = Sound;
    int32_t RunStart = 0;
    // One extra step with a Sound sentinel closes the last run. Example: positions 0, 8, 9000,
    // 9000, 100 with FirstEntry 16 and LastEntry 5000 note image 1 as Inside and images 2..3 as
    // Past.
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
    // Example: ImageCount 100 with 60 positions held notes images 60..99; a negative Held is
    // clamped to start at 0.
    if (Held < ImageCount)
        NoteIndexDamage(static_cast<int32_t>(std::max<int64_t>(Held, 0)), ImageCount - 1, What);
}

void TWMImages::SettleIndexDamage()
{
    // Ordered by First then Last, which the binary search in DamageOf relies on.
    std::sort(IndexDamage.begin(), IndexDamage.end(), [](const TIndexDamage& A, const TIndexDamage& B) {
        return std::tie(A.First, A.Last) < std::tie(B.First, B.Last);
    });
    // Unless repairing, a damaged index refuses edits with DamagedIndex, which through RefuseEdits
    // replaces a ReadingOnly reason but not an earlier specific one.
    if (!IndexDamage.empty() && !RepairingIndex)
        RefuseEdits(TCoreText::tr("its index is damaged, and only a repair may rewrite it"),
                    TReadOnlyCause::DamagedIndex);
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
    // With ExactName false the given extension is ignored and the probed sibling name is used.
    const QString Name = ExactName ? FileName : ProbeLibraryName(FileName);
    if (!platform::FileExists(Name))
        return nullptr;
    const TLibraryFormat* Format = FormatOfFile(Name);
    if (!Format)
        return nullptr;
    std::unique_ptr<TWMImages> Library = Format->Make();
    Library->SetFileName(Name);
    return Library;
}

std::unique_ptr<TWMImages> CreateImageLibrary(const QString& FileName)
{
    const TLibraryFormat* Format = FormatOfFile(FileName);
    // Checked before CreateEmptyFile, so no file is written for a format that cannot be written.
    if (!Format || !Format->Can(TFormatCapability::Writable))
        return nullptr;
    Format->CreateEmptyFile(FileName);
    std::unique_ptr<TWMImages> Library = Format->Make();
    Library->SetFileName(FileName);
    return Library;
}

QString UpperExtension(const QString& FileName)
{
    const qsizetype Dot = ExtensionDot(FileName);
    // Example: "a/b.wil" gives ".WIL"; "a.b/c" gives an empty string.
    return Dot < 0 ? QString() : FileName.mid(Dot).toUpper();
}

QString ChangeFileExt(const QString& FileName, const QString& NewExtension)
{
    const qsizetype Dot = ExtensionDot(FileName);
    // Example: "x/a.wil" with ".wix" gives "x/a.wix"; a name without an extension just gains one.
    return (Dot < 0 ? FileName : FileName.left(Dot)) + NewExtension;
}

QString CompanionFileName(const QString& DataFileName, const QString& Extension)
{
    const QString DataExtension = UpperExtension(DataFileName);
    // Upper holds only for an all upper-case extension: "a.WIL" asks for "a.WIX", while "a.Wil"
    // asks for "a.wix".
    const bool Upper = !DataExtension.isEmpty() && DataFileName.endsWith(DataExtension, Qt::CaseSensitive);
    const QString Exact = ChangeFileExt(DataFileName, Upper ? Extension.toUpper() : Extension.toLower());
    if (platform::FileExists(Exact))
        return Exact;
    // Only '/' splits folder from name here, although ExtensionDot also accepts '\\'.
    const qsizetype NameStart = DataFileName.lastIndexOf(u'/') + 1;
    const QString Folder = DataFileName.left(NameStart);
    const QString DataName = DataFileName.mid(NameStart);
    const QString ExactName = Exact.mid(NameStart);
    QStringList Names;
    for (const platform::TFolderEntry& Entry : platform::ListFolder(Folder.isEmpty() ? QStringLiteral(".") : Folder))
        if (!Entry.Folder) Names.append(Entry.Name);
    // Sorting makes the chosen case variant independent of the listing order.
    std::sort(Names.begin(), Names.end());
    QString Found;
    for (const QString& Name : Names) {
        // Another library's index must never be taken (and later rewritten) as this one's.
        if (Name != DataName && Name.compare(DataName, Qt::CaseInsensitive) == 0)
            return Exact;
        if (Found.isEmpty() && Name.compare(ExactName, Qt::CaseInsensitive) == 0)
            Found = Name;
    }
    // Example: a.wil with only A.WIX beside it yields the folder plus "A.WIX"; with a.WIL also
    // present, the missing exact "a.wix" is returned instead.
    return Found.isEmpty() ? Exact : Folder + Found;
}

}  // namespace velka
