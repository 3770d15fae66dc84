// Writing DATA packages: new entries, in-place header edits, passwords, saving and compaction.
#include "library/packageimages.h"

#include "library/compaction.h"
#include "library/dib.h"
#include "library/coretext.h"
#include "library/errors.h"
#include "library/gbk.h"
#include "library/librarycommit.h"
#include "library/littleendian.h"
#include "library/picturefile.h"
#include "library/pngobject.h"
#include "library/zbuffers.h"

#include <algorithm>
#include <limits>

namespace velka {

namespace {

// Entry headers store width and height as 16-bit unsigned values.
constexpr uint16_t LargestSide = std::numeric_limits<uint16_t>::max();
// Positions in the index are 32-bit signed, so no entry or index may end beyond this value.
constexpr int64_t LargestPosition = std::numeric_limits<int32_t>::max();

void RequireSide(int Side)
{
    if (Side < 0 || Side > LargestSide)
        throw EVelkaError(
            TCoreText::tr("A DATA library holds pictures of at most 65535 x 65535 pixels, not %1").arg(Side));
}

EStreamError GrowthError(const QString& FileName)
{
    return EStreamError(
        TCoreText::tr("The DATA library %1 would grow past the 2 GB its positions can address").arg(FileName));
}

// Header and payload as one block: the payload is produced first, since the (possibly
// enciphered) header carries its length.
TPreparedImage StoredEntry(DataEntryHeader Entry, uint16_t EntryVersion, std::vector<uint8_t> Bytes)
{
    const size_t HeaderSize = size_t(StoredEntrySize(EntryVersion));
    // Bytes starts with HeaderSize placeholder bytes. With a 22-byte enciphered header and 1000
    // payload bytes, Bytes.size() is 1022 and Length becomes 1000.
    Entry.Length = static_cast<uint32_t>(Bytes.size() - HeaderSize);
    const std::vector<uint8_t> Stored = StoreEntryHeader(Entry, EntryVersion);
    // The stored header overwrites the placeholder at the front, so header and payload go out as a
    // single write.
    std::copy(Stored.begin(), Stored.end(), Bytes.begin());
    return {TPreparedImage::Action::Store, std::move(Bytes)};
}

std::vector<uint8_t> EncodeIndex(const std::vector<int32_t>& Positions)
{
    // Each position is written little-endian at I*IndexEntrySize, in the same order as IndexList.
    std::vector<uint8_t> Bytes(Positions.size() * IndexEntrySize);
    for (size_t I = 0; I < Positions.size(); ++I)
        WriteLE(Bytes.data(), I * IndexEntrySize, Positions[I]);
    return Bytes;
}

}  // namespace

std::optional<DataEntryHeader> TWMPackageImages::EntryForUpdate(int32_t Index, int32_t& Position)
{
    RequireOpenAndEditable();
    RequireIndex(Index, IndexList.size());
    Position = IndexList[size_t(Index)];
    // A position of 0 or less marks an empty image, which has no entry header to edit.
    if (Position <= 0 || !EntryFits(Position))
        return std::nullopt;
    return ReadEntryHeader(Position);
}

void TWMPackageImages::PatchEntryHeader(int32_t Position, const DataEntryHeader& Entry)
{
    // Encoded with the current EntryVersion so the patch matches how every other header in the
    // file is stored.
    Changes().Patch(FileName, Position, StoreEntryHeader(Entry, Header.EntryVersion));
}

void TWMPackageImages::SetImageFlag(int32_t Index, uint8_t Flag)
{
    int32_t Position = 0;
    std::optional<DataEntryHeader> Entry = EntryForUpdate(Index, Position);
    // A PNG entry keeps Kind 2, and no bitmap may take KindPNG; such a request returns without
    // changing anything.
    if (!Entry || Entry->Kind == KindPNG || Flag == KindPNG)
        return;
    Entry->Kind = Flag;
    CommitChanges([&] { PatchEntryHeader(Position, *Entry); });
}

void TWMPackageImages::SetImageOffset(int32_t Index, int32_t X, int32_t Y) { SetImageOffsets({{Index, X, Y}}); }

void TWMPackageImages::StageImageOffset(const TOffsetChange& Change)
{
    int32_t Position = 0;
    std::optional<DataEntryHeader> Entry = EntryForUpdate(Change.Index, Position);
    if (!Entry)
        return;
    // The offsets are narrowed to 16 bits; for example, 40000 is stored as -25536.
    Entry->OffsetX = static_cast<int16_t>(Change.X);
    Entry->OffsetY = static_cast<int16_t>(Change.Y);
    PatchEntryHeader(Position, *Entry);
}

void TWMPackageImages::RequireOpenAndEditable() const
{
    if (!Stream)
        throw EVelkaError(TCoreText::tr("The DATA library %1 is not open").arg(FileName));
    RequireEditable();
}

TPreparedImage TWMPackageImages::PrepareImage(TGraphic* Graphic, int32_t X, int32_t Y, uint8_t Kind) const
{
    // The only member read, which is what lets worker threads prepare images while another thread
    // appends.
    const uint16_t EntryVersion = Header.EntryVersion;
    const size_t HeaderSize = size_t(StoredEntrySize(EntryVersion));
    DataEntryHeader Entry;
    Entry.OffsetX = static_cast<int16_t>(X);
    Entry.OffsetY = static_cast<int16_t>(Y);

    // An empty graphic with zero offsets needs no entry (its index slot will be 0). With offsets,
    // it gets a header-only entry with Length 0.
    if (!Graphic || Graphic->Empty()) {
        if (X == 0 && Y == 0)
            return {TPreparedImage::Action::Empty, {}};
        Entry.BitCount = OffsetsOnlyBitCount;
        Entry.Kind = KindOffsetsOnly;
        return StoredEntry(Entry, EntryVersion, std::vector<uint8_t>(HeaderSize));
    }
    if (const auto* DIB = dynamic_cast<const TDIB*>(Graphic)) {
        RequireSide(DIB->Width());
        RequireSide(DIB->Height());
        Entry.Width = static_cast<uint16_t>(DIB->Width());
        Entry.Height = static_cast<uint16_t>(DIB->Height());
        Entry.BitCount = static_cast<uint8_t>(DIB->BitCount());
        // A bitmap asked to be stored as KindPNG is stored as KindBitmap instead.
        Entry.Kind = Kind == KindPNG ? KindBitmap : Kind;
        std::vector<uint8_t> Bytes(HeaderSize);
        // The pixel bytes are zlib-compressed and appended right behind the header placeholder.
        ZCompressAppend(DIB->PBits(), DIB->PixelBytes(), Bytes);  // stored as it lies in memory
        return StoredEntry(Entry, EntryVersion, std::move(Bytes));
    }
    if (const auto* Png = dynamic_cast<const TPNGObject*>(Graphic)) {
        RequireSide(Png->Width());
        RequireSide(Png->Height());
        Entry.Width = static_cast<uint16_t>(Png->Width());
        Entry.Height = static_cast<uint16_t>(Png->Height());
        // A PNG entry carries no bit count; its payload is the PNG file bytes as they are.
        Entry.BitCount = 0;
        Entry.Kind = KindPNG;
        const QByteArray PngBytes = Png->PngBytes();
        std::vector<uint8_t> Bytes(HeaderSize);
        Bytes.insert(Bytes.end(), PngBytes.begin(), PngBytes.end());
        return StoredEntry(Entry, EntryVersion, std::move(Bytes));
    }
    // Any other graphic type gives a default-constructed prepared image.
    return {};
}

bool TWMPackageImages::StorePrepared(const TPreparedImage& Image, int32_t& Position)
{
    // 0 is what the index holds for an empty image.
    Position = 0;
    switch (Image.What) {
    case TPreparedImage::Action::Ignore: return false;
    case TPreparedImage::Action::Empty: return true;
    case TPreparedImage::Action::Store: break;
    }
    // Prepared before a change of the entry form (or for another library) it would be unreadable.
    const size_t HeaderSize = size_t(StoredEntrySize(Header.EntryVersion));
    // Decoding the header in the current entry form must yield a Length equal to the payload size;
    // otherwise the bytes were prepared for another form or another file.
    if (Image.Bytes.size() < HeaderSize ||
        LoadEntryHeader(Image.Bytes.data(), Header.EntryVersion).Length != Image.Bytes.size() - HeaderSize)
        throw EFormatError(TCoreText::tr("A prepared image does not match the entry form of %1").arg(FileName));
    // Checked before writing, so a refused image leaves the file and AppendOffset_ untouched.
    if (AppendOffset_ + int64_t(Image.Bytes.size()) > LargestPosition)
        throw GrowthError(FileName);
    // Written behind everything stored, never over the live index, so the file on disk still reads
    // as last saved.
    AppendInPlace(AppendOffset_, Image.Bytes);
    Position = static_cast<int32_t>(AppendOffset_);
    AppendOffset_ += int64_t(Image.Bytes.size());
    return true;
}

bool TWMPackageImages::AddPreparedImage(const TPreparedImage& Image)
{
    RequireOpenAndEditable();
    int32_t Position = 0;
    if (!StorePrepared(Image, Position))
        return true;
    IndexList.push_back(Position);
    // Count is kept in step with IndexList.
    ++Header.Count;
    // Makes the next Save write a new index.
    IndexChanged_ = true;
    return true;
}

bool TWMPackageImages::AddImage(TGraphic* Graphic, int32_t X, int32_t Y, uint8_t Kind)
{
    RequireOpenAndEditable();
    return AddPreparedImage(PrepareImage(Graphic, X, Y, Kind));
}

bool TWMPackageImages::InsertImage(int32_t Index, TGraphic* Graphic, int32_t X, int32_t Y, uint8_t Kind)
{
    RequireOpenAndEditable();
    // A bad Index raises an error before any compression work is done.
    RequireIndex(Index, IndexList.size() + 1);  // before the graphic is prepared
    return InsertPreparedImage(Index, PrepareImage(Graphic, X, Y, Kind));
}

bool TWMPackageImages::InsertPreparedImage(int32_t Index, const TPreparedImage& Image)
{
    RequireOpenAndEditable();
    // Index may equal the size, which appends.
    RequireIndex(Index, IndexList.size() + 1);
    int32_t Position = 0;
    if (!StorePrepared(Image, Position))
        return true;
    IndexList.insert(IndexList.begin() + Index, Position);
    ++Header.Count;
    IndexChanged_ = true;
    return true;
}

bool TWMPackageImages::ReplaceImage(int32_t Index, TGraphic* Graphic, int32_t X, int32_t Y, uint8_t Kind)
{
    RequireOpenAndEditable();
    RequireIndex(Index, IndexList.size());
    return ReplacePreparedImage(Index, PrepareImage(Graphic, X, Y, Kind));
}

bool TWMPackageImages::ReplacePreparedImage(int32_t Index, const TPreparedImage& Image)
{
    RequireOpenAndEditable();
    RequireIndex(Index, IndexList.size());
    int32_t Position = 0;
    const bool Stored = StorePrepared(Image, Position);
    // Set even when nothing is stored; this makes the next save compact, dropping the replaced
    // entry's bytes.
    Modified = true;
    // An Empty result stores position 0 and blanks the slot; Ignore keeps the old position.
    if (Stored)
        IndexList[size_t(Index)] = Position;
    return true;
}

bool TWMPackageImages::DeleteImages(int32_t First, int32_t Last)
{
    RequireOpenAndEditable();
    return TWMImages::DeleteImages(First, Last);
}

bool TWMPackageImages::BlankImages(int32_t First, int32_t Last)
{
    RequireOpenAndEditable();
    return TWMImages::BlankImages(First, Last);
}

// ---- Password and saving ----------------------------------------------------------------

void TWMPackageImages::SetPassword(const QString& Password)
{
    RequireOpenAndEditable();
    // The password is cut to MaxPasswordLength GBK bytes before it is compared or stored.
    const std::string Bytes = TruncateGBK(ToGBK(Password), MaxPasswordLength);
    if (Bytes == PasswordBytes(Header))
        return;
    // A snapshot to roll back to if writing fails.
    const DataHeader OldHeader = Header;
    const QString OldSession = SessionPassword;
    const bool OldModified = Modified;
    SessionPassword = Password;
    // An empty password means plain entry headers; any other means enciphered ones.
    TargetVersion_ = Bytes.empty() ? PlainEntries : EncipheredEntries;
    // Switching protection on or off changes the stored form of every entry header.
    if (TargetVersion_ != Header.EntryVersion)
        Modified = true;
    SetPasswordBytes(Header, Bytes);
    BeforeSave();
    try {
        WriteChanges();
    } catch (...) {
        Header = OldHeader;
        SessionPassword = OldSession;
        Modified = OldModified;
        TargetVersion_ = Header.EntryVersion;
        throw;
    }
    // Re-reads the committed file so the members match what is on disk.
    Reload();
}

void TWMPackageImages::Save()
{
    RequireOpenAndEditable();
    WriteChanges();
    Reload();
}

void TWMPackageImages::WriteChanges()
{
    // The live index counts as dead only when this save will abandon it. Example: 900 KB already
    // dead plus a 200 KB index gives 1.1 MB, at least 1 MB; in a 4 MB file, 4.4 MB is at least 4
    // MB, so the save compacts.
    const int64_t Dead = DeadBytes_ + (IndexChanged_ ? LiveIndexBytes_ : 0);
    const bool MuchDeadSpace = Dead >= DeadBytesBeforeCompaction && Dead * 4 >= Stream->Size();
    // Changed entries or a change of entry form always need a rewrite of the whole file.
    if (Modified || TargetVersion_ != Header.EntryVersion || MuchDeadSpace)
        Compact();
    else
        SaveIndexOnly();
}

void TWMPackageImages::Reload()
{
    // The password is marked as checked before the file is opened again.
    Modified = false;
    PasswordChecked = true;
    Finalize();
    Initialize();
}

void TWMPackageImages::SaveIndexOnly()
{
    CommitChanges([this] {
        // A copy: Header itself keeps its old IndexOffset until Reload.
        DataHeader Stored = Header;
        if (IndexChanged_) {
            // The new index goes behind the appended entries; the old index stays where it is as
            // dead space.
            const std::vector<uint8_t> Index = EncodeIndex(IndexList);
            if (AppendOffset_ + int64_t(Index.size()) > LargestPosition)
                throw GrowthError(FileName);
            AppendInPlace(AppendOffset_, Index);
            Stored.IndexOffset = static_cast<int32_t>(AppendOffset_);
            Stored.Count = static_cast<int32_t>(IndexList.size());
        }
        // The header that points at the new index takes effect with the commit, once the index
        // and the entries before it are on the disk.
        Changes().Patch(FileName, 0, StoreDataHeader(Stored));
    });
    // Counted only after the commit has succeeded.
    if (IndexChanged_)
        DeadBytes_ += LiveIndexBytes_;
}

void TWMPackageImages::CopyEntry(int32_t Position, TStream& Output, uint16_t EntryVersion)
{
    // Reading the header leaves the stream at the payload; the header is written again in the
    // target form, then Length payload bytes are copied.
    const DataEntryHeader Entry = ReadFittingEntryHeader(Position);
    WriteEntryHeader(Output, Output.Position(), Entry, EntryVersion);
    Output.CopyFrom(*Stream, Entry.Length);
}

DataEntryHeader TWMPackageImages::ReadFittingEntryHeader(int32_t Position)
{
    if (!EntryFits(Position))
        throw EStreamError(TCoreText::tr("Stream read error: the entry at %1 of %2 lies outside the file")
                               .arg(Position)
                               .arg(FileName));
    return ReadEntryHeader(Position);
}

int64_t TWMPackageImages::StoredEntryBytes(int32_t Position)
{
    // The extent is the size of the stored header plus the payload length.
    const int64_t Extent = int64_t(StoredEntrySize(Header.EntryVersion)) + ReadFittingEntryHeader(Position).Length;
    // An entry whose payload runs past the end of the file cannot be copied.
    if (int64_t(Position) + Extent > Stream->Size())
        throw EStreamError(
            TCoreText::tr("Stream read error: the entry at %1 runs past the end of %2").arg(Position).arg(FileName));
    return Extent;
}

void TWMPackageImages::Compact()
{
    CommitChanges([this] {
        // A fresh header that carries the title and password over, with the target entry form and
        // the live image count.
        DataHeader Target;
        SetTitleBytes(Target, TitleBytes(Header));
        Target.EntryVersion = TargetVersion_;
        SetPasswordBytes(Target, PasswordBytes(Header));
        Target.Count = static_cast<int32_t>(IndexList.size());
        Target.IndexOffset = FirstEntryPosition;

        // The commit replaces the whole file with this output.
        TStream& Output = Changes().Replace(FileName);
        WriteHeader(Output, Target);  // reserves the first 80 bytes
        // Entries keep their stored headers unless the save changes how headers are stored.
        const std::vector<int32_t> Positions =
            Target.EntryVersion == Header.EntryVersion
                ? CopyEntriesCompacted(IndexList, *Stream, Output,
                                       [this](int32_t Position) { return StoredEntryBytes(Position); })
                : CopyEntriesCompacted(IndexList, Output, [&](int32_t Position, TStream& To) {
                      CopyEntry(Position, To, Target.EntryVersion);
                  });
        // Checked before the cast to a 32-bit index offset.
        if (Output.Position() > LargestPosition)
            throw GrowthError(FileName);
        // The index goes right behind the last copied entry.
        Target.IndexOffset = static_cast<int32_t>(Output.Position());
        const std::vector<uint8_t> Index = EncodeIndex(Positions);
        Output.WriteBuffer(Index.data(), Index.size());
        // Written again, now with the final IndexOffset.
        WriteHeader(Output, Target);
    });
    // A compacted file holds no abandoned index copies.
    DeadBytes_ = 0;
}

bool TWMPackageImages::CanStore(const TGraphic* Graphic) const
{
    // A library that is not editable can store nothing, not even empty images.
    if (!Editable)
        return false;
    return Graphic == nullptr || Graphic->Empty() || dynamic_cast<const TDIB*>(Graphic) != nullptr ||
           dynamic_cast<const TPNGObject*>(Graphic) != nullptr;
}

}  // namespace velka
