// The workbench's view in the main window: zoom keys, the background choice in step with
// 深色背景, the classic preview one switch away, and the choices remembered by the next window.
#include "workbench_fixture.h"

#include "ui/main/backgrounds.h"
#include "ui/main/previewpane.h"

#include <QDockWidget>
#include <QStackedWidget>

namespace velka::test {
namespace {

using ui::TBackgroundKind;

// Tests drive a shown main window through its workbench: Ctrl zoom keys from both the canvas and
// the grid, the background combo and the 深色背景 checkbox updating each other, the anchor-view
// checkbox swapping the canvas for the classic scroll pane, and a fresh window restoring the
// strip's choices. Tests that read with LoadViewSettings flush the settings writer first so the
// values are stored. Sprite is the fill colour of the test images, which lets pixel checks find
// them.
const QRgb Sprite = qRgb(30, 200, 30);

TEST_F(WorkbenchTest, CtrlKeysZoomAboutTheAnchorFromAnywhereInTheWindow)
{
    OpenShown(QStringLiteral("z.wzl"), {{6, 6, -3, -5, false, Sprite, 24}});
    SelectImage(0);
    const QPoint Anchor = Canvas().AnchorPosition();
    struct TCase {
        Qt::Key Key;
        int Zoom;
    };
    // Steps up through 2, 3, 4, 6, 8 with both zoom-in keys, then Minus back to 6, Ctrl+0 resets
    // to 1, and Minus at 1 stays at 1.
    const TCase Cases[] = {{Qt::Key_Equal, 2}, {Qt::Key_Plus, 3}, {Qt::Key_Equal, 4}, {Qt::Key_Equal, 6},
                           {Qt::Key_Equal, 8}, {Qt::Key_Minus, 6}, {Qt::Key_0, 1},     {Qt::Key_Minus, 1}};
    // The sequence runs twice with the same focus order, and the first run ends at zoom 1, so the
    // grid run starts from the same state as the canvas run.
    for (QWidget* Focus : {static_cast<QWidget*>(&Canvas()), static_cast<QWidget*>(Window->DrawGrid)}) {
        Focus->setFocus();
        for (const TCase& Case : Cases) {
            SCOPED_TRACE(testing::Message() << Focus->objectName().toStdString() << " zoom " << Case.Zoom);
            QTest::keyClick(Focus, Case.Key, Qt::ControlModifier);
            EXPECT_EQ(Canvas().Zoom(), Case.Zoom);
            EXPECT_EQ(Canvas().AnchorPosition(), Anchor);
            EXPECT_EQ(Strip().ZoomCombo->currentData().toInt(), Case.Zoom);
            // The image's top-left corner sits at offset (-3,-5) scaled by the zoom; at zoom 4
            // that is 12 pixels left and 20 up from the anchor, and that pixel must be the
            // sprite's colour.
            EXPECT_EQ(CanvasShot().pixelColor(Anchor + QPoint(-3, -5) * Case.Zoom), QColor(Sprite));
        }
    }
    Strip().ZoomCombo->setCurrentIndex(Strip().ZoomCombo->findData(12));
    EXPECT_EQ(Canvas().Zoom(), 12);
    Window->SettingsWriter->Flush();
    EXPECT_EQ(ui::LoadViewSettings().Zoom, 12);
}

TEST_F(WorkbenchTest, DarkBackgroundAndTheBackgroundChoiceStayInStep)
{
    OpenShown(QStringLiteral("b.data"), {{20, 20, 2, 3, true, qRgba(0, 0, 0, 0)}});
    SelectImage(0);
    const auto Corner = [this] { return CanvasShot().pixelColor(1, 1); };
    QComboBox& Choice = *Strip().BackgroundCombo;

    Window->cxDarkBG->setChecked(true);
    // Checking the box selects index 1, the dark checkerboard, in the strip's combo.
    EXPECT_EQ(Choice.currentIndex(), 1);
    EXPECT_EQ(Corner(), ui::DarkCheckerA());
    EXPECT_EQ(Window->Image->Picture().pixelColor(0, 0), ui::DarkCheckerA());  // the classic preview too

    emit Choice.activated(2);  // 黑色
    EXPECT_FALSE(Window->cxDarkBG->isChecked());
    EXPECT_EQ(Corner(), QColor(Qt::black));
    // Black applies only to the canvas; the classic preview returns to the light checkerboard
    // because the checkbox was cleared.
    EXPECT_EQ(Window->Image->Picture().pixelColor(0, 0), ui::LightCheckerA());

    emit Choice.activated(1);  // 深色棋盘
    EXPECT_TRUE(Window->cxDarkBG->isChecked());
    Window->cxDarkBG->setChecked(false);
    EXPECT_EQ(Choice.currentIndex(), 0);
    EXPECT_EQ(Corner(), ui::LightCheckerA());

    // A chosen colour; cancelling the colour dialog keeps what was shown.
    QColor Offered;
    Bench().PickColour = [&](QWidget*, QColor& Colour) {
        Offered = Colour;
        Colour = QColor(10, 120, 200);
        return true;
    };
    emit Choice.activated(4);
    // With no custom colour chosen yet, the dialog is offered mid grey.
    EXPECT_EQ(Offered, QColor(128, 128, 128));
    EXPECT_EQ(Corner(), QColor(10, 120, 200));
    Bench().PickColour = [](QWidget*, QColor&) { return false; };
    emit Choice.activated(3);
    emit Choice.activated(4);
    // The cancelled pick leaves the combo on white, the last background shown, while the earlier
    // custom colour stays stored, as checked below.
    EXPECT_EQ(Choice.currentIndex(), 3);
    EXPECT_EQ(Corner(), QColor(Qt::white));
    Window->SettingsWriter->Flush();
    EXPECT_EQ(ui::LoadViewSettings().Background, TBackgroundKind::White);
    EXPECT_EQ(ui::LoadViewSettings().CustomColor, QColor(10, 120, 200));
}

TEST_F(WorkbenchTest, TheClassicPreviewIsOneSwitchAwayAndTheChoicesAreRemembered)
{
    OpenShown(QStringLiteral("c.wzl"), {{30, 20, -5, 7, false, Sprite, 24}});
    SelectImage(0);
    // The anchor view is the default page: the stack shows the canvas's parent.
    EXPECT_EQ(Bench().Pages->currentWidget(), Canvas().parentWidget());
    EXPECT_FALSE(Window->ScrollBox->isVisible());

    Strip().AnchorViewCheck->setChecked(false);
    QApplication::processEvents();
    EXPECT_TRUE(Window->ScrollBox->isVisible());
    EXPECT_FALSE(Canvas().isVisible());
    const QSize Pane = Window->ScrollBox->viewport()->size();
    // The classic preview centres the 30x20 image in the viewport, so a 300x200 viewport puts it
    // at (135, 90).
    EXPECT_EQ(Window->Image->pos(), QPoint((Pane.width() - 30) / 2, (Pane.height() - 20) / 2));
    EXPECT_EQ(Window->Image->Picture().pixelColor(0, 0), QColor(Sprite));
    // Zoom belongs to the anchor view.
    EXPECT_FALSE(Strip().ZoomCombo->isEnabled());
    Window->DrawGrid->setFocus();
    // With the anchor view off, Ctrl+= must leave the canvas zoom at 1.
    QTest::keyClick(Window->DrawGrid, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(Canvas().Zoom(), 1);

    Strip().GridCheck->setChecked(true);
    Strip().OnionCheck->setChecked(true);
    Strip().FpsSpin->setValue(24);
    Strip().StrideSpin->setValue(8);
    Strip().LoopCombo->setCurrentIndex(1);
    Window.reset();
    // The new window must restore every choice set above, including the switched-off anchor view
    // and the player's fps.
    Window = std::make_unique<ui::TuPixlooker>();
    EXPECT_FALSE(Strip().AnchorViewCheck->isChecked());
    EXPECT_EQ(Bench().Pages->currentWidget(), Window->ScrollBox);
    EXPECT_TRUE(Strip().GridCheck->isChecked());
    EXPECT_TRUE(Strip().OnionCheck->isChecked());
    EXPECT_EQ(Strip().FpsSpin->value(), 24);
    EXPECT_EQ(Player().Fps(), 24);
    EXPECT_EQ(Strip().StrideSpin->value(), 8);
    EXPECT_EQ(Strip().LoopCombo->currentIndex(), 1);
}

TEST_F(WorkbenchTest, TheStripLeavesTheWindowsLayoutAsItWas)
{
    ShowWindow();
    // The preview panel keeps its 358 pixels, the grid its ten columns of 80.
    EXPECT_LE(Window->DockPreview->width(), 358);
    EXPECT_EQ(Window->DrawGrid->ColCount(), 10);
    EXPECT_EQ(Window->DrawGrid->CellSize(), 80);
}

TEST_F(WorkbenchTest, ThePointerIsShownRelativeToTheAnchorAndInsideThePicture)
{
    OpenShown(QStringLiteral("p.wzl"), {{10, 10, -4, -6, false, Sprite, 24}});
    SelectImage(0);
    Bench().SetZoom(4);
    QTest::mouseMove(&Canvas(), Canvas().WidgetPointOf({-2, -5}) + QPoint(3, 1));
    // The 10x10 image has offset (-4,-6), so anchor point (-2,-5) is picture pixel (2,1); the
    // extra (3,1) stays inside that anchor pixel at zoom 4.
    EXPECT_EQ(Bench().PositionPanel->text(), QStringLiteral("  锚点坐标:-2,-5  图片坐标位置:2,1"));
    QTest::mouseMove(&Canvas(), Canvas().WidgetPointOf({7, 9}));
    // Anchor point (7,9) is picture pixel (11,15), outside the 10x10 image, so only the anchor
    // coordinates are shown.
    EXPECT_EQ(Bench().PositionPanel->text(), QStringLiteral("  锚点坐标:7,9"));
}

}  // namespace
}  // namespace velka::test
