// Reading WZL libraries built byte by byte: headers, index files, every pixel format, the raw
// form, and damaged or hostile entries, which must read as blank or missing images.
#include "library/dib.h"
#include "library/errors.h"
#include "library/wzlimages.h"

#include "support/wzlfiles.h"

#include <gtest/gtest.h>

namespace velka {
namespace {

using namespace velka::test;

class WzlReadTest : public WzlLibraryTest {};

TEST_F(WzlReadTest, CreateEmptyFileWritesTheTwoHeaders)
{
    // CreateEmptyFile writes both the data file and its index from the data name alone: 64 and 48
    // bytes, each the 19-byte title followed by zeros, so a new pair counts zero images.
    TWZLImages::CreateEmptyFile(DataName());
    const std::vector<uint8_t> Data = DataBytes(), Index = IndexBytes();
    ASSERT_EQ(Data.size(), 64u);
    ASSERT_EQ(Index.size(), 48u);
    const std::string Title = TWZLImages::NewFileTitle;
    ASSERT_EQ(Title.size(), 19u);
    // The title is checked only by its shape. Its first byte above 43 is what the save tests rely
    // on when they expect 43 as the index file's first byte.
    EXPECT_GT(Title[0], 43);
    for (char C : Title)
        EXPECT_TRUE((C >= 'a' && C <= 'z') || C == '.') << C;
    for (const std::vector<uint8_t>* File : {&Data, &Index}) {
        EXPECT_EQ(std::string(File->begin(), File->begin() + 19), Title);
        EXPECT_TRUE(std::all_of(File->begin() + 19, File->end(), [](uint8_t B) { return B == 0; }));
    }
    // Reopening the fresh pair gives no images, an empty index list and the same title, so
    // creating and reading agree on where the header fields sit.
    const auto Library = Open();
    EXPECT_EQ(Library->ImageCount, 0);
    EXPECT_TRUE(Library->IndexList.empty());
    EXPECT_EQ(std::string(Library->Header.Title.begin(), Library->Header.Title.begin() + 19), Title);
}

TEST_F(WzlReadTest, EveryFormatCodeDecodesInStoredRowOrder)
{
    // Format is the entry's format code; Bits, BytesPerPixel and RedMask are what the decoded
    // bitmap and the library must report for it.
    struct Case {
        uint8_t Format;
        int Bits;
        uint8_t BytesPerPixel;
        uint32_t RedMask;
    };
    const Case Cases[] = {
        {3, 8, 1, 0xFF0000}, {5, 16, 2, 0xF800}, {6, 24, 3, 0xFF0000},
        {7, 32, 4, 0xFF0000}, {4, 16, 2, 0xF800}, {200, 16, 2, 0xF800},  // unknown codes read as 5-6-5
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(int(C.Format));
        const int Width = 3, Height = 2, Row = WidthBytes(Width, C.Bits);
        // Stored holds Height rows of Row bytes each, padding included, so every byte of the
        // bitmap has a known value to compare.
        std::vector<uint8_t> Stored(size_t(Row) * Height);
        // Distinct bytes (1, 6, 11, ...) make a swapped or shifted row show up in the comparison
        // instead of matching by chance.
        for (size_t I = 0; I < Stored.size(); ++I)
            Stored[I] = uint8_t(I * 5 + 1);
        TWzlBuilder Builder(1);
        // The test does not interpret -7 and 300; it only needs the header CompressedEntry
        // produces to come back unchanged in LastWzlHeader.
        TWzlEntry Entry = CompressedEntry(C.Format, Width, Height, Stored, -7, 300);
        const int32_t Position = Builder.Add(Entry);
        WriteLibrary(Builder.Data(), {Position});

        const auto Library = Open();
        ASSERT_EQ(Library->ImageCount, 1);
        TDIB* DIB = Library->GetDIB(0);
        ASSERT_NE(DIB, nullptr);
        EXPECT_EQ(DIB->BitCount(), C.Bits);
        EXPECT_EQ(DIB->RedMask(), C.RedMask);
        EXPECT_EQ(DIB->Width(), Width);
        EXPECT_EQ(DIB->Height(), Height);
        EXPECT_EQ(Library->BytesPerPixel, C.BytesPerPixel);
        // Stored row j is scan line Height - 1 - j.
        for (int J = 0; J < Height; ++J) {
            EXPECT_TRUE(std::equal(Stored.begin() + J * Row, Stored.begin() + (J + 1) * Row,
                                   DIB->ScanLine(Height - 1 - J)));
        }
        if (C.Bits == 8) {
            EXPECT_EQ(DIB->ColorTable(), DefaultPalette);
        }
        // LastWzlHeader holds the raw header bytes of the entry just decoded; comparing it with
        // the builder's serialised header shows that no field was altered on the way in.
        const std::vector<uint8_t> Header = WzlEntryBytes(Entry);
        EXPECT_TRUE(std::equal(Header.begin(), Header.end(), Library->LastWzlHeader.begin()));
    }
}

TEST_F(WzlReadTest, RawEntriesAreCopiedToTheStartOfThePixelMemory)
{
    // 4 x 2 pixels at 16 bits is exactly 16 bytes with no row padding, so Raw fills the whole
    // bitmap.
    const std::vector<uint8_t> Raw = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    TWzlBuilder Builder(3);
    // A Length of 0 marks a raw entry: Width * Height * 2 uncompressed bytes follow the 16-byte
    // header, the same rule ExpectContiguousEntries applies in the save tests.
    const int32_t Whole = Builder.Add({5, 0, 4, 2, 0, 0, 0, Raw});
    const int32_t Cut = Builder.Add({5, 0, 4, 2, 0, 0, 0, {1, 2, 3}});  // runs past the end of the file
    WriteLibrary(Builder.Data(), {Whole, Cut});
    const auto Library = Open();

    const TDIB* DIB = Library->GetDIB(0);
    ASSERT_NE(DIB, nullptr);
    EXPECT_EQ(DIB->BitCount(), 16);
    ASSERT_EQ(DIB->PixelBytes(), 16u);
    // PixelsOf must equal Raw byte for byte, so the copy keeps file order with no row reversal.
    EXPECT_EQ(PixelsOf(*DIB), Raw);

    // The cut entry still yields a bitmap of the header's size, all zero, rather than a partial
    // copy or a null.
    const TDIB* Blank = Library->GetDIB(1);
    ASSERT_NE(Blank, nullptr);
    EXPECT_EQ(Blank->Width(), 4);
    EXPECT_EQ(PixelsOf(*Blank), std::vector<uint8_t>(16, 0));
}

TEST_F(WzlReadTest, HeaderReadersFlagsAndKinds)
{
    TWzlBuilder Builder(4);
    std::vector<int32_t> Positions;
    // Kinds come from the flag byte: of 0, 1, 8 and 9, only 9 reads as kind 1.
    for (uint8_t Flag : {0, 1, 8, 9})
        Positions.push_back(Builder.Add({0, Flag, 12, 34, -5, 6, 0, {}}));
    WriteLibrary(Builder.Data(), Positions);
    const auto Library = Open();

    const uint8_t ExpectedKinds[] = {0, 0, 0, 1};
    for (int I = 0; I < 4; ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(Library->GetImageKind(I), ExpectedKinds[I]);
        int32_t W = -1, H = -1, X = -1, Y = -1;
        uint8_t Flag = 77;
        // GetImageInfoEx hands back the kind in Flag, not the stored byte, so flag 8 reports 0.
        ASSERT_TRUE(Library->GetImageInfoEx(I, W, H, X, Y, Flag));
        EXPECT_EQ(W, 12);
        EXPECT_EQ(H, 34);
        EXPECT_EQ(X, -5);
        EXPECT_EQ(Y, 6);
        EXPECT_EQ(Flag, ExpectedKinds[I]);
        // ReadImageSize takes a file position rather than an image number, and it must agree with
        // the reader that works by number.
        Library->ReadImageSize(Positions[I], W, H);
        EXPECT_EQ(W, 12);
        EXPECT_EQ(H, 34);
    }
}

TEST_F(WzlReadTest, HeadersPastTheEndReadAsZeros)
{
    TWzlBuilder Builder(3);
    const int32_t Good = Builder.Add(CompressedEntry(6, 1, 1, {1, 2, 3, 0}));
    // End is the data size before the filler is added, so position End has only the ten filler
    // bytes behind it.
    const auto End = int32_t(Builder.Data().size());
    // The last one starts 10 bytes before the end: its 16-byte header does not fit.
    Builder.Bytes().Fill(10, 0x09);
    // Image 1 points 4000 bytes past the file and image 2 has too few bytes for a header; both
    // must read as zeros while image 0 still decodes.
    WriteLibrary(Builder.Data(), {Good, End + 4000, End});
    const auto Library = Open();
    for (int I : {1, 2}) {
        SCOPED_TRACE(I);
        int32_t W = -1, H = -1, X = -1, Y = -1;
        uint8_t Flag = 9;
        ASSERT_TRUE(Library->GetImageInfoEx(I, W, H, X, Y, Flag));
        // OR-ing the five values gives zero only if every one was cleared, Flag included, which
        // started at 9.
        EXPECT_EQ(W | H | X | Y | Flag, 0);
        EXPECT_EQ(Library->GetImageKind(I), 0);
        EXPECT_EQ(Library->GetGraphic(I), nullptr);
    }
    EXPECT_NE(Library->GetDIB(0), nullptr);
}

TEST_F(WzlReadTest, DamagedPayloadsReadAsBlankBitmapsAndTheLibraryStaysUsable)
{
    // A 3-pixel 24-bit row takes 12 bytes with padding, so 3 x 2 needs 24.
    const std::vector<uint8_t> Pixels(2 * 12, 0x5A);  // 3 x 2 pixels of 24 bits
    std::vector<uint8_t> Corrupt = ZlibDeflate(Pixels);
    // Starting at byte 2 keeps the two-byte zlib header intact, so the damage is met inside the
    // stream rather than at its start.
    for (size_t I = 2; I < Corrupt.size(); ++I)
        Corrupt[I] ^= 0x3C;
    std::vector<uint8_t> Truncated = ZlibDeflate(Pixels);
    Truncated.resize(Truncated.size() / 2);
    std::vector<uint8_t> WrongChecksum = ZlibDeflate(Pixels);
    // The last byte of a zlib stream belongs to its Adler-32 trailer, so flipping one bit there
    // leaves the data intact and only the checksum wrong.
    WrongChecksum.back() ^= 1;
    std::vector<uint8_t> LongerWrongChecksum = ZlibDeflate(std::vector<uint8_t>(3 * 12, 0x5A));
    LongerWrongChecksum.back() ^= 1;  // found although the bitmap is full before the stream ends
    // A PNG signature and the start of an IHDR chunk, not a zlib stream at all.
    const std::vector<uint8_t> Png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    struct Case {
        const char* Name;
        std::vector<uint8_t> Payload;
        uint32_t Length;  // 0: the payload's size
    };
    const Case Cases[] = {
        {"corrupt stream", Corrupt, 0},
        {"truncated stream", Truncated, 0},
        {"wrong checksum", WrongChecksum, 0},
        {"longer stream with a wrong checksum", LongerWrongChecksum, 0},
        {"PNG bytes", Png, 0},
        {"length past the end of the file", ZlibDeflate(Pixels), 100000},
        {"the largest length", ZlibDeflate(Pixels), 0xFFFFFFFFu},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TWzlBuilder Builder(2);
        const int32_t Damaged =
            Builder.Add({6, 0, 3, 2, 0, 0, C.Length ? C.Length : uint32_t(C.Payload.size()), C.Payload});
        const int32_t Good = Builder.Add(CompressedEntry(6, 3, 2, Pixels));
        // The good entry lies behind the damaged one, so an overlong length reaches into it.
        WriteLibrary(Builder.Data(), {Damaged, Good});
        const auto Library = Open();
        const TDIB* Blank = Library->GetDIB(0);
        ASSERT_NE(Blank, nullptr);
        EXPECT_EQ(Blank->Width(), 3);
        EXPECT_EQ(Blank->Height(), 2);
        // The damaged entry still gives a 3 x 2 bitmap sized from its header, every byte zero.
        EXPECT_EQ(PixelsOf(*Blank), std::vector<uint8_t>(24, 0));
        EXPECT_TRUE(Library->LastDecodeDamaged);
        const TDIB* Fine = Library->GetDIB(1);
        ASSERT_NE(Fine, nullptr);
        EXPECT_EQ(PixelsOf(*Fine), Pixels);
        // The next good decode clears LastDecodeDamaged again, so the flag describes only the most
        // recent read.
        EXPECT_FALSE(Library->LastDecodeDamaged);
    }
}

TEST_F(WzlReadTest, PositionsOutsideTheDataFileAreIndexDamageThatRefusesEdits)
{
    TWzlBuilder Builder(7);
    const int32_t First = Builder.Add(CompressedEntry(6, 1, 1, {1, 2, 3, 0}));
    const int32_t Second = Builder.Add(CompressedEntry(6, 1, 1, {4, 5, 6, 0}));
    const auto End = int32_t(Builder.Data().size());
    // Positions 0 and 4 are good, and 5 is 0, which marks an empty image rather than damage. End
    // and End + 900 lie past the file, 10 falls inside the 64-byte file header, and End - 15
    // leaves less than a 16-byte entry header.
    WriteLibrary(Builder.Data(), {First, End, End + 900, 10, Second, 0, End - 15});
    const auto Library = Open();
    ASSERT_EQ(Library->IndexDamage.size(), 3u);
    // Neighbouring damaged numbers with the same cause form one range, so 1 and 2 report as 1..2;
    // 2 and 3 are adjacent but differ in cause and stay apart.
    const std::vector<std::pair<int32_t, int32_t>> Expected = {{1, 2}, {3, 3}, {6, 6}};
    for (size_t I = 0; I < Expected.size(); ++I) {
        EXPECT_EQ(Library->IndexDamage[I].First, Expected[I].first);
        EXPECT_EQ(Library->IndexDamage[I].Last, Expected[I].second);
    }
    EXPECT_TRUE(Library->IndexDamage[0].What.contains(QStringLiteral("past the end")));
    EXPECT_TRUE(Library->IndexDamage[1].What.contains(QStringLiteral("header")));
    // Any index damage makes an ordinary open read-only, with the reason stated in ReadOnlyReason.
    EXPECT_FALSE(Library->Editable);
    EXPECT_TRUE(Library->ReadOnlyReason.contains(QStringLiteral("index is damaged")));
    for (int32_t I = 0; I < Library->ImageCount; ++I)
        Library->GetGraphic(I);  // the damaged numbers read as empty, nothing raises
    EXPECT_EQ(Library->GetGraphic(1), nullptr);

    // A repair open sees the same damage but stays editable, so the index can be rewritten.
    const auto ForRepair = OpenForRepair();
    EXPECT_EQ(ForRepair->IndexDamage.size(), 3u);
    EXPECT_TRUE(ForRepair->Editable);

    // Rewriting the index with only the two good positions over the same data file makes the
    // library sound again.
    WriteLibrary(Builder.Data(), {First, Second});
    const auto Sound = Open();
    EXPECT_TRUE(Sound->IndexDamage.empty());
    EXPECT_TRUE(Sound->Editable);
}

TEST_F(WzlReadTest, InflatedDataShorterOrLongerThanTheBitmap)
{
    // OneRow is 12 bytes, one padded 24-bit row of 3 pixels; ThreeRows is 36, one row more than
    // the 3 x 2 bitmap holds.
    const std::vector<uint8_t> OneRow(12, 0x11), ThreeRows(36, 0x22);
    TWzlBuilder Builder(2);
    const int32_t Short = Builder.Add(CompressedEntry(6, 3, 2, OneRow));
    const int32_t Long = Builder.Add(CompressedEntry(6, 3, 2, ThreeRows));
    WriteLibrary(Builder.Data(), {Short, Long});
    const auto Library = Open();

    std::vector<uint8_t> Expected(24, 0);
    std::fill_n(Expected.begin(), 12, 0x11);  // only the stored bottom row is there
    EXPECT_EQ(PixelsOf(*Library->GetDIB(0)), Expected);
    // The surplus third row is dropped rather than written beyond the bitmap.
    EXPECT_EQ(PixelsOf(*Library->GetDIB(1)), std::vector<uint8_t>(24, 0x22));
}

TEST_F(WzlReadTest, HostileSizesGiveNoGraphic)
{
    struct Case {
        const char* Name;
        uint8_t Format;
        int16_t Width, Height;
    };
    const Case Cases[] = {
        {"4 GiB of 32-bit pixels", 7, 32767, 32767},
        {"negative width", 6, -3, 2},
        {"negative both", 5, -100, -100},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TWzlBuilder Builder(1);
        const int32_t Position = Builder.Add({C.Format, 0, C.Width, C.Height, 0, 0, 0, std::vector<uint8_t>(64, 1)});
        WriteLibrary(Builder.Data(), {Position});
        const auto Library = Open();
        // None of these gets a graphic, yet GetImageInfo still reports the header's width and
        // height as stored, negative values included.
        EXPECT_EQ(Library->GetGraphic(0), nullptr);
        int32_t W = 0, H = 0, X = 0, Y = 0;
        ASSERT_TRUE(Library->GetImageInfo(0, W, H, X, Y));
        EXPECT_EQ(W, C.Width);
        EXPECT_EQ(H, C.Height);
    }
}

TEST_F(WzlReadTest, APayloadTooSmallToFillAHugeBitmapGivesNoGraphic)
{
    // 8000 x 8000 at 32 bits is 256 MB: no deflate stream of 100 bytes could fill it, so a
    // handful of such entries on screen cannot allocate gigabytes.
    const std::vector<uint8_t> Tiny = ZlibDeflate(std::vector<uint8_t>(100, 0));
    const TWzlEntry Cases[] = {
        CompressedEntry(7, 8000, 8000, std::vector<uint8_t>(100, 0)),
        {7, 0, 8000, 8000, 0, 0, 1u << 30, Tiny},  // payload running past the end of the file
        {7, 0, 8000, 8000, 0, 0, 0, Tiny},         // raw pixels (Length 0), nearly all missing
        {5, 0, 8000, 8000, 0, 0, 0, {}},
    };
    for (const TWzlEntry& Entry : Cases) {
        TWzlBuilder Builder(1);
        const int32_t Position = Builder.Add(Entry);
        WriteLibrary(Builder.Data(), {Position});
        const auto Library = Open();
        EXPECT_EQ(Library->GetGraphic(0), nullptr);
        int32_t W = 0, H = 0, X = 0, Y = 0;
        ASSERT_TRUE(Library->GetImageInfo(0, W, H, X, Y));
        EXPECT_EQ(W, 8000);
        EXPECT_EQ(H, 8000);
    }
}

TEST_F(WzlReadTest, OffsetsOnlyEntriesDecodeAsEmptyBitmaps)
{
    TWzlBuilder Builder(1);
    // Zero width and height with offsets 5 and -3: the entry exists only to carry its offsets.
    const int32_t Position = Builder.Add({0, 0, 0, 0, 5, -3, 0, {}});
    WriteLibrary(Builder.Data(), {Position});
    const auto Library = Open();
    const TGraphic* Graphic = Library->GetGraphic(0);
    ASSERT_NE(Graphic, nullptr);
    // Unlike the hostile sizes, this gives a graphic object, just an empty one.
    EXPECT_TRUE(Graphic->Empty());
    // W and H start at 1, so the check shows that they are overwritten with 0.
    int32_t W = 1, H = 1, X = 0, Y = 0;
    ASSERT_TRUE(Library->GetImageInfo(0, W, H, X, Y));
    EXPECT_EQ(W, 0);
    EXPECT_EQ(X, 5);
    EXPECT_EQ(Y, -3);
}

TEST_F(WzlReadTest, IndexFilesAreTrustedOnlyAsFarAsTheyGo)
{
    TWzlBuilder Builder(2);
    const int32_t First = Builder.Add(CompressedEntry(6, 1, 1, {1, 2, 3, 0}));
    const int32_t Second = Builder.Add(CompressedEntry(6, 1, 1, {4, 5, 6, 0}));
    // Only the data file is written here; each case then supplies its own index file next to it.
    Temp.Write("lib.wzl", Builder.Data());
    struct Case {
        const char* Name;
        std::vector<uint8_t> Index;
        int32_t ImageCount;
        std::vector<int32_t> Positions;
        bool Damaged;
    };
    std::vector<uint8_t> Short = WzxBytes({});
    // 47 bytes is one short of the 48-byte index header.
    Short.resize(47);
    const Case Cases[] = {
        {"exact", WzxBytes({First, 0, Second}), 3, {First, 0, Second}, false},
        {"count below the positions held", WzxBytes({First, Second}, 1), 1, {First}, false},
        {"count beyond the positions held", WzxBytes({First, Second}, 4), 4, {First, Second, 0, 0}, true},
        {"count beyond any library", WzxBytes({First, Second}, 0x7FFFFFFF), 2, {First, Second}, true},
        {"negative count: the positions held", WzxBytes({First}, -5), 1, {First}, true},
        {"shorter than its header: the data file's count", Short, 2, {}, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Temp.Write("lib.wzx", C.Index);
        const auto Library = Open();
        EXPECT_EQ(Library->ImageCount, C.ImageCount);
        EXPECT_EQ(Library->IndexList, C.Positions);
        EXPECT_EQ(!Library->IndexDamage.empty(), C.Damaged);
        EXPECT_EQ(Library->Editable, !C.Damaged);
        // The image cache has one slot per image of the final count, so a wild count in the index
        // cannot size it.
        EXPECT_EQ(Library->ImageCache.size(), size_t(C.ImageCount));
        for (int32_t I = 0; I < Library->ImageCount; ++I)
            Library->GetGraphic(I);  // never raises, whatever the index says
    }
}

TEST_F(WzlReadTest, WithoutAnIndexEveryImageReadsAsEmpty)
{
    TWzlBuilder Builder(2);
    // Entries are written but no index file, so positions are unknown and the count comes from the
    // data header.
    Builder.Add(CompressedEntry(6, 1, 1, {1, 2, 3, 0}));
    Builder.Add(CompressedEntry(6, 1, 1, {4, 5, 6, 0}));
    Temp.Write("lib.wzl", Builder.Data());
    const auto Library = Open();
    EXPECT_EQ(Library->ImageCount, 2);
    EXPECT_TRUE(Library->IndexList.empty());
    for (int32_t I = 0; I < 2; ++I) {
        EXPECT_EQ(Library->GetImageKind(I), 0);
        EXPECT_EQ(Library->GetGraphic(I), nullptr);
    }
    // Numbers outside 0 to ImageCount - 1 raise EListError rather than reading as empty.
    EXPECT_THROW(Library->GetImageKind(2), EListError);
    EXPECT_THROW(Library->GetImageKind(-1), EListError);

    // A damaged count cannot make the cache huge.
    TWzlBuilder Huge(0x7FFFFFFF);
    // This data header claims 0x7FFFFFFF images but holds no entries and has no index, and the
    // open settles on 0.
    Temp.Write("lib.wzl", Huge.Data());
    EXPECT_EQ(Open()->ImageCount, 0);
}

TEST_F(WzlReadTest, TheIndexIsFoundWhateverTheCaseOfItsExtension)
{
    TWzlBuilder Builder(1);
    const int32_t Position = Builder.Add(CompressedEntry(6, 1, 1, {1, 2, 3, 0}));
    Temp.Write("lib.wzl", Builder.Data());
    // Only an upper-case index exists; the open still finds it and reads its position.
    Temp.Write("lib.WZX", WzxBytes({Position}));
    const auto Library = Open();
    EXPECT_EQ(Library->IndexList, std::vector<int32_t>{Position});
    EXPECT_EQ(TWZLImages::IndexFileName(DataName()), Temp.File("lib.WZX"));
    // For files that do not exist yet, the index name follows the case of the data file's
    // extension.
    EXPECT_EQ(TWZLImages::IndexFileName(Temp.File("new.WZL")), Temp.File("new.WZX"));
    EXPECT_EQ(TWZLImages::IndexFileName(Temp.File("new.wzl")), Temp.File("new.wzx"));
}

TEST_F(WzlReadTest, AShortDataFileOpens)
{
    // Three bytes fall far short of the 64-byte header; the open takes what is there and
    // zero-fills the rest of the title.
    Temp.Write("lib.wzl", {'a', 'b', 'c'});
    const auto Library = Open();
    EXPECT_EQ(Library->ImageCount, 0);
    EXPECT_EQ(Library->Header.Title[0], 'a');
    EXPECT_EQ(Library->Header.Title[3], 0);
}

TEST_F(WzlReadTest, MissingFilesRaise)
{
    TWZLImages Library;
    // Without a file name, Initialize raises as well.
    EXPECT_THROW(Library.Initialize(), EVelkaError);
    // No data file was written in this test, so Initialize must name the missing path in its
    // message.
    Library.SetFileName(DataName());
    try {
        Library.Initialize();
        ADD_FAILURE() << "no error raised";
    } catch (const EVelkaError& Error) {
        EXPECT_EQ(std::string(Error.what()), "File not found:" + DataName().toStdString());
    }
}

}  // namespace
}  // namespace velka
