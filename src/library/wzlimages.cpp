#include "library/wzlimages.h"

#include "library/compaction.h"
#include "library/coretext.h"
#include "library/dib.h"
#include "library/errors.h"
#include "library/librarycommit.h"
#include "library/littleendian.h"
#include "library/pngobject.h"
#include "library/zbuffers.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace velka {

using namespace wzl;

namespace {

// Without an index every image number reads as empty. A count beyond any real library is damage:
// no positions back it, so it presents no images instead of allocating a huge cache.
int32_t CountWithoutIndex(int32_t Announced)
{
    return Announced >= 0 && Announced <= MaxPlausibleImageCount ? Announced : 0;
}

void WriteNewFile(TStream& File, const std::vector<uint8_t>& Bytes) { File.WriteBuffer(Bytes.data(), Bytes.size()); }

template <size_t N>
std::vector<uint8_t> AsVector(const std::array<uint8_t, N>& Bytes)
{
    return std::vector<uint8_t>(Bytes.begin(), Bytes.end());
}

}  // namespace

TWZLImages::TWZLImages() = default;

QString TWZLImages::ShortName() const { return QStringLiteral("WZL"); }
QStringList TWZLImages::Extensions() const { return {QStringLiteral(".wzl")}; }
TFormatCapabilities TWZLImages::Capabilities() const { return TFormatCapability::Writable; }
THeaderCopy TWZLImages::HeaderCopy() const { return THeaderCopy::Wzl; }

QString TWZLImages::IndexFileName(const QString& DataFileName)
{
    return CompanionFileName(DataFileName, QStringLiteral(".wzx"));
}

void TWZLImages::RequireOpen() const
{
    if (!Stream)
        throw EStreamError(TCoreText::tr("The library %1 is not open").arg(FileName));
}

void TWZLImages::CheckImageNumber(int32_t Index) const
{
    const int64_t Numbers = std::max<int64_t>(ImageCount, int64_t(IndexList.size()));
    if (Index < 0 || Index >= Numbers)
        throw EListError(TCoreText::tr("List index out of bounds (%1)").arg(Index));
}

// ---- Reading ----

void TWZLImages::Initialize()
{
    TWMImages::Initialize();
    for (int Attempt = 1;; ++Attempt) {
        OpenDataFile();
        const QString IndexName = IndexFileName(FileName);
        const TReadStamp Stamp = StampBeforeReading(IndexName, FileHeaderSize);
        StoredEnd_ = Stream->Size();
        Appended_.clear();
        IndexDamage.clear();
        ReadFileHeader();
        ImageCount = CountWithoutIndex(Header.Count);
        ReadIndexFile(IndexName);
        NoteUnreadablePositions(int64_t(FileHeaderSize), StoredEnd_ - int64_t(EntryHeaderSize),
                                TCoreText::tr("the index points into the data file's header"),
                                TCoreText::tr("the index points past the end of the data file"));
        if (ReadIsCurrent(IndexName, Stamp) || Attempt == ReadAttempts)
            break;
        Stream.reset();
    }
    AllocateCache();
    SettleIndexDamage();
}

void TWZLImages::NoteMissingIndex(const QString& Why)
{
    // Without positions every image reads as empty; a data file that holds entries but no
    // count loses them all the same.
    if (ImageCount > 0)
        NoteMissingPositions(0, Why);
    else if (StoredEnd_ > int64_t(FileHeaderSize))
        NoteIndexDamage(0, -1, Why);
}

void TWZLImages::ReadFileHeader()
{
    // A file shorter than the header keeps the rest of Header as it was.
    THeaderBytes Bytes = EncodeFileHeader(Header);
    Stream->Seek(0);
    Stream->Read(Bytes.data(), Bytes.size());
    Header = DecodeFileHeader(Bytes);
}

void TWZLImages::ReadIndexFile(const QString& IndexName)
{
    IndexList.clear();
    if (!platform::FileExists(IndexName)) {
        NoteMissingIndex(TCoreText::tr("the index file is missing"));
        return;
    }
    try {
        TFileStream Index(IndexName, TFileStream::Mode::ReadShared);
        const int64_t Size = Index.Size();
        if (Size < int64_t(IndexHeaderSize)) {
            NoteMissingIndex(TCoreText::tr("the index file is shorter than its header"));
            return;
        }
        std::array<uint8_t, IndexHeaderSize> HeaderBytes{};
        Index.ReadBuffer(HeaderBytes.data(), HeaderBytes.size());
        // Positions the file does not hold read as 0. A count no library can have is not
        // trusted: the positions the file holds are read instead, so it cannot allocate a huge
        // index, nor hide the images behind a count of -1.
        const int64_t Held = (Size - int64_t(IndexHeaderSize)) / 4;
        const int32_t Announced = ReadLE<int32_t>(HeaderBytes.data(), CountOffset);
        const bool Plausible = Announced >= 0 && Announced <= MaxPlausibleImageCount;
        const int64_t Count = Plausible ? Announced : std::min<int64_t>(Held, MaxPlausibleImageCount);
        const auto Stored = static_cast<size_t>(std::min(Count, Held));
        std::vector<uint8_t> Raw(4 * Stored);
        Index.ReadBuffer(Raw.data(), Raw.size());
        std::vector<int32_t> Positions(static_cast<size_t>(Count), 0);
        for (size_t I = 0; I < Stored; ++I)
            Positions[I] = ReadLE<int32_t>(Raw.data(), 4 * I);
        IndexList = std::move(Positions);
        ImageCount = static_cast<int32_t>(Count);
        if (!Plausible)
            NoteIndexDamage(0, -1,
                            TCoreText::tr("the index file announces %1 images; the %2 positions it holds were read")
                                .arg(Announced)
                                .arg(Count));
        NoteMissingPositions(
            Held, TCoreText::tr("the index file holds positions for only %1 of its %2 images").arg(Held).arg(Count));
    } catch (const EVelkaError& Error) {
        // An index that cannot be opened or read counts as missing.
        IndexList.clear();
        NoteMissingIndex(TCoreText::tr("the index file cannot be read: %1").arg(QString::fromUtf8(Error.what())));
    }
}

bool TWZLImages::HeaderInFile(int32_t Position) const
{
    if (Position <= 0 || !Stream)
        return false;
    return int64_t(Position) + int64_t(EntryHeaderSize) <= StoredEnd_ ||
           std::binary_search(Appended_.begin(), Appended_.end(), Position);
}

std::vector<int32_t> TWZLImages::PositionsToSave() const
{
    std::vector<int32_t> Positions(IndexList);
    for (int32_t& Position : Positions)
        if (Position > 0 && !HeaderInFile(Position))
            Position = 0;
    return Positions;
}

bool TWZLImages::ReadEntryHeader(int32_t Position, WzlEntryHeader& Entry)
{
    if (!HeaderInFile(Position))
        return false;
    TEntryBytes Bytes{};
    Stream->Seek(Position);
    if (Stream->Read(Bytes.data(), Bytes.size()) != Bytes.size())
        return false;
    Entry = DecodeEntry(Bytes.data());
    return true;
}

void TWZLImages::ReadImageSize(int32_t Position, int32_t& Width, int32_t& Height)
{
    int32_t X = 0, Y = 0;
    ReadImageInfo(Position, Width, Height, X, Y);
}

void TWZLImages::ReadImageInfo(int32_t Position, int32_t& Width, int32_t& Height, int32_t& X, int32_t& Y)
{
    uint8_t Flag = 0;
    ReadImageInfoEx(Position, Width, Height, X, Y, Flag);
}

void TWZLImages::ReadImageInfoEx(int32_t Position, int32_t& Width, int32_t& Height, int32_t& X, int32_t& Y,
                                 uint8_t& Flag)
{
    Width = Height = X = Y = 0;
    Flag = 0;
    WzlEntryHeader Entry;
    if (!ReadEntryHeader(Position, Entry))
        return;
    Width = Entry.Width;
    Height = Entry.Height;
    X = Entry.OffsetX;
    Y = Entry.OffsetY;
    Flag = Entry.Flag == FlagSet ? 1 : 0;
}

uint8_t TWZLImages::GetImageKind(int32_t Index)
{
    CheckImageNumber(Index);
    WzlEntryHeader Entry;
    if (!ReadEntryHeader(PositionOf(Index), Entry))
        return 0;
    return Entry.Flag == FlagSet ? 1 : 0;
}

void TWZLImages::LoadDIBAt(int32_t Position, std::unique_ptr<TGraphic>& Graphic)
{
    Graphic.reset();
    LastDecodeDamaged = false;
    WzlEntryHeader Entry;
    if (!ReadEntryHeader(Position, Entry))
        return;
    const TPixelFormat Format = FormatOfCode(Entry.Format);
    BytesPerPixel = Format.BytesPerPixel;
    LastWzlHeader = EncodeEntry(Entry);
    // A header asking for more than a bitmap may hold (or for negative sides) gives no graphic.
    if (!TDIB::SizeAllowed(Entry.Width, Entry.Height, Format.Bits))
        return;
    const int64_t PayloadStart = int64_t(Position) + int64_t(EntryHeaderSize);
    // Raw pixels are held to the same rule as compressed ones: the bitmap is not allocated when
    // the bytes the file holds for it could never fill it.
    const int64_t Announced = Entry.Length > 0 ? int64_t(Entry.Length) : RawPixelBytes(Entry);
    const int64_t Stored = std::min<int64_t>(Announced, Stream->Size() - PayloadStart);
    if (!PayloadCouldFill(Stored, size_t(WidthBytes(Entry.Width, Format.Bits)) * size_t(Entry.Height)))
        return;
    auto DIB = std::make_unique<TDIB>();
    DIB->SetMasks(Format.RedMask, Format.GreenMask, Format.BlueMask);
    DIB->SetBitCount(Format.Bits);
    DIB->SetSize(Entry.Width, Entry.Height);
    if (Format.Bits == 8) {
        DIB->ColorTable() = DefaultPalette;
        DIB->UpdatePalette();
    }
    if (Entry.Length > 0)
        ReadCompressedPixels(PayloadStart, Entry.Length, *DIB);
    else
        ReadRawPixels(PayloadStart, RawPixelBytes(Entry), *DIB);
    Graphic = std::move(DIB);
}

void TWZLImages::ReadCompressedPixels(int64_t Start, uint32_t Length, TDIB& DIB)
{
    // Stored rows run bottom row first, which is the bitmap's memory order: the inflated bytes go
    // straight to the start of the pixel memory. A payload past the end of the file stays blank.
    if (DIB.PixelBytes() == 0)
        return;
    if (Start + int64_t(Length) > Stream->Size()) {
        LastDecodeDamaged = true;
        return;
    }
    std::vector<uint8_t> Payload(std::min<size_t>(Length, LongestUsefulPayload(DIB.PixelBytes())));
    Stream->Seek(Start);
    if (Stream->Read(Payload.data(), Payload.size()) != Payload.size()) {
        LastDecodeDamaged = true;
        return;
    }
    try {
        ZDecompressInto(Payload.data(), Payload.size(), DIB.PBits(), DIB.PixelBytes());
    } catch (const EFormatError&) {
        // Damaged data reads as a blank bitmap; whatever was inflated before the damage goes.
        std::fill_n(DIB.PBits(), DIB.PixelBytes(), uint8_t(0));
        LastDecodeDamaged = true;
    }
}

void TWZLImages::ReadRawPixels(int64_t Start, int64_t Length, TDIB& DIB)
{
    // Raw rows lie back to back without padding, copied as one block like the stored form.
    if (Length <= 0)
        return;
    if (Start + Length > Stream->Size()) {
        LastDecodeDamaged = true;
        return;
    }
    Stream->Seek(Start);
    Stream->Read(DIB.PBits(), std::min<size_t>(size_t(Length), DIB.PixelBytes()));
}

// ---- Editing entry headers in place ----

std::optional<WzlEntryHeader> TWZLImages::EntryForUpdate(int32_t Index, int32_t& Position)
{
    RequireEditable();
    RequireOpen();
    CheckImageNumber(Index);
    Position = PositionOf(Index);
    // No entry starts inside the file header: a position there is damage, and writing an entry
    // header at it would overwrite the library's count.
    if (Position < int32_t(FileHeaderSize))
        return std::nullopt;
    WzlEntryHeader Entry;
    if (!ReadEntryHeader(Position, Entry))
        throw EStreamError(
            TCoreText::tr("The entry header of image %1 lies past the end of %2").arg(Index).arg(FileName));
    return Entry;
}

void TWZLImages::PatchEntryHeader(int32_t Position, const WzlEntryHeader& Entry)
{
    Changes().Patch(FileName, Position, AsVector(EncodeEntry(Entry)));
}

void TWZLImages::SetImageFlag(int32_t Index, uint8_t Flag)
{
    int32_t Position = 0;
    std::optional<WzlEntryHeader> Entry = EntryForUpdate(Index, Position);
    if (!Entry)
        return;
    if (Flag == 0)
        Entry->Flag = FlagCleared;
    else if (Flag == 1)
        Entry->Flag = FlagSet;
    CommitChanges([&] { PatchEntryHeader(Position, *Entry); });
}

void TWZLImages::SetImageOffset(int32_t Index, int32_t X, int32_t Y) { SetImageOffsets({{Index, X, Y}}); }

void TWZLImages::StageImageOffset(const TOffsetChange& Change)
{
    int32_t Position = 0;
    std::optional<WzlEntryHeader> Entry = EntryForUpdate(Change.Index, Position);
    if (!Entry)
        return;
    Entry->OffsetX = Low16(Change.X);
    Entry->OffsetY = Low16(Change.Y);
    PatchEntryHeader(Position, *Entry);
}

// ---- Writers ----

TPreparedImage TWZLImages::PrepareImage(TGraphic* Graphic, int32_t X, int32_t Y, uint8_t) const
{
    TPreparedImage Prepared;
    WzlEntryHeader Entry;
    Entry.OffsetX = Low16(X);
    Entry.OffsetY = Low16(Y);
    if (!Graphic || Graphic->Empty()) {
        // An empty image keeps a header only when it has offsets to keep.
        if (X == 0 && Y == 0) {
            Prepared.What = TPreparedImage::Action::Empty;
        } else {
            const TEntryBytes Bytes = EncodeEntry(Entry);
            Prepared.What = TPreparedImage::Action::Store;
            Prepared.Bytes.assign(Bytes.begin(), Bytes.end());
        }
        return Prepared;
    }
    if (Graphic->Width() > MaxSide || Graphic->Height() > MaxSide)
        throw EFormatError(TCoreText::tr("A WZL image can be at most %1 pixels wide and high, not %2 x %3")
                               .arg(MaxSide)
                               .arg(Graphic->Width())
                               .arg(Graphic->Height()));
    std::unique_ptr<TDIB> Converted;
    auto* DIB = dynamic_cast<TDIB*>(Graphic);
    if (DIB) {
        // Stored rows run bottom row first; the callers hand in bitmaps already upside down,
        // and this flip of their bitmap is what they rely on.
        DIB->FlipVertical();
    } else if (const auto* Png = dynamic_cast<const TPNGObject*>(Graphic)) {
        // A PNG picture is handed in as loaded, the right way up; its 32-bit bitmap already
        // holds the bottom row first in memory, the stored order.
        Converted = Bitmap32FromPicture(Png->Image());
        DIB = Converted.get();
    } else {
        return Prepared;
    }
    Entry.Format = CodeOfBits(DIB->BitCount());
    Entry.Width = Low16(DIB->Width());
    Entry.Height = Low16(DIB->Height());
    Prepared.Bytes.resize(EntryHeaderSize);
    Entry.Length = static_cast<uint32_t>(ZCompressAppend(DIB->PBits(), DIB->PixelBytes(), Prepared.Bytes));
    const TEntryBytes Bytes = EncodeEntry(Entry);
    std::copy(Bytes.begin(), Bytes.end(), Prepared.Bytes.begin());
    Prepared.What = TPreparedImage::Action::Store;
    return Prepared;
}

std::optional<int32_t> TWZLImages::StorePrepared(const TPreparedImage& Image)
{
    switch (Image.What) {
    case TPreparedImage::Action::Ignore: return std::nullopt;
    case TPreparedImage::Action::Empty: return 0;
    case TPreparedImage::Action::Store: break;
    }
    RequireEditable();
    RequireOpen();
    // New entries go behind everything stored, never into the file header of a short file.
    const int64_t End = std::max<int64_t>(Stream->Size(), int64_t(FileHeaderSize));
    if (End > std::numeric_limits<int32_t>::max())
        throw EStreamError(
            TCoreText::tr("The library %1 has reached the 2 GB its positions can address").arg(FileName));
    AppendInPlace(End, Image.Bytes);
    Appended_.push_back(static_cast<int32_t>(End));  // appends only ever grow the file: stays sorted
    return static_cast<int32_t>(End);
}

void TWZLImages::CountOneMore() { Header.Count = static_cast<int32_t>(static_cast<uint32_t>(Header.Count) + 1); }

bool TWZLImages::AddPreparedImage(const TPreparedImage& Image)
{
    RequireEditable();
    const std::optional<int32_t> Position = StorePrepared(Image);
    if (Position) {
        IndexList.push_back(*Position);
        CountOneMore();
    }
    return true;
}

bool TWZLImages::AddImage(TGraphic* Graphic, int32_t X, int32_t Y, uint8_t Kind)
{
    RequireEditable();
    return AddPreparedImage(PrepareImage(Graphic, X, Y, Kind));
}

bool TWZLImages::InsertImage(int32_t Index, TGraphic* Graphic, int32_t X, int32_t Y, uint8_t Kind)
{
    RequireEditable();
    RequireIndex(Index, IndexList.size() + 1);  // before the graphic is flipped
    return InsertPreparedImage(Index, PrepareImage(Graphic, X, Y, Kind));
}

bool TWZLImages::InsertPreparedImage(int32_t Index, const TPreparedImage& Image)
{
    RequireEditable();
    RequireIndex(Index, IndexList.size() + 1);
    const std::optional<int32_t> Position = StorePrepared(Image);
    if (Position) {
        IndexList.insert(IndexList.begin() + Index, *Position);
        CountOneMore();
    }
    return true;
}

bool TWZLImages::ReplaceImage(int32_t Index, TGraphic* Graphic, int32_t X, int32_t Y, uint8_t Kind)
{
    RequireEditable();
    RequireIndex(Index, IndexList.size());
    return ReplacePreparedImage(Index, PrepareImage(Graphic, X, Y, Kind));
}

bool TWZLImages::ReplacePreparedImage(int32_t Index, const TPreparedImage& Image)
{
    RequireEditable();
    RequireIndex(Index, IndexList.size());
    const std::optional<int32_t> Position = StorePrepared(Image);
    if (Position)
        IndexList[size_t(Index)] = *Position;
    Modified = true;
    return true;
}

// ---- Files ----

void TWZLImages::CreateEmptyFile(const QString& FileName)
{
    std::vector<uint8_t> Data(FileHeaderSize, 0), Index(IndexHeaderSize, 0);
    std::memcpy(Data.data(), NewFileTitle, sizeof(NewFileTitle) - 1);
    std::memcpy(Index.data(), NewFileTitle, sizeof(NewFileTitle) - 1);
    // A library being edited is not replaced under its editor.
    TLibraryCommit::CommitLocked(FileName, [&](TLibraryCommit& Files) {
        WriteNewFile(Files.Replace(FileName), Data);
        WriteNewFile(Files.Replace(IndexFileName(FileName)), Index);
    });
}

void TWZLImages::Save()
{
    RequireEditable();
    RequireOpen();
    if (Modified)
        SaveCompacted();
    else
        SaveAfterAppends();
    Modified = false;
    Finalize();
    Initialize();
}

int64_t TWZLImages::StoredEntryBytes(int32_t Position)
{
    TEntryBytes Bytes{};
    Stream->Seek(Position);
    Stream->ReadBuffer(Bytes.data(), Bytes.size());
    const WzlEntryHeader Entry = DecodeEntry(Bytes.data());
    // Entries stored raw (Length 0 with a size) keep their pixels as well.
    const int64_t Payload = Entry.Length != 0 ? int64_t(Entry.Length) : RawPixelBytes(Entry);
    const int64_t Extent = int64_t(EntryHeaderSize) + Payload;
    if (int64_t(Position) + Extent > Stream->Size())
        throw EStreamError(
            TCoreText::tr("Stream read error: the entry at %1 runs past the end of %2").arg(Position).arg(FileName));
    return Extent;
}

void TWZLImages::SaveCompacted()
{
    // Both files are built beside the library and take its place together (librarycommit.h):
    // a failure or a crash anywhere leaves the old library or the new one, never a mix.
    CommitChanges([this] {
        WzlHeader NewHeader = Header;
        NewHeader.Count = static_cast<int32_t>(IndexList.size());
        const THeaderBytes HeaderBytes = EncodeFileHeader(NewHeader);
        TStream& Data = Changes().Replace(FileName);
        Data.WriteBuffer(HeaderBytes.data(), HeaderBytes.size());
        const std::vector<int32_t> Positions = CopyEntriesCompacted(
            PositionsToSave(), *Stream, Data, [this](int32_t Position) { return StoredEntryBytes(Position); });
        WriteNewFile(Changes().Replace(IndexFileName(FileName)), EncodeIndex(Header, Positions));
    });
}

void TWZLImages::SaveAfterAppends()
{
    // The appended entries are already behind the stored ones: the new index and the header
    // that counts them take effect together, once those entries are on the disk.
    CommitChanges([this] {
        WriteNewFile(Changes().Replace(IndexFileName(FileName)), EncodeIndex(Header, PositionsToSave()));
        Changes().Patch(FileName, 0, AsVector(EncodeFileHeader(Header)));
    });
}

bool TWZLImages::CanStore(const TGraphic* Graphic) const
{
    return Graphic == nullptr || Graphic->Empty() || dynamic_cast<const TDIB*>(Graphic) != nullptr ||
           dynamic_cast<const TPNGObject*>(Graphic) != nullptr;
}

bool TWZLImages::ConvertsOnStore(const TGraphic* Graphic) const
{
    return Graphic != nullptr && !Graphic->Empty() && dynamic_cast<const TPNGObject*>(Graphic) != nullptr;
}

}  // namespace velka
