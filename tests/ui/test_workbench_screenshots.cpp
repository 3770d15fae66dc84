// Screenshots of the workbench for people to look at: a walking figure against its anchor, at
// 8x, on a chosen colour, playing with its onion skin, found by number in a big library, and
// the grid with small thumbnails.
#include "workbench_fixture.h"

#include "library/pngobject.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velka::test {
namespace {

constexpr int WalkFrames = 8;

// Frame Step of a small figure walking to the right: 40 x 64, transparent around it, its feet
// at the bottom centre (where the game's anchor for characters lies).
QImage Walker(int Step, int Hue)
{
    QImage Picture(40, 64, QImage::Format_ARGB32);
    Picture.fill(Qt::transparent);
    QPainter Painter(&Picture);
    Painter.setRenderHint(QPainter::Antialiasing);
    const double Swing = std::sin(Step * 2 * M_PI / WalkFrames);
    const QColor Skin(240, 200, 160), Cloth = QColor::fromHsv(Hue, 200, 200), Dark(60, 50, 70);
    Painter.setPen(QPen(Dark, 5, Qt::SolidLine, Qt::RoundCap));
    Painter.drawLine(QPointF(20, 40), QPointF(20 + 9 * Swing, 61));  // legs
    Painter.drawLine(QPointF(20, 40), QPointF(20 - 9 * Swing, 61));
    Painter.setPen(QPen(Skin, 4, Qt::SolidLine, Qt::RoundCap));
    Painter.drawLine(QPointF(20, 22), QPointF(20 - 8 * Swing, 36));  // arms
    Painter.drawLine(QPointF(20, 22), QPointF(20 + 8 * Swing, 36));
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Cloth);
    Painter.drawRoundedRect(QRectF(13, 18, 14, 24), 4, 4);  // body
    Painter.setBrush(Skin);
    Painter.drawEllipse(QPointF(21, 10), 7, 7);  // head
    Painter.setBrush(Dark);
    Painter.drawEllipse(QPointF(24, 9), 1.3, 1.3);  // eye
    return Picture;
}

// The offset that stands a walker's feet on the anchor, bobbing with its step.
QPoint WalkerOffset(int Step) { return {-20, -62 + (Step % 4 == 0 ? 1 : 0)}; }

// Count images: a walk cycle from First on (one per hue), empty images every so often.
void WriteWalkers(const QString& FileName, int Count, int First)
{
    std::unique_ptr<TWMImages> Library = CreateImageLibrary(FileName);
    ASSERT_TRUE(Library);
    Library->Initialize();
    Library->BeforeSave();
    for (int I = 0; I < Count; ++I) {
        const int Relative = I - First;
        if (Relative < 0 || Relative % 11 == 10) {
            ASSERT_TRUE(Library->AddImage(nullptr, 0, 0, 0));
            continue;
        }
        TPNGObject Png(Walker(Relative % WalkFrames, (Relative / WalkFrames) * 70 % 360));
        const QPoint Offset = WalkerOffset(Relative % WalkFrames);
        ASSERT_TRUE(Library->AddImage(&Png, Offset.x(), Offset.y(), 2));
    }
    Library->Save();
}

class WorkbenchScreenshotTest : public WorkbenchTest {
protected:
    void OpenWalkers(int Count, int First)
    {
        const QString Path = Temp.File("walkers.data");
        WriteWalkers(Path, Count, First);
        Window->BrowseFolder(Temp.Path());
        OpenThroughDialog(Path);
        ASSERT_TRUE(Library());
        ShowWindow();
    }
    void Settle() { QApplication::processEvents(); }
};

TEST_F(WorkbenchScreenshotTest, AnchorView)
{
    OpenWalkers(40, 0);
    SelectImage(2);
    Bench().SetZoom(3);
    Settle();
    EXPECT_EQ(Canvas().Frame().Offset, QPoint(-20, -62));
    // The crosshair runs through the figure's feet.
    const QPoint Anchor = Canvas().AnchorPosition();
    const QColor Line = CanvasShot().pixelColor(Anchor.x(), 5);
    EXPECT_GT(Line.red(), Line.green() + 100);
    SaveScreenshot(*Window, QStringLiteral("workbench_anchor"));
}

TEST_F(WorkbenchScreenshotTest, ZoomEight)
{
    OpenWalkers(40, 0);
    SelectImage(1);
    Strip().GridCheck->setChecked(true);
    Bench().SetZoom(8);
    Canvas().setFocus();
    QTest::mouseMove(&Canvas(), Canvas().WidgetPointOf({-2, -10}) + QPoint(3, 3));
    Settle();
    EXPECT_EQ(Canvas().Scale(), 8);
    EXPECT_EQ(Bench().PositionPanel->text(), QStringLiteral("  锚点坐标:-2,-10  图片坐标位置:18,52"));
    SaveScreenshot(*Window, QStringLiteral("workbench_zoom8"));
}

TEST_F(WorkbenchScreenshotTest, CustomBackground)
{
    OpenWalkers(40, 0);
    SelectImage(5);
    Bench().PickColour = [](QWidget*, QColor& Colour) {
        Colour = QColor(46, 104, 116);
        return true;
    };
    emit Strip().BackgroundCombo->activated(4);
    Bench().SetZoom(4);
    Settle();
    EXPECT_EQ(CanvasShot().pixelColor(2, 2), QColor(46, 104, 116));
    SaveScreenshot(*Window, QStringLiteral("workbench_background_custom"));
}

TEST_F(WorkbenchScreenshotTest, AnimationWithOnionSkin)
{
    OpenWalkers(40, 0);
    const int Columns = Window->DrawGrid->ColCount();
    Window->DrawGrid->SelectCellAt(0, 0);
    Window->DrawGrid->SelectCellAt(7 % Columns, 7 / Columns, true);
    Strip().OnionCheck->setChecked(true);
    Strip().FpsSpin->setValue(12);
    Bench().SetZoom(4);
    Bench().TogglePlay();
    QTRY_VERIFY_WITH_TIMEOUT(Player().FramesShown() >= 5, 5000);
    EXPECT_EQ(Player().State(), ui::TAnimationPlayer::TState::Playing);
    EXPECT_GE(Player().PreviousIndex(), 0);
    Settle();
    SaveScreenshot(*Window, QStringLiteral("workbench_animation"));
}

TEST_F(WorkbenchScreenshotTest, JumpToANumber)
{
    OpenWalkers(12040, 11992);
    QTest::keyClick(Window->DrawGrid, Qt::Key_G, Qt::ControlModifier);
    QTest::keyClicks(Window->JumpEdit, QStringLiteral("12000"));
    QTest::keyClick(Window->JumpEdit, Qt::Key_Return);
    Bench().SetZoom(3);
    Settle();
    EXPECT_EQ(Window->SelectedIndex, 12000);
    EXPECT_EQ(Window->StatusText(3), QStringLiteral("图片编号:12000"));
    SaveScreenshot(*Window, QStringLiteral("workbench_jump"));
}

TEST_F(WorkbenchScreenshotTest, SmallThumbnails)
{
    OpenWalkers(200, 0);
    Window->ThumbnailCombo->setCurrentIndex(Window->ThumbnailCombo->findData(48));
    SelectImage(22);
    Bench().SetZoom(2);
    Settle();
    EXPECT_EQ(Window->DrawGrid->CellSize(), 48);
    EXPECT_GT(Window->DrawGrid->ColCount(), 10);
    SaveScreenshot(*Window, QStringLiteral("workbench_small_thumbnails"));
}

}  // namespace
}  // namespace velka::test
