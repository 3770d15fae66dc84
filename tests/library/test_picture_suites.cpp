// The public BMP and PNG suites: good pictures load, damaged ones are refused without a crash.
#include "library/dib.h"
#include "library/picturefile.h"
#include "library/pngobject.h"
#include "support/testdata.h"

#include <QDir>

#include <gtest/gtest.h>

namespace velka {
namespace {

// Returns full paths of the files in the test-data folder that match the wildcard Pattern, sorted
// by name; a folder that cannot be read gives an empty list, which the ASSERT_FALSE checks below
// turn into a failure.
QStringList SuiteFiles(const QString& Folder, const QString& Pattern)
{
    const QDir Dir(test::TestDataPath(Folder));
    QStringList Files;
    for (const QString& Name : Dir.entryList({Pattern}, QDir::Files, QDir::Name))
        Files << Dir.filePath(Name);
    return Files;
}

TEST(PictureSuites, EveryGoodBmpLoadsAsABitmapOfItsSize)
{
    VELKA_REQUIRE_TESTDATA("bmpsuite/g");
    const QStringList Files = SuiteFiles("bmpsuite/g", "*.bmp");
    ASSERT_FALSE(Files.isEmpty());
    for (const QString& File : Files) {
        SCOPED_TRACE(File.toStdString());
        // Kind is checked again after the call, so each test sees what LoadPictureFile reports for
        // this file, including for files it refuses.
        uint8_t Kind = 99;
        const auto Graphic = LoadPictureFile(File, Kind);
        EXPECT_EQ(Kind, KindBitmap);
        ASSERT_NE(Graphic, nullptr);
        const auto* DIB = dynamic_cast<TDIB*>(Graphic.get());
        ASSERT_NE(DIB, nullptr);
        // Qt's own decoder, converted to 32-bit RGB, is the reference: always for the size, and
        // for the pixels only when the bitmap is 24 bits or deeper.
        const QImage Expected = QImage(File).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(Graphic->Width(), Expected.width());
        EXPECT_EQ(Graphic->Height(), Expected.height());
        // Deep pictures keep their pixels exactly; shallower ones are re-mapped to a palette.
        if (DIB->BitCount() >= 24) {
            EXPECT_EQ(DIB->ToImage(), Expected);
        }
    }
}

TEST(PictureSuites, EveryBadBmpIsRefused)
{
    VELKA_REQUIRE_TESTDATA("bmpsuite/b");
    const QStringList Files = SuiteFiles("bmpsuite/b", "*.bmp");
    ASSERT_FALSE(Files.isEmpty());
    for (const QString& File : Files) {
        SCOPED_TRACE(File.toStdString());
        uint8_t Kind = 99;
        // A refused bitmap comes back as null, yet Kind is still expected to read KindBitmap.
        EXPECT_EQ(LoadPictureFile(File, Kind), nullptr);
        EXPECT_EQ(Kind, KindBitmap);
    }
}

TEST(PictureSuites, QuestionableBmpsLoadOrAreRefusedCleanly)
{
    VELKA_REQUIRE_TESTDATA("bmpsuite/q");
    for (const QString& File : SuiteFiles("bmpsuite/q", "*.bmp")) {
        SCOPED_TRACE(File.toStdString());
        uint8_t Kind = 99;
        const auto Graphic = LoadPictureFile(File, Kind);
        EXPECT_EQ(Kind, KindBitmap);
        // Either outcome passes here, but a picture that does load must have a positive width and
        // convert to a non-null QImage.
        if (Graphic) {
            EXPECT_GT(Graphic->Width(), 0);
            EXPECT_FALSE(Graphic->ToImage().isNull());
        }
    }
}

TEST(PictureSuites, EveryValidPngLoadsWithKind2)
{
    VELKA_REQUIRE_TESTDATA("pngsuite/png");
    // The pattern takes every name that does not begin with x; the suite's x files are the corrupt
    // ones, and fewer than 101 matches fails at once.
    const QStringList Files = SuiteFiles("pngsuite/png", "[!x]*.png");
    ASSERT_GT(Files.size(), 100);
    for (const QString& File : Files) {
        SCOPED_TRACE(File.toStdString());
        uint8_t Kind = 99;
        const auto Graphic = LoadPictureFile(File, Kind);
        EXPECT_EQ(Kind, KindPNG);
        ASSERT_NE(Graphic, nullptr);
        auto* Png = dynamic_cast<TPNGObject*>(Graphic.get());
        ASSERT_NE(Png, nullptr);
        EXPECT_GT(Png->Width(), 0);
        // Every valid PNG is expected in 32-bit ARGB, whatever colour type or depth the file
        // stores.
        EXPECT_EQ(Png->Image().format(), QImage::Format_ARGB32);
    }
}

TEST(PictureSuites, EveryCorruptPngIsRefused)
{
    VELKA_REQUIRE_TESTDATA("pngsuite/png");
    // Only the x-prefixed files are taken here, and for them only the null result is checked, not
    // Kind.
    const QStringList Files = SuiteFiles("pngsuite/png", "x*.png");
    ASSERT_FALSE(Files.isEmpty());
    for (const QString& File : Files) {
        SCOPED_TRACE(File.toStdString());
        uint8_t Kind = 99;
        EXPECT_EQ(LoadPictureFile(File, Kind), nullptr);
    }
}

}  // namespace
}  // namespace velka
