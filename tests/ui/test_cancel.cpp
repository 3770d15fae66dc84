// Cancelling long runs: the batch dialogs' 取消 stops a run at an image boundary and the message
// says what was done; a long step of the window (reading an offset range, recording a large
// delete) stops at the next image too, before it has changed anything.
#include "daily_fixture.h"

#include "library/errors.h"
#include "library/tempfiles.h"
#include "ui/batch/convertdialog.h"
#include "ui/batch/exportdialog.h"
#include "ui/main/longrun.h"
#include "ui/common/radiogroup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QUndoStack>

namespace velka::test {
namespace {

class CancelTest : public DailyTest {
protected:
    void TearDown() override
    {
        ui::TLongRun::SetCancelHookForTesting({});
        DailyTest::TearDown();
    }

    // Starts Dialog's run with its OK button, holds the worker at progress report Current of
    // Channel, presses 取消 there and waits for the run to end.
    void CancelRunAt(ui::TBatchDialog& Dialog, int Channel, int Current)
    {
        TRunHold Hold(Channel, Current);
        QSignalSpy Finished(&Dialog, &ui::TBatchDialog::RunFinished);
        Find<QPushButton>(Dialog, "BitBtnOK")->click();
        ASSERT_TRUE(Hold.WaitUntilHeld());
        auto* Cancel = Find<QPushButton>(Dialog, "BitBtnClose");
        ASSERT_TRUE(Cancel->isEnabled());
        Cancel->click();
        EXPECT_FALSE(Cancel->isEnabled()) << "stopping";
        EXPECT_TRUE(Dialog.isVisible()) << "the run still reports to it";
        Hold.Release();
        ASSERT_TRUE(Finished.count() > 0 || Finished.wait(30000));
        EXPECT_TRUE(Cancel->isEnabled());
    }
};

TEST_F(CancelTest, ABatchImportStopsAtAPictureAndSavesWhatItKeptAsOneChange)
{
    struct TCase {
        const char* FailingStage;  // of the save at the end, none when empty
        int Count;
        const char* Message;
    };
    const TCase Cases[] = {
        {"", 5, "已导入 3 / 6 张，已取消"},
        // The new index fails to reach the disk: the pictures appended before are cut off again.
        {"flush", 2, "图片导入失败 ！！！\n原因: "},
    };
    QDir().mkpath(Temp.File(QStringLiteral("in")));
    for (int I = 1; I <= 6; ++I) WritePicture(Temp.File(QStringLiteral("in/%1.bmp").arg(I)), 2 + I, 3);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.FailingStage);
        TAnsweredDialogs Answers;
        const QString Path = Temp.File(QStringLiteral("lib%1.wzl").arg(QLatin1String(Case.FailingStage)));
        MakeNumberedLibrary(Path, 2);
        const std::vector<uint8_t> Before = ReadFileBytes(Path);
        std::unique_ptr<TWMImages> Library = OpenLibraryFile(Path);
        TReplacementFile::SetFailureHookForTesting([Stage = QByteArray(Case.FailingStage)](const char* Now) {
            if (!Stage.isEmpty() && Stage == Now) throw EStreamError("the disk refused the data");
        });
        ui::TuFrmInputMany Dialog;
        Dialog.SetLibrary(Library.get());
        Find<QLineEdit>(Dialog, "EditFileDir")->setText(Temp.File(QStringLiteral("in")));
        Dialog.show();
        CancelRunAt(Dialog, ui::TBatchJob::ImageBar, 3);
        TReplacementFile::SetFailureHookForTesting({});
        ASSERT_EQ(Answers.Messages.size(), 1u);
        const QString Message = Answers.Messages[0];
        EXPECT_TRUE(Message.startsWith(QString::fromUtf8(Case.Message))) << Message.toStdString();
        Library.reset();
        std::unique_ptr<TWMImages> Stored = OpenLibraryFile(Path);
        ASSERT_EQ(Stored->ImageCount, Case.Count);
        if (Case.Count == 2) {
            EXPECT_TRUE(Message.endsWith(QStringLiteral("图片库没有保存，保持导入前的状态。"))) << Message.toStdString();
            EXPECT_EQ(ReadFileBytes(Path), Before) << "not a byte of the pictures stays behind";
        } else {
            EXPECT_EQ(InfoOf(*Stored, 4).W, 5);  // pictures 1 to 3 went in, in order
        }
    }
}

TEST_F(CancelTest, ABatchExportStopsAfterAnImageAndSaysHowMany)
{
    TAnsweredDialogs Answers;
    // Enough images that the workers, which finish the images they took up, stop well before the end.
    std::unique_ptr<TWMImages> Library = MakeNumberedLibrary(Temp.File(QStringLiteral("lib.data")), 200);
    ui::TuFrmExport Dialog;
    Dialog.SetLibrary(Library.get());
    Find<QLineEdit>(Dialog, "EditFileDir")->setText(Temp.File(QStringLiteral("out")));
    Find<QLineEdit>(Dialog, "EditX")->setText(QStringLiteral("0"));
    Find<QLineEdit>(Dialog, "EditY")->setText(QStringLiteral("199"));
    Dialog.show();
    CancelRunAt(Dialog, ui::TBatchJob::ImageBar, 2);
    ASSERT_EQ(Answers.Messages.size(), 1u);
    const QRegularExpressionMatch Said =
        QRegularExpression(QStringLiteral("^已导出 (\\d+) / 200 张，已取消$")).match(Answers.Messages[0]);
    ASSERT_TRUE(Said.hasMatch()) << Answers.Messages[0].toStdString();
    const int Written = Said.captured(1).toInt();
    EXPECT_GE(Written, 2);
    EXPECT_EQ(QDir(Temp.File(QStringLiteral("out"))).entryList(QDir::Files).size(), Written) << "what it says is there";
    EXPECT_TRUE(QFile::exists(Temp.File(QStringLiteral("out/%1.BMP").arg(Written - 1, 5, 10, QLatin1Char('0')))));
}

TEST_F(CancelTest, AConversionStoppedMidFileWritesNoHalfLibrary)
{
    TAnsweredDialogs Answers;
    const QString Source = Temp.File(QStringLiteral("a.wzl"));
    MakeNumberedLibrary(Source, 6);
    ui::TfrmConvertDlg Dialog;
    Find<ui::TRadioGroup>(Dialog, "RadioGroupFormat")->SetItemIndex(2);
    Find<QLineEdit>(Dialog, "EditFileDir")->setText(Source);
    Find<QLineEdit>(Dialog, "EditSaveDir")->setText(Temp.File(QStringLiteral("a.data")));
    Dialog.show();
    CancelRunAt(Dialog, ui::TBatchJob::ImageBar, 2);
    EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral("已取消：已转换 0 个文件，正在转换的文件没有写入。")});
    // Neither the target nor its partial file is left.
    EXPECT_EQ(QDir(Temp.Path()).entryList({QStringLiteral("a.*")}, QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("a.wzl"), QStringLiteral("a.wzx")}));
}

TEST_P(CancelTest, AnOffsetRangeCancelledBeforeItIsWrittenChangesNothing)
{
    OpenMixed();
    const std::vector<TImageView> Before = Stored();
    ui::TLongRun::SetCancelHookForTesting([](int Done, int) { return Done < 3; });
    Window->Runners.XYEditor = [](QWidget*, ui::TXYEditorValues& Values) {
        Values = {Values.MaxIndex, QStringLiteral("40"), QStringLiteral("41"), ui::TuFrmXYEditor::SetRange, 0, 6};
        return true;
    };
    Window->BtnOffset->trigger();
    EXPECT_EQ(Log.Messages, QStringList{QStringLiteral("已取消，图片库没有改变。")});
    EXPECT_EQ(Stored(), Before);
    EXPECT_EQ(Window->UndoStack->count(), 0);
}

TEST_P(CancelTest, ADeleteCancelledWhileItsImagesAreRecordedChangesNothing)
{
    OpenMixed();
    const std::vector<TImageView> Before = Stored();
    ui::TLongRun::SetCancelHookForTesting([](int Done, int) { return Done < 1; });
    Window->DrawGrid->SelectNumbers(0, 5);
    Window->DeleteAction->trigger();
    EXPECT_EQ(Log.Messages, (QStringList{QStringLiteral("将彻底删除图片 00000 到 00005，共 6 张，后面的图片编号随之前移，是否继续?"),
                                         QStringLiteral("已取消，图片库没有改变。")}));
    EXPECT_EQ(Stored(), Before);
    EXPECT_EQ(Window->UndoStack->count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, CancelTest, testing::Values(".wzl", ".data"));

}  // namespace
}  // namespace velka::test
