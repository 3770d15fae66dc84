// Animation: the cycle a range, stride and loop mode give, the player decoding ahead from its own
// copy of the library, and playing, stepping and the onion skin in the main window.
#include "workbench_fixture.h"

#include "support/foldersnapshot.h"
#include "support/otherprograms.h"
#include "support/toolrun.h"
#include "ui/main/deleteimagesdialog.h"
#include "ui/main/framedecoder.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

namespace velka::test {
namespace {

using ui::AnimationSequence;
using ui::TAnimationPlayer;
using ui::TLoopMode;

TEST(AnimationSequence, FollowsRangeStrideAndLoopMode)
{
    struct TCase {
        int First, Last, Stride;
        TLoopMode Mode;
        std::vector<int> Expected;
    };
    const TCase Cases[] = {
        {0, 5, 1, TLoopMode::Loop, {0, 1, 2, 3, 4, 5}},
        {0, 5, 2, TLoopMode::Loop, {0, 2, 4}},
        {3, 12, 4, TLoopMode::Loop, {3, 7, 11}},
        {0, 4, 1, TLoopMode::PingPong, {0, 1, 2, 3, 4, 3, 2, 1}},  // neither end twice
        {0, 6, 3, TLoopMode::PingPong, {0, 3, 6, 3}},
        {0, 1, 1, TLoopMode::PingPong, {0, 1}},
        {7, 7, 1, TLoopMode::PingPong, {7}},
        {5, 2, 1, TLoopMode::Loop, {}},
        {0, 5, 0, TLoopMode::Loop, {}},
        {2147483640, 2147483647, 5, TLoopMode::Loop, {2147483640, 2147483645}},  // no overflow
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.First << ".." << Case.Last << " / " << Case.Stride);
        EXPECT_EQ(AnimationSequence(Case.First, Case.Last, Case.Stride, Case.Mode), Case.Expected);
    }
}

// Six frames told apart by width (10 + i) and offset (i, -i); number 3 is empty.
std::vector<TMainImage> Frames()
{
    std::vector<TMainImage> Images;
    for (int I = 0; I < 6; ++I) Images.push_back({10 + I, 8, I * 3, -I * 2, false, QColor::fromHsv(I * 50, 255, 230).rgb(), 24});
    Images[3] = {};
    return Images;
}

class PlayerTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        TestApplication();
        Path = Temp.File("walk.wzl");
        WriteLibrary(Path, Frames());
        Player = std::make_unique<TAnimationPlayer>();
        QObject::connect(Player.get(), &TAnimationPlayer::frameChanged, [this] {
            if (Player->Position() == LastPosition && !Shown.empty()) return;  // the onion frame arrived
            LastPosition = Player->Position();
            Shown.push_back(Player->CurrentIndex());
            Widths.push_back(Player->CurrentPicture().width());
        });
    }

    QString Path;
    std::unique_ptr<TAnimationPlayer> Player;
    std::vector<int> Shown;
    std::vector<int> Widths;  // 0 for an empty frame
    int LastPosition = -1;
};

TEST_F(PlayerTest, PlaysTheCycleInOrderDecodingOffTheGuiThread)
{
    Player->SetSource(Path, QString());
    Player->SetFps(60);
    Player->SetSequence(AnimationSequence(1, 5, 2, TLoopMode::PingPong));  // 1, 3, 5, 3
    ASSERT_TRUE(Player->Play());
    EXPECT_EQ(Player->CurrentIndex(), -1);  // nothing was decoded while Play ran
    QTRY_VERIFY_WITH_TIMEOUT(Shown.size() >= 8, 5000);
    EXPECT_EQ(std::vector<int>(Shown.begin(), Shown.begin() + 8), (std::vector<int>{1, 3, 5, 3, 1, 3, 5, 3}));
    EXPECT_EQ(std::vector<int>(Widths.begin(), Widths.begin() + 4), (std::vector<int>{11, 0, 15, 0}));  // 3 is empty
    EXPECT_LE(Player->FramesShown(), Player->FramesDue());
    EXPECT_GE(Player->FramesShown(), 8);

    Player->Pause();
    EXPECT_EQ(Player->State(), TAnimationPlayer::TState::Paused);
    const int At = Player->Position();
    Player->Step(1);
    QTRY_COMPARE(Player->CurrentIndex(), Player->Sequence()[size_t((At + 1) % 4)]);
    Player->Step(-1);
    Player->Step(-1);
    QTRY_COMPARE(Player->CurrentIndex(), Player->Sequence()[size_t((At + 3) % 4)]);
    EXPECT_EQ(Player->PreviousIndex(), Player->Sequence()[size_t((At + 2) % 4)]);
    Player->Stop();
    EXPECT_EQ(Player->CurrentIndex(), -1);
}

TEST_F(PlayerTest, WithoutASourceEveryFrameIsEmptyButKeepsItsTime)
{
    Player->SetFps(60);
    Player->SetSequence({0, 1, 2});
    ASSERT_TRUE(Player->Play());
    QTRY_VERIFY_WITH_TIMEOUT(Shown.size() >= 4, 5000);
    EXPECT_EQ(std::vector<int>(Shown.begin(), Shown.begin() + 4), (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(Widths[1], 0);
    Player->SetSequence({});
    EXPECT_EQ(Player->State(), TAnimationPlayer::TState::Stopped);
    EXPECT_FALSE(Player->Play());
}

TEST_F(PlayerTest, ItsReadingCopyNeedsNoLockAndTakesNone)
{
    // While it decodes, another program may edit the library...
    ui::TFrameDecoder Decoder(Path, QString());
    EXPECT_EQ(Decoder.Decode(1).width(), 11);
    const TRun Edit = RunTool({QStringLiteral("offset"), Path, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    EXPECT_EQ(Edit.Exit, 0) << Edit.Err.toStdString();

    // ...and a library another program edits is read all the same, its files left alone.
    TOtherProgramLock Other(Path);
    ASSERT_TRUE(Other.Holding());
    const QStringList Before = FolderEntries(Temp.Path());
    ui::TFrameDecoder Copy(Path, QString());
    EXPECT_EQ(Copy.Decode(2).width(), 12);
    EXPECT_TRUE(Copy.Decode(3).isNull());
    EXPECT_EQ(FolderEntries(Temp.Path()), Before);
}

class AnimationTest : public WorkbenchTest {
protected:
    // Selects cells First to Last in the grid as a click and a shift-click would.
    void SelectRange(int First, int Last)
    {
        const int Columns = Window->DrawGrid->ColCount();
        Window->DrawGrid->SelectCellAt(First % Columns, First / Columns);
        Window->DrawGrid->SelectCellAt(Last % Columns, Last / Columns, true);
    }
    // Presses Key where the animation keys work, and waits for the frame it asks for.
    void Press(Qt::Key Key, int ExpectedIndex)
    {
        Window->DrawGrid->setFocus();
        QTest::keyClick(Window->DrawGrid, Key);
        QTRY_COMPARE(Player().CurrentIndex(), ExpectedIndex);
    }
};

TEST_F(AnimationTest, StepKeysShowTheGridRangeAtEachFramesOffset)
{
    OpenShown(QStringLiteral("walk.wzl"), Frames());
    SelectRange(1, 4);
    EXPECT_EQ(Strip().FirstSpin->value(), 1);
    EXPECT_EQ(Strip().LastSpin->value(), 4);

    Press(Qt::Key_Period, 1);
    EXPECT_EQ(Player().State(), TAnimationPlayer::TState::Paused);
    EXPECT_EQ(Bench().FramePanel->text(), QStringLiteral("帧 1/4  图片 00001"));
    EXPECT_EQ(CanvasPixel({3, -2}), QColor(Frames()[1].Color));  // frame 1 at its offset (3, -2)
    Press(Qt::Key_Period, 2);
    EXPECT_EQ(CanvasPixel({6, -4}), QColor(Frames()[2].Color));
    Press(Qt::Key_Comma, 1);
    Press(Qt::Key_Comma, 4);  // the cycle wraps
    EXPECT_EQ(CanvasPixel({12, -8}), QColor(Frames()[4].Color));
    Press(Qt::Key_Comma, 3);  // an empty frame: nothing but the background where frame 4 was
    EXPECT_EQ(Canvas().Frame().Index, 3);
    EXPECT_TRUE(Canvas().Frame().Picture.isNull());
    EXPECT_NE(CanvasPixel({12, -8}), QColor(Frames()[4].Color));
    EXPECT_EQ(Bench().FramePanel->text(), QStringLiteral("帧 3/4  图片 00003"));

    // The onion skin: frame 1 at 30 % under frame 2, where frame 2 does not cover it.
    Strip().OnionCheck->setChecked(true);
    Strip().BackgroundCombo->activated(3);  // white
    Press(Qt::Key_Comma, 2);
    Press(Qt::Key_Comma, 1);
    Press(Qt::Key_Period, 2);
    const QColor Onion = CanvasShot().pixelColor(Canvas().WidgetPointOf({3, -2}));
    const QColor Full(Frames()[1].Color);
    for (const auto& [Seen, Colour] : {std::pair{Onion.red(), Full.red()}, {Onion.green(), Full.green()}, {Onion.blue(), Full.blue()}})
        EXPECT_NEAR(Seen, 255 - (255 - Colour) * 0.3, 2);
    EXPECT_EQ(CanvasPixel({6, -4}), QColor(Frames()[2].Color));

    // A single cell ends the animation: the selected image is shown again.
    SelectImage(5);
    EXPECT_EQ(Player().State(), TAnimationPlayer::TState::Stopped);
    EXPECT_EQ(Canvas().Frame().Index, 5);
    EXPECT_EQ(Bench().FramePanel->text(), QString());
}

TEST_F(AnimationTest, SpacePlaysAndPausesWithTheStripsRateStrideAndLoopMode)
{
    OpenShown(QStringLiteral("walk.wzl"), Frames());
    Strip().FirstSpin->setValue(0);
    Strip().LastSpin->setValue(5);
    Strip().StrideSpin->setValue(2);
    Strip().LoopCombo->setCurrentIndex(1);
    Strip().FpsSpin->setValue(60);
    EXPECT_EQ(Player().Fps(), 60);

    Strip().AnchorViewCheck->setChecked(false);  // playing brings the anchor view back
    Window->DrawGrid->setFocus();
    QTest::keyClick(Window->DrawGrid, Qt::Key_Space);
    EXPECT_TRUE(Strip().AnchorViewCheck->isChecked());
    EXPECT_EQ(Player().State(), TAnimationPlayer::TState::Playing);
    EXPECT_EQ(Player().Sequence(), (std::vector<int>{0, 2, 4, 2}));
    EXPECT_EQ(Strip().PlayButton->text(), QStringLiteral("暂停"));
    QTRY_VERIFY_WITH_TIMEOUT(Player().FramesShown() >= 6, 5000);

    // Nudges wait for a pause: which frame would they move?
    Canvas().setFocus();
    QTest::keyClick(&Canvas(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Window->StatusText(3), QStringLiteral("动画正在播放，请先暂停再移动图片"));
    QTest::keyClick(&Canvas(), Qt::Key_Space);
    EXPECT_EQ(Player().State(), TAnimationPlayer::TState::Paused);
    EXPECT_EQ(Strip().PlayButton->text(), QStringLiteral("播放"));
    // Paused, a nudge moves the frame shown.
    const int Shown = Player().CurrentIndex();
    const QPoint Before = StoredOffset(Library()->FileName, Shown);
    QTest::keyClick(&Canvas(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(StoredOffset(Library()->FileName, Shown), Before + QPoint(1, 0));
    EXPECT_EQ(Canvas().Frame().Offset, Before + QPoint(1, 0));
}

TEST_F(AnimationTest, PlaybackGoesOnWhileACommandHoldsTheLibrary)
{
    OpenShown(QStringLiteral("walk.wzl"), Frames());
    SelectRange(0, 2);
    Strip().FpsSpin->setValue(60);
    Bench().TogglePlay();
    QTRY_VERIFY_WITH_TIMEOUT(Player().FramesShown() >= 3, 5000);
    Window->Busy = true;  // a batch run may be using the window's library on another thread
    const int Before = Player().FramesShown();
    QTRY_VERIFY_WITH_TIMEOUT(Player().FramesShown() >= Before + 6, 5000);
    EXPECT_FALSE(Player().CurrentPicture().isNull() && Player().CurrentIndex() != 3);
    // Offsets are not read meanwhile: the last ones read stand in.
    EXPECT_EQ(Canvas().Frame().Offset, QPoint(Player().CurrentIndex() * 3, -Player().CurrentIndex() * 2));
    Window->Busy = false;
}

TEST_F(AnimationTest, FramesComeFromTheLibraryAsOpenedAndAsSaved)
{
    const QString Path = Temp.File("locked.data");
    std::vector<TMainImage> Images = Frames();
    for (TMainImage& Image : Images) Image.Png = Image.Width > 0;
    WriteLibrary(Path, Images, QStringLiteral("pw"));
    PasswordAnswer = QStringLiteral("pw");
    OpenThroughDialog(Path);
    ASSERT_EQ(Library()->ImageCount, 6);
    ShowWindow();
    SelectRange(0, 2);
    Press(Qt::Key_Period, 0);
    // The player's own copy of the library was opened with the password the user gave.
    EXPECT_EQ(Player().CurrentPicture().width(), 10);

    // Image 0 is blanked and the library saved: the player reads the library as it is now.
    Window->Runners.DeleteImages = [](QWidget*, ui::TDeleteValues& Values) {
        Values = {0, 0, ui::TuFrmDelImages::Blank, Values.ImageCount};
        return true;
    };
    Window->BtnDelete->trigger();
    Press(Qt::Key_Period, 1);
    Press(Qt::Key_Comma, 0);
    QTRY_COMPARE(Player().CurrentPicture().width(), 0);
    EXPECT_TRUE(Player().CurrentPicture().isNull());
}

}  // namespace
}  // namespace velka::test
