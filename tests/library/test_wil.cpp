// WIL/WIX and WIS reading: the three layout versions, colour counts, palettes, the index file,
// short and damaged entries, and headers that announce more than the files can hold.
#include "library/dib.h"
#include "library/errors.h"
#include "library/wilimages.h"

#include "support/bytes.h"
#include "support/tempdir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace velka {
namespace {

using test::TBytes;

// One stored image: the header's width, height and offsets as written, then pixel bytes written as
// given, with nothing checking that they fill Width × Height.
struct WilEntry {
    int16_t Width, Height, X, Y;
    std::vector<uint8_t> Pixels;
};

// Writes a WIL data file and its WIX index. Marker is the value at offset 56 (0 = Version 1,
// 32 = Version 2, anything else Version 0).
class TWilFixture {
public:
    // 7 matches neither 0 nor 32, so a fixture is Version 0 unless a test changes Marker.
    int32_t Marker = 7;
    int32_t ColorCount = 256;
    std::optional<int32_t> ImageCount;  // default: the number of entries
    std::optional<int32_t> IndexCount;  // default: the number of positions
    // 256 entries of four bytes; Write stores it only in Version 1, or in Version 0 with a colour
    // count of exactly 256.
    std::array<uint8_t, 1024> Palette{};
    std::vector<WilEntry> Entries;
    std::vector<int32_t> ExtraPositions;  // appended to the index after the entries' positions
    size_t Trailer = 16;                  // bytes after the last entry

    // Marker 0 gives Version 1, 32 gives Version 2, and any other value gives Version 0;
    // EntryHeaderSize and Write both depend on this.
    int Version() const { return Marker == 0 ? 1 : Marker == 32 ? 2 : 0; }
    // Entry headers take 8 bytes in Version 1, 16 in Version 2 and 12 in Version 0; only the first
    // eight hold the coordinates.
    int EntryHeaderSize() const { return Version() == 1 ? 8 : Version() == 2 ? 16 : 12; }

    // The data header is a 44-byte title, then image count, colour count and a zero word, ending
    // at 56. Version 1 puts the palette right there, so its first four bytes are the marker 0.
    // Other versions write Marker at 56 first, so a Version 0 file with a palette has its first
    // entry at 60 + 1024 = 1084.
    QString Write(const test::TTempDir& Temp, const QString& Name = "lib.wil")
    {
        TBytes Data;
        Data.Text("test library").PadTo(44);
        // ImageCount can be set apart from Entries so that a header can announce more or fewer
        // images than the file holds.
        Data.I32(ImageCount.value_or(int32_t(Entries.size()))).I32(ColorCount).U32(0);
        if (Version() == 1) {
            Data.Raw(Palette.data(), Palette.size());
        } else {
            Data.I32(Marker);
            // With any colour count other than 256 no palette is written, and the first Version 0
            // entry starts at 60.
            if (Version() == 0 && ColorCount == 256)
                Data.Raw(Palette.data(), Palette.size());
        }
        std::vector<int32_t> Positions;
        for (const WilEntry& Entry : Entries) {
            // Each entry's offset in the data file is recorded here and later written, in order,
            // as its index position.
            Positions.push_back(int32_t(Data.Size()));
            Data.I16(Entry.Width).I16(Entry.Height).I16(Entry.X).I16(Entry.Y);
            // Header bytes past the coordinates hold 0xA0 + I, so a 12-byte header ends A8 A9 AA
            // AB; tests check that those bytes are kept.
            for (int I = 8; I < EntryHeaderSize(); ++I)
                Data.U8(uint8_t(0xA0 + I));
            Data.Raw(Entry.Pixels);
        }
        // Tests set Trailer to 0 to put the last entry right at the end of the file.
        Data.Zeros(Trailer);
        Positions.insert(Positions.end(), ExtraPositions.begin(), ExtraPositions.end());

        TBytes Index;
        // The index header is a 44-byte title and a count, plus a zero word in all but Version 1,
        // so 52 bytes or 48, followed by the positions.
        Index.Text("test index").PadTo(44).I32(IndexCount.value_or(int32_t(Positions.size())));
        if (Version() != 1)
            Index.U32(0);
        for (const int32_t Position : Positions)
            Index.I32(Position);
        // The index name is Name with ".wil" replaced by ".wix", so lib.wil gets lib.wix beside
        // it.
        Temp.Write(QString(Name).replace(".wil", ".wix"), Index.Data());
        return Temp.Write(Name, Data.Data());
    }
};

// Bytes 1, 2, 3 and on, wrapping after 255, so a pixel's value shows where it came from in the
// stored block.
std::vector<uint8_t> Sequence(size_t Count)
{
    std::vector<uint8_t> Bytes(Count);
    for (size_t I = 0; I < Count; ++I)
        Bytes[I] = uint8_t(I + 1);
    return Bytes;
}

std::array<uint8_t, 1024> NumberedPalette()
{
    std::array<uint8_t, 1024> Palette{};
    for (size_t I = 4; I < Palette.size(); ++I)  // the first entry stays 0: it is the marker in Version 1
        Palette[I] = uint8_t(I * 3);
    return Palette;
}

class WilTest : public test::TempDirTest {
protected:
    // Initialize runs at once, so a file that cannot be opened throws here, as the error tests
    // below rely on.
    std::unique_ptr<TWILImages> Open(const QString& Name)
    {
        auto Images = std::make_unique<TWILImages>();
        Images->SetFileName(Name);
        Images->Initialize();
        return Images;
    }
    // Null when no graphic exists for Index or when it is not a TDIB.
    TDIB* Dib(TWILImages& Images, int32_t Index) { return dynamic_cast<TDIB*>(Images.GetGraphic(Index)); }
};

TEST_F(WilTest, Version0EightBitImagesUseTheLibraryPalette)
{
    TWilFixture Fixture;
    Fixture.Palette = NumberedPalette();
    // 5 × 3 at 8 bits pads each row to 8 bytes, so 24 stored bytes fill the bitmap exactly.
    Fixture.Entries = {{5, 3, -7, 9, Sequence(24)}};
    auto Images = Open(Fixture.Write(Temp));
    EXPECT_EQ(Images->Version, 0);
    EXPECT_EQ(Images->PixelFormat, 3);
    EXPECT_EQ(Images->BytesPerPixel, 1);
    EXPECT_EQ(Images->BitCount, 8);
    EXPECT_EQ(Images->ImageCount, 1);
    EXPECT_EQ(Images->Palette, Fixture.Palette);
    // 60 header bytes plus the 1024-byte palette put the only entry at 1084.
    EXPECT_EQ(Images->IndexList, std::vector<int32_t>({60 + 1024}));

    TDIB* DIB = Dib(*Images, 0);
    ASSERT_NE(DIB, nullptr);
    EXPECT_FALSE(Images->LastDecodeDamaged);
    EXPECT_EQ(DIB->BitCount(), 8);
    EXPECT_EQ(DIB->Width(), 5);
    EXPECT_EQ(DIB->Height(), 3);
    ASSERT_EQ(DIB->PixelBytes(), 24u);  // rows of 8 bytes
    EXPECT_TRUE(std::equal(DIB->PBits(), DIB->PBits() + 24, Sequence(24).begin()));
    EXPECT_EQ(DIB->ScanLine(2)[0], 1);  // the first stored row is the bottom one
    EXPECT_EQ(DIB->ScanLine(0)[0], 17);
    EXPECT_EQ(DIB->ColorTable()[1], (TRGBQuad{12, 15, 18, 21}));
    // The kept 12-byte header, zero-padded to 16: width 5, height 3, X -7 as F9 FF, Y 9, then the
    // A8 to AB filler.
    const std::array<uint8_t, 16> Header = {5, 0, 3, 0, 0xF9, 0xFF, 9, 0, 0xA8, 0xA9, 0xAA, 0xAB, 0, 0, 0, 0};
    EXPECT_EQ(Images->LastWilHeader, Header);

    int32_t W, H, X, Y;
    EXPECT_TRUE(Images->GetImageInfo(0, W, H, X, Y));
    EXPECT_EQ(std::vector<int32_t>({W, H, X, Y}), std::vector<int32_t>({5, 3, -7, 9}));
}

TEST_F(WilTest, Version1ReadsThePaletteFromTheMarkerOnAndHasShortHeaders)
{
    TWilFixture Fixture;
    Fixture.Marker = 0;
    Fixture.Palette = NumberedPalette();
    Fixture.Entries = {{2, 2, 1, 2, Sequence(8)}, {3, 2, 3, 4, Sequence(8)}};
    auto Images = Open(Fixture.Write(Temp));
    EXPECT_EQ(Images->Version, 1);
    EXPECT_EQ(Images->Palette, Fixture.Palette);
    // The second entry follows the first's 8 header bytes and 8 pixel bytes, 16 bytes on.
    EXPECT_EQ(Images->IndexList, std::vector<int32_t>({56 + 1024, 56 + 1024 + 16}));  // 48-byte index header
    TDIB* Second = Dib(*Images, 1);
    ASSERT_NE(Second, nullptr);
    EXPECT_EQ(Second->Width(), 3);
    EXPECT_EQ(Second->PBits()[0], 1);  // 8-byte entry header
    // Version 1 headers carry no filler, so byte 8 of the kept header stays 0.
    EXPECT_EQ(Images->LastWilHeader[8], 0);
    // Palette entry 0 doubles as the zero marker, so it reads as black.
    EXPECT_EQ(Second->ColorTable()[0], (TRGBQuad{0, 0, 0, 0}));
}

// Marker 32 overrides the colour count of 256: the library is 16-bit with no palette, and the
// pixels are expected all zero even though Sequence data is stored.
TEST_F(WilTest, Version2IsSixteenBitWithoutPaletteAndImagesComeOutBlack)
{
    TWilFixture Fixture;
    Fixture.Marker = 32;
    Fixture.ColorCount = 256;
    Fixture.Entries = {{4, 3, 0, 0, Sequence(24)}};
    auto Images = Open(Fixture.Write(Temp));
    EXPECT_EQ(Images->Version, 2);
    EXPECT_EQ(Images->PixelFormat, 5);
    EXPECT_EQ(Images->BytesPerPixel, 2);
    EXPECT_EQ(Images->BitCount, 16);
    EXPECT_EQ(Images->Palette, (std::array<uint8_t, 1024>{}));
    TDIB* DIB = Dib(*Images, 0);
    ASSERT_NE(DIB, nullptr);
    EXPECT_EQ(DIB->BitCount(), 16);
    EXPECT_EQ(DIB->GreenMask(), 0x07E0u);
    EXPECT_EQ(DIB->Width(), 4);
    EXPECT_TRUE(std::all_of(DIB->PBits(), DIB->PBits() + DIB->PixelBytes(), [](uint8_t B) { return B == 0; }));
    EXPECT_EQ(Images->LastWilHeader[15], 0xAF);  // all 16 header bytes are kept
}

TEST_F(WilTest, SixteenBitBlockIsCopiedAsOneRunIntoPaddedRows)
{
    TWilFixture Fixture;
    Fixture.ColorCount = 65536;
    Fixture.Entries = {{3, 2, 0, 0, Sequence(12)}};
    auto Images = Open(Fixture.Write(Temp));
    EXPECT_EQ(Images->Version, 0);
    EXPECT_EQ(Images->PixelFormat, 5);
    EXPECT_EQ(Images->Palette, (std::array<uint8_t, 1024>{}));  // no palette read
    TDIB* DIB = Dib(*Images, 0);
    ASSERT_NE(DIB, nullptr);
    EXPECT_EQ(DIB->BitCount(), 16);
    EXPECT_EQ(DIB->RedMask(), 0xF800u);
    ASSERT_EQ(DIB->PixelBytes(), 16u);  // two rows of 8 bytes
    std::vector<uint8_t> Expected = Sequence(12);
    // The 12 stored bytes land contiguously in the 16-byte buffer rather than 6 per padded row,
    // and the last 4 bytes stay zero.
    Expected.resize(16, 0);
    EXPECT_EQ(std::vector<uint8_t>(DIB->PBits(), DIB->PBits() + 16), Expected);
}

TEST_F(WilTest, ColourCountSelectsThePixelFormat)
{
    struct Case { int32_t Colors; uint8_t Format, BytesPerPixel, Bits; int DibBits; };
    // The counts 256, 65536 and 16777216 give formats 3, 5 and 6, 16777217 gives 7, and 1000 or -5
    // give format 0 with an 8-bit bitmap.
    const std::vector<Case> Cases = {
        {256, 3, 1, 8, 8},          {65536, 5, 2, 16, 16}, {16777216, 6, 4, 24, 24},
        {16777217, 7, 4, 32, 32},   {1000, 0, 0, 0, 8},    {-5, 0, 0, 0, 8},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Colors);
        TWilFixture Fixture;
        Fixture.ColorCount = C.Colors;
        // 2 × 2 pixels with 16 bytes is exactly enough at 4 bytes per pixel, the largest format
        // tried.
        Fixture.Entries = {{2, 2, 0, 0, Sequence(16)}};
        auto Images = Open(Fixture.Write(Temp, QString("c%1.wil").arg(C.Colors)));
        EXPECT_EQ(Images->PixelFormat, C.Format);
        EXPECT_EQ(Images->BytesPerPixel, C.BytesPerPixel);
        EXPECT_EQ(Images->BitCount, C.Bits);
        TDIB* DIB = Dib(*Images, 0);
        ASSERT_NE(DIB, nullptr);
        EXPECT_EQ(DIB->BitCount(), C.DibBits);
        if (C.Format == 0) {  // no format: black, with the grey ramp
            // Format 0 falls back to a grey ramp, so palette entry 200 is {200, 200, 200, 0}.
            EXPECT_EQ(DIB->ColorTable()[200], (TRGBQuad{200, 200, 200, 0}));
            EXPECT_TRUE(std::all_of(DIB->PBits(), DIB->PBits() + DIB->PixelBytes(), [](uint8_t B) { return B == 0; }));
        }
    }
}

TEST_F(WilTest, ShortAndTinyEntriesGiveNoBitmap)
{
    TWilFixture Fixture;
    Fixture.ColorCount = 65536;
    // The first three entries are one pixel wide, one pixel high, and negative in width; only the
    // 2 × 2 entry is ordinary.
    Fixture.Entries = {{1, 5, 2, 3, Sequence(10)}, {5, 1, 0, 0, Sequence(10)}, {-3, 4, 0, 0, {}},
                       {2, 2, 7, 8, Sequence(8)}};
    Fixture.Trailer = 0;
    auto Images = Open(Fixture.Write(Temp));
    for (int32_t Index = 0; Index < 3; ++Index)
        EXPECT_EQ(Images->GetGraphic(Index), nullptr) << Index;
    int32_t W, H, X, Y;
    // An entry that gives no bitmap still reports its stored width, height and offsets.
    Images->GetImageInfo(0, W, H, X, Y);
    EXPECT_EQ(std::vector<int32_t>({W, H, X, Y}), std::vector<int32_t>({1, 5, 2, 3}));

    // The last entry starts 20 bytes before the end of the file: enough for a bitmap.
    ASSERT_NE(Images->GetGraphic(3), nullptr);
}

TEST_F(WilTest, EntriesCloserThan16BytesToTheEndGiveNothing)
{
    TWilFixture Fixture;
    Fixture.ColorCount = 256;
    Fixture.Marker = 0;  // 8-byte headers: a 2 x 2 entry has 8 + 8 bytes
    // With 7 pixel bytes the entry begins 8 + 7 = 15 bytes before the end of the file, one under
    // the limit.
    Fixture.Entries = {{2, 2, 5, 6, Sequence(7)}};
    Fixture.Trailer = 0;
    auto Images = Open(Fixture.Write(Temp));
    EXPECT_EQ(Images->GetGraphic(0), nullptr);
    // Preset to 9, so the zeros show that GetImageInfo wrote all four values and still returned
    // true.
    int32_t W = 9, H = 9, X = 9, Y = 9;
    EXPECT_TRUE(Images->GetImageInfo(0, W, H, X, Y));
    EXPECT_EQ(std::vector<int32_t>({W, H, X, Y}), std::vector<int32_t>({0, 0, 0, 0}));
}

TEST_F(WilTest, TruncatedPixelBlockIsReadAsFarAsItGoes)
{
    TWilFixture Fixture;
    Fixture.Palette = NumberedPalette();
    Fixture.Entries = {{8, 8, 0, 0, Sequence(20)}};  // 64 bytes needed, 20 + 16 present
    Fixture.Trailer = 0;
    // The tail is appended after Open, and GetGraphic still sees it, so entry bytes are read when
    // the graphic is asked for, not at Initialize.
    TBytes Tail;
    Tail.Fill(16, 0xEE);
    auto Images = Open(Fixture.Write(Temp));
    QFile File(Temp.File("lib.wil"));
    ASSERT_TRUE(File.open(QIODevice::Append));
    File.write(Tail.ToByteArray());
    File.close();
    TDIB* DIB = Dib(*Images, 0);
    ASSERT_NE(DIB, nullptr);
    // 20 + 16 = 36 bytes are present: byte 35 is the last 0xEE, and from byte 36 to 63 the bitmap
    // stays zero, with the damage flagged.
    EXPECT_TRUE(Images->LastDecodeDamaged);
    EXPECT_EQ(DIB->PBits()[19], 20);
    EXPECT_EQ(DIB->PBits()[35], 0xEE);
    EXPECT_EQ(DIB->PBits()[36], 0);
    EXPECT_EQ(DIB->PBits()[63], 0);
}

TEST_F(WilTest, IndexDecidesWhichNumbersAreEmpty)
{
    TWilFixture Fixture;
    Fixture.ImageCount = 8;
    Fixture.Entries = {{2, 2, 0, 0, Sequence(4)}, {2, 2, 0, 0, Sequence(4)}};
    // The positions 0, -4 and one far past the end give empty images, and numbers 5 to 7 have no
    // position at all since the count is 8.
    Fixture.ExtraPositions = {0, -4, 2147483600};
    auto Images = Open(Fixture.Write(Temp));
    EXPECT_EQ(Images->ImageCount, 8);
    // All five positions are kept as read, the unusable ones included.
    EXPECT_EQ(Images->IndexList.size(), 5u);
    EXPECT_NE(Images->GetGraphic(1), nullptr);
    for (int32_t Index = 2; Index < 8; ++Index) {
        SCOPED_TRACE(Index);
        EXPECT_EQ(Images->GetGraphic(Index), nullptr);
        int32_t W = 9, H = 9, X = 9, Y = 9;
        EXPECT_TRUE(Images->GetImageInfo(Index, W, H, X, Y));
        EXPECT_EQ(std::vector<int32_t>({W, H, X, Y}), std::vector<int32_t>({0, 0, 0, 0}));
    }
}

TEST_F(WilTest, IndexShorterThanItsCountKeepsThePositionsItHolds)
{
    TWilFixture Fixture;
    Fixture.Entries = {{2, 2, 0, 0, Sequence(8)}, {2, 2, 0, 0, Sequence(8)}};
    Fixture.ImageCount = 6;
    // The index claims a million positions but holds two, and only those two are kept.
    Fixture.IndexCount = 1000000;
    auto Images = Open(Fixture.Write(Temp));
    EXPECT_EQ(Images->IndexList.size(), 2u);
    EXPECT_NE(Images->GetGraphic(1), nullptr);
    EXPECT_EQ(Images->GetGraphic(2), nullptr);

    TWilFixture Negative = Fixture;
    Negative.IndexCount = -3;
    // A negative index count gives an empty position list instead of an error.
    EXPECT_TRUE(Open(Negative.Write(Temp, "neg.wil"))->IndexList.empty());
}

TEST_F(WilTest, IndexDamageNamesTheImagesItHidesAndAWisFileHasNone)
{
    TWilFixture Fixture;
    Fixture.Entries = {{2, 2, 0, 0, Sequence(8)}, {2, 2, 0, 0, Sequence(8)}};
    Fixture.ImageCount = 5;
    auto Short = Open(Fixture.Write(Temp));
    // Two positions for five announced images leave one damage range, from number 2 to number 4.
    ASSERT_EQ(Short->IndexDamage.size(), 1u);
    EXPECT_EQ(Short->IndexDamage[0].First, 2);
    EXPECT_EQ(Short->IndexDamage[0].Last, 4);

    Fixture.ImageCount = 2;
    // An index that matches the header reports no damage; once it is removed, a reopen names it as
    // missing.
    EXPECT_TRUE(Open(Fixture.Write(Temp, "sound.wil"))->IndexDamage.empty());
    ASSERT_TRUE(QFile::remove(Temp.File("sound.wix")));
    auto Missing = Open(Temp.File("sound.wil"));
    ASSERT_EQ(Missing->IndexDamage.size(), 1u);
    EXPECT_TRUE(Missing->IndexDamage[0].What.contains(QStringLiteral("missing")));

    // Any .wis file is 300000 images with no index, so no damage is reported for it.
    auto Wis = Open(Temp.Write("x.wis", Sequence(100)));
    EXPECT_EQ(Wis->ImageCount, 300000);
    EXPECT_TRUE(Wis->IndexDamage.empty());
}

TEST_F(WilTest, IndexWithACountButNoPositionsOpensWithEveryImageEmpty)
{
    TWilFixture Fixture;
    Fixture.ImageCount = 3;
    // The fixture has no entries, so the index is only its 52-byte header despite its count of 5.
    Fixture.IndexCount = 5;  // the index ends right behind its header
    auto Images = Open(Fixture.Write(Temp));
    EXPECT_EQ(Images->ImageCount, 3);
    EXPECT_TRUE(Images->IndexList.empty());
    EXPECT_EQ(Images->GetGraphic(2), nullptr);
}

TEST_F(WilTest, MissingIndexOpensWithEveryImageEmpty)
{
    TWilFixture Fixture;
    Fixture.Entries = {{2, 2, 0, 0, Sequence(4)}};
    const QString Name = Fixture.Write(Temp);
    ASSERT_TRUE(QFile::remove(Temp.File("lib.wix")));
    auto Images = Open(Name);
    // The image count still comes from the data file's header when the index is missing.
    EXPECT_EQ(Images->ImageCount, 1);
    EXPECT_TRUE(Images->IndexList.empty());
    EXPECT_EQ(Images->GetGraphic(0), nullptr);
}

TEST_F(WilTest, IndexFileIsFoundWhateverTheCaseOfItsExtension)
{
    TWilFixture Fixture;
    Fixture.Entries = {{2, 2, 0, 0, Sequence(4)}};
    const QString Name = Fixture.Write(Temp);
    // The index is looked up under lib.wix, and the upper-case extension must still be found.
    ASSERT_TRUE(QFile::rename(Temp.File("lib.wix"), Temp.File("lib.WIX")));
    EXPECT_EQ(Open(Name)->IndexList.size(), 1u);
}

TEST_F(WilTest, WisFileIs300000EmptyImages)
{
    // 200 bytes of 0x41: the content gives the palette nothing, which stays all zero.
    const QString Name = Temp.Write("map.WIS", TBytes().Fill(200, 0x41).Take());
    auto Images = Open(Name);
    EXPECT_EQ(Images->PixelFormat, 3);
    EXPECT_EQ(Images->ImageCount, 300000);
    EXPECT_EQ(Images->ImageCache.size(), 300000u);
    EXPECT_TRUE(Images->IndexList.empty());
    EXPECT_EQ(Images->Palette, (std::array<uint8_t, 1024>{}));
    EXPECT_EQ(Images->GetGraphic(299999), nullptr);
    int32_t W = 9, H = 9, X = 9, Y = 9;
    EXPECT_TRUE(Images->GetImageInfo(123456, W, H, X, Y));
    EXPECT_EQ(std::vector<int32_t>({W, H, X, Y}), std::vector<int32_t>({0, 0, 0, 0}));
    // Numbers 0 to 299999 are valid, so 300000 is the first that returns false.
    EXPECT_FALSE(Images->GetImageInfo(300000, W, H, X, Y));
}

TEST_F(WilTest, LibraryIsReadOnly)
{
    TWilFixture Fixture;
    Fixture.Entries = {{2, 2, 0, 0, Sequence(4)}, {2, 2, 0, 0, Sequence(4)}};
    auto Images = Open(Fixture.Write(Temp));
    // Every edit call returns false; SetImageOffset and Save run, but afterwards the index and the
    // Modified flag are unchanged.
    EXPECT_FALSE(Images->Editable);
    const std::vector<int32_t> Before = Images->IndexList;
    TDIB DIB;
    DIB.SetBitCount(8);
    EXPECT_FALSE(Images->AddImage(&DIB, 0, 0, 0));
    EXPECT_FALSE(Images->InsertImage(0, &DIB, 0, 0, 0));
    EXPECT_FALSE(Images->ReplaceImage(0, &DIB, 0, 0, 0));
    EXPECT_FALSE(Images->DeleteImages(0, 0));
    EXPECT_FALSE(Images->BlankImages(0, 0));
    Images->SetImageOffset(0, 5, 5);
    Images->Save();
    EXPECT_EQ(Images->IndexList, Before);
    EXPECT_FALSE(Images->Modified);
    EXPECT_EQ(Images->GetImageKind(0), 0);
}

TEST_F(WilTest, ImpossibleImageCountsAreFormatErrorsNamingTheFile)
{
    // Each count must be refused with an EFormatError whose message contains the file's path.
    for (const int32_t Count : {-1, INT32_MIN, TWILImages::MaxImageCount + 1, INT32_MAX, 1000000}) {
        SCOPED_TRACE(Count);
        TWilFixture Fixture;
        Fixture.ImageCount = Count;
        Fixture.Entries = {{2, 2, 0, 0, Sequence(4)}};
        const QString Name = Fixture.Write(Temp);
        try {
            Open(Name);
            FAIL() << "opened";
        } catch (const EFormatError& Error) {
            EXPECT_NE(std::string(Error.what()).find(Name.toStdString()), std::string::npos) << Error.what();
        }
    }
}

TEST_F(WilTest, OversizedEntriesGiveNoBitmapInsteadOfAHugeAllocation)
{
    TWilFixture Fixture;
    // Format 7 at 32767 × 32767 would need 4 294 705 156 bytes; GetGraphic must refuse it and flag
    // damage, while GetImageInfo still reports the stored width.
    Fixture.ColorCount = 16777217;
    Fixture.Entries = {{32767, 32767, 0, 0, Sequence(64)}};
    auto Images = Open(Fixture.Write(Temp));
    EXPECT_EQ(Images->GetGraphic(0), nullptr);
    EXPECT_TRUE(Images->LastDecodeDamaged);
    int32_t W, H, X, Y;
    Images->GetImageInfo(0, W, H, X, Y);
    EXPECT_EQ(W, 32767);
}

TEST_F(WilTest, EntriesFarLargerThanTheRestOfTheFileGiveNoBitmap)
{
    // 8000 x 8000 fits the bitmap budget, but 64 bytes behind the header could never fill it:
    // allocating it would let a damaged header cost hundreds of megabytes.
    for (const int32_t Marker : {7, 32}) {
        TWilFixture Fixture;
        Fixture.Marker = Marker;
        Fixture.ColorCount = 16777217;
        Fixture.Entries = {{8000, 8000, 0, 0, Sequence(64)}};
        auto Images = Open(Fixture.Write(Temp, QString("far%1.wil").arg(Marker)));
        EXPECT_EQ(Images->GetGraphic(0), nullptr) << Marker;
        EXPECT_TRUE(Images->LastDecodeDamaged) << Marker;
        int32_t W = 0, H = 0, X = 0, Y = 0;
        Images->GetImageInfo(0, W, H, X, Y);
        EXPECT_EQ(W, 8000);
        EXPECT_EQ(H, 8000);
    }
}

TEST_F(WilTest, HeaderShorterThan60BytesReadsAsZeros)
{
    // 50 bytes: a count of 0 and a colour count cut in half; the marker reads as 0 (Version 1).
    const QString Name = Temp.Write("short.wil", TBytes().PadTo(44).I32(0).U16(256).Take());
    auto Images = Open(Name);
    EXPECT_EQ(Images->Version, 1);
    EXPECT_EQ(Images->ImageCount, 0);
    EXPECT_EQ(Images->PixelFormat, 3);
}

TEST_F(WilTest, CreateEmptyFileWritesAnIndexHeaderAndAnEmptyDataFile)
{
    TWILImages::CreateEmptyFile(Temp.File("new.wil"));
    const std::vector<uint8_t> Index = test::ReadFileBytes(Temp.File("new.wix"));
    // 52 bytes is a title field of 44 bytes followed by two zero words: a count of 0 and the word
    // that ends a Version 0 index header.
    ASSERT_EQ(Index.size(), 52u);
    EXPECT_GT(Index[0], 0);
    EXPECT_LT(Index[0], 44);
    EXPECT_EQ(test::I32At(Index, 44), 0);
    EXPECT_EQ(test::I32At(Index, 48), 0);
    EXPECT_TRUE(test::ReadFileBytes(Temp.File("new.wil")).empty());
    EXPECT_EQ(Open(Temp.File("new.wil"))->ImageCount, 0);
}

TEST_F(WilTest, MissingFilesRaiseTheLibraryMessages)
{
    TWILImages Images;
    // With no file name set, Initialize must throw, and it must again once the name points to a
    // file that does not exist.
    EXPECT_THROW(Images.Initialize(), EVelkaError);
    Images.SetFileName(Temp.File("none.wil"));
    EXPECT_THROW(Images.Initialize(), EVelkaError);
}

}  // namespace
}  // namespace velka
