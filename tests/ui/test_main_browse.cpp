// The thumbnail grid (fitted sizes, labels, selection, Busy) and the 1:1 preview with its
// checkerboards, transparent mode and status texts.
#include "main_window_fixture.h"

#include "library/pngobject.h"
#include "ui/main/backgrounds.h"
#include "ui/main/previewpane.h"
#include "ui/main/workbench.h"
#include "ui/main/workbenchstrip.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

namespace velka::test {
namespace {

using ui::FittedRect;
using ui::TDrawGrid;

// Images that fit the 80x80 cell keep their size. A larger image has its longer side scaled to 80,
// and the other side is rounded half to even: 100x300 gives 100*80/300 = 26.67, which becomes 27,
// and 160x1 gives 0.5, which becomes 0.
TEST(FittedRect, KeepsSmallGraphicsAndScalesLargeOnesWithTiesToEven)
{
    struct TCase {
        int W, H;
        QSize Expected;
    };
    const TCase Cases[] = {
        {80, 80, {80, 80}},   {1, 1, {1, 1}},     {30, 80, {30, 80}},   {160, 40, {80, 20}},
        {100, 300, {27, 80}},  // 26.67 rounds up
        {81, 80, {80, 79}},    // 79.01
        {160, 1, {80, 0}},     // 0.5 ties to 0
        {160, 3, {80, 2}},     // 1.5 ties to 2
        {160, 5, {80, 2}},     // 2.5 ties to 2
        {160, 7, {80, 4}},     // 3.5 ties to 4
        {1, 800, {0, 80}},     // 0.1
        {0, 0, {0, 0}},
    };
    // The cell is placed away from the origin, which shows that the result starts at the cell's
    // own corner.
    const QRect Cell(243, 162, 80, 80);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.W << "x" << Case.H);
        const QRect Into = FittedRect(Case.W, Case.H, Cell);
        EXPECT_EQ(Into.topLeft(), Cell.topLeft());  // anchored at the top-left corner, not centred
        EXPECT_EQ(Into.size(), Case.Expected);
    }
}

class GridTest : public MainWindowTest {
protected:
    // Thirteen images: 0 red 160x40, 1 green 30x50, 2 empty, 3 to 11 blue 20x20, and 12 blue
    // 80x80. The label is checked on image 12's thumbnail.
    void OpenColouredLibrary()
    {
        const QString Path = Temp.File("colours.wzl");
        std::vector<TMainImage> Images = {
            {160, 40, 0, 0, false, qRgb(255, 0, 0), 24},  // drawn 80 x 20
            {30, 50, 0, 0, false, qRgb(0, 255, 0), 24},   // drawn 1:1
            {},                                           // empty
        };
        for (int I = 3; I < 12; ++I) Images.push_back({20, 20, 0, 0, false, qRgb(0, 0, 255), 24});
        Images.push_back({80, 80, 0, 0, false, qRgb(0, 0, 255), 24});  // the label lies on it
        WriteLibrary(Path, Images);
        OpenThroughDialog(Path);
        ASSERT_TRUE(Library());
        // With ten columns, cell (9,1) is index 19, past image 12, so no checked cell is the
        // current one.
        Window->DrawGrid->SelectCellAt(9, 1);  // past the last image, away from the checked cells
        Window->show();
        // Waits until the window is on screen, so the grid paints at its real size before it is
        // grabbed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }

    // Only the viewport is grabbed, so CellRect coordinates map directly onto pixels of the shot.
    QImage Grid() const { return Window->DrawGrid->viewport()->grab().toImage(); }
    QPoint CellOrigin(int Index) const
    {
        const int Columns = Window->DrawGrid->ColCount();
        // Column is Index % Columns and row is Index / Columns; with ten columns, index 12 is
        // column 2, row 1.
        return Window->DrawGrid->CellRect(Index % Columns, Index / Columns).topLeft();
    }
    QColor At(const QImage& Shot, int Index, int X, int Y) const { return Shot.pixelColor(CellOrigin(Index) + QPoint(X, Y)); }
};

TEST_F(GridTest, DrawsThumbnailsFittedAtTheTopLeftOfTheirCells)
{
    OpenColouredLibrary();
    const QImage Shot = Grid();
    // Image 0 is 160x40 drawn at 80x20, so rows 0 to 19 are red and row 21 is the white
    // background.
    EXPECT_EQ(At(Shot, 0, 0, 0), QColor(255, 0, 0));
    EXPECT_EQ(At(Shot, 0, 79, 19), QColor(255, 0, 0));
    EXPECT_EQ(At(Shot, 0, 40, 21), QColor(Qt::white));  // scaled to 80 x 20
    EXPECT_EQ(At(Shot, 1, 29, 0), QColor(0, 255, 0));
    // Image 1 is drawn 1:1 at 30 pixels wide, so column 30 is already past it.
    EXPECT_EQ(At(Shot, 1, 30, 0), QColor(Qt::white));  // 1:1, not stretched
    EXPECT_EQ(At(Shot, 1, 10, 20), QColor(0, 255, 0));
    EXPECT_EQ(At(Shot, 2, 40, 10), QColor(Qt::white));  // empty image: no thumbnail
    // Grid lines between the cells.
    EXPECT_EQ(At(Shot, 0, 80, 10), Window->DrawGrid->GridLineColor());
    EXPECT_EQ(At(Shot, 0, 10, 80), Window->DrawGrid->GridLineColor());
}

// The bounding box of the pixels of Shot inside Area that are near black (Dark) or near white.
// Text is antialiased, so its pixels are only close to the pen's colour.
QRect PixelsOf(const QImage& Shot, const QRect& Area, bool Dark)
{
    // An empty QRect grows by the union with each matching 1x1 rectangle; a box that stays empty
    // means no pixel matched.
    QRect Box;
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X) {
            const QColor C = Shot.pixelColor(X, Y);
            // All three channels must pass, so the pure blue thumbnail (0,0,255) matches neither
            // test.
            const bool Match = Dark ? C.red() < 90 && C.green() < 90 && C.blue() < 90
                                    : C.red() > 200 && C.green() > 200 && C.blue() > 200;
            if (Match) Box |= QRect(X, Y, 1, 1);
        }
    return Box;
}

TEST_F(GridTest, LabelsCellsWithFiveDigitNumbersInBlackOnAWhiteHalo)
{
    OpenColouredLibrary();
    const QImage Shot = Grid();
    const QFontMetrics Metrics(Window->DrawGrid->font());
    // The height of one line of the grid's font marks the band at the bottom of the cell where the
    // label must lie.
    const int H = Metrics.height();
    // Cell 0 has white background below its 80x20 thumbnail, while cell 12 is fully covered by
    // blue.
    for (int Index : {0, 12}) {
        SCOPED_TRACE(Index);
        const QRect Cell(CellOrigin(Index), QSize(80, 80));
        const QRect Black = PixelsOf(Shot, Cell, true);
        ASSERT_FALSE(Black.isEmpty());
        // The text sits in the bottom-left corner, one line high, as wide as "%.5d" of the number.
        const int Width = Metrics.horizontalAdvance(QString::asprintf("%.5d", Index));
        EXPECT_GE(Black.top(), Cell.bottom() + 1 - H);
        // The bounds are loose because of glyph side bearings: the text must start within the
        // first digit's width and end in the last fifth of the whole width.
        EXPECT_LE(Black.left(), Cell.left() + Width / 5);
        EXPECT_LE(Black.right(), Cell.left() + Width);
        EXPECT_GE(Black.right(), Cell.left() + Width * 4 / 5);
    }
    // On the blue thumbnail of image 12 the white halo surrounds the black text.
    const QRect Cell12(CellOrigin(12), QSize(80, 80));
    const QRect Black = PixelsOf(Shot, Cell12, true);
    const QRect White = PixelsOf(Shot, Cell12, false);
    ASSERT_FALSE(White.isEmpty());
    // The white halo reaches above and to the right of the black text.
    EXPECT_LT(White.top(), Black.top());
    EXPECT_GT(White.right(), Black.right());
    // The top of the cell stays blue, so the label covers only the bottom of the thumbnail.
    EXPECT_EQ(At(Shot, 12, 40, 10), QColor(0, 0, 255));
}

TEST(GridLabel, SixDigitNumbersAreNotCut)
{
    EXPECT_EQ(QString::asprintf("%.5d", 7), QStringLiteral("00007"));
    // %.5d sets a minimum number of digits, so 123456 still prints all six.
    EXPECT_EQ(QString::asprintf("%.5d", 123456), QStringLiteral("123456"));
}

TEST_F(GridTest, PaintsTheSelectedRangeAndNothingWhileBusy)
{
    OpenColouredLibrary();
    TDrawGrid& Grid_ = *Window->DrawGrid;
    Grid_.SelectCellAt(2, 0);
    Grid_.SelectCellAt(4, 1, true);
    // Cell (2,0) is index 2 and cell (4,1) is 10 + 4 = 14. The range covers every index in
    // between, wrapping past the end of the first row.
    EXPECT_EQ(Grid_.SelectedRange(), std::make_pair(2, 14));  // every number between, in reading order
    QImage Shot = Grid();
    // Image 2 is empty, so its cell shows the selection colour alone.
    EXPECT_EQ(At(Shot, 2, 40, 10), Grid_.SelectionColor());   // empty image: background only
    EXPECT_EQ(At(Shot, 9, 40, 10), Grid_.SelectionColor());   // the end of the first row
    EXPECT_EQ(At(Shot, 13, 40, 30), Grid_.SelectionColor());
    EXPECT_EQ(At(Shot, 1, 50, 10), QColor(Qt::white));        // outside the range
    EXPECT_EQ(At(Shot, 15, 50, 10), QColor(Qt::white));

    Window->Busy = true;
    // repaint paints at once, so the grab below shows the Busy state: no thumbnail and no label
    // text.
    Window->DrawGrid->viewport()->repaint();
    Shot = Grid();
    EXPECT_EQ(At(Shot, 0, 10, 10), QColor(Qt::white));
    EXPECT_TRUE(PixelsOf(Shot, QRect(CellOrigin(0), QSize(80, 80)), true).isEmpty());
    Window->Busy = false;
}

TEST_F(GridTest, MouseAndKeysMoveTheCurrentCellAndExtendTheRange)
{
    OpenColouredLibrary();
    TDrawGrid& G = *Window->DrawGrid;
    // Clicking column 3 of row 0 makes image 3 both the current cell and the window's selected
    // image.
    QTest::mouseClick(G.viewport(), Qt::LeftButton, {}, G.CellRect(3, 0).center());
    EXPECT_EQ(QPoint(G.Col(), G.Row()), QPoint(3, 0));
    EXPECT_EQ(Window->SelectedIndex, 3);
    // Shift-click extends the range from 3 to cell (5,1), which is index 15.
    QTest::mouseClick(G.viewport(), Qt::LeftButton, Qt::ShiftModifier, G.CellRect(5, 1).center());
    EXPECT_EQ(G.SelectedRange(), std::make_pair(3, 15));
    // Shift+Left moves only the range's end, back one cell to 14.
    QTest::keyClick(G.viewport(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(G.SelectedRange(), std::make_pair(3, 14));
    // Left without Shift moves the current cell from (4,1) to (3,1) and collapses the range to the
    // single index 13.
    QTest::keyClick(G.viewport(), Qt::Key_Left);
    EXPECT_EQ(QPoint(G.Col(), G.Row()), QPoint(3, 1));
    EXPECT_EQ(G.SelectedRange(), std::make_pair(13, 13));
    QTest::keyClick(G.viewport(), Qt::Key_Down);  // the last row stays the last
    EXPECT_EQ(G.Row(), 1);
}

TEST_F(MainWindowTest, SelectingShowsTheBitmapWithItsDescription)
{
    // Image 0 is 24-bit, image 1 is empty, and image 2 is 16-bit; the seventh field is the depth
    // that the status line reports.
    WriteLibrary(Temp.File("sel.wzl"), {{30, 20, -5, 7, false, qRgb(250, 10, 10), 24}, {}, {12, 9, 3, 4, false, qRgb(0, 0, 255), 16}});
    OpenThroughDialog(Temp.File("sel.wzl"));
    SelectImage(0);
    EXPECT_EQ(Window->StatusText(2), QStringLiteral("宽:30 高:20 偏移坐标:-5,7 位深度:24位 [BMP]"));
    // The preview widget takes the image's exact size, and so does its picture.
    EXPECT_EQ(Window->Image->size(), QSize(30, 20));
    EXPECT_EQ(Window->Image->Picture().size(), QSize(30, 20));
    EXPECT_EQ(Window->Image->Picture().pixelColor(3, 3), QColor(250, 10, 10));
    SelectImage(2);
    EXPECT_EQ(Window->StatusText(2), QStringLiteral("宽:12 高:9 偏移坐标:3,4 位深度:16位 [BMP]"));

    // An empty image and a cell past the last image clear the preview; the number is kept.
    for (int Index : {1, 9}) {
        SelectImage(Index);
        EXPECT_EQ(Window->StatusText(2), QString());
        EXPECT_TRUE(Window->Image->Picture().isNull());
        EXPECT_EQ(Window->SelectedIndex, Index);
    }
    EXPECT_TRUE(Log.Messages.isEmpty());
}

TEST_F(MainWindowTest, PreviewIsCentredInItsPaneAndScrollsWhenLarger)
{
    WriteLibrary(Temp.File("c.wzl"), {{30, 20, 0, 0, false, qRgb(9, 9, 9), 24}, {900, 700, 0, 0, false, qRgb(9, 9, 9), 24}});
    OpenThroughDialog(Temp.File("c.wzl"));
    Window->Workbench->Strip->AnchorViewCheck->setChecked(false);  // the classic view
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    SelectImage(0);
    QApplication::processEvents();
    const QSize Pane = Window->ScrollBox->viewport()->size();
    // Centring uses integer halves of the spare room; for example, a pane 300 wide puts the
    // 30-wide image at x = (300 - 30) / 2 = 135.
    EXPECT_EQ(Window->Image->pos(), QPoint((Pane.width() - 30) / 2, (Pane.height() - 20) / 2));
    // The dock and the window are both enlarged so the pane size really changes, and the image
    // must be centred again.
    Window->DockPreview->resize(Window->DockPreview->width() + 40, Window->DockPreview->height());
    Window->resize(Window->width() + 60, Window->height() + 30);
    QApplication::processEvents();
    const QSize Wider = Window->ScrollBox->viewport()->size();
    EXPECT_EQ(Window->Image->pos(), QPoint((Wider.width() - 30) / 2, (Wider.height() - 20) / 2));

    SelectImage(1);
    QApplication::processEvents();
    // A 900x700 image is larger than the pane, so it sits at the origin and both scroll bars
    // appear.
    EXPECT_EQ(Window->Image->pos(), QPoint(0, 0));
    EXPECT_TRUE(Window->ScrollBox->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(Window->ScrollBox->verticalScrollBar()->isVisible());
    // The position panel stays docked at the bottom of the box, under the picture area.
    EXPECT_EQ(Window->plImgPos->height(), 23);
    EXPECT_EQ(Window->plImgPos->geometry().top(), Window->ScrollBox->viewport()->geometry().bottom() + 1);

    // Moving the mouse over the picture writes the position into the panel; selecting another
    // image clears it.
    QTest::mouseMove(Window->Image, QPoint(12, 34));
    EXPECT_EQ(Window->plImgPos->text(), QStringLiteral("  图片坐标位置:12,34"));
    SelectImage(0);
    EXPECT_EQ(Window->plImgPos->text(), QString());
}

TEST_F(MainWindowTest, PngPreviewLiesOnTheLightOrDarkCheckerboard)
{
    // Image 0 is fully transparent, so its preview is the checkerboard alone; image 1 is opaque
    // red.
    std::vector<TMainImage> Images = {{20, 20, 2, 3, true, qRgba(0, 0, 0, 0)}, {20, 20, 0, 0, true, qRgba(255, 0, 0, 255)}};
    WriteLibrary(Temp.File("png.data"), Images);
    OpenThroughDialog(Temp.File("png.data"));
    SelectImage(0);
    EXPECT_EQ(Window->StatusText(2), QStringLiteral("宽:20 高:20 偏移坐标:2,3 [PNG]"));
    QImage Shown = Window->Image->Picture();
    ASSERT_EQ(Shown.size(), QSize(20, 20));
    // The squares are 8 pixels wide, and the parity of X/8 + Y/8 picks the colour: (19,8) gives 2
    // + 1, which is odd, so the pixel is white.
    EXPECT_EQ(Shown.pixelColor(0, 0), QColor(204, 204, 204));
    EXPECT_EQ(Shown.pixelColor(8, 0), QColor(255, 255, 255));
    EXPECT_EQ(Shown.pixelColor(8, 8), QColor(204, 204, 204));
    EXPECT_EQ(Shown.pixelColor(19, 8), QColor(255, 255, 255));

    // Checking 深色背景 rebuilds the preview without a new selection.
    Window->cxDarkBG->setChecked(true);
    Shown = Window->Image->Picture();
    EXPECT_EQ(Shown.pixelColor(0, 0), QColor(16, 16, 16));
    EXPECT_EQ(Shown.pixelColor(8, 0), QColor(33, 48, 66));
    // Changing the background leaves the description unchanged.
    EXPECT_EQ(Window->StatusText(2), QStringLiteral("宽:20 高:20 偏移坐标:2,3 [PNG]"));

    SelectImage(1);  // opaque pixels cover the board
    EXPECT_EQ(Window->Image->Picture().pixelColor(0, 0), QColor(255, 0, 0));
}

TEST_F(MainWindowTest, TransparentModeTogglesFromThePopupAndKeepsTheSelection)
{
    WriteLibrary(Temp.File("t.wzl"), NumberedImages(3));
    OpenThroughDialog(Temp.File("t.wzl"));
    SelectImage(2);
    EXPECT_FALSE(Window->Image->Transparent());
    // Each trigger flips both the check mark on the popup item and the preview's transparent mode,
    // while image 2 stays selected.
    Window->PopupMenu_Transparent->trigger();
    EXPECT_TRUE(Window->PopupMenu_Transparent->isChecked());
    EXPECT_TRUE(Window->Image->Transparent());
    EXPECT_EQ(Window->StatusText(2), QStringLiteral("宽:12 高:6 偏移坐标:2,-2 位深度:16位 [BMP]"));
    Window->PopupMenu_Transparent->trigger();
    EXPECT_FALSE(Window->Image->Transparent());
}

TEST(Backgrounds, AreCheckerboardsOfEightPixelSquares)
{
    const QImage Light = ui::BuildLightBackground();
    const QImage Dark = ui::BuildDarkBackground();
    for (const QImage* Board : {&Light, &Dark}) {
        EXPECT_EQ(Board->size(), QSize(1920, 1080));
        EXPECT_EQ(Board->depth(), 24);
    }
    struct TCase {
        int X, Y;
        bool A;
    };
    // For (1904,1079): 238 + 134 is even, so the pixel has the first colour. For (1919,1079): 239
    // + 134 is odd, so it has the second.
    const TCase Cases[] = {{0, 0, true}, {7, 7, true}, {8, 0, false}, {0, 8, false}, {8, 8, true},
                           {15, 15, true}, {16, 0, true}, {1904, 1079, true}, {1919, 1079, false}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.X << "," << Case.Y);
        EXPECT_EQ(Light.pixelColor(Case.X, Case.Y), Case.A ? QColor(204, 204, 204) : QColor(255, 255, 255));
        EXPECT_EQ(Dark.pixelColor(Case.X, Case.Y), Case.A ? QColor(16, 16, 16) : QColor(33, 48, 66));
    }
}

}  // namespace
}  // namespace velka::test
