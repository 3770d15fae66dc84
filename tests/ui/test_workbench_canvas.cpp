// The workbench canvas on its own: where the picture's pixels land at each zoom, zooming about
// the pointer, backgrounds, transparency, the onion skin, the grid, and the nudges that keys and
// drags ask for.
#include "support/uitesting.h"
#include "ui/main/backgrounds.h"
#include "ui/main/workbenchcanvas.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>

namespace velka::test {
namespace {

using ui::TBackgroundKind;
using ui::TCanvasFrame;
using ui::TWorkbenchCanvas;

// TopLeft and Body differ in every channel from each other and from white, so one pixel check
// tells the picture's first pixel from the rest of the picture and from the background.
const QColor TopLeft(250, 20, 20);
const QColor Body(20, 40, 230);

// A W x H picture in Body with its top-left pixel in TopLeft.
QImage Marked(int W, int H)
{
    // The fill covers every pixel and then only (0, 0) is set apart, so any other picture pixel
    // reads as Body.
    QImage Picture(W, H, QImage::Format_RGB32);
    Picture.fill(Body);
    Picture.setPixelColor(0, 0, TopLeft);
    return Picture;
}

// Every pixel a colour of its own, so that a pixel tells where it came from.
QImage Gradient(int W, int H)
{
    QImage Picture(W, H, QImage::Format_RGB32);
    // qRgb keeps the low 8 bits of each channel, so colours stay distinct only while W and H are
    // at most 32; Gradient(30, 20) gives red up to 232 and green up to 152.
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) Picture.setPixel(X, Y, qRgb(X * 8, Y * 8, 128));
    return Picture;
}

// The application exists before the fixture's widget does.
struct TApplicationFirst {
    // Its only job is to make the QApplication, which every widget needs before it is built.
    TApplicationFirst() { TestApplication(); }
};

// Base classes are built before members, so TApplicationFirst runs before the Canvas member is
// constructed.
class CanvasTest : public ::testing::Test, private TApplicationFirst {
protected:
    void SetUp() override
    {
        // At 320 x 240 the anchor checked below sits at the pane's centre, (160, 120).
        Canvas.resize(320, 240);
        // On white, any pixel outside the picture reads exactly Qt::white, which the position,
        // onion and grid checks compare against.
        Canvas.SetBackground(TBackgroundKind::White, QColor());
    }
    // grab renders the widget into a pixmap, so pixel checks need no window on screen.
    QImage Shot() { return Canvas.grab().toImage(); }
    QColor At(const QImage& Image, const QPoint& P) const { return Image.pixelColor(P); }

    TWorkbenchCanvas Canvas;
};

// Blended colours may round differently, so channels match within Tolerance; alpha is not
// compared.
bool Near(const QColor& A, const QColor& B, int Tolerance = 2)
{
    return std::abs(A.red() - B.red()) <= Tolerance && std::abs(A.green() - B.green()) <= Tolerance &&
           std::abs(A.blue() - B.blue()) <= Tolerance;
}

TEST_F(CanvasTest, TheTopLeftPixelLandsAtAnchorPlusOffsetAtEveryZoom)
{
    const QImage Picture = Marked(6, 5);
    for (const QPoint Offset : {QPoint(-3, -2), QPoint(3, 1), QPoint(0, 0)}) {
        Canvas.SetFrame({7, Picture, Offset});
        for (const int Zoom : ui::ZoomLevels) {
            SCOPED_TRACE(testing::Message() << "offset " << Offset.x() << "," << Offset.y() << " zoom " << Zoom);
            Canvas.SetZoom(Zoom);
            ASSERT_EQ(Canvas.Scale(), Zoom);
            const QPoint Anchor = Canvas.AnchorPosition();
            EXPECT_EQ(Anchor, QPoint(160, 120));  // the centre of the pane
            // Each picture pixel covers Zoom widget pixels, so the offset is scaled: offset (-3,
            // -2) at zoom 4 puts the corner at (160 - 12, 120 - 8) = (148, 112).
            const QPoint Corner = Anchor + Offset * Zoom;
            EXPECT_EQ(Canvas.WidgetPointOf(Offset), Corner);
            const QImage Image = Shot();
            // Checks a pixel unless the crosshair lies over it.
            const auto Expect = [&](const QPoint& P, const QColor& Colour) {
                // The crosshair runs along the anchor's whole row and column, so every point
                // sharing either coordinate with the anchor is skipped.
                if (P.x() != Anchor.x() && P.y() != Anchor.y()) {
                    EXPECT_EQ(At(Image, P), Colour) << P.x() << "," << P.y();
                }
            };
            // The whole first pixel is a Zoom x Zoom block at the corner.
            Expect(Corner, TopLeft);
            Expect(Corner + QPoint(Zoom - 1, Zoom - 1), TopLeft);
            // Zoom pixels on from the corner is the start of picture pixel (1, 1), which is Body.
            Expect(Corner + QPoint(Zoom, Zoom), Body);
            Expect(Corner - QPoint(1, 1), Qt::white);
            // The picture is 6 pixels wide, so its last column ends 6 * Zoom - 1 to the right of
            // the corner.
            Expect(Corner + QPoint(6 * Zoom - 1, 1), Body);  // the last column, then the background
            Expect(Corner + QPoint(6 * Zoom, 1), Qt::white);
            // The inverse mapping is by whole pixels: a point at the right edge of the first block
            // still maps back to Offset.
            EXPECT_EQ(Canvas.AnchorPointAt(Corner + QPoint(Zoom - 1, 0)), Offset);
        }
    }
}

TEST_F(CanvasTest, TheCrosshairMarksTheAnchor)
{
    // With no picture, only the background and the crosshair are drawn.
    Canvas.SetFrame({0, QImage(), QPoint()});
    const QImage Image = Shot();
    const QPoint Anchor = Canvas.AnchorPosition();
    // The four points lie near the ends of both lines, so each line spans the pane.
    for (const QPoint P : {QPoint(Anchor.x(), 3), QPoint(Anchor.x(), 230), QPoint(5, Anchor.y()), QPoint(310, Anchor.y())})
        EXPECT_GT(At(Image, P).red(), At(Image, P).green() + 100) << P.x() << "," << P.y();
    EXPECT_EQ(At(Image, Anchor + QPoint(1, 1)), QColor(Qt::white));
}

TEST_F(CanvasTest, CtrlWheelZoomsAboutThePixelUnderThePointer)
{
    // With every pixel a colour of its own, the colour under the pointer identifies the picture
    // pixel there.
    Canvas.SetFrame({0, Gradient(30, 20), QPoint(-12, -9)});
    // The pointer is away from the anchor, so a zoom about the anchor would move the pixel under
    // it.
    const QPointF Pointer(141, 109);
    const auto Wheel = [&](int Turn) {
        QWheelEvent Event(Pointer, Canvas.mapToGlobal(Pointer), QPoint(), QPoint(0, Turn), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&Canvas, &Event);
    };
    const QPoint Under = Canvas.AnchorPointAt(Pointer);
    const QColor Colour = At(Shot(), Pointer.toPoint());
    // Up-turns step through 2, 3, 4, 6, 8, 12 and 16, and a further turn at 16 stays at 16;
    // down-turns step back the same levels.
    for (const auto& [Turn, Zoom] : {std::pair{120, 2}, {120, 3}, {120, 4}, {120, 6}, {-120, 4}, {-120, 3},
                                     {120, 4}, {120, 6}, {120, 8}, {120, 12}, {120, 16}, {120, 16}, {-120, 12}}) {
        SCOPED_TRACE(Zoom);
        Wheel(Turn);
        EXPECT_EQ(Canvas.Zoom(), Zoom);
        // The picture point under the pointer is the same after every step, and so is its colour.
        EXPECT_EQ(Canvas.AnchorPointAt(Pointer), Under);
        EXPECT_EQ(At(Shot(), Pointer.toPoint()), Colour);
    }
    // Without Ctrl the wheel moves the view, not the zoom.
    const QPoint Before = Canvas.AnchorPosition();
    QWheelEvent Pan(Pointer, Canvas.mapToGlobal(Pointer), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Canvas, &Pan);
    EXPECT_EQ(Canvas.Zoom(), 12);
    EXPECT_EQ(Canvas.AnchorPosition().x(), Before.x());
    // A wheel turn of -120 with no modifier moves the picture up: y falls, x stays and the zoom
    // stays 12.
    EXPECT_LT(Canvas.AnchorPosition().y(), Before.y());
}

TEST_F(CanvasTest, FitShowsTheWholePictureAndTheAnchorWithCrispFactors)
{
    Canvas.SetFrame({0, Marked(100, 50), QPoint(-50, -50)});
    Canvas.SetZoom(ui::ZoomFit);
    // Fit must hold the picture and the anchor: x spans -50 to 49 (100 pixels) and y spans -50 to
    // the anchor's row 0 (51 rows), so the width bounds the factor.
    EXPECT_EQ(Canvas.Scale(), 2);  // 296 / 100 and 216 / 51 leave room for 2, not 3
    // The 100 x 50 picture at factor 2 covers 200 x 100 widget pixels.
    const QRect Shown(Canvas.WidgetPointOf({-50, -50}), QSize(200, 100));
    EXPECT_TRUE(Canvas.rect().contains(Shown)) << Shown.x() << "," << Shown.y();
    EXPECT_TRUE(Canvas.rect().contains(Canvas.AnchorPosition()));
    // No whole factor of 1 or more fits 1000 pixels into a 320-wide pane.
    Canvas.SetFrame({1, Marked(1000, 40), QPoint(0, 0)});  // too wide: shrunk below 1:1
    EXPECT_LT(Canvas.Scale(), 1);
    EXPECT_EQ(Canvas.SteppedZoom(1), 1);
}

TEST_F(CanvasTest, BackgroundsFillThePaneUnderEveryPicture)
{
    // An empty frame leaves only background, and the points checked lie far from the crosshair at
    // x 160 and y 120.
    Canvas.SetFrame({0, QImage(), QPoint()});
    struct TCase {
        TBackgroundKind Kind;
        QColor At1, At9;  // pixels (1, 1) and (9, 1): two squares of a checkerboard
    };
    const QColor Custom(30, 160, 90);
    const TCase Cases[] = {
        {TBackgroundKind::LightChecker, ui::LightCheckerA(), ui::LightCheckerB()},
        {TBackgroundKind::DarkChecker, ui::DarkCheckerA(), ui::DarkCheckerB()},
        {TBackgroundKind::Black, Qt::black, Qt::black},
        {TBackgroundKind::White, Qt::white, Qt::white},
        {TBackgroundKind::Custom, Custom, Custom},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(int(Case.Kind));
        // Custom is passed for every kind; the cases show that only the Custom kind paints with
        // it.
        Canvas.SetBackground(Case.Kind, Custom);
        const QImage Image = Shot();
        EXPECT_EQ(At(Image, {1, 1}), Case.At1);
        EXPECT_EQ(At(Image, {9, 1}), Case.At9);
        // (9, 9) is the diagonal neighbour of (1, 1) on a checkerboard, so it takes (1, 1)'s
        // colour.
        EXPECT_EQ(At(Image, {9, 9}), Case.At1);
    }
}

TEST_F(CanvasTest, TransparentModeDropsTheBottomLeftColourOfBitmapsAndPngs)
{
    // The rule holds for a format without alpha and one with it.
    for (const QImage::Format Format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        SCOPED_TRACE(int(Format));
        QImage Picture(4, 4, Format);
        // The fill leaves the bottom-left pixel black, so black is the colour dropped; only (1, 1)
        // differs.
        Picture.fill(Qt::black);
        Picture.setPixelColor(1, 1, TopLeft);
        // At zoom 4 the picture covers widget pixels from 80 to 65 before the anchor on each axis,
        // clear of the crosshair.
        Canvas.SetFrame({0, Picture, QPoint(-20, -20)});
        Canvas.SetBackground(TBackgroundKind::Custom, QColor(0, 200, 0));
        Canvas.SetZoom(4);
        Canvas.SetTransparent(false);
        const QPoint Corner = Canvas.WidgetPointOf({-20, -20});
        EXPECT_EQ(At(Shot(), Corner), QColor(Qt::black));
        Canvas.SetTransparent(true);
        const QImage Image = Shot();
        // Corner is picture pixel (0, 0), black, so transparent mode shows the green background
        // there.
        EXPECT_EQ(At(Image, Corner), QColor(0, 200, 0));
        // At zoom 4, five widget pixels in lies inside picture pixel (1, 1), which is kept because
        // its colour is not the dropped one.
        EXPECT_EQ(At(Image, Corner + QPoint(5, 5)), TopLeft);
    }
}

TEST_F(CanvasTest, TheOnionSkinShowsThePreviousFrameAtThirtyPercent)
{
    QImage Red(10, 10, QImage::Format_RGB32);
    Red.fill(QColor(255, 0, 0));
    Canvas.SetZoom(2);
    // The current frame at (-30, -30) is far from the onion frame at (10, 10), so neither covers
    // the other.
    Canvas.SetFrame({1, Marked(4, 4), QPoint(-30, -30)});
    Canvas.SetOnion({0, Red, QPoint(10, 10)});
    const QImage Image = Shot();
    // 30 % red over white.
    EXPECT_TRUE(Near(At(Image, Canvas.WidgetPointOf({12, 12})), QColor(255, 178, 178))) << At(Image, Canvas.WidgetPointOf({12, 12})).name().toStdString();
    EXPECT_EQ(At(Image, Canvas.WidgetPointOf({-30, -30})), TopLeft);
    // An empty TCanvasFrame removes the onion skin.
    Canvas.SetOnion(TCanvasFrame());
    EXPECT_EQ(At(Shot(), Canvas.WidgetPointOf({12, 12})), QColor(Qt::white));
}

TEST_F(CanvasTest, TheFaintGridFollowsTheAnchorInWholePixels)
{
    Canvas.SetFrame({0, QImage(), QPoint()});
    Canvas.SetZoom(8);
    Canvas.SetGridVisible(true);
    const QImage Image = Shot();
    const QPoint Anchor = Canvas.AnchorPosition();
    // At zoom 8, 16 widget pixels is exactly two picture pixels, a pixel boundary; 20 lies midway
    // through a pixel.
    const QColor Line = At(Image, Anchor + QPoint(16, 5));  // a line two pixels right of the anchor
    const QColor Between = At(Image, Anchor + QPoint(20, 5));
    EXPECT_EQ(Between, QColor(Qt::white));
    EXPECT_LT(Line.red(), 240);
    // Faint: darker than white, but red stays above 180.
    EXPECT_GT(Line.red(), 180);  // faint
    Canvas.SetGridVisible(false);
    EXPECT_EQ(At(Shot(), Anchor + QPoint(16, 5)), QColor(Qt::white));
}

TEST_F(CanvasTest, AltArrowsAskForOneAndAltShiftArrowsForTenPixels)
{
    Canvas.SetFrame({3, Marked(5, 5), QPoint()});
    // Each signal carries dx, dy and a flag that is false for keys and true for the drag below.
    QSignalSpy Nudges(&Canvas, &TWorkbenchCanvas::nudgeRequested);
    struct TCase {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int DX, DY;
    };
    const TCase Cases[] = {{Qt::Key_Left, Qt::AltModifier, -1, 0},
                           {Qt::Key_Right, Qt::AltModifier, 1, 0},
                           {Qt::Key_Up, Qt::AltModifier, 0, -1},
                           {Qt::Key_Down, Qt::AltModifier, 0, 1},
                           {Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier, -10, 0},
                           {Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier, 0, 10}};
    for (const TCase& Case : Cases) QTest::keyClick(&Canvas, Case.Key, Case.Modifiers);
    // A plain arrow adds no signal, so the count must equal the cases.
    QTest::keyClick(&Canvas, Qt::Key_Left);  // a plain arrow is no nudge
    ASSERT_EQ(Nudges.size(), qsizetype(std::size(Cases)));
    for (size_t I = 0; I < std::size(Cases); ++I) {
        EXPECT_EQ(Nudges[qsizetype(I)][0].toInt(), Cases[I].DX) << I;
        EXPECT_EQ(Nudges[qsizetype(I)][1].toInt(), Cases[I].DY) << I;
        EXPECT_FALSE(Nudges[qsizetype(I)][2].toBool());
    }
}

TEST_F(CanvasTest, ADragMovesThePictureByWholePixelsAndAsksOnceAtTheEnd)
{
    Canvas.SetFrame({3, Marked(8, 8), QPoint(-4, -4)});
    Canvas.SetZoom(3);
    QSignalSpy Nudges(&Canvas, &TWorkbenchCanvas::nudgeRequested);
    // One widget pixel inside picture pixel (-3, -3), so the press lands on the picture.
    const QPoint Start = Canvas.WidgetPointOf({-3, -3}) + QPoint(1, 1);
    QTest::mousePress(&Canvas, Qt::LeftButton, {}, Start);
    QTest::mouseMove(&Canvas, Start + QPoint(4, 1));
    // Movement is divided by the zoom of 3 and rounded to the nearest pixel.
    QTest::mouseMove(&Canvas, Start + QPoint(7, -5));  // 2.33 and -1.67 pixels: 2 and -2
    EXPECT_TRUE(Nudges.isEmpty());
    // Meanwhile the picture is drawn where the drag has taken it.
    EXPECT_EQ(At(Shot(), Canvas.WidgetPointOf({-2, -6})), TopLeft);
    QTest::mouseRelease(&Canvas, Qt::LeftButton, {}, Start + QPoint(7, -5));
    ASSERT_EQ(Nudges.size(), 1);
    EXPECT_EQ(Nudges[0][0].toInt(), 2);
    EXPECT_EQ(Nudges[0][1].toInt(), -2);
    EXPECT_TRUE(Nudges[0][2].toBool());
    // Until its owner writes the offset, the picture is back where its offset says.
    EXPECT_EQ(At(Shot(), Canvas.WidgetPointOf({-4, -4})), TopLeft);

    // Dragging beside the picture moves the view instead.
    const QPoint Anchor = Canvas.AnchorPosition();
    // The picture covers about 12 widget pixels either side of the anchor, so (300, 220) is off
    // it.
    QTest::mousePress(&Canvas, Qt::LeftButton, {}, QPoint(300, 220));
    QTest::mouseMove(&Canvas, QPoint(290, 200));
    QTest::mouseRelease(&Canvas, Qt::LeftButton, {}, QPoint(290, 200));
    // The view moves by the raw widget delta (-10, -20), not rounded to picture pixels.
    EXPECT_EQ(Canvas.AnchorPosition(), Anchor + QPoint(-10, -20));
    EXPECT_EQ(Nudges.size(), 1);
}

}  // namespace
}  // namespace velka::test
