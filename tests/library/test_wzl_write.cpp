// The WZL writers: entry bytes, the flip of the caller's bitmap, offsets-only entries, PNG
// pictures kept as 32-bit bitmaps, index and count bookkeeping, and the in-place header edits.
#include "library/dib.h"
#include "library/errors.h"
#include "library/pngobject.h"
#include "library/wzlimages.h"

#include "support/wzlfiles.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace velka {
namespace {

using namespace velka::test;

// Adds to the shared library fixture a helper that gives insert and replace an existing image
// number to act on.
class WzlWriteTest : public WzlLibraryTest {
protected:
    // A library holding one 1 x 1 image, so that insert and replace have a number to work on.
    std::unique_ptr<TWZLImages> OpenWithOneImage()
    {
        auto Library = CreateAndOpen();
        auto DIB = PatternDIB(24, 1, 1, 1);
        // A 24-bit 1 x 1 pattern bitmap with zero offsets, so the library holds one real entry
        // with compressed pixel bytes.
        Library->AddImage(DIB.get(), 0, 0, 0);
        // Saved, so each test starts from a library whose single entry is already stored and whose
        // data bytes can be compared before and after a write.
        Library->Save();
        return Library;
    }
};

// The three writing calls, so one test body can run the same checks through each of them.
enum class Writer { Add, Insert, Replace };

// Label for SCOPED_TRACE, so a failure names the writer that produced it.
const char* NameOf(Writer W) { return W == Writer::Add ? "AddImage" : W == Writer::Insert ? "InsertImage" : "ReplaceImage"; }

// Add appends after every existing image, while Insert and Replace both use number 0. With
// OpenWithOneImage, Insert therefore puts the new image before the existing one, and Replace
// overwrites it.
bool Write(TWZLImages& Library, Writer W, TGraphic* Graphic, int32_t X, int32_t Y)
{
    switch (W) {
    case Writer::Add: return Library.AddImage(Graphic, X, Y, 0);
    case Writer::Insert: return Library.InsertImage(0, Graphic, X, Y, 0);
    case Writer::Replace: return Library.ReplaceImage(0, Graphic, X, Y, 0);
    }
    // Reached only if W is none of the three enumerators; it keeps every path returning a value.
    return false;
}

TEST_F(WzlWriteTest, AnEmptyImageWithoutOffsetsWritesNothing)
{
    auto Library = CreateAndOpen();
    const std::vector<uint8_t> Before = DataBytes();
    TDIB EmptyBitmap;
    // A null graphic and a default TDIB are both treated as an empty image when no offsets are
    // given.
    for (TGraphic* Graphic : {static_cast<TGraphic*>(nullptr), static_cast<TGraphic*>(&EmptyBitmap)}) {
        EXPECT_TRUE(Library->AddImage(Graphic, 0, 0, 0));
    }
    // Index value 0 marks an image that has no entry bytes, yet each one still counts towards
    // Header.Count.
    EXPECT_EQ(Library->IndexList, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(Library->Header.Count, 2);
    // Appending leaves Modified false; in the next test only ReplaceImage sets it.
    EXPECT_FALSE(Library->Modified);
    EXPECT_EQ(DataBytes(), Before);
}

TEST_F(WzlWriteTest, AnEmptyImageWithOffsetsGetsAnOffsetsOnlyHeader)
{
    // The expected 16-byte entry header is all zeros except the offsets: X 5 as bytes 5, 0 at
    // positions 8 and 9, and Y -3 as 0xFFFD little-endian at positions 10 and 11. Kind, flag,
    // width, height and compressed length are all 0.
    const std::vector<uint8_t> Expected = {0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0xFD, 0xFF, 0, 0, 0, 0};
    for (Writer W : {Writer::Add, Writer::Insert, Writer::Replace}) {
        SCOPED_TRACE(NameOf(W));
        auto Library = OpenWithOneImage();
        const std::vector<uint8_t> Before = DataBytes();
        const int32_t CountBefore = Library->Header.Count;
        ASSERT_TRUE(Write(*Library, W, nullptr, 5, -3));
        const std::vector<uint8_t> After = DataBytes();
        // Every writer appends exactly one 16-byte header at the end of the data file, Insert and
        // Replace included.
        ASSERT_EQ(After.size(), Before.size() + 16);
        // No earlier byte is rewritten, so even Replace leaves the old entry's bytes in place.
        EXPECT_TRUE(std::equal(Before.begin(), Before.end(), After.begin()));
        EXPECT_EQ(std::vector<uint8_t>(After.end() - 16, After.end()), Expected);
        // The new image goes to slot 1 after the existing image for Add, and to slot 0 for both
        // Insert 0 and Replace 0.
        const int32_t Slot = W == Writer::Add ? 1 : 0;
        // The index value is the old data size, which is where the appended header starts.
        EXPECT_EQ(Library->IndexList.at(Slot), int32_t(Before.size()));
        // Add and Insert grow the count by one; Replace keeps it.
        EXPECT_EQ(Library->Header.Count, CountBefore + (W == Writer::Replace ? 0 : 1));
        EXPECT_EQ(Library->Modified, W == Writer::Replace);
    }
}

// A PNG picture is kept as a 32-bit bitmap of its pixels: blue, green, red and alpha, alpha
// straight (a premultiplying conversion would darken the colours of translucent pixels and lose
// those of transparent ones), rows bottom first, flag byte 0.
TEST_F(WzlWriteTest, PngPicturesAreStoredAs32BitBitmapsWithStraightAlpha)
{
    // One test case: a label, the ARGB colour that goes in, and the four bytes expected in the
    // stored row.
    struct TPixel {
        const char* What;
        QRgb Color;
        std::array<uint8_t, 4> Stored;  // blue, green, red, alpha
    };
    const TPixel Pixels[] = {
        {"opaque", qRgba(10, 20, 30, 255), {30, 20, 10, 255}},
        {"half transparent keeps its full colour", qRgba(200, 100, 50, 128), {50, 100, 200, 128}},
        {"transparent keeps its colour", qRgba(90, 80, 70, 0), {70, 80, 90, 0}},
        {"nearly transparent", qRgba(255, 255, 255, 1), {255, 255, 255, 1}},
    };
    // One row per case, top to bottom; a second column tells the rows apart.
    QImage Picture(2, int(std::size(Pixels)), QImage::Format_ARGB32);
    for (int Y = 0; Y < Picture.height(); ++Y) {
        Picture.setPixel(0, Y, Pixels[Y].Color);
        Picture.setPixel(1, Y, qRgba(Y, Y, Y, 255));
    }
    // The picture makes a round trip through a PNG file, so the writer sees a picture loaded the
    // way an import loads one.
    const QString File = Temp.File(QStringLiteral("p.png"));
    TPNGObject(Picture).SaveToFile(File);
    TPNGObject Png;
    Png.LoadFromFile(File);  // as an import loads it
    // Loading must reproduce the exact pixels, so that any later mismatch comes from the writer
    // and not from the PNG round trip.
    ASSERT_EQ(Png.Image(), Picture);
    for (Writer W : {Writer::Add, Writer::Insert, Writer::Replace}) {
        SCOPED_TRACE(NameOf(W));
        auto Library = OpenWithOneImage();
        // The new entry will be appended at the current end of the data file.
        const size_t Entry = DataBytes().size();
        ASSERT_TRUE(Write(*Library, W, &Png, 5, -3));
        // Unlike a bitmap, which comes back flipped, a PNG object is left untouched by the writer.
        EXPECT_EQ(Png.Image(), Picture) << "the caller's picture stays as it was";
        const std::vector<uint8_t> Data = DataBytes();
        EXPECT_EQ(Data[Entry], 7) << "32 bits";
        EXPECT_EQ(Data[Entry + 1], 0) << "flag byte";
        // Width is at bytes 4-5, height at 6-7, X at 8-9 and Y at 10-11 of the entry header.
        EXPECT_EQ(I16At(Data, Entry + 4), 2);
        EXPECT_EQ(I16At(Data, Entry + 6), int16_t(std::size(Pixels)));
        EXPECT_EQ(I16At(Data, Entry + 8), 5);
        EXPECT_EQ(I16At(Data, Entry + 10), -3);
        // The compressed length is at byte 12 and the zlib data starts at byte 16. Each row is 2
        // pixels x 4 bytes = 8 bytes, already a multiple of 4, so four rows inflate to 32 bytes
        // with no padding.
        const std::vector<uint8_t> Rows = ZlibInflate(Data.data() + Entry + 16, U32At(Data, Entry + 12), 8 * std::size(Pixels));
        ASSERT_EQ(Rows.size(), 8 * std::size(Pixels));
        for (size_t Y = 0; Y < std::size(Pixels); ++Y) {
            SCOPED_TRACE(Pixels[Y].What);
            // Case row Y is stored as row 3 - Y. For example, the opaque case (Y = 0) is the last
            // stored row, at byte 24.
            const size_t Stored = (std::size(Pixels) - 1 - Y) * 8;  // bottom row first
            EXPECT_EQ(std::vector<uint8_t>(Rows.begin() + Stored, Rows.begin() + Stored + 4),
                      std::vector<uint8_t>(Pixels[Y].Stored.begin(), Pixels[Y].Stored.end()));
            // Byte 4 is the blue byte of column 1, which is the grey value Y written for that
            // source row.
            EXPECT_EQ(Rows[Stored + 4], uint8_t(Y));
        }
        const int32_t Slot = W == Writer::Add ? 1 : 0;
        EXPECT_EQ(Library->IndexList.at(Slot), int32_t(Entry));
        // Saved, then read back through GetDIB as a bitmap.
        Library->Save();
        const TDIB* Back = Library->GetDIB(Slot);
        ASSERT_TRUE(Back);
        EXPECT_EQ(Back->BitCount(), 32);
        EXPECT_EQ(Back->ScanLine(1)[0], Pixels[1].Stored[0]) << "read back the right way up";
        EXPECT_EQ(Back->ScanLine(1)[3], Pixels[1].Stored[3]);
    }
}

// CanStore accepts both bitmaps and PNG pictures. ConvertsOnStore is true only for a non-empty PNG
// and false for a bitmap, an empty PNG and null.
TEST_F(WzlWriteTest, CanStoreAndConvertsOnStoreNameThePngPictures)
{
    auto Library = CreateAndOpen();
    const TPNGObject Png(QImage(2, 2, QImage::Format_ARGB32));
    const TPNGObject EmptyPng;
    auto Bitmap = PatternDIB(24, 2, 2, 1);
    EXPECT_TRUE(Library->CanStore(&Png));
    EXPECT_TRUE(Library->ConvertsOnStore(&Png));
    EXPECT_TRUE(Library->CanStore(Bitmap.get()));
    EXPECT_FALSE(Library->ConvertsOnStore(Bitmap.get()));
    EXPECT_FALSE(Library->ConvertsOnStore(&EmptyPng));
    EXPECT_FALSE(Library->ConvertsOnStore(nullptr));
}

TEST_F(WzlWriteTest, A3x2BitmapOf24BitsIsStoredWithPaddedRowsBottomRowFirst)
{
    auto Library = CreateAndOpen();
    auto DIB = PatternDIB(24, 3, 2, 10);
    // The rows are copied before the write, because the write flips the caller's bitmap in place.
    const std::vector<uint8_t> Top(DIB->ScanLine(0), DIB->ScanLine(0) + 9);
    const std::vector<uint8_t> Bottom(DIB->ScanLine(1), DIB->ScanLine(1) + 9);
    ASSERT_TRUE(Library->AddImage(DIB.get(), 4, -2, 0));

    // The caller's bitmap comes back flipped.
    EXPECT_TRUE(std::equal(Bottom.begin(), Bottom.end(), DIB->ScanLine(0)));
    EXPECT_TRUE(std::equal(Top.begin(), Top.end(), DIB->ScanLine(1)));

    const std::vector<uint8_t> Data = DataBytes();
    // In a newly created library, the first entry lands at data offset 64.
    ASSERT_EQ(Library->IndexList, std::vector<int32_t>{64});
    ASSERT_GE(Data.size(), 80u);
    // Kind byte 6 marks 24 bits; then come flag 0, two zero bytes, width 3, height 2, X 4 and Y
    // -2.
    EXPECT_EQ(Data[64], 6);
    EXPECT_EQ(Data[65], 0);
    EXPECT_EQ(U16At(Data, 66), 0);
    EXPECT_EQ(I16At(Data, 68), 3);
    EXPECT_EQ(I16At(Data, 70), 2);
    EXPECT_EQ(I16At(Data, 72), 4);
    EXPECT_EQ(I16At(Data, 74), -2);
    const uint32_t Length = U32At(Data, 76);
    // The data file ends right after the compressed pixels, with nothing trailing.
    ASSERT_EQ(Data.size(), 80 + Length);
    // Stored row 0 is the bottom scan line of the flipped bitmap: the caller's top row.
    std::vector<uint8_t> Rows = Top;
    // A 3-pixel row is 9 bytes, padded with 3 zeros to 12, so the two rows inflate to 24 bytes.
    Rows.insert(Rows.end(), 3, 0);
    Rows.insert(Rows.end(), Bottom.begin(), Bottom.end());
    Rows.insert(Rows.end(), 3, 0);
    EXPECT_EQ(ZlibInflate(Data.data() + 80, Length, 24), Rows);
}

TEST_F(WzlWriteTest, AnUpsideDownBitmapReadsBackTheRightWayUp)
{
    // Each supported bit depth must survive the flip, the store and the read back with both its
    // pixels and its bit count unchanged.
    for (int Bits : {8, 16, 24, 32}) {
        SCOPED_TRACE(Bits);
        auto Library = CreateAndOpen();
        auto Picture = PatternDIB(Bits, 5, 3, uint8_t(Bits));
        const std::vector<uint8_t> Original = PixelsOf(*Picture);
        // The caller's flip and the writer's flip cancel out in the stored bottom-first order, so
        // the reader hands back the original orientation.
        Picture->FlipVertical();  // what every caller does before handing a picture in
        ASSERT_TRUE(Library->AddImage(Picture.get(), 0, 0, 0));
        Library->Save();

        const TDIB* Read = Library->GetDIB(0);
        ASSERT_NE(Read, nullptr);
        EXPECT_EQ(Read->BitCount(), Bits);
        EXPECT_EQ(PixelsOf(*Read), Original);
        const std::vector<uint8_t> Data = DataBytes();
        // After GetDIB, LastWzlHeader holds bytes that equal the start of the entry at offset 64.
        EXPECT_TRUE(std::equal(Library->LastWzlHeader.begin(), Library->LastWzlHeader.end(), Data.begin() + 64));
        // An 8-bit image reads back with DefaultPalette as its colour table.
        if (Bits == 8) {
            EXPECT_EQ(Read->ColorTable(), DefaultPalette);
        }
    }
}

TEST_F(WzlWriteTest, InsertReplaceAndTheirBookkeeping)
{
    auto Library = OpenWithOneImage();
    // Position of the entry that OpenWithOneImage stored.
    const int32_t First = Library->IndexList[0];
    auto A = PatternDIB(24, 2, 2, 1), B = PatternDIB(24, 2, 2, 2);

    // The inserted entry will start at the current end of the data file.
    const auto End = int32_t(DataBytes().size());
    ASSERT_TRUE(Library->InsertImage(0, A.get(), 0, 0, 0));
    // Inserting at 0 shifts the old image to slot 1 without moving its bytes.
    EXPECT_EQ(Library->IndexList, (std::vector<int32_t>{End, First}));
    EXPECT_EQ(Library->Header.Count, 2);
    EXPECT_FALSE(Library->Modified);

    // Number 2 equals the count, which is allowed for insert and appends at the end. A null
    // graphic with zero offsets stores index 0 and writes no bytes.
    ASSERT_TRUE(Library->InsertImage(2, nullptr, 0, 0, 0));  // at the end
    EXPECT_EQ(Library->IndexList, (std::vector<int32_t>{End, First, 0}));
    EXPECT_EQ(Library->Header.Count, 3);

    const auto NewEnd = int32_t(DataBytes().size());
    // Replacing image 1 repoints its slot to the newly appended entry at NewEnd and sets Modified.
    // The old bytes at First remain in the file but are no longer indexed.
    ASSERT_TRUE(Library->ReplaceImage(1, B.get(), 0, 0, 0));
    EXPECT_EQ(Library->IndexList, (std::vector<int32_t>{End, NewEnd, 0}));
    EXPECT_EQ(Library->Header.Count, 3);
    EXPECT_TRUE(Library->Modified);
}

TEST_F(WzlWriteTest, OutOfRangeNumbersRaiseAndChangeNothing)
{
    // With one image, insert accepts 0..1, while replace and the header edits accept only 0.
    auto Library = OpenWithOneImage();
    const std::vector<uint8_t> Before = DataBytes();
    auto DIB = PatternDIB(24, 2, 2, 3);
    const std::vector<uint8_t> Pixels = PixelsOf(*DIB);
    EXPECT_THROW(Library->InsertImage(-1, DIB.get(), 0, 0, 0), EListError);
    EXPECT_THROW(Library->InsertImage(2, DIB.get(), 0, 0, 0), EListError);
    EXPECT_THROW(Library->ReplaceImage(1, DIB.get(), 0, 0, 0), EListError);
    // The range is checked even for a null graphic with offsets, before any header is appended.
    EXPECT_THROW(Library->ReplaceImage(-1, nullptr, 1, 1, 0), EListError);
    EXPECT_THROW(Library->SetImageOffset(1, 1, 1), EListError);
    EXPECT_THROW(Library->SetImageFlag(-1, 1), EListError);
    EXPECT_THROW(Library->GetImageKind(1), EListError);
    EXPECT_EQ(DataBytes(), Before);
    // The range check comes before the flip, so a refused call leaves the caller's bitmap as it
    // was.
    EXPECT_EQ(PixelsOf(*DIB), Pixels);  // not flipped either
    EXPECT_EQ(Library->IndexList.size(), 1u);
    EXPECT_FALSE(Library->Modified);
}

TEST_F(WzlWriteTest, BitmapsTooLargeForTheEntryAreRefused)
{
    auto Library = CreateAndOpen();
    const std::vector<uint8_t> Before = DataBytes();
    // Width 32768 is one more than a signed 16-bit width field can hold.
    auto Wide = PatternDIB(8, 32768, 2, 1);
    const std::vector<uint8_t> Pixels = PixelsOf(*Wide);
    EXPECT_THROW(Library->AddImage(Wide.get(), 0, 0, 0), EFormatError);
    // The refusal happens before both the flip and any write.
    EXPECT_EQ(PixelsOf(*Wide), Pixels);
    EXPECT_EQ(DataBytes(), Before);
    EXPECT_TRUE(Library->IndexList.empty());
}

TEST_F(WzlWriteTest, SetImageFlagRewritesOnlyTheFlagByte)
{
    TWzlBuilder Builder(1);
    const int32_t Position = Builder.Add({6, 0, 1, 1, 7, 8, 4, {1, 2, 3, 4}});
    WriteLibrary(Builder.Data(), {Position});
    auto Library = Open();
    struct Step {
        uint8_t Flag;
        uint8_t Stored;
        uint8_t Kind;
    };
    // Each step gives the flag passed in, the flag byte expected in the file and the kind expected
    // afterwards. Starting from flag byte 0, flags 1 and 2 store 9 and kind 1, while flags 0 and
    // 200 store 1 and kind 0.
    const Step Steps[] = {{1, 9, 1}, {2, 9, 1}, {0, 1, 0}, {200, 1, 0}, {1, 9, 1}};
    for (const Step& S : Steps) {
        SCOPED_TRACE(int(S.Flag));
        std::vector<uint8_t> Expected = DataBytes();
        // Only byte 1 of the entry may change; every other byte of the data file stays the same.
        Expected[size_t(Position) + 1] = S.Stored;
        Library->SetImageFlag(0, S.Flag);
        EXPECT_EQ(DataBytes(), Expected);
        EXPECT_EQ(Library->GetImageKind(0), S.Kind);
    }
}

TEST_F(WzlWriteTest, SetImageOffsetWritesTheLow16BitsInPlace)
{
    TWzlBuilder Builder(1);
    const int32_t Position = Builder.Add({6, 9, 1, 1, 7, 8, 4, {1, 2, 3, 4}});
    WriteLibrary(Builder.Data(), {Position});
    auto Library = Open();
    std::vector<uint8_t> Expected = DataBytes();
    // 70000 is 0x11170, so only its low 16 bits, 0x1170, are written. -1 becomes 0xFFFF.
    Library->SetImageOffset(0, 70000, -1);
    Expected[size_t(Position) + 8] = 70000 & 0xFF;
    Expected[size_t(Position) + 9] = (70000 >> 8) & 0xFF;
    Expected[size_t(Position) + 10] = 0xFF;
    Expected[size_t(Position) + 11] = 0xFF;
    EXPECT_EQ(DataBytes(), Expected);
    int32_t W, H, X, Y;
    ASSERT_TRUE(Library->GetImageInfo(0, W, H, X, Y));
    // Read back as a signed 16-bit value, X is 4464.
    EXPECT_EQ(X, int16_t(70000 & 0xFFFF));
    EXPECT_EQ(Y, -1);
}

TEST_F(WzlWriteTest, EmptyImagesHaveNoHeaderToEdit)
{
    auto Library = CreateAndOpen();
    // With zero offsets, a null graphic leaves index 0 and no entry bytes.
    Library->AddImage(nullptr, 0, 0, 0);
    Library->Save();
    ASSERT_EQ(Library->IndexList, std::vector<int32_t>{0});
    const std::vector<uint8_t> Data = DataBytes(), Index = IndexBytes();
    // Both edits quietly do nothing on an empty image: they neither raise nor touch the data or
    // index files.
    Library->SetImageOffset(0, 5, 5);
    Library->SetImageFlag(0, 1);
    EXPECT_EQ(DataBytes(), Data);
    EXPECT_EQ(IndexBytes(), Index);
    EXPECT_EQ(Library->GetImageKind(0), 0);
}

TEST_F(WzlWriteTest, PositionsInsideTheFileHeaderAreNeverEdited)
{
    // Position 36 would put the entry's offsets over the header's image count. Such an index is
    // damage: only a repair takes edits, and even it must not write there.
    TWzlBuilder Builder(3);
    Builder.Add(CompressedEntry(6, 1, 1, {1, 2, 3, 0}));
    // Every one of these positions lies before 64, where the first entry of a library goes, so an
    // edit there would land in the file header.
    for (const int32_t Position : {1, 36, 48}) {
        SCOPED_TRACE(Position);
        WriteLibrary(Builder.Data(), {Position});
        auto Library = OpenForRepair();
        Library->SetImageOffset(0, 0x1234, 0x5678);
        Library->SetImageFlag(0, 1);
        // Even a repair, which does take edits, leaves every byte of the data file unchanged.
        EXPECT_EQ(DataBytes(), Builder.Data());
    }
}

TEST_F(WzlWriteTest, EditingAHeaderPastTheEndOfTheFileRaises)
{
    TWzlBuilder Builder(1);
    // Index position 5000 is far past the end of the small data file.
    WriteLibrary(Builder.Data(), {5000});
    auto Library = OpenForRepair();
    // Both edits raise EStreamError and leave the data bytes as they were.
    EXPECT_THROW(Library->SetImageOffset(0, 1, 1), EStreamError);
    EXPECT_THROW(Library->SetImageFlag(0, 1), EStreamError);
    EXPECT_EQ(DataBytes(), Builder.Data());
}

TEST_F(WzlWriteTest, APositionPastTheEndNeverReachesEntriesAppendedLater)
{
    // Image 1 points two bytes before the end of the data file, so the next entry is appended
    // right where its "header" would be: neither reading nor editing image 1 (in a repair, the
    // only edit such an index takes) may touch it.
    TWzlBuilder Builder(2);
    const int32_t First = Builder.Add(CompressedEntry(6, 1, 1, {1, 2, 3, 0}));
    // The position lies 2 bytes before the end, so a 16-byte header read there would run on into
    // whatever is appended next.
    const auto Dangling = int32_t(Builder.Data().size()) - 2;
    WriteLibrary(Builder.Data(), {First, Dangling});
    auto Library = OpenForRepair();
    const std::unique_ptr<TDIB> Bitmap = PatternDIB(16, 3, 2, 9);
    ASSERT_TRUE(Library->AddImage(Bitmap.get(), -4, 7, 0));
    // The new entry starts at the old end of the data, which is 2 bytes past image 1's position.
    ASSERT_EQ(Library->PositionOf(2), Dangling + 2);
    // The edits raise even though the appended bytes now follow image 1's position.
    EXPECT_THROW(Library->SetImageOffset(1, 9, 9), EStreamError);
    EXPECT_THROW(Library->SetImageFlag(1, 1), EStreamError);
    int32_t W = 1, H = 1, X = 1, Y = 1;
    // GetImageInfo succeeds and reports zeros for all four values, overwriting the 1s, instead of
    // reading the new entry as image 1's header.
    ASSERT_TRUE(Library->GetImageInfo(1, W, H, X, Y));
    EXPECT_EQ(std::vector<int32_t>({W, H, X, Y}), std::vector<int32_t>({0, 0, 0, 0}));
    Library->Save();

    // Saved as the empty image it read as, so it cannot point into the new entry later either.
    auto Reopened = Open();
    EXPECT_EQ(Reopened->IndexList, std::vector<int32_t>({First, 0, Dangling + 2}));
    // Image 1 is now empty, so this edit is a quiet no-op that neither raises nor reaches image 2.
    Reopened->SetImageOffset(1, 9, 9);
    ASSERT_TRUE(Reopened->GetImageInfo(2, W, H, X, Y));
    EXPECT_EQ(std::vector<int32_t>({W, H, X, Y}), std::vector<int32_t>({3, 2, -4, 7}));
    ASSERT_NE(Reopened->GetDIB(2), nullptr);
    EXPECT_EQ(PixelsOf(*Reopened->GetDIB(2)), PixelsOf(*Bitmap));
}

TEST_F(WzlWriteTest, PreparedOnWorkerThreadsEqualsAddImage)
{
    constexpr int Images = 12;
    std::vector<std::unique_ptr<TDIB>> ForAdd, ForPrepare;
    for (int I = 0; I < Images; ++I) {
        // Two identical sets of bitmaps are built, because each write flips the bitmap it is
        // given. Bit depths alternate between 8 and 24, and sizes grow with I.
        ForAdd.push_back(PatternDIB(I % 2 ? 24 : 8, 20 + I, 10 + I, uint8_t(I)));
        ForPrepare.push_back(PatternDIB(I % 2 ? 24 : 8, 20 + I, 10 + I, uint8_t(I)));
    }
    {
        auto Library = CreateAndOpen();
        for (int I = 0; I < Images; ++I)
            Library->AddImage(I == 5 ? nullptr : ForAdd[I].get(), I, -I, 0);
        Library->Save();
    }
    const std::vector<uint8_t> Sequential = DataBytes(), SequentialIndex = IndexBytes();

    auto Library = CreateAndOpen();
    std::vector<TPreparedImage> Prepared(Images);
    std::vector<std::thread> Workers;
    for (int T = 0; T < 3; ++T)
        Workers.emplace_back([&, T] {
            for (int I = T; I < Images; I += 3)
                Prepared[I] = Library->PrepareImage(I == 5 ? nullptr : ForPrepare[I].get(), I, -I, 0);
        });
    for (std::thread& Worker : Workers)
        Worker.join();
    for (const TPreparedImage& Image : Prepared)
        ASSERT_TRUE(Library->AddPreparedImage(Image));
    Library->Save();
    // The data and index files must match the sequential AddImage run byte for byte.
    EXPECT_EQ(DataBytes(), Sequential);
    EXPECT_EQ(IndexBytes(), SequentialIndex);
    for (int I = 0; I < Images; ++I)
        EXPECT_EQ(PixelsOf(*ForPrepare[I]), PixelsOf(*ForAdd[I]));  // flipped alike
}

}  // namespace
}  // namespace velka
