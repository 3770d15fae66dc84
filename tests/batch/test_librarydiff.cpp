// Library comparison: which fields of which images differ, across formats too.
#include "batch/librarydiff.h"
#include "support/libraryfixtures.h"
#include "support/tempdir.h"
#include "support/wzlfiles.h"

#include <gtest/gtest.h>

#include <optional>

using namespace velka;
using namespace velka::test;

namespace {

// One image of a test library: a pattern bitmap of Bits (0: a PNG picture), or an empty image
// when Width is 0; Tweak changes the picture at one pixel.
struct TPicture {
    int Width = 0;
    int Height = 0;
    int Bits = 16;
    int X = 0;
    int Y = 0;
    // This is passed to AddUpright for bitmaps only; PNG pictures are always added with kind 2.
    uint8_t Kind = 0;
    int Seed = 0;
    // This is set only to make a second library differ from the base at one known pixel.
    std::optional<QPoint> Tweak = std::nullopt;
};

void AddPicture(TWMImages& Library, const TPicture& Picture)
{
    // Width 0 adds an empty image; Height, Bits, Kind and Seed are then ignored.
    if (Picture.Width == 0) {
        AddUpright(Library, nullptr, Picture.X, Picture.Y);
    } else if (Picture.Bits == 0) {
        QImage Image = PatternImage(Picture.Width, Picture.Height, Picture.Seed);
        // QRgb is 0xAARRGGBB, so the XOR flips the lowest alpha bit; for example, alpha 0xFF
        // becomes 0xFE.
        if (Picture.Tweak) Image.setPixel(*Picture.Tweak, Image.pixel(*Picture.Tweak) ^ 0x01000000u);  // alpha only
        const TPNGObject Png(Image);
        AddUpright(Library, &Png, Picture.X, Picture.Y, 2);
    } else {
        auto Bitmap = PatternBitmap(Picture.Width, Picture.Height, Picture.Bits, Picture.Seed);
        // The byte index is x * Bits / 8. A 16-bit tweak at (3, 1) flips bit 0x40 of byte 6 on row
        // 1, which is the first byte of pixel 3.
        if (Picture.Tweak) Bitmap->ScanLine(Picture.Tweak->y())[Picture.Tweak->x() * Picture.Bits / 8] ^= 0x40;
        AddUpright(Library, Bitmap.get(), Picture.X, Picture.Y, Picture.Kind);
    }
}

std::unique_ptr<TWMImages> MakeLibrary(const QString& FileName, const std::vector<TPicture>& Pictures)
{
    auto Library = NewLibrary(FileName);
    Library->BeforeSave();
    for (const TPicture& Picture : Pictures) AddPicture(*Library, Picture);
    Library->Save();
    // The library is reopened from its file, so the comparison sees what was stored rather than
    // the in-memory object.
    return OpenLibraryFile(FileName);
}

// The difference a case expects: the image number, the names of the differing fields in order, and
// the pixel point reported with a "pixels" difference.
struct TExpected {
    int32_t Number;
    QStringList Fields;
    std::optional<QPoint> PixelsFrom = std::nullopt;
};

// The base library is a 6×4 16-bit bitmap at (-20, -30), an empty image, and a 5×3 24-bit bitmap
// at (7, 8) with seed 2; the fields are filled by position.
std::vector<TPicture> Base() { return {{6, 4, 16, -20, -30}, {}, {5, 3, 24, 7, 8, 0, 2}}; }

// This copies Base and lets a case change it, so each case differs from the base in exactly what
// Apply touches.
template <typename Change>
std::vector<TPicture> BaseWith(Change Apply)
{
    std::vector<TPicture> Pictures = Base();
    Apply(Pictures);
    return Pictures;
}

TEST(LibraryDiff, NamesTheDifferingFieldsOfEachImage)
{
    // This adds a fourth image: a 4×4 PNG picture (Bits 0) at (1, 2) with seed 5.
    const std::vector<TPicture> WithPng = BaseWith([](auto& P) { P.push_back({4, 4, 0, 1, 2, 2, 5}); });
    struct TCase {
        const char* What;
        const char* ExtensionA;
        const char* ExtensionB;
        std::vector<TPicture> A;
        std::vector<TPicture> B;
        std::vector<TExpected> Expected;
    };
    const TCase Cases[] = {
        {"the same images in WZL and DATA", ".wzl", ".data", Base(), Base(), {}},
        {"an offset", ".wzl", ".data", Base(), BaseWith([](auto& P) { P[2].X = 8; }), {{2, {"offset"}}}},
        {"one pixel", ".data", ".wzl", Base(), BaseWith([](auto& P) { P[0].Tweak = QPoint(3, 1); }),
         {{0, {"pixels"}, QPoint(3, 1)}}},
        {"the depth", ".data", ".data", Base(), BaseWith([](auto& P) { P[2].Bits = 32; }), {{2, {"kind"}}}},
        {"the size (pixels are not compared)", ".wzl", ".wzl", Base(), BaseWith([](auto& P) { P[0].Width = 7; }),
         {{0, {"size"}}}},
        {"the flag", ".data", ".data", Base(), BaseWith([](auto& P) { P[0].Kind = 1; }), {{0, {"flag"}}}},
        {"a PNG picture's alpha", ".data", ".data", WithPng, BaseWith([](auto& P) {
             // This is the same PNG picture with alpha flipped at (2, 3), so the only difference
             // is in pixels, reported at that point.
             P.push_back({4, 4, 0, 1, 2, 2, 5, QPoint(2, 3)});
         }),
         {{3, {"pixels"}, QPoint(2, 3)}}},
        {"an image only B holds", ".data", ".wzl", Base(), BaseWith([](auto& P) { P.push_back({2, 2}); }),
         {{3, {"presence"}}}},
        {"an image where the other is empty", ".wzl", ".wzl", Base(), BaseWith([](auto& P) { P[1] = {2, 2}; }),
         {{1, {"kind", "size"}}}},
        {"a 32-bit bitmap against a PNG picture", ".wzl", ".data", WithPng, WithPng, {{3, {"kind", "flag"}}}},
    };
    // Every case gets its own temporary directory, because each reuses the names a.* and b.*.
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        TTempDir Temp;
        auto A = MakeLibrary(Temp.File(QStringLiteral("a") + QLatin1String(Case.ExtensionA)), Case.A);
        auto B = MakeLibrary(Temp.File(QStringLiteral("b") + QLatin1String(Case.ExtensionB)), Case.B);
        const TLibraryDiff Diff = CompareLibraries(*A, *B);
        EXPECT_EQ(Diff.CountA, int32_t(Case.A.size()));
        EXPECT_EQ(Diff.CountB, int32_t(Case.B.size()));
        // Equal() must agree with having no expected differences.
        EXPECT_EQ(Diff.Equal(), Case.Expected.empty());
        ASSERT_EQ(Diff.Differences.size(), Case.Expected.size());
        for (size_t I = 0; I < Case.Expected.size(); ++I) {
            EXPECT_EQ(Diff.Differences[I].Number, Case.Expected[I].Number);
            EXPECT_EQ(Diff.Differences[I].Fields, Case.Expected[I].Fields);
            EXPECT_EQ(Diff.Differences[I].PixelsFrom, Case.Expected[I].PixelsFrom);
        }
        // The reverse comparison is checked only for its number of differences.
        const TLibraryDiff Reverse = CompareLibraries(*B, *A);
        EXPECT_EQ(Reverse.Differences.size(), Case.Expected.size()) << "the comparison is symmetric";
    }
}

TEST(LibraryDiff, ADamagedImageDiffersFromTheBlankItDecodesAs)
{
    TTempDir Temp;
    auto Damaged = OpenLibraryFile(WriteDamagedWzl(Temp));
    ASSERT_EQ(Damaged->ImageCount, 2);
    // The same two entries, the second stored whole but blank: what the damaged one decodes as.
    TWzlBuilder Data;
    const int32_t Good = Data.Add(CompressedEntry(5, 4, 2, std::vector<uint8_t>(16, 9), 1, 1));
    const int32_t Blank = Data.Add(CompressedEntry(5, 4, 2, std::vector<uint8_t>(16, 0), 3, 3));
    Data.Bytes().PutU32At(44, 2);
    // The index lists the two positions Add returned, so both entries of the blank library are
    // reachable.
    Temp.Write("blank.wzx", WzxBytes({Good, Blank}));
    auto Whole = OpenLibraryFile(Temp.Write("blank.wzl", Data.Data()));
    // The whole library's image 1 is stored blank. Pixels and size then agree with what the
    // damaged image decodes as, which leaves damage as the only field.
    const TLibraryDiff Diff = CompareLibraries(*Damaged, *Whole);
    ASSERT_EQ(Diff.Differences.size(), 1u);
    EXPECT_EQ(Diff.Differences[0].Number, 1);
    EXPECT_EQ(Diff.Differences[0].Fields, QStringList{QStringLiteral("damage")});
    EXPECT_TRUE(Diff.Differences[0].A.Damaged);
}

TEST(LibraryDiff, StopsWhenAsked)
{
    TTempDir Temp;
    auto A = MakeLibrary(Temp.File(QStringLiteral("a.data")), Base());
    auto B = MakeLibrary(Temp.File(QStringLiteral("b.data")), Base());
    // The callback returns false once Current reaches 1, asking the comparison to stop early.
    const TLibraryDiff Diff = CompareLibraries(*A, *B, [](int Current, int) { return Current < 1; });
    EXPECT_TRUE(Diff.Stopped);
    // The two libraries are identical, yet a stopped comparison must not report them equal.
    EXPECT_FALSE(Diff.Equal()) << "an incomplete comparison proves nothing";
}

}  // namespace
