// Finding one's way in big libraries: jumping to a number, the selected number and 空图片 in the
// status bar, the mark of empty cells, thumbnail sizes and columns that follow the width.
#include "workbench_fixture.h"

#include "ui/main/drawgrid.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QScrollBar>

namespace velka::test {
namespace {

using ui::TDrawGrid;

TEST_F(WorkbenchTest, CtrlGAndANumberSelectTheImage)
{
    std::vector<TMainImage> Images(12010);
    Images[12000] = {16, 16, -5, -9, false, qRgb(220, 120, 20), 24};
    Images[16] = {4, 4, 0, 0, false, qRgb(20, 20, 220), 24};
    OpenShown(QStringLiteral("big.wzl"), Images);
    TDrawGrid& Grid = *Window->DrawGrid;
    Grid.setFocus();

    QTest::keyClick(&Grid, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), Window->JumpEdit);
    QTest::keyClicks(Window->JumpEdit, QStringLiteral("12000"));
    QTest::keyClick(Window->JumpEdit, Qt::Key_Return);
    const int Columns = Grid.ColCount();
    EXPECT_EQ(Window->SelectedIndex, 12000);
    EXPECT_EQ(QPoint(Grid.Col(), Grid.Row()), QPoint(12000 % Columns, 12000 / Columns));
    EXPECT_LE(Grid.TopRow(), Grid.Row());
    EXPECT_TRUE(Grid.viewport()->rect().contains(Grid.CellRect(Grid.Col(), Grid.Row())));
    EXPECT_EQ(QApplication::focusWidget(), &Grid);
    EXPECT_EQ(Window->StatusText(2), QStringLiteral("宽:16 高:16 偏移坐标:-5,-9 位深度:24位 [BMP]"));
    EXPECT_EQ(Window->StatusText(3), QStringLiteral("图片编号:12000"));
    EXPECT_EQ(Canvas().Frame().Index, 12000);

    struct TCase {
        const char* Typed;
        int Selected;
        const char* Status;
    };
    const TCase Cases[] = {
        {"12001", 12001, "图片编号:12001 空图片"},
        {"$10", 16, "图片编号:00016"},  // integer text, as every typed number
        {" 7", 7, "图片编号:00007 空图片"},
        {"99999", 7, "没有编号为 99999 的图片 (共 12010 张)"},
        {"-1", 7, "没有编号为 -1 的图片 (共 12010 张)"},
        {"abc", 7, "没有编号为 abc 的图片 (共 12010 张)"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Typed);
        QTest::keyClick(&Grid, Qt::Key_G, Qt::ControlModifier);
        QTest::keyClicks(Window->JumpEdit, QString::fromUtf8(Case.Typed));
        QTest::keyClick(Window->JumpEdit, Qt::Key_Return);
        EXPECT_EQ(Window->SelectedIndex, Case.Selected);
        EXPECT_EQ(Window->StatusText(3), QString::fromUtf8(Case.Status));
    }
    EXPECT_TRUE(Log.Messages.isEmpty());
}

TEST_F(WorkbenchTest, EmptyCellsCarryAMarkAndCellsPastTheEndDoNot)
{
    OpenShown(QStringLiteral("e.wzl"), {{20, 20, 0, 0, false, qRgb(0, 0, 255), 24}, {}, {20, 20, 0, 0, false, qRgb(0, 0, 255), 24}});
    Window->DrawGrid->SelectCellAt(5, 1);  // away from the cells looked at
    const QImage Shot = Window->DrawGrid->viewport()->grab().toImage();
    const auto MarkPixels = [&](int Index) {
        const QRect Cell = Window->DrawGrid->CellRect(Index, 0);
        int Count = 0;
        for (int Y = Cell.top(); Y <= Cell.bottom(); ++Y)
            for (int X = Cell.left(); X <= Cell.right(); ++X) Count += Shot.pixelColor(X, Y) == ui::EmptyMarkColor();
        return Count;
    };
    EXPECT_GT(MarkPixels(1), 150);  // a frame and a cross: far more than a few stray pixels
    EXPECT_EQ(MarkPixels(0), 0);    // a picture cell
    EXPECT_EQ(MarkPixels(3), 0);    // past the last image: nothing at all
}

TEST_F(WorkbenchTest, ThumbnailSizesSetTheCellsAndTheColumnsFollowTheWidth)
{
    std::vector<TMainImage> Images;
    for (int I = 0; I < 30; ++I) Images.push_back({100, 100, 0, 0, false, qRgb(8 * I, 100, 200), 24});
    OpenShown(QStringLiteral("t.wzl"), Images);
    TDrawGrid& Grid = *Window->DrawGrid;
    SelectImage(17);
    for (const int Size : {48, 128, 80}) {
        SCOPED_TRACE(Size);
        Window->ThumbnailCombo->setCurrentIndex(Window->ThumbnailCombo->findData(Size));
        QApplication::processEvents();
        EXPECT_EQ(Grid.CellSize(), Size);
        const int Columns = Grid.ColCount();
        EXPECT_EQ(Columns, Grid.viewport()->width() / (Size + 1));
        EXPECT_EQ(Grid.horizontalScrollBar()->maximum(), 0);  // all columns in view
        EXPECT_EQ(Grid.RowCount(), 30 / Columns + 1);
        // The selected image keeps its number, in its new cell.
        EXPECT_EQ(Window->SelectedIndex, 17);
        EXPECT_EQ(Window->CurrentImage(), 17);
        EXPECT_EQ(QPoint(Window->SelectedCol, Window->SelectedRow), QPoint(17 % Columns, 17 / Columns));
        // A cell shows the image of row x columns + column, scaled into its size.
        const QImage Shot = Grid.viewport()->grab().toImage();
        const QRect Cell = Grid.CellRect(2, 1);
        EXPECT_EQ(Shot.pixelColor(Cell.topLeft() + QPoint(Size / 2, 2)), QColor(8 * (Columns + 2), 100, 200));
        QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, Cell.center());
        EXPECT_EQ(Window->SelectedIndex, Columns + 2);
        SelectImage(17);
    }
    Window->SettingsWriter->Flush();
    EXPECT_EQ(ui::LoadViewSettings().ThumbnailSize, 80);

    // A wider window holds more columns.
    Window->ThumbnailCombo->setCurrentIndex(Window->ThumbnailCombo->findData(48));
    const int Narrow = Grid.ColCount();
    Window->resize(Window->width() + 300, Window->height());
    Window->resizeDocks({Window->DockImageList}, {Window->DockImageList->width() + 300}, Qt::Horizontal);
    QApplication::processEvents();
    EXPECT_GT(Grid.ColCount(), Narrow);
    EXPECT_EQ(Window->CurrentImage(), 17);

    // The next window starts with the size chosen last.
    Window.reset();
    Window = std::make_unique<ui::TuPixlooker>();
    EXPECT_EQ(Window->ThumbnailCombo->currentData().toInt(), 48);
    EXPECT_EQ(Window->DrawGrid->CellSize(), 48);
}

}  // namespace
}  // namespace velka::test
