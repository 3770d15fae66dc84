// Nudging offsets on the workbench: keys and drags write through the library, show in the
// status bar at once and move the drawn sprite; what takes no edits refuses and says why.
#include "workbench_fixture.h"

#include "library/packageimages.h"

#include <limits>

namespace velka::test {
namespace {

const QRgb Red = qRgb(200, 30, 30);
const QRgb Green = qRgb(30, 200, 30);

// The same keys must write both a WZL bitmap and a DATA PNG.
TEST_F(WorkbenchTest, AltArrowsWriteTheOffsetAndShowItAtOnce)
{
    // A bitmap of a WZL library and a PNG picture of a DATA library.
    for (const bool Png : {false, true}) {
        SCOPED_TRACE(Png ? "png" : "bitmap");
        const QString Path = OpenShown(Png ? QStringLiteral("n.data") : QStringLiteral("n.wzl"),
                                       {{12, 9, 5, -3, Png, Red, 24}, {10, 10, -8, -20, Png, Green, 24}});
        SelectImage(1);
        Canvas().setFocus();
        struct TCase {
            Qt::Key Key;
            Qt::KeyboardModifiers Modifiers;
            QPoint Offset;
        };
        // The offsets accumulate from image 1's (-8, -20): +1 x, -1 y, then -10 x and +10 y with
        // Shift.
        const TCase Cases[] = {
            {Qt::Key_Right, Qt::AltModifier, {-7, -20}},
            {Qt::Key_Up, Qt::AltModifier, {-7, -21}},
            {Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier, {-17, -21}},
            {Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier, {-17, -11}},
        };
        for (const TCase& Case : Cases) {
            QTest::keyClick(&Canvas(), Case.Key, Case.Modifiers);
            const QString Offset = QStringLiteral("%1,%2").arg(Case.Offset.x()).arg(Case.Offset.y());
            EXPECT_EQ(StoredOffset(Path, 1), Case.Offset);
            // Only the prefix is compared: bitmap and PNG end the field differently after the
            // offset.
            EXPECT_TRUE(Window->StatusText(2).startsWith(QStringLiteral("宽:10 高:10 偏移坐标:") + Offset + ' '))
                << Window->StatusText(2).toStdString();
            EXPECT_EQ(Window->StatusText(3), QStringLiteral("图片编号:00001 偏移坐标已改为:") + Offset);
            // The sprite's top-left pixel is drawn at its new offset.
            EXPECT_EQ(CanvasPixel(Case.Offset), QColor(Green));  // the drawn sprite moved with it
        }
        // Only the selected image is written; image 0 keeps its offset.
        EXPECT_EQ(StoredOffset(Path, 0), QPoint(5, -3));
    }
    EXPECT_TRUE(Log.Messages.isEmpty()) << Log.Messages.join('|').toStdString();
}

TEST_F(WorkbenchTest, ADragWritesOnceAtItsEndInWholePixels)
{
    const QString Path = OpenShown(QStringLiteral("d.data"), {{16, 16, -6, -10, true, Green}});
    SelectImage(0);
    Bench().SetZoom(4);
    const QPoint Start = Canvas().WidgetPointOf({-4, -8}) + QPoint(2, 2);
    QTest::mousePress(&Canvas(), Qt::LeftButton, {}, Start);
    QTest::mouseMove(&Canvas(), Start + QPoint(5, 0));
    // At zoom 4, 9 and -7 widget pixels round to 2 and -2 picture pixels, giving (-6 + 2, -10 - 2)
    // on release.
    QTest::mouseMove(&Canvas(), Start + QPoint(9, -7));  // 2.25 and -1.75 pixels: 2 and -2
    EXPECT_EQ(StoredOffset(Path, 0), QPoint(-6, -10));   // nothing written while dragging
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, Start + QPoint(9, -7));
    EXPECT_EQ(StoredOffset(Path, 0), QPoint(-4, -12));
    // This image was written with no bit depth, and its status has no 位深度 field.
    EXPECT_EQ(Window->StatusText(2), QStringLiteral("宽:16 高:16 偏移坐标:-4,-12 [PNG]"));
    // The top-left pixel now lands where anchor + offset say, at this zoom.
    const QImage Shot = CanvasShot();
    const QPoint Corner = Canvas().AnchorPosition() + QPoint(-4, -12) * 4;
    EXPECT_EQ(Shot.pixelColor(Corner), QColor(Green));
    // The pixel above and left of the corner is outside the sprite.
    EXPECT_NE(Shot.pixelColor(Corner - QPoint(1, 1)), QColor(Green));
    EXPECT_TRUE(Log.Messages.isEmpty());
}

TEST_F(WorkbenchTest, AReadOnlyFormatRefusesKeysInTheStatusBarAndDragsWithAMessage)
{
    WriteWilLibrary(Temp.File("old.wil"), 3);
    OpenThroughDialog(Temp.File("old.wil"));
    ShowWindow();
    SelectImage(1);
    Canvas().setFocus();
    QTest::keyClick(&Canvas(), Qt::Key_Left, Qt::AltModifier);
    // The key nudge is refused: the offset (1, -2) stays and only the status bar says why.
    EXPECT_EQ(StoredOffset(Temp.File("old.wil"), 1), QPoint(1, -2));
    EXPECT_EQ(Window->StatusText(3), QStringLiteral("图片编号:00001 此格式的文件只能读取，不能修改坐标"));
    EXPECT_TRUE(Log.Messages.isEmpty());

    Bench().SetZoom(8);
    const QPoint Start = Canvas().WidgetPointOf({2, -1}) + QPoint(3, 3);
    QTest::mousePress(&Canvas(), Qt::LeftButton, {}, Start);
    // 24 widget pixels at zoom 8 is a three-pixel drag.
    QTest::mouseMove(&Canvas(), Start + QPoint(24, 0));
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, Start + QPoint(24, 0));
    EXPECT_EQ(StoredOffset(Temp.File("old.wil"), 1), QPoint(1, -2));
    // A refused drag, unlike a refused key, also logs its message.
    EXPECT_EQ(Log.Messages, QStringList{QStringLiteral("图片编号:00001 此格式的文件只能读取，不能修改坐标")});
    // The sprite is drawn where its unchanged offset says.
    const QColor Sprite = Library()->GetGraphic(1)->ToImage().pixelColor(0, 0);
    // Four widget pixels into the block at zoom 8 lies inside the sprite's pixel (0, 0) at its
    // unchanged offset.
    EXPECT_EQ(CanvasShot().pixelColor(Canvas().WidgetPointOf({1, -2}) + QPoint(4, 4)), Sprite);
}

TEST_F(WorkbenchTest, OffsetsAreRefusedWhileBusyForEmptyImagesAndPastSixteenBits)
{
    // Image 2's x of -32760 minus 10 (Alt+Shift+Left) would be -32770, below the 16-bit range.
    const QString Path = OpenShown(QStringLiteral("r.wzl"), {{8, 8, 3, 4, false, Red, 24}, {}, {8, 8, -32760, 7, false, Red, 24}});
    struct TCase {
        const char* Name;
        int Select;
        std::function<void()> Before;
        Qt::KeyboardModifiers Modifiers;
        const char* Status;
    };
    const TCase Cases[] = {
        {"busy", 0, [this] { Window->Busy = true; }, Qt::AltModifier,
         "图片编号:00000 正在执行其他命令，暂时不能修改坐标"},
        {"empty", 1, [] {}, Qt::AltModifier, "图片编号:00001 是空图片，没有坐标"},
        {"16 bits", 2, [] {}, Qt::AltModifier | Qt::ShiftModifier, "图片编号:00002 偏移坐标超出范围 (-32768 到 32767)"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        SelectImage(Case.Select);
        Canvas().setFocus();
        // Before runs after focus is set and before the key, so only the busy case sees Busy set.
        Case.Before();
        QTest::keyClick(&Canvas(), Qt::Key_Left, Case.Modifiers);
        // Busy is cleared at once so later cases and checks are not refused for being busy.
        Window->Busy = false;
        EXPECT_EQ(Window->StatusText(3), QString::fromUtf8(Case.Status));
    }
    EXPECT_EQ(StoredOffset(Path, 0), QPoint(3, 4));
    EXPECT_EQ(StoredOffset(Path, 2), QPoint(-32760, 7));
    EXPECT_TRUE(Log.Messages.isEmpty());
    // The one entry point says the same to any caller.
    EXPECT_FALSE(Window->ApplyImageOffset(0, 40000, 0));
    EXPECT_TRUE(Window->ApplyImageOffset(0, -32768, 32767));
    EXPECT_EQ(StoredOffset(Path, 0), QPoint(-32768, 32767));
}

TEST_F(WorkbenchTest, ALibraryOpenedWithoutItsPasswordRefusesOffsets)
{
    const QString Path = Temp.File("locked.data");
    WriteLibrary(Path, NumberedImages(3), QStringLiteral("pw"));
    // A wrong password still opens the library, but only for viewing.
    PasswordAnswer = QStringLiteral("wrong");
    OpenThroughDialog(Path);
    ASSERT_TRUE(Library());
    EXPECT_FALSE(Window->ApplyImageOffset(1, 0, 0));
    EXPECT_EQ(Window->StatusText(3), QStringLiteral("图片编号:00001 文件没有用正确的密码打开，只能查看，不能修改坐标"));
    // Read with the real password, the stored offset is unchanged.
    EXPECT_EQ(StoredOffset(Path, 1, QStringLiteral("pw")), QPoint(1, -1));
}

TEST_F(WorkbenchTest, TheCanvasShowsTheLibraryAsItIsNowSoANudgeMovesWhatIsDrawn)
{
    OpenShown(QStringLiteral("a.wzl"), {{8, 8, 1, 1, false, Red, 24}, {8, 8, 2, 2, false, Red, 24}});
    SelectImage(1);
    // Another library: the old picture goes with its library.
    WriteLibrary(Temp.File("b.wzl"), {{8, 8, 0, 0, false, Green, 24}, {6, 6, -3, -4, false, Green, 24}});
    OpenThroughDialog(Temp.File("b.wzl"));
    // The selected number shows the new library's image at once.
    EXPECT_EQ(Canvas().Frame().Index, 1);
    SelectImage(1);
    EXPECT_EQ(Canvas().Frame().Index, 1);
    EXPECT_EQ(Canvas().Frame().Offset, QPoint(-3, -4));
    EXPECT_EQ(Canvas().Frame().Picture.pixelColor(0, 0), QColor(Green));
    // Image 0 deleted: number 1 holds nothing any more, so there is nothing to nudge.
    Window->Runners.DeleteImages = [](QWidget*, ui::TDeleteValues& Values) {
        Values = {0, 0, ui::TuFrmDelImages::Delete, Values.ImageCount};
        return true;
    };
    Window->BtnDelete->trigger();
    // One image is deleted, so number 1 is past the end and the canvas shows nothing (index -1).
    ASSERT_EQ(Library()->ImageCount, 1);
    EXPECT_EQ(Canvas().Frame().Index, -1);
    Canvas().setFocus();
    QTest::keyClick(&Canvas(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Window->StatusText(3), QStringLiteral("没有可移动的图片"));
    // The former image 1, now number 0, keeps (-3, -4).
    EXPECT_EQ(StoredOffset(Temp.File("b.wzl"), 0), QPoint(-3, -4));
}

}  // namespace
}  // namespace velka::test
