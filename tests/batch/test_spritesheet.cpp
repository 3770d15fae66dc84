// Sprite sheets: the layout of the frames, the pixels they hold, both JSON layouts read back,
// and a library going out to a sheet and back in.
#include "batch/sheetexport.h"
#include "batch/sheetimport.h"
#include "batch/spritesheet.h"
#include "library/errors.h"
#include "library/picturefile.h"
#include "support/libraryfixtures.h"
#include "support/tempdir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace velka;
using namespace velka::test;

namespace {

TEST(SheetLayout, RowsOfColumnsWithPaddingAroundEveryFrame)
{
    // Columns 0 lets LayOutFrames choose the column count; Frames holds one rectangle per size, in
    // input order.
    struct TCase {
        const char* What;
        std::vector<QSize> Sizes;
        int Columns;
        int Padding;
        std::vector<QRect> Frames;
        QSize Sheet;
    };
    // Padding case traced: 1 + 4 + 1 puts the second frame at x 6, and the width is 1+4+1+2+1 = 9.
    // Row 0 is 5 high, so row 1 starts at y 1+5+1 = 7. Empty images sit at (0, 0) and take no
    // space. A sheet with nothing placed is still 1 x 1.
    const TCase Cases[] = {
        {"one row", {{4, 3}, {2, 5}}, 0, 0, {{0, 0, 4, 3}, {4, 0, 2, 5}}, {6, 5}},
        {"rows as high as their tallest", {{4, 3}, {2, 5}, {3, 1}}, 2, 0, {{0, 0, 4, 3}, {4, 0, 2, 5}, {0, 5, 3, 1}}, {6, 6}},
        {"padding around every frame", {{4, 3}, {2, 5}, {3, 1}}, 2, 1,
         {{1, 1, 4, 3}, {6, 1, 2, 5}, {1, 7, 3, 1}}, {9, 9}},
        {"empty images take no place", {{0, 0}, {4, 3}, {0, 0}, {2, 2}}, 1, 0,
         {{0, 0, 0, 0}, {0, 0, 4, 3}, {0, 0, 0, 0}, {0, 3, 2, 2}}, {4, 5}},
        {"about as many columns as rows", {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, 0, 0,
         {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}}, {3, 2}},
        {"nothing to place", {{0, 0}}, 0, 2, {{0, 0, 0, 0}}, {1, 1}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const TSheetLayout Layout = LayOutFrames(Case.Sizes, Case.Columns, Case.Padding);
        EXPECT_EQ(Layout.Frames, Case.Frames);
        EXPECT_EQ(Layout.Size, Case.Sheet);
    }
    // Twenty frames of 32767 x 32767 go past what LayOutFrames accepts, and it throws EFormatError
    // rather than building the sheet.
    EXPECT_THROW(LayOutFrames(std::vector<QSize>(20, QSize(32767, 32767)), 0, 0), EFormatError) << "beyond the budget";
}

TEST(SheetPivot, IsTheNegatedOffsetOverTheSizeAndGivesTheOffsetBack)
{
    struct TCase {
        QPoint Offset;
        QSize Size;
        QPointF Pivot;
    };
    // PivotOf divides the negated offset by the size on each axis: (-16, -32) over 32 x 32 gives
    // (0.5, 1.0), and (3, -1) over 6 x 4 gives (-0.5, 0.25). An empty size gives (0, 0).
    const TCase Cases[] = {
        {{-16, -32}, {32, 32}, {0.5, 1.0}},
        {{3, -1}, {6, 4}, {-0.5, 0.25}},
        {{-7, 0}, {3, 9}, {7.0 / 3.0, 0.0}},
        {{5, 5}, {0, 0}, {0.0, 0.0}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Offset.x() << "," << Case.Offset.y());
        EXPECT_EQ(PivotOf(Case.Offset, Case.Size), Case.Pivot);
        TSheetFrame Frame;
        Frame.Frame = QRect(QPoint(0, 0), Case.Size);
        Frame.SourceSize = Case.Size;
        Frame.Pivot = Case.Pivot;
        // An empty frame's pivot is (0, 0) and cannot carry the offset (5, 5), so only non-empty
        // frames check the way back. The 7/3 case must still come back as exactly -7.
        if (!Case.Size.isEmpty()) {
            EXPECT_EQ(Frame.DrawingOffset(), Case.Offset) << "the pivot alone gives the offset";
        }
    }
}

// Builds a 2 x 1 TDIB and copies the raw bytes into its only scan line. 16-bit pictures get 5-6-5
// masks; 8-bit pictures get DefaultPalette.
std::unique_ptr<TDIB> OnePixelBitmap(int Bits, const std::vector<uint8_t>& Bytes)
{
    auto Bitmap = std::make_unique<TDIB>();
    if (Bits == 16) Bitmap->SetMasks(0xF800, 0x07E0, 0x001F);
    Bitmap->SetBitCount(Bits);
    if (Bits == 8) Bitmap->ColorTable() = DefaultPalette;
    Bitmap->SetSize(2, 1);
    std::copy(Bytes.begin(), Bytes.end(), Bitmap->ScanLine(0));
    return Bitmap;
}

TEST(SheetPixels, BitmapsBecomeOpaqueUnlessTheirFourthByteIsAlpha)
{
    struct TCase {
        const char* What;
        int Bits;
        std::vector<uint8_t> Bytes;  // two pixels
        bool TransparentBlack;
        QRgb First;
        QRgb Second;
    };
    // The bytes are stored blue, green, red: {1, 2, 3} reads as qRgba(3, 2, 1). In 16 bits, 0x1F
    // 0x00 is little-endian 0x001F, which is full blue. In 32 bits the fourth byte counts as alpha
    // only if some pixel's fourth byte is non-zero; otherwise every pixel is opaque.
    const TCase Cases[] = {
        {"8 bits through the palette", 8, {249, 0}, false, qRgba(255, 0, 0, 255), qRgba(0, 0, 0, 255)},
        {"16 bits", 16, {0x1F, 0x00, 0x00, 0xF8}, false, qRgba(0, 0, 255, 255), qRgba(255, 0, 0, 255)},
        {"24 bits", 24, {1, 2, 3, 0, 0, 0}, false, qRgba(3, 2, 1, 255), qRgba(0, 0, 0, 255)},
        {"24 bits, black made transparent", 24, {1, 2, 3, 0, 0, 0}, true, qRgba(3, 2, 1, 255), 0},
        {"32 bits with alpha", 32, {1, 2, 3, 128, 4, 5, 6, 0}, false, qRgba(3, 2, 1, 128), qRgba(6, 5, 4, 0)},
        {"32 bits never using alpha", 32, {1, 2, 3, 0, 4, 5, 6, 0}, false, qRgba(3, 2, 1, 255), qRgba(6, 5, 4, 255)},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const QImage Pixels = SheetPixels(*OnePixelBitmap(Case.Bits, Case.Bytes), Case.TransparentBlack);
        ASSERT_EQ(Pixels.format(), QImage::Format_ARGB32);
        EXPECT_EQ(Pixels.pixel(0, 0), Case.First);
        EXPECT_EQ(Pixels.pixel(1, 0), Case.Second);
    }
    QImage Picture(2, 1, QImage::Format_ARGB32);
    Picture.setPixel(0, 0, qRgba(9, 8, 7, 60));
    Picture.setPixel(1, 0, qRgba(0, 0, 0, 255));
    const TPNGObject Png(Picture);
    // A PNG picture passes through unchanged, alpha included, unless black is made transparent.
    EXPECT_EQ(SheetPixels(Png, false), Picture) << "a PNG picture as it is";
    EXPECT_EQ(SheetPixels(Png, true).pixel(1, 0), 0u);
}

QByteArray Json(const char* Text) { return QByteArray(Text); }

TEST(SheetDescription, BothLayoutsReadBackInImageOrder)
{
    // Frames in a hash come back ordered by their number, not by the text of the key: 00002,
    // 00010, then 100000. An explicit "offset" wins over the pivot (00002 gives 7, -8). Without
    // one, 00010's pivot (0.5, 1) on 4 x 2 gives (-2, -2).
    const QByteArray Hash = Json(R"({"frames": {
        "00010": {"frame": {"x": 5, "y": 0, "w": 4, "h": 2}, "pivot": {"x": 0.5, "y": 1}},
        "00002": {"frame": {"x": 0, "y": 0, "w": 5, "h": 3}, "pivot": {"x": 0.5, "y": 1}, "offset": {"x": 7, "y": -8}, "flag": 1},
        "100000": {"frame": {"x": 0, "y": 0, "w": 0, "h": 0}, "offset": {"x": 3, "y": 4}}},
        "meta": {"image": "s.png", "size": {"w": 9, "h": 3}, "format": "RGBA8888"}})");
    // Array frames keep file order. The trimmed frame takes SourcePosition from spriteSourceSize
    // and applies its pivot to sourceSize: 0.5 x 6 and 0.75 x 4 give (-3, -3).
    const QByteArray Array = Json(R"({"frames": [
        {"filename": "walk_2.png", "frame": {"x": 5, "y": 0, "w": 4, "h": 2}, "trimmed": true,
         "spriteSourceSize": {"x": 1, "y": 2, "w": 4, "h": 2}, "sourceSize": {"w": 6, "h": 4}, "pivot": {"x": 0.5, "y": 0.75}},
        {"filename": "walk_1.png", "frame": {"x": 0, "y": 0, "w": 5, "h": 3}}],
        "meta": {"image": "walk.png"}})");
    struct TExpected {
        QString Name;
        QRect Frame;
        QPoint SourcePosition;
        QSize SourceSize;
        QPoint Offset;
        // Flag is set only when the JSON has a "flag" key.
        std::optional<uint8_t> Flag;
    };
    struct TCase {
        const char* What;
        QByteArray Text;
        QString Image;
        std::vector<TExpected> Frames;
    };
    const TCase Cases[] = {
        {"hash, by number", Hash, QStringLiteral("s.png"),
         {{QStringLiteral("00002"), {0, 0, 5, 3}, {0, 0}, {5, 3}, {7, -8}, 1},
          {QStringLiteral("00010"), {5, 0, 4, 2}, {0, 0}, {4, 2}, {-2, -2}, std::nullopt},
          {QStringLiteral("100000"), {0, 0, 0, 0}, {0, 0}, {0, 0}, {3, 4}, std::nullopt}}},
        {"array, in order, trimmed", Array, QStringLiteral("walk.png"),
         {{QStringLiteral("walk_2.png"), {5, 0, 4, 2}, {1, 2}, {6, 4}, {-3, -3}, std::nullopt},
          {QStringLiteral("walk_1.png"), {0, 0, 5, 3}, {0, 0}, {5, 3}, {0, 0}, std::nullopt}}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const TSheetDescription Description = ParseSheetDescription(Case.Text);
        EXPECT_EQ(Description.Image, Case.Image);
        ASSERT_EQ(Description.Frames.size(), Case.Frames.size());
        for (size_t I = 0; I < Case.Frames.size(); ++I) {
            const TSheetFrame& Frame = Description.Frames[I];
            EXPECT_EQ(Frame.Name, Case.Frames[I].Name);
            EXPECT_EQ(Frame.Frame, Case.Frames[I].Frame);
            EXPECT_EQ(Frame.SourcePosition, Case.Frames[I].SourcePosition);
            EXPECT_EQ(Frame.SourceSize, Case.Frames[I].SourceSize);
            EXPECT_EQ(Frame.DrawingOffset(), Case.Frames[I].Offset);
            EXPECT_EQ(Frame.Flag, Case.Frames[I].Flag);
        }
    }
}

TEST(SheetDescription, WhatCannotBeASheetIsRefusedWithItsReason)
{
    // Wraps one frame body under key 00001, with a valid meta, so each case breaks only that
    // frame.
    const auto Frame = [](const char* Body) {
        return QByteArray(R"({"meta": {"image": "s.png"}, "frames": {"00001": )") + Body + "}}";
    };
    struct TCase {
        const char* What;
        QByteArray Text;
        const char* Says;
    };
    // Each refusal must name its field. A pivot of 1000 on a width of 100 means an offset of
    // -100000, beyond 16 bits. For the position case, 2147483000 + 4000 passes the int32 limit.
    const TCase Cases[] = {
        {"not JSON", Json("frames"), "not a JSON"},
        {"no picture", Json(R"({"frames": {}})"), "meta.image"},
        {"no frames", Json(R"({"meta": {"image": "s.png"}})"), "no frames"},
        {"no rectangle", Frame(R"({"pivot": {"x": 0, "y": 0}})"), "\"frame\""},
        {"a negative width", Frame(R"({"frame": {"x": 0, "y": 0, "w": -1, "h": 2}})"), "frame.w"},
        {"a fraction", Frame(R"({"frame": {"x": 0.5, "y": 0, "w": 1, "h": 2}})"), "frame.x"},
        {"a side beyond a library's", Frame(R"({"frame": {"x": 0, "y": 0, "w": 40000, "h": 2}})"), "frame.w"},
        {"rotated", Frame(R"({"frame": {"x": 0, "y": 0, "w": 1, "h": 2}, "rotated": true})"), "rotated"},
        {"an offset beyond 16 bits", Frame(R"({"frame": {"x": 0, "y": 0, "w": 1, "h": 2}, "offset": {"x": 40000, "y": 0}})"), "offset.x"},
        {"a pivot far outside", Frame(R"({"frame": {"x": 0, "y": 0, "w": 100, "h": 2}, "pivot": {"x": 1000, "y": 0}})"), "pivot"},
        {"a flag beyond a byte", Frame(R"({"frame": {"x": 0, "y": 0, "w": 1, "h": 2}, "flag": 256})"), "flag"},
        {"a frame beyond its source", Frame(R"({"frame": {"x": 0, "y": 0, "w": 4, "h": 2}, "sourceSize": {"w": 3, "h": 2}})"), "sourceSize"},
        {"a source beyond the budget", Frame(R"({"frame": {"x": 0, "y": 0, "w": 4, "h": 2}, "sourceSize": {"w": 32767, "h": 32767}})"), "sourceSize"},
        {"a position past any sheet", Frame(R"({"frame": {"x": 2147483000, "y": 0, "w": 4000, "h": 2}})"), "frame.x"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        try {
            ParseSheetDescription(Case.Text);
            // Reached only when the text was accepted.
            ADD_FAILURE() << "accepted";
        } catch (const EFormatError& Error) {
            EXPECT_NE(std::string(Error.what()).find(Case.Says), std::string::npos) << Error.what();
        }
    }
}

// Image 0: 16-bit 6 x 4 at (-3, -4); 1: empty; 2: 24-bit 5 x 3 at (7, 8) with flag 1 (DATA);
// 3: a translucent PNG picture 4 x 4 at (1, 2); 4: empty but keeping the offset (9, -9).
std::unique_ptr<TWMImages> SheetSource(const QString& FileName)
{
    // Images are added between BeforeSave and Save. Reopening from the file means the tests read
    // what was saved, not the library's state in memory.
    auto Library = NewLibrary(FileName);
    Library->BeforeSave();
    AddUpright(*Library, PatternBitmap(6, 4, 16, 0).get(), -3, -4);
    // A null graphic adds an empty image that still keeps its offset.
    AddUpright(*Library, nullptr, 0, 0);
    AddUpright(*Library, PatternBitmap(5, 3, 24, 2).get(), 7, 8, 1);
    const TPNGObject Png(PatternImage(4, 4, 5));
    // The last argument shows up as the frame's "flag" 2 in the export (key 00003).
    AddUpright(*Library, &Png, 1, 2, 2);
    AddUpright(*Library, nullptr, 9, -9);
    Library->Save();
    return OpenLibraryFile(FileName);
}

class SheetTest : public TempDirTest {
protected:
    // The sheet goes into out/, a folder nobody creates beforehand. Last is inclusive: Last 4
    // exports five images.
    TSheetExportOptions SheetOptions(int32_t Last) const
    {
        TSheetExportOptions Options;
        Options.SheetFile = Temp.File(QStringLiteral("out/sheet.png"));
        Options.Last = Last;
        return Options;
    }
};

TEST_F(SheetTest, TheSheetHoldsEveryImageWhereItsFrameSays)
{
    auto Library = SheetSource(Temp.File(QStringLiteral("src.data")));
    TSheetExportOptions Options = SheetOptions(4);
    Options.Columns = 2;
    Options.Padding = 1;
    // Layout traced: empty images take no column, so 6 x 4 sits at (1, 1), 5 x 3 at (8, 1), and 4
    // x 4 starts row 1 at (1, 6). The sheet is 1+6+1+5+1 = 14 wide and 1+4+1+4+1 = 11 high.
    const TSheetExportResult Result = ExportSheet(*Library, Options);
    ASSERT_TRUE(Result.Ok()) << Result.Error.toStdString();
    EXPECT_EQ(Result.Total, 5);
    EXPECT_EQ(Result.Placed, 3);
    // The description sits beside the sheet under the same name, ending in .json.
    EXPECT_EQ(Result.DescriptionFile, Temp.File(QStringLiteral("out/sheet.json")));
    const QImage Sheet = QImage(Options.SheetFile).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(Sheet.size(), QSize(14, 11));
    EXPECT_EQ(Result.SheetSize, Sheet.size());

    QFile File(Result.DescriptionFile);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QJsonObject Root = QJsonDocument::fromJson(File.readAll()).object();
    const QJsonObject Meta = Root[QStringLiteral("meta")].toObject();
    EXPECT_EQ(Meta[QStringLiteral("image")].toString(), QStringLiteral("sheet.png"));
    EXPECT_EQ(Meta[QStringLiteral("format")].toString(), QStringLiteral("RGBA8888"));
    EXPECT_EQ(Meta[QStringLiteral("size")].toObject(), (QJsonObject{{QStringLiteral("w"), 14}, {QStringLiteral("h"), 11}}));
    EXPECT_FALSE(Meta[QStringLiteral("app")].toString().isEmpty());
    const QJsonObject Frames = Root[QStringLiteral("frames")].toObject();
    // Every image gets a five-digit key, empty ones included.
    EXPECT_EQ(Frames.keys(), (QStringList{QStringLiteral("00000"), QStringLiteral("00001"), QStringLiteral("00002"),
                                          QStringLiteral("00003"), QStringLiteral("00004")}));
    const auto Rect = [](int X, int Y, int W, int H) {
        return QJsonObject{{QStringLiteral("x"), X}, {QStringLiteral("y"), Y}, {QStringLiteral("w"), W}, {QStringLiteral("h"), H}};
    };
    const auto Pair = [](double X, double Y) { return QJsonObject{{QStringLiteral("x"), X}, {QStringLiteral("y"), Y}}; };
    struct TExpected {
        const char* Key;
        QJsonObject Frame;
        QJsonObject Pivot;
        QJsonObject Offset;
        int Flag;
    };
    // The pivots are the negated offsets over the sizes: (7, 8) over 5 x 3 gives (-1.4, -8/3).
    // Empty image 4 keeps its offset (9, -9) with a (0, 0) pivot.
    const TExpected Expected[] = {
        {"00000", Rect(1, 1, 6, 4), Pair(0.5, 1.0), Pair(-3, -4), 0},
        {"00001", Rect(0, 0, 0, 0), Pair(0, 0), Pair(0, 0), 0},
        {"00002", Rect(8, 1, 5, 3), Pair(-1.4, -8.0 / 3.0), Pair(7, 8), 1},
        {"00003", Rect(1, 6, 4, 4), Pair(-0.25, -0.5), Pair(1, 2), 2},
        {"00004", Rect(0, 0, 0, 0), Pair(0, 0), Pair(9, -9), 0},
    };
    for (const TExpected& E : Expected) {
        SCOPED_TRACE(E.Key);
        const QJsonObject Frame = Frames[QLatin1String(E.Key)].toObject();
        EXPECT_EQ(Frame[QStringLiteral("frame")].toObject(), E.Frame);
        EXPECT_EQ(Frame[QStringLiteral("pivot")].toObject(), E.Pivot);
        EXPECT_EQ(Frame[QStringLiteral("offset")].toObject(), E.Offset);
        EXPECT_EQ(Frame[QStringLiteral("flag")].toInt(), E.Flag);
        // The default of true makes a missing key fail, so rotated and trimmed must be present and
        // false.
        EXPECT_FALSE(Frame[QStringLiteral("rotated")].toBool(true));
        EXPECT_FALSE(Frame[QStringLiteral("trimmed")].toBool(true));
        const QJsonObject Box = E.Frame;
        // The export never trims: sourceSize equals the frame size, and spriteSourceSize is the
        // whole frame at (0, 0).
        EXPECT_EQ(Frame[QStringLiteral("sourceSize")].toObject(),
                  (QJsonObject{{QStringLiteral("w"), Box[QStringLiteral("w")]}, {QStringLiteral("h"), Box[QStringLiteral("h")]}}));
        EXPECT_EQ(Frame[QStringLiteral("spriteSourceSize")].toObject(), Rect(0, 0, Box[QStringLiteral("w")].toInt(), Box[QStringLiteral("h")].toInt()));
    }

    // The pixels at their places; padding and the unused corner transparent.
    const QImage Bitmap = Library->GetGraphic(0)->ToImage();
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 6; ++X) ASSERT_EQ(Sheet.pixel(1 + X, 1 + Y), Bitmap.pixel(X, Y)) << X << "," << Y;
    const QImage Png = PatternImage(4, 4, 5);
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 4; ++X) ASSERT_EQ(Sheet.pixel(1 + X, 6 + Y), Png.pixel(X, Y)) << X << "," << Y;
    EXPECT_EQ(Sheet.pixel(8, 1), Library->GetGraphic(2)->ToImage().pixel(0, 0));
    // (0, 0) and (7, 1) are padding, (13, 10) is the sheet's corner, and (10, 8) is the empty
    // right cell of row 1.
    for (const QPoint& Clear : {QPoint(0, 0), QPoint(7, 1), QPoint(13, 10), QPoint(10, 8)})
        EXPECT_EQ(Sheet.pixel(Clear), 0u) << Clear.x() << "," << Clear.y();
}

// What a library shows of an image, colours as drawn (a bitmap's colours, a PNG picture's
// colours and alpha), with the stored offset.
struct TShown {
    QImage Pixels;
    QPoint Offset;
    // The defaulted equality compares the pixels and the offset together.
    bool operator==(const TShown&) const = default;
};

TShown Shown(TWMImages& Library, int32_t Number)
{
    const TImageView View = ViewImage(Library, Number);
    // An image without a graphic gives a null QImage, so two empty images still compare equal.
    return {View.HasGraphic ? SheetPixels(*Library.GetGraphic(Number), false) : QImage(), QPoint(View.X, View.Y)};
}

TEST_F(SheetTest, ARoundTripGivesEveryImageBackWithItsOffset)
{
    // Exported from both a .data and a .wzl library, each time into a new .data library.
    for (const char* Source : {"src.data", "src.wzl"}) {
        SCOPED_TRACE(Source);
        auto Library = SheetSource(Temp.File(QLatin1String(Source)));
        TSheetExportOptions Options = SheetOptions(4);
        Options.Padding = 2;
        ASSERT_TRUE(ExportSheet(*Library, Options).Ok());
        const QString Target = Temp.File(QStringLiteral("back-") + QLatin1String(Source) + QStringLiteral(".data"));
        auto Back = NewLibrary(Target);
        TSheetImportOptions Import;
        Import.Description = Temp.File(QStringLiteral("out/sheet.json"));
        const TBatchImportResult Result = ImportSheet(*Back, Import);
        ASSERT_TRUE(Result.Clean()) << Result.Error.toStdString();
        // Five images come back, including the two empty ones.
        EXPECT_EQ(Result.Imported, 5);
        auto Reopened = OpenLibraryFile(Target);
        ASSERT_EQ(Reopened->ImageCount, 5);
        for (int32_t N = 0; N < 5; ++N) {
            SCOPED_TRACE(N);
            EXPECT_TRUE(Shown(*Reopened, N) == Shown(*Library, N));
        }
        uint8_t Flag = 0;
        int32_t W = 0, H = 0, X = 0, Y = 0;
        Reopened->GetImageInfoEx(2, W, H, X, Y, Flag);
        // Image 2 comes back with flag 1 only when the source was .data; from .wzl it is 0.
        EXPECT_EQ(Flag, QLatin1String(Source).endsWith(QLatin1String(".data")) ? 1 : 0) << "a bitmap keeps its flag";
        EXPECT_EQ(Reopened->GetImageKind(3), KindPNG) << "a translucent picture comes back as PNG";
    }
}

TEST_F(SheetTest, ImportModesAndRefusalsThatWriteNothing)
{
    auto Source = SheetSource(Temp.File(QStringLiteral("src.data")));
    // Last 2 exports three frames into the description every case below imports.
    ASSERT_TRUE(ExportSheet(*Source, SheetOptions(2)).Ok());  // three frames: 6 x 4, empty, 5 x 3
    const QString Description = Temp.File(QStringLiteral("out/sheet.json"));
    struct TCase {
        const char* What;
        TImportMode Mode;
        int32_t Start;
        bool Imported;
        std::vector<int> Widths;  // of the library of four 2 x 2 images afterwards
    };
    // Traced on four images: Append ignores Start 99. Insert accepts 4, the current count.
    // Overwrite at 1 replaces 1..3 exactly, but at 2 it would need image 4, which does not exist,
    // so it is refused. Insert at 5 and a start of -1 are refused.
    const TCase Cases[] = {
        {"append", TImportMode::Append, 99, true, {2, 2, 2, 2, 6, 0, 5}},
        {"insert", TImportMode::Insert, 1, true, {2, 6, 0, 5, 2, 2, 2}},
        {"insert at the end", TImportMode::Insert, 4, true, {2, 2, 2, 2, 6, 0, 5}},
        {"overwrite", TImportMode::Overwrite, 1, true, {2, 6, 0, 5}},
        {"overwrite past the last image", TImportMode::Overwrite, 2, false, {2, 2, 2, 2}},
        {"insert past the end", TImportMode::Insert, 5, false, {2, 2, 2, 2}},
        {"a negative start", TImportMode::Overwrite, -1, false, {2, 2, 2, 2}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const QString Name = Temp.File(QStringLiteral("t.data"));
        // Removing the file gives every case a fresh four-image library.
        QFile::remove(Name);
        auto Library = NewLibrary(Name);
        Library->BeforeSave();
        for (int K = 0; K < 4; ++K) AddUpright(*Library, PatternBitmap(2, 2, 16, K).get(), 0, 0);
        Library->Save();
        const std::vector<uint8_t> Before = ReadFileBytes(Name);
        // The fields are set in order: description, mode, start.
        TSheetImportOptions Import{Description, Case.Mode, Case.Start};
        const TBatchImportResult Result = ImportSheet(*Library, Import);
        EXPECT_EQ(Result.Ok(), Case.Imported) << Result.Error.toStdString();
        if (!Case.Imported) {
            EXPECT_FALSE(Result.Error.isEmpty());
            // A refused import leaves the library file byte for byte as it was.
            EXPECT_EQ(ReadFileBytes(Name), Before);
        }
        auto Reopened = OpenLibraryFile(Name);
        std::vector<int> Widths;
        // An empty image shows width 0.
        for (const TImageView& View : ViewLibrary(*Reopened)) Widths.push_back(View.Width);
        EXPECT_EQ(Widths, Case.Widths);
    }
}

TEST_F(SheetTest, ABrokenSheetIsRefusedBeforeAnythingIsWritten)
{
    auto Source = SheetSource(Temp.File(QStringLiteral("src.data")));
    ASSERT_TRUE(ExportSheet(*Source, SheetOptions(4)).Ok());
    const QString Description = Temp.File(QStringLiteral("out/sheet.json"));
    QFile File(Description);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Good = File.readAll();
    File.close();
    struct TCase {
        const char* What;
        QByteArray Text;
        bool RemovePicture;
        const char* Says;
    };
    QJsonObject Root = QJsonDocument::fromJson(Good).object();
    QJsonObject Frames = Root[QStringLiteral("frames")].toObject();
    QJsonObject Frame = Frames[QStringLiteral("00003")].toObject();
    // Moves image 3's rectangle to x 80, which lies outside the exported sheet.
    Frame[QStringLiteral("frame")] = QJsonObject{{QStringLiteral("x"), 80}, {QStringLiteral("y"), 0}, {QStringLiteral("w"), 4}, {QStringLiteral("h"), 4}};
    Frames[QStringLiteral("00003")] = Frame;
    Root[QStringLiteral("frames")] = Frames;
    const QByteArray Outside = QJsonDocument(Root).toJson();
    const TCase Cases[] = {
        {"a frame outside the sheet", Outside, false, "outside"},
        {"no sheet picture", Good, true, "sheet.png"},
        {"not a description", QByteArray("{}"), false, "sheet.json"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Case.Text);
        File.close();
        if (Case.RemovePicture) {
            // The picture stays renamed for the later cases too.
            ASSERT_TRUE(QFile::rename(Temp.File(QStringLiteral("out/sheet.png")), Temp.File(QStringLiteral("gone.png"))));
        }
        auto Library = NewLibrary(Temp.File(QStringLiteral("t.wzl")));
        // The bytes are taken right after creation, so any write during the import would show.
        const std::vector<uint8_t> Before = ReadFileBytes(Temp.File(QStringLiteral("t.wzl")));
        const TBatchImportResult Result = ImportSheet(*Library, {Description, TImportMode::Append, 0});
        EXPECT_FALSE(Result.Ok());
        EXPECT_EQ(Result.Imported, 0);
        EXPECT_TRUE(Result.Error.contains(QLatin1String(Case.Says))) << Result.Error.toStdString();
        EXPECT_EQ(ReadFileBytes(Temp.File(QStringLiteral("t.wzl"))), Before);
    }
}

TEST_F(SheetTest, RefusedExportsWriteNothing)
{
    auto Library = SheetSource(Temp.File(QStringLiteral("src.data")));
    struct TCase {
        const char* What;
        int32_t First;
        int32_t Last;
        QString File;
    };
    // Refused cases: index 5 is past the last image (4), First after Last, and a sheet name not
    // ending in .png.
    const TCase Cases[] = {
        {"a range past the end", 0, 5, Temp.File(QStringLiteral("a.png"))},
        {"a reversed range", 3, 2, Temp.File(QStringLiteral("a.png"))},
        {"not a PNG name", 0, 1, Temp.File(QStringLiteral("a.json"))},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        TSheetExportOptions Options = SheetOptions(Case.Last);
        Options.First = Case.First;
        Options.SheetFile = Case.File;
        const TSheetExportResult Result = ExportSheet(*Library, Options);
        EXPECT_EQ(Result.Status, TSheetExportResult::TStatus::Refused);
        EXPECT_FALSE(Result.Error.isEmpty());
        EXPECT_FALSE(QFile::exists(Case.File));
        // a.json is checked too, being the description a.png would get and the third case's own
        // file.
        EXPECT_FALSE(QFile::exists(Temp.File(QStringLiteral("a.json"))));
    }
}

// Decoded on several workers and taken in order, the images give the same sheet and description
// as on one worker; a stop writes nothing.
TEST_F(SheetTest, WorkersGiveTheSheetOfOneWorker)
{
    // Forty images mixed: every I % 6 == 2 is empty, checked first; I % 9 == 4 is a PNG; the rest
    // are bitmaps alternating 16 and 24 bits.
    auto Library = NewLibrary(Temp.File(QStringLiteral("many.data")));
    Library->BeforeSave();
    for (int I = 0; I < 40; ++I) {
        if (I % 6 == 2) {
            AddUpright(*Library, nullptr, I, 0);
        } else if (I % 9 == 4) {
            const TPNGObject Png(PatternImage(2 + I % 5, 4, I));
            AddUpright(*Library, &Png, 1, -I, 2);
        } else {
            AddUpright(*Library, PatternBitmap(3 + I % 7, 2 + I % 4, I % 2 ? 16 : 24, I).get(), -I, I);
        }
    }
    Library->Save();
    // Holds the sheet and description bytes for each worker count, for the final byte comparison.
    std::map<int, std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> Written;
    for (const int Workers : {1, 3}) {
        SCOPED_TRACE(Workers);
        TSheetExportOptions Options = SheetOptions(39);
        Options.SheetFile = Temp.File(QStringLiteral("w%1/sheet.png").arg(Workers));
        Options.Columns = 7;
        Options.TransparentBlack = true;
        Options.WorkerCount = Workers;
        int Steps = 0;
        // The callback must see Current counting up from 0 in order, even with three workers;
        // returning true goes on.
        const TSheetExportResult Result = ExportSheet(*Library, Options, [&](int Current, int) {
            EXPECT_EQ(Current, Steps++);
            return true;
        });
        ASSERT_TRUE(Result.Ok()) << Result.Error.toStdString();
        // 40 images give 41 calls.
        EXPECT_EQ(Steps, 41);
        Written[Workers] = {ReadFileBytes(Result.SheetFile), ReadFileBytes(Result.DescriptionFile)};

        Options.SheetFile = Temp.File(QStringLiteral("stopped%1/sheet.png").arg(Workers));
        const TSheetExportResult Stopped =
            ExportSheet(*Library, Options, [](int Current, int) { return Current < 20; });
        EXPECT_EQ(Stopped.Status, TSheetExportResult::TStatus::Stopped);
        EXPECT_FALSE(QFile::exists(Options.SheetFile));
    }
    // Three workers must produce byte-identical files to one worker.
    EXPECT_TRUE(Written[1] == Written[3]);
}

}  // namespace
