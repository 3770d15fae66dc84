// The batch converter dialog driven end to end on small WZL and DATA libraries and folders.

#include "batch_testing.h"

#include "batch/filelists.h"
#include "support/tempdir.h"
#include "support/wilwriter.h"
#include "ui/batch/convertdialog.h"
#include "ui/main/drawgrid.h"
#include "ui/common/passworddialog.h"
#include "ui/main/pixlooker.h"
#include "ui/common/radiogroup.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace velka::test {
namespace {

using ui::TRadioGroup;
using ui::TfrmConvertDlg;

// Image 0 a bitmap with an offset, 1 empty, 2 a 1 x 1 bitmap, 3 another bitmap.
std::vector<TFixtureImage> SourceImages() { return {{6, 5, -20, -30}, {}, {1, 1, 4, 4}, {3, 7, 8, 9}}; }

// Splitting with SkipEmptyParts turns an empty log into an empty list and drops the blank line
// after the last entry, so tests can compare whole lists of entries.
QStringList LogLines(TfrmConvertDlg& Dialog)
{
    return Find<QPlainTextEdit>(Dialog, "Memo1")->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Each test gets a fresh converter shown without a modal loop, so the test drives it directly and
// the dialogs it opens are answered through Answers.
class BatchConvertTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        Dialog = std::make_unique<TfrmConvertDlg>();
        Dialog->show();
    }

    void SetFolderMode(bool On)
    {
        // Clicking only when the state differs matters because a second click would flip the box
        // back; clicking rather than setting the state goes through the same path as a user.
        auto* Box = Find<QCheckBox>(*Dialog, "CheckBox1");
        if (Box->isChecked() != On)
            Box->click();
    }
    void SetFields(const QString& Source, const QString& Target)
    {
        Find<QLineEdit>(*Dialog, "EditFileDir")->setText(Source);
        Find<QLineEdit>(*Dialog, "EditSaveDir")->setText(Target);
    }
    // Item counts from 0 in caption order: 0 WIL 转 DATA, 1 WIL 转 WZL, 2 WZL 转 DATA, up to 7 DATA 转
    // DATA.
    void SetConversion(int Item) { Find<TRadioGroup>(*Dialog, "RadioGroupFormat")->SetItemIndex(Item); }
    // The result is RunAndWait's, and every test asserts it before looking at messages, files or
    // the log.
    bool Run() { return RunAndWait(*Dialog, Find<QPushButton>(*Dialog, "BitBtnOK")); }

    // Picks Folder through the source browse button in folder mode.
    void BrowseSourceFolder(const QString& Folder)
    {
        // Both browse buttons read the one FolderAnswer, so it is set again right before each
        // click.
        Answers.FolderAnswer = Folder;
        Find<QToolButton>(*Dialog, "EditFileDirButton")->click();
    }
    void BrowseTargetFolder(const QString& Folder)
    {
        Answers.FolderAnswer = Folder;
        Find<QToolButton>(*Dialog, "EditSaveDirButton")->click();
    }

    // Declared before Dialog, so it is destroyed after the dialog during teardown. The tests read
    // Messages, Questions, FolderTitles and Answers from it.
    TAnsweredDialogs Answers;
    std::unique_ptr<TfrmConvertDlg> Dialog;
};

// In single-file mode the target field names the new library itself, and its extension is kept as
// typed.
TEST_F(BatchConvertTest, OneFileBecomesANewLibraryWithEveryImageAndOffset)
{
    const QString Source = Temp.File(QStringLiteral("Hum.wzl"));
    MakeLibrary(Source, SourceImages());
    const QString Target = Temp.File(QStringLiteral("Hum.DATA"));
    SetConversion(2);  // WZL 转 DATA
    // The surrounding space and tab show that both fields are trimmed before use; the run still
    // writes to Target.
    SetFields(QStringLiteral(" ") + Source, Target + QStringLiteral("\t"));
    ASSERT_TRUE(Run());

    // The list holds exactly one message: the success notice, with nothing about damaged images.
    EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral("转换成功 ！！！")});
    EXPECT_TRUE(Answers.Questions.empty());
    EXPECT_TRUE(Dialog->isVisible()) << "the converter stays open after a run";
    // A successful single-file run writes nothing to the log; only the folder listing and folder
    // runs do.
    EXPECT_TRUE(LogLines(*Dialog).isEmpty());
    std::unique_ptr<TWMImages> Result = OpenLibraryFile(Target);
    ASSERT_EQ(Result->ImageCount, 4);
    EXPECT_EQ(Stored(*Result, 0), (TStoredImage{6, 5, -20, -30, 0}));
    EXPECT_EQ(Stored(*Result, 1), TStoredImage{});
    // The other fields are not compared because only the width is asserted to collapse to 0 for
    // the 1 x 1 source.
    EXPECT_EQ(Stored(*Result, 2).Width, 0) << "a 1 x 1 image becomes an empty image";
    EXPECT_EQ(Stored(*Result, 3), (TStoredImage{3, 7, 8, 9, 0}));
    auto* Bar = Find<QProgressBar>(*Dialog, "ProgressBar");
    // The image bar counts images, so both its maximum and its final value equal the four source
    // images, the empty one included.
    EXPECT_EQ(Bar->maximum(), 4);
    EXPECT_EQ(Bar->value(), 4);
    // After the run, the controls that are disabled while busy are enabled again.
    for (const char* Name : {"CheckBox1", "BitBtnOK", "BitBtnClose", "EditFileDir", "EditSaveDir"})
        EXPECT_TRUE(Find<QWidget>(*Dialog, Name)->isEnabled()) << Name;
}

TEST_F(BatchConvertTest, TheImageBarMovesDuringASingleFileRun)
{
    const QString Source = Temp.File(QStringLiteral("Many.wzl"));
    std::vector<TFixtureImage> Images;
    // Widths run from 5 to 10 with offsets 0 to 5, giving six images for a bar with maximum 6.
    for (int I = 0; I < 6; ++I)
        Images.push_back({5 + I, 5, I, I});
    MakeLibrary(Source, Images);
    SetConversion(2);
    SetFields(Source, Temp.File(QStringLiteral("Many.DATA")));
    auto* Bar = Find<QProgressBar>(*Dialog, "ProgressBar");
    QSignalSpy Finished(Dialog.get(), &ui::TBatchDialog::RunFinished);
    {
        // The hold is set up before the click so the job can be stopped mid-run; the test then
        // waits for the bar to read 3 of 6 while the job is held.
        TRunHold Hold(ui::TBatchJob::ImageBar, 4);
        Find<QPushButton>(*Dialog, "BitBtnOK")->click();
        ASSERT_TRUE(Hold.WaitUntilHeld());
        // The wait polls with a 10 second limit, since the bar is updated from the running job and
        // not at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Bar->value() == 3; }, 10000));
        EXPECT_EQ(Bar->maximum(), 6);
        EXPECT_TRUE(Dialog->Busy());
        SaveScreenshot(*Dialog, QStringLiteral("batch_convert_running_single"));
        // While Busy, close is refused, so the dialog stays visible; the next line checks this.
        Dialog->close();
        EXPECT_TRUE(Dialog->isVisible());
        Hold.Release();
        // The run may only finish after Release, so the 30 second wait covers the rest of the six
        // images.
        ASSERT_TRUE(Finished.wait(30000));
    }
    EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral("转换成功 ！！！")});
    // The bar ends at its maximum once the held run completes.
    EXPECT_EQ(Bar->value(), 6);
    EXPECT_EQ(OpenLibraryFile(Temp.File(QStringLiteral("Many.DATA")))->ImageCount, 6);
}

TEST_F(BatchConvertTest, AFolderRunConvertsTheListedFilesAndLogsEachPair)
{
    const QString In = Temp.File(QStringLiteral("in"));
    const QString Out = Temp.File(QStringLiteral("out"));
    QDir().mkpath(In);
    QDir().mkpath(Out);
    MakeLibrary(In + QStringLiteral("/Hum.wzl"), SourceImages());
    MakeLibrary(In + QStringLiteral("/Hair.WZL"), {{2, 2, 1, 2}});
    WritePicture(In + QStringLiteral("/notes.bmp"), 2, 2);
    SetFolderMode(true);
    EXPECT_EQ(Find<QLabel>(*Dialog, "RzLabel")->text(), QStringLiteral("旧文件目录:"));
    EXPECT_EQ(Find<QLabel>(*Dialog, "RzLabel1")->text(), QStringLiteral("新文件目录:"));
    SetConversion(2);
    BrowseSourceFolder(In);
    BrowseTargetFolder(Out);
    EXPECT_EQ(Answers.FolderTitles, (std::vector<QString>{QStringLiteral("浏览文件夹"), QStringLiteral("浏览文件夹")}));
    // Browsing a folder stores it with a trailing slash added.
    EXPECT_EQ(Find<QLineEdit>(*Dialog, "EditFileDir")->text(), In + QLatin1Char('/'));
    EXPECT_EQ(Find<QLineEdit>(*Dialog, "EditSaveDir")->text(), Out + QLatin1Char('/'));
    // Sorting makes the check independent of listing order. notes.bmp is left out, while Hair.WZL
    // with an upper-case extension is listed.
    QStringList Listed = Dialog->SourceList();
    Listed.sort();
    EXPECT_EQ(Listed, (QStringList{In + QStringLiteral("/Hair.WZL"), In + QStringLiteral("/Hum.wzl")}));
    // Choosing a source folder already writes the two listed names to the log, before any run.
    EXPECT_EQ(LogLines(*Dialog).size(), 2) << "the listing goes to the log";

    ASSERT_TRUE(Run());

    EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral("转换成功 ！！！")});
    QStringList Expected;
    // The expected lines follow SourceList's own order, so the log must keep that order, and each
    // target gets the upper-case .DATA extension. Example: in/Hum.wzl -> out/Hum.DATA.
    for (const QString& Source : Dialog->SourceList())
        Expected << Source + QStringLiteral(" -> ") + Out + QLatin1Char('/') + ExtractNameBeforeExt(Source) +
                        QStringLiteral(".DATA");
    EXPECT_EQ(LogLines(*Dialog), Expected) << "the log is cleared and gets one line per file";
    EXPECT_EQ(OpenLibraryFile(Out + QStringLiteral("/Hum.DATA"))->ImageCount, 4);
    EXPECT_EQ(Stored(*OpenLibraryFile(Out + QStringLiteral("/Hair.DATA")), 0), (TStoredImage{2, 2, 1, 2, 0}));
    auto* Files = Find<QProgressBar>(*Dialog, "ProgressBar1");
    EXPECT_EQ(Files->maximum(), 2);
    EXPECT_EQ(Files->value(), 2);
}

// A 16-bit WIL library whose images carry the offsets (X, Y) = (I - 20, -30 - I).
void WriteWil(const QString& FileName, int Count)
{
    // The writer's second argument matches the 16-bit format named above.
    TWilWriter Writer(1, 16);
    for (int I = 0; I < Count; ++I) {
        const int16_t Width = int16_t(2 + I);
        Writer.Add({Width, 3, int16_t(I - 20), int16_t(-30 - I), std::vector<uint8_t>(Writer.BlockSize(Width, 3), 0x5A)});
    }
    ASSERT_TRUE(Writer.Write(FileName));
}

// The folder is listed when the run starts, for the conversion selected then, as typed: a
// switch to WIS 转 WZL after browsing a WIL folder finds nothing; WIL 转 WZL on a folder typed by
// hand converts its WIL files with their offsets.
TEST_F(BatchConvertTest, TheFolderIsListedAsTypedForTheTypeSelectedWhenTheRunStarts)
{
    const QString In = Temp.File(QStringLiteral("wil"));
    const QString Out = Temp.File(QStringLiteral("out"));
    QDir().mkpath(In);
    QDir().mkpath(Out);
    WriteWil(In + QStringLiteral("/Hum.wil"), 3);
    WriteWil(In + QStringLiteral("/Hair.WIL"), 2);
    MakeLibrary(In + QStringLiteral("/Other.wzl"), {{2, 2, 0, 0}});
    SetFolderMode(true);
    SetConversion(0);
    BrowseSourceFolder(In);
    BrowseTargetFolder(Out);
    // WIL 转 DATA lists only Hum.wil and Hair.WIL; Other.wzl does not match that source kind.
    ASSERT_EQ(Dialog->SourceList().size(), 2);
    SetConversion(4);  // WIS 转 WZL
    ASSERT_TRUE(Run());
    // The list built while browsing under WIL is not reused: the run lists the folder again for
    // WIS, finds no file and reports it.
    EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral("没有找到要转换的文件 ！！！")});

    Answers.Messages.clear();
    SetConversion(1);  // WIL 转 WZL
    // Set without a trailing slash, the run still lists this folder and writes into Out.
    Find<QLineEdit>(*Dialog, "EditFileDir")->setText(In);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral("转换成功 ！！！")});
    EXPECT_EQ(LogLines(*Dialog).filter(QStringLiteral(" -> ")).size(), 2);
    // WZL targets are named with the upper-case extension, Hum.WZL, as the lines below also
    // expect.
    std::unique_ptr<TWMImages> Hum = OpenLibraryFile(Out + QStringLiteral("/Hum.WZL"));
    ASSERT_EQ(Hum->ImageCount, 3);
    for (int I = 0; I < 3; ++I)
        EXPECT_EQ(Stored(*Hum, I), (TStoredImage{2 + I, 3, I - 20, -30 - I, 0})) << I;
    EXPECT_EQ(OpenLibraryFile(Out + QStringLiteral("/Hair.WZL"))->ImageCount, 2);
    // The WZL file in the source folder is skipped because only WIL sources are converted in this
    // mode.
    EXPECT_FALSE(QFileInfo::exists(Out + QStringLiteral("/Other.WZL")));
}

TEST_F(BatchConvertTest, AnExistingTargetIsReplacedOnlyWhenTheUserSaysOk)
{
    const QString Source = Temp.File(QStringLiteral("a.wzl"));
    MakeLibrary(Source, SourceImages());
    const QString Target = Temp.File(QStringLiteral("a.data"));
    MakeLibrary(Target, {{9, 9, 0, 0}});
    const QByteArray Before = FileBytes(Target);
    SetConversion(2);
    SetFields(Source, Target);

    // A single false answer declines the overwrite question.
    Answers.Answers = {false};
    ASSERT_TRUE(Run());
    EXPECT_EQ(Answers.Questions, std::vector<QString>{QStringLiteral("文件已经存在，是否覆盖原文件？")});
    EXPECT_EQ(FileBytes(Target), Before) << "Cancel leaves the target as it was";
    // A declined overwrite is not logged as a failure: no "effor" line appears.
    EXPECT_FALSE(Find<QPlainTextEdit>(*Dialog, "Memo1")->toPlainText().contains(QStringLiteral("effor")));
    EXPECT_EQ(Answers.Messages.back(), QStringLiteral("目标文件已存在，未转换")) << "nothing converted: no success";

    Answers.Answers = {true};
    ASSERT_TRUE(Run());
    // Questions accumulates over both runs, one question per run, so the count is 2.
    EXPECT_EQ(Answers.Questions.size(), 2u);
    EXPECT_EQ(Answers.Messages.back(), QStringLiteral("转换成功 ！！！"));
    EXPECT_EQ(OpenLibraryFile(Target)->ImageCount, 4);
}

// The converter may rename a new library over the one the editor has open; the editor then
// shows the new contents instead of editing the old, unlinked file.
TEST_F(BatchConvertTest, TheEditorReopensItsLibraryWhenAConversionReplacedIt)
{
    const QString Source = Temp.File(QStringLiteral("big.wzl"));
    MakeNumberedLibrary(Source, 12);
    const QString Open = Temp.File(QStringLiteral("open.data"));
    const QString Other = Temp.File(QStringLiteral("other.data"));
    MakeNumberedLibrary(Open, 3);
    // Each case opens a fresh window on open.data and triggers its save button, which reaches the
    // converter through Runners.Convert.
    struct TCase {
        const char* What;
        QString Target;  // as typed into the converter
        bool Confirm;
        int Images;      // the window's library afterwards
    };
    // Other leaves the open file alone. Declining keeps open.data's 3 images. The "/./" spelling
    // names open.data a different way, and the window must still notice it was replaced and show
    // 12 images.
    const TCase Cases[] = {
        {"another target", Other, true, 3},
        {"declined", Open, false, 3},
        {"replaced, named another way", Temp.Path() + QStringLiteral("/./open.data"), true, 12},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        ui::TuPixlooker Window;
        Window.OpenLibrary(Open);
        ASSERT_TRUE(Window.Images);
        // The runner sets up a single-file WZL 转 DATA run from the 12-image source, answers the
        // overwrite question with Confirm, and runs the converter inside the window's call.
        Window.Runners.Convert = [&](TfrmConvertDlg& Converter) {
            Find<QCheckBox>(Converter, "CheckBox1")->setChecked(false);
            Find<TRadioGroup>(Converter, "RadioGroupFormat")->SetItemIndex(2);
            Find<QLineEdit>(Converter, "EditFileDir")->setText(Source);
            Find<QLineEdit>(Converter, "EditSaveDir")->setText(Case.Target);
            Answers.Answers = {Case.Confirm};
            ASSERT_TRUE(RunAndWait(Converter, Find<QPushButton>(Converter, "BitBtnOK")));
        };
        Window.BtnSave->trigger();
        ASSERT_TRUE(Window.Images);
        EXPECT_EQ(Window.Images->ImageCount, Case.Images);
        // Worked numbers: 3 images give 3 / 10 + 1 = 1 row and 12 images give 2 rows, so the grid
        // is rebuilt for the reopened library.
        EXPECT_EQ(Window.DrawGrid->RowCount(), Case.Images / 10 + 1);
        // Reading the file independently shows the window's count matches what is on disk.
        EXPECT_EQ(OpenLibraryFile(Open)->ImageCount, Case.Images) << "the window shows what the file holds";
    }
}

TEST_F(BatchConvertTest, EqualPathsAreRefusedWithoutARun)
{
    const QString Source = Temp.File(QStringLiteral("same.wzl"));
    MakeLibrary(Source, SourceImages());
    const QByteArray Before = FileBytes(Source);
    QSignalSpy Finished(Dialog.get(), &ui::TBatchDialog::RunFinished);
    // Both modes apply the same check, which ignores surrounding spaces and letter case in the two
    // fields.
    for (const bool FolderMode : {false, true}) {
        SetFolderMode(FolderMode);
        SetFields(Source, QStringLiteral("  ") + Source.toUpper());
        Answers.Messages.clear();
        Find<QPushButton>(*Dialog, "BitBtnOK")->click();
        EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral("转换路径或文件名不能相同 ！！！")});
        // The refusal happens before any run starts, so the dialog never becomes busy.
        EXPECT_FALSE(Dialog->Busy());
    }
    // The short wait lets any queued run signal arrive before RunFinished is counted.
    QTest::qWait(50);
    EXPECT_EQ(Finished.count(), 0);
    EXPECT_EQ(FileBytes(Source), Before);
}

// damaged.wzl has an image whose compressed pixels are garbage; gone.wzl is a dangling link.
TEST_F(BatchConvertTest, FailedFilesAreLoggedByNameAndCountedInTheMessage)
{
    const QString In = Temp.File(QStringLiteral("in"));
    const QString Out = Temp.File(QStringLiteral("out"));
    QDir().mkpath(In);
    QDir().mkpath(Out);
    MakeLibrary(In + QStringLiteral("/good.wzl"), SourceImages());
    const QString Damaged = In + QStringLiteral("/damaged.wzl");
    MakeLibrary(Damaged, {{8, 8, 1, 1}, {4, 4, 2, 2}});
    std::vector<uint8_t> Bytes = ReadFileBytes(Damaged);
    // The 8 bytes at this offset are overwritten; the size check first makes sure they fall inside
    // the file.
    const size_t Payload = 64 + 16;  // behind the file header and the first entry header
    ASSERT_GT(Bytes.size(), Payload + 8);
    std::fill(Bytes.begin() + Payload, Bytes.begin() + Payload + 8, uint8_t(0xEE));
    WriteFileBytes(Damaged, Bytes);
    const QString Gone = In + QStringLiteral("/gone.wzl");
    // The link points at a file that is never created, so it is listed but cannot be read.
    ASSERT_TRUE(QFile::link(Temp.File(QStringLiteral("nowhere.wzl")), Gone));
    SetFolderMode(true);
    SetConversion(2);
    BrowseSourceFolder(In);
    BrowseTargetFolder(Out);
    // The dangling link is listed with the two real files, making three sources.
    ASSERT_EQ(Dialog->SourceList().size(), 3);
    ASSERT_TRUE(Run());

    ASSERT_EQ(Answers.Messages.size(), 1u);
    const QString Message = Answers.Messages.front();
    // The message counts the one failed file out of three, and separately the one damaged image
    // written as empty in a converted file.
    EXPECT_EQ(Message, QStringLiteral("转换失败: 3 个文件中有 1 个没有转换成功，详见日志 ！！！\n"
                                      "已转换的文件中有 1 张图片已损坏（已作为空图片写入），详见日志"))
        << "a damaged image does not fail its file";
    // Each failed name must appear in a line starting with "effor ".
    const QStringList Log = LogLines(*Dialog);
    for (const QString& Failed : {Damaged, Gone}) {
        const auto Line = std::find_if(Log.begin(), Log.end(), [&](const QString& Entry) {
            return Entry.startsWith(QStringLiteral("effor ")) && Entry.contains(Failed);
        });
        ASSERT_NE(Line, Log.end()) << Failed.toStdString() << "\n" << Log.join(QLatin1Char('\n')).toStdString();
        // The length check requires more than 4 characters beyond the prefix and the name, so some
        // reason text follows.
        EXPECT_GT(Line->size(), QStringLiteral("effor ").size() + Failed.size() + 4) << "with a reason";
    }
    EXPECT_EQ(OpenLibraryFile(Out + QStringLiteral("/good.DATA"))->ImageCount, 4);
    // The damaged file still converts: both images are kept, the first as an empty image.
    std::unique_ptr<TWMImages> Partly = OpenLibraryFile(Out + QStringLiteral("/damaged.DATA"));
    ASSERT_EQ(Partly->ImageCount, 2) << "the damaged image goes over as an empty one";
    // The second image is stored after the damaged one and comes through unchanged.
    EXPECT_EQ(Stored(*Partly, 1), (TStoredImage{4, 4, 2, 2, 0}));
}

TEST_F(BatchConvertTest, ASingleFileWithDamagedImagesIsConvertedAndTheirNumbersAreShown)
{
    const QString Source = Temp.File(QStringLiteral("damaged.wzl"));
    MakeLibrary(Source, {{8, 8, 1, 1}, {4, 4, 2, 2}});
    std::vector<uint8_t> Bytes = ReadFileBytes(Source);
    // These are the same 8 bytes as in the folder test, which damages image 0's pixels.
    std::fill(Bytes.begin() + 64 + 16, Bytes.begin() + 64 + 16 + 8, uint8_t(0xEE));
    WriteFileBytes(Source, Bytes);
    SetConversion(6);  // WZL 转 WZL
    SetFields(Source, Temp.File(QStringLiteral("copy.wzl")));
    ASSERT_TRUE(Run());
    EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral(
                                    "转换成功 ！！！\n已转换，1 张图片已损坏（已作为空图片写入）：0")});
    // Single-file runs log a line only when images were damaged, naming the source, the count and
    // the numbers.
    EXPECT_TRUE(LogLines(*Dialog).contains(Source + QStringLiteral(": converted, 1 damaged images: 0")));
    EXPECT_EQ(OpenLibraryFile(Temp.File(QStringLiteral("copy.wzl")))->ImageCount, 2);
}

// The password question of a protected source is answered in the editor's password dialog.
TEST_F(BatchConvertTest, AProtectedDataSourceAsksForItsPasswordAndItsCopyKeepsItWhenChecked)
{
    const QString Source = Temp.File(QStringLiteral("locked.data"));
    MakeLibrary(Source, SourceImages());
    OpenLibraryFile(Source)->SetPassword(QStringLiteral("secret"));
    int Asked = 0;
    // The timer checks every 10 ms for a visible password form among the top-level windows, types
    // the password and confirms it, counting each answer.
    QTimer Typist;
    QObject::connect(&Typist, &QTimer::timeout, [&] {
        for (QWidget* Window : QApplication::topLevelWidgets())
            if (auto* Form = qobject_cast<ui::TDataEncForm*>(Window); Form && Form->isVisible()) {
                ++Asked;
                Form->EditPwd->setText(QStringLiteral("secret"));
                Form->BtnOK->click();
            }
    });
    Typist.start(10);
    SetConversion(7);  // DATA 转 DATA
    auto* Keep = Find<QCheckBox>(*Dialog, "CheckBoxKeepPassword");
    // The keep-password box starts checked.
    EXPECT_TRUE(Keep->isChecked());
    for (const bool Kept : {true, false}) {
        SCOPED_TRACE(Kept);
        Keep->setChecked(Kept);
        // Each pass writes a different target, so no overwrite question comes up.
        const QString Target = Temp.File(Kept ? QStringLiteral("kept.data") : QStringLiteral("open.data"));
        SetFields(Source, Target);
        ASSERT_TRUE(Run());
        EXPECT_EQ(Answers.Messages.back(), QStringLiteral("转换成功 ！！！"));
        // The copy is opened with the same password; its image password is present only when the
        // box was checked.
        EXPECT_EQ(OpenLibraryFile(Target, QStringLiteral("secret"))->HasImagePassword(), Kept);
    }
    // The source is asked for once per run, so two runs give two answers.
    EXPECT_EQ(Asked, 2);
}

TEST_F(BatchConvertTest, TheSingleFileDialogsUseTheFiltersOfTheSelectedConversion)
{
    // Seen records each file dialog's object name and filters, in the order the dialogs open.
    std::vector<std::pair<QString, QStringList>> Seen;
    Answers.OnFileDialog = [&](QFileDialog& FileDialog) {
        Seen.emplace_back(FileDialog.objectName(), FileDialog.nameFilters());
    };
    const QString Art = Temp.File(QStringLiteral("art"));
    const QString OutFolder = Temp.File(QStringLiteral("out"));
    QDir().mkpath(Art);
    QDir().mkpath(OutFolder);
    Answers.FileAnswer = Art + QStringLiteral("/Hum.wil");
    SetConversion(3);  // WIS 转 DATA: a WIS source gets the WIL filter
    Find<QToolButton>(*Dialog, "EditFileDirButton")->click();
    EXPECT_EQ(Find<QLineEdit>(*Dialog, "EditFileDir")->text(), Art + QStringLiteral("/Hum.wil"));
    SetConversion(2);
    // FileAnswer is still the same path, so these two clicks add only their filters to Seen; the
    // fields are not asserted after them.
    Find<QToolButton>(*Dialog, "EditFileDirButton")->click();
    SetConversion(5);  // DATA 转 WZL
    Find<QToolButton>(*Dialog, "EditFileDirButton")->click();

    QString Title;
    QString Proposed;
    QString Suffix;
    Answers.OnFileDialog = [&](QFileDialog& FileDialog) {
        Seen.emplace_back(FileDialog.objectName(), FileDialog.nameFilters());
        Title = FileDialog.windowTitle();
        // The directory it opens in, and the name shown in its name field.
        const auto* NameField = FileDialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The proposed path joins the dialog's start directory and the text in its name field,
        // when that field can be found.
        Proposed = FileDialog.directory().absolutePath() + QLatin1Char('/') + (NameField ? NameField->text() : QString());
        Suffix = FileDialog.defaultSuffix();
    };
    Answers.FileAnswer = OutFolder + QStringLiteral("/new.x.Data");
    SetConversion(1);  // WIL 转 WZL
    // The double extension shows how the proposed name is made: Hum.wil.wil becomes Hum in the
    // source's folder.
    Find<QLineEdit>(*Dialog, "EditFileDir")->setText(Art + QStringLiteral("/Hum.wil.wil"));
    Find<QToolButton>(*Dialog, "EditSaveDirButton")->click();
    // The answer new.x.Data loses only its last extension, which becomes the target kind's
    // upper-case one: new.x.WZL.
    EXPECT_EQ(Find<QLineEdit>(*Dialog, "EditSaveDir")->text(), OutFolder + QStringLiteral("/new.x.WZL"));
    EXPECT_EQ(Title, QStringLiteral("创建Data文件"));
    // The save dialog's title and default suffix stay on Data even for a WZL target; only the
    // filter follows the conversion.
    EXPECT_EQ(Suffix, QStringLiteral("Data"));
    EXPECT_EQ(Proposed, Art + QStringLiteral("/Hum")) << "the source's folder and name, no extension";
    SetConversion(0);
    Find<QToolButton>(*Dialog, "EditSaveDirButton")->click();
    // With WIL 转 DATA selected, the same answer becomes new.x.DATA.
    EXPECT_EQ(Find<QLineEdit>(*Dialog, "EditSaveDir")->text(), OutFolder + QStringLiteral("/new.x.DATA"));

    // There are three open dialogs with the filters for WIS, WZL and DATA sources, then two save
    // dialogs for WZL and DATA targets.
    const std::vector<std::pair<QString, QStringList>> Expected = {
        {QStringLiteral("OpenDialog"), {QStringLiteral("Velka2 Library File (*.WIL *.WZL)")}},
        {QStringLiteral("OpenDialog"), {QStringLiteral("Velka2 Library ZIP File (*.WZL)")}},
        {QStringLiteral("OpenDialog"), {QStringLiteral("Velka2 Data File (*.Data)")}},
        {QStringLiteral("SaveDialog"), {QStringLiteral("Velka2 Library ZIP File (*.WZL)")}},
        {QStringLiteral("SaveDialog"), {QStringLiteral("Velka2 Data File (*.Data)")}},
    };
    EXPECT_EQ(Seen, Expected);

    Answers.FileAnswer.clear();
    // With the answer cleared the dialog is cancelled, and the field keeps its last value.
    Find<QToolButton>(*Dialog, "EditSaveDirButton")->click();
    EXPECT_EQ(Find<QLineEdit>(*Dialog, "EditSaveDir")->text(), OutFolder + QStringLiteral("/new.x.DATA"))
        << "cancelled";
}

TEST_F(BatchConvertTest, TheConversionTypeSetsTheKindsAndShowingAgainKeepsFieldsAndLog)
{
    // Lined up with the captions, each format keeps one number: WIL 0, WZL 1, WIS 2, DATA 3. For
    // example, item 5, DATA 转 WZL, gives {3, 1}.
    const std::vector<std::pair<int, int>> Kinds = {{0, 3}, {0, 1}, {1, 3}, {2, 3}, {2, 1}, {3, 1}, {1, 1}, {3, 3}};
    auto* Format = Find<TRadioGroup>(*Dialog, "RadioGroupFormat");
    ASSERT_EQ(Format->Count(), 8);
    QStringList Captions;
    // Captions are read in child order, which the test expects to match the item order.
    for (const QRadioButton* Item : Format->findChildren<QRadioButton*>()) Captions.append(Item->text());
    EXPECT_EQ(Captions, QStringList({QStringLiteral("WIL 转 DATA"), QStringLiteral("WIL 转 WZL"), QStringLiteral("WZL 转 DATA"),
                                     QStringLiteral("WIS 转 DATA"), QStringLiteral("WIS 转 WZL"), QStringLiteral("DATA 转 WZL"),
                                     QStringLiteral("WZL 转 WZL"), QStringLiteral("DATA 转 DATA")}));
    for (int Item = 0; Item < 8; ++Item) {
        Format->SetItemIndex(Item);
        EXPECT_EQ(Dialog->SourceKind(), Kinds[Item].first) << Item;
        EXPECT_EQ(Dialog->TargetKind(), Kinds[Item].second) << Item;
    }
    // The dialog is hidden first so ShowConvertDialog shows it again as a modal.
    Dialog->hide();
    SetFolderMode(true);
    SetFields(QStringLiteral("/a/"), QStringLiteral("/b/"));
    Find<QPlainTextEdit>(*Dialog, "Memo1")->appendPlainText(QStringLiteral("kept"));
    for (int Showing = 0; Showing < 2; ++Showing) {
        bool Looked = false;
        // The timer fires inside the modal loop that ShowConvertDialog starts. It checks the
        // state, selects item 4 and closes, so the second showing proves the selection is reset to
        // 0 each time while folder mode, fields and log are kept.
        QTimer::singleShot(0, [&] {
            Looked = true;
            EXPECT_EQ(QApplication::activeModalWidget(), Dialog.get());
            EXPECT_EQ(Format->ItemIndex(), 0) << "every showing starts with WIL 转 DATA";
            EXPECT_EQ(Dialog->SourceKind(), 0);
            EXPECT_EQ(Dialog->TargetKind(), 3);
            EXPECT_TRUE(Find<QCheckBox>(*Dialog, "CheckBox1")->isChecked());
            EXPECT_EQ(Find<QLineEdit>(*Dialog, "EditFileDir")->text(), QStringLiteral("/a/"));
            EXPECT_EQ(LogLines(*Dialog), QStringList{QStringLiteral("kept")});
            Format->SetItemIndex(4);
            Find<QPushButton>(*Dialog, "BitBtnClose")->click();
        });
        // The call returns only after the close inside the timer, which is why Looked is already
        // true.
        Dialog->ShowConvertDialog();
        EXPECT_TRUE(Looked);
        EXPECT_FALSE(Dialog->isVisible()) << "closing hides the dialog";
    }
}

TEST_F(BatchConvertTest, WhileAQuestionHoldsTheRunTheDialogCannotBeClosedAndShowsProgress)
{
    const QString In = Temp.File(QStringLiteral("in"));
    const QString Out = Temp.File(QStringLiteral("out"));
    QDir().mkpath(In);
    QDir().mkpath(Out);
    MakeLibrary(In + QStringLiteral("/one.wzl"), SourceImages());
    MakeLibrary(In + QStringLiteral("/two.wzl"), SourceImages());
    SetFolderMode(true);
    SetConversion(2);
    BrowseSourceFolder(In);
    BrowseTargetFolder(Out);
    // The second file's target exists, so the run stops to ask after the first file.
    const QString Second = Out + QLatin1Char('/') + ExtractNameBeforeExt(Dialog->SourceList().at(1)) +
                           QStringLiteral(".DATA");
    // The empty library only has to exist for the overwrite question to come up.
    MakeLibrary(Second, {});
    SaveScreenshot(*Dialog, QStringLiteral("batch_convert_before"));

    bool Looked = false;
    Answers.Answers = {true};
    // This runs while the question is pending, with the run still busy. It checks which controls
    // are locked, waits for the file bar to show the first file done, and tries every way of
    // closing.
    Answers.OnQuestion = [&] {
        Looked = true;
        EXPECT_TRUE(Dialog->Busy());
        for (const char* Name : {"CheckBox1", "BitBtnOK", "EditFileDir", "EditSaveDir"})
            EXPECT_FALSE(Find<QWidget>(*Dialog, Name)->isEnabled()) << Name;
        EXPECT_TRUE(Find<QWidget>(*Dialog, "BitBtnClose")->isEnabled()) << "取消 stops the run";
        EXPECT_TRUE(Find<QWidget>(*Dialog, "RadioGroupFormat")->isEnabled());
        // The file bar is filled by the running job, so the test polls it with a 10 second limit.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Find<QProgressBar>(*Dialog, "ProgressBar1")->value() == 1; }, 10000));
        EXPECT_EQ(Find<QProgressBar>(*Dialog, "ProgressBar1")->maximum(), 2);
        SaveScreenshot(*Dialog, QStringLiteral("batch_convert_running"));
        // close, reject and Escape are each refused while busy, and the dialog stays visible.
        Dialog->close();
        Dialog->reject();
        QTest::keyClick(Dialog.get(), Qt::Key_Escape);
        EXPECT_TRUE(Dialog->isVisible());
        // A second start during the run is refused; the finished count of 1 below confirms it.
        Dialog->BitBtnOKClick();  // refused: a run is in progress
    };
    QSignalSpy Finished(Dialog.get(), &ui::TBatchDialog::RunFinished);
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Looked);
    EXPECT_EQ(Finished.count(), 1);
    EXPECT_EQ(Answers.Questions.size(), 1u);
    EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral("转换成功 ！！！")});
    // The confirmed overwrite replaces the empty library with the four source images.
    EXPECT_EQ(OpenLibraryFile(Second)->ImageCount, 4);
}

}  // namespace
}  // namespace velka::test
