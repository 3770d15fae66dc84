// The batch export dialog driven end to end on small DATA and WZL libraries.

#include "batch_testing.h"

#include "support/tempdir.h"
#include "ui/batch/exportdialog.h"
#include "ui/batch/inputmanydialog.h"
#include "ui/common/radiogroup.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace velka::test {
namespace {

using ui::TuFrmExport;

// Fixture for the export tests; every path comes from Temp.File, so each test writes only inside
// its own temporary directory.
class BatchExportTest : public TempDirTest {
protected:
    // Returns a shown export dialog bound to Library, with the folder and the first and last image
    // numbers typed in as raw text. Tests can therefore pass padded or out-of-range values that
    // the dialog must parse itself. The caller owns the dialog, and Library has to outlive it.
    std::unique_ptr<TuFrmExport> OpenDialog(TWMImages& Library, const QString& Folder, const QString& First,
                                            const QString& Last)
    {
        auto Dialog = std::make_unique<TuFrmExport>();
        Dialog->SetLibrary(&Library);
        Find<QLineEdit>(*Dialog, "EditFileDir")->setText(Folder);
        Find<QLineEdit>(*Dialog, "EditX")->setText(First);
        Find<QLineEdit>(*Dialog, "EditY")->setText(Last);
        // Shown first because the tests use isVisible to tell a completed run, which closes the
        // dialog, from a refused or failed one, which leaves it open.
        Dialog->show();
        return Dialog;
    }

    // Clicks OK through RunAndWait; every caller asserts the returned bool before it looks at any
    // output.
    bool Run(TuFrmExport& Dialog) { return RunAndWait(Dialog, Find<QPushButton>(Dialog, "BitBtnOK")); }

    // Collects each message text the dialog shows and supplies the folder-browse answer
    // (FolderAnswer), recording the browse titles.
    TAnsweredDialogs Answers;
};

// Image 0 a bitmap with an offset, 1 empty, 2 a PNG picture.
std::vector<TFixtureImage> MixedImages() { return {{6, 5, 3, -4, false}, {}, {7, 2, -5, 6, true}}; }

TEST_F(BatchExportTest, ARangeWritesNumberedPicturesWithPlacementFilesAndEmptyImagesAsOnePixel)
{
    std::unique_ptr<TWMImages> Library = MakeLibrary(Temp.File(QStringLiteral("mixed.data")), MixedImages());
    const QString Folder = Temp.File(QStringLiteral("deep/er/out"));  // missing, several levels deep
    // The folder is padded with blanks on both sides, so the export has to trim it before creating
    // the missing levels; 0..2 covers all three images.
    auto Dialog = OpenDialog(*Library, QStringLiteral("  ") + Folder + QStringLiteral(" "), QStringLiteral("0"),
                             QStringLiteral("2"));
    ASSERT_TRUE(Run(*Dialog));

    // Exactly one message, the success text, with nothing before or after it.
    EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral("图片导出成功 ！！！")});
    EXPECT_FALSE(Dialog->isVisible()) << "a completed run closes the dialog";
    // Placement files are named by zero-padded image number and hold X, Y and a third line, CRLF
    // separated. Fixture {6, 5, 3, -4, false} gives 3, -4, 0, and the PNG fixture {7, 2, -5, 6,
    // true} gives -5, 6, 2.
    EXPECT_EQ(FileBytes(Folder + QStringLiteral("/Placements/00000.txt")), QByteArray("3\r\n-4\r\n0\r\n"));
    EXPECT_EQ(FileBytes(Folder + QStringLiteral("/Placements/00002.txt")), QByteArray("-5\r\n6\r\n2\r\n"));
    // The empty image gets no placement file, although it still gets a picture.
    EXPECT_FALSE(QFileInfo::exists(Folder + QStringLiteral("/Placements/00001.txt")));
    const QImage Bitmap(Folder + QStringLiteral("/00000.BMP"));
    EXPECT_EQ(Bitmap.size(), QSize(6, 5));
    // The empty image becomes a 1 x 1 picture with 8-bit depth.
    const QImage Empty(Folder + QStringLiteral("/00001.BMP"));
    EXPECT_EQ(Empty.size(), QSize(1, 1));
    EXPECT_EQ(Empty.depth(), 8);
    // Image 2 is written as real PNG data (the file begins with the PNG signature) under an
    // upper-case .PNG name.
    EXPECT_TRUE(FileBytes(Folder + QStringLiteral("/00002.PNG")).startsWith("\x89PNG"));
    EXPECT_EQ(QImage(Folder + QStringLiteral("/00002.PNG")).size(), QSize(7, 2));
    // The bar's maximum is the number of images in the range (0..2 is 3), and it ends full.
    auto* Bar = Find<QProgressBar>(*Dialog, "ProgressBar");
    EXPECT_EQ(Bar->maximum(), 3);
    EXPECT_EQ(Bar->value(), 3);
}

TEST_F(BatchExportTest, ARangeOutsideTheLibraryWritesNothingAndSaysSo)
{
    std::unique_ptr<TWMImages> Library = MakeLibrary(Temp.File(QStringLiteral("range.data")), MixedImages());
    const QString Folder = Temp.File(QStringLiteral("range"));
    // Three refused ranges: a start after the end, an end past the last image (the library holds
    // 0..2), and a negative start. Each case yields one non-success message, leaves the dialog
    // open with OK enabled and writes no file.
    for (const auto& [First, Last] : {std::pair{"3", "2"}, std::pair{"0", "3"}, std::pair{"-1", "1"}}) {
        SCOPED_TRACE(testing::Message() << First << ".." << Last);
        // Cleared for each case so that the size check counts only this run's message.
        Answers.Messages.clear();
        auto Dialog = OpenDialog(*Library, Folder, QString::fromLatin1(First), QString::fromLatin1(Last));
        ASSERT_TRUE(Run(*Dialog));
        ASSERT_EQ(Answers.Messages.size(), 1u);
        EXPECT_NE(Answers.Messages.front(), QStringLiteral("图片导出成功 ！！！"));
        EXPECT_TRUE(Dialog->isVisible());
        EXPECT_TRUE(Find<QPushButton>(*Dialog, "BitBtnOK")->isEnabled());
        EXPECT_TRUE(QDir(Folder).entryList(QDir::Files).isEmpty());
    }
}

// 00001.BMP taken by a folder: that one image cannot be written, the others are.
TEST_F(BatchExportTest, AnImageThatCannotBeWrittenIsCountedAndNeverReportedAsSuccess)
{
    // Widths 4, 5 and 6 let the test tell which images were written.
    std::vector<TFixtureImage> Images = {{4, 4, 1, 1}, {5, 4, 2, 2}, {6, 4, 3, 3}};
    std::unique_ptr<TWMImages> Library = MakeLibrary(Temp.File(QStringLiteral("fail.wzl")), Images);
    const QString Folder = Temp.File(QStringLiteral("blocked"));
    // A directory named 00001.BMP sits on the path where image 1 would be written, so only that
    // write fails.
    ASSERT_TRUE(QDir().mkpath(Folder + QStringLiteral("/00001.BMP")));
    auto Dialog = OpenDialog(*Library, Folder, QStringLiteral("0"), QStringLiteral("2"));
    ASSERT_TRUE(Run(*Dialog));

    ASSERT_EQ(Answers.Messages.size(), 1u);
    const QString Message = Answers.Messages.front();
    // The failure message starts with the failure text and carries both the count 1 and the number
    // 00001 of the image that could not be written.
    EXPECT_TRUE(Message.startsWith(QStringLiteral("图片导出失败"))) << Message.toStdString();
    EXPECT_TRUE(Message.contains(QStringLiteral("有 1 张"))) << Message.toStdString();
    EXPECT_TRUE(Message.contains(QStringLiteral("00001"))) << Message.toStdString();
    EXPECT_TRUE(Dialog->isVisible());
    // The images on either side of the blocked one were still written.
    EXPECT_EQ(QImage(Folder + QStringLiteral("/00000.BMP")).width(), 4);
    EXPECT_EQ(QImage(Folder + QStringLiteral("/00002.BMP")).width(), 6);
}

TEST_F(BatchExportTest, ExportThenOverwriteImportGivesEveryImageBackItsOffsetAndFlag)
{
    const QString FileName = Temp.File(QStringLiteral("round.data"));
    std::unique_ptr<TWMImages> Library = MakeLibrary(FileName, MixedImages());
    const QString Folder = Temp.File(QStringLiteral("round"));
    {
        // The inner scope destroys the export dialog before the import starts.
        auto Dialog = OpenDialog(*Library, Folder, QStringLiteral("0"), QStringLiteral("2"));
        ASSERT_TRUE(Run(*Dialog));
    }
    // Shift every offset so the import has something to restore.
    for (int I = 0; I < 3; ++I)
        Library->SetImageOffset(I, 99, 99);
    // The import runs in overwrite mode (index 2) over the same 0..2 range from the export folder.
    // Its default offset source is the placement files, so it reads back the values the export
    // wrote.
    ui::TuFrmInputMany Import;
    Import.SetLibrary(Library.get());
    Find<ui::TRadioGroup>(Import, "RadioGroup3")->SetItemIndex(2);
    Find<QLineEdit>(Import, "EditFileDir")->setText(Folder);
    Find<QLineEdit>(Import, "EditX")->setText(QStringLiteral("0"));
    Find<QLineEdit>(Import, "EditY")->setText(QStringLiteral("2"));
    Import.show();
    ASSERT_TRUE(RunAndWait(Import, Find<QPushButton>(Import, "BitBtnOK")));
    EXPECT_EQ(Answers.Messages.back(), QStringLiteral("图片导入成功 ！！！"));

    // Reopens the library from disk so the checks see what was saved, not the in-memory object.
    std::unique_ptr<TWMImages> Result = OpenLibraryFile(FileName);
    ASSERT_EQ(Result->ImageCount, 3);
    // The values are width, height, X, Y and flag. Images 0 and 2 get back their original offsets
    // over the 99, 99 shift, with flags 0 and 2.
    EXPECT_EQ(Stored(*Result, 0), (TStoredImage{6, 5, 3, -4, 0}));
    EXPECT_EQ(Stored(*Result, 1).Width, 0) << "the 1 x 1 picture of the empty image comes back empty";
    EXPECT_EQ(Stored(*Result, 2), (TStoredImage{7, 2, -5, 6, 2}));
}

TEST_F(BatchExportTest, TheBrowseButtonAsksForTheSaveFolderAndTrimsTheAnswer)
{
    // No library is needed; only the browse button is exercised.
    TuFrmExport Dialog;
    auto* Folder = Find<QLineEdit>(Dialog, "EditFileDir");
    const QString Before = Folder->text();
    EXPECT_FALSE(Before.isEmpty());
    // FolderAnswer is not set yet, so this browse behaves as cancelled.
    Find<QToolButton>(Dialog, "EditFileDirButton")->click();
    EXPECT_EQ(Folder->text(), Before) << "a cancelled browse keeps the text";
    // A leading blank and a trailing tab, so the test can check that the answer is trimmed.
    Answers.FolderAnswer = QStringLiteral(" /srv/out\t");
    Find<QToolButton>(Dialog, "EditFileDirButton")->click();
    EXPECT_EQ(Folder->text(), QStringLiteral("/srv/out"));
    EXPECT_EQ(Answers.FolderTitles.back(), QStringLiteral("请选择保存文件夹"));
    // BrowseForFolder called directly, with a null parent, returns the same trimmed answer.
    EXPECT_EQ(ui::BrowseForFolder(nullptr, QStringLiteral("t")), QStringLiteral("/srv/out"));
}

TEST_F(BatchExportTest, RunBatchExportPrefillsTheRangeAndRunsModally)
{
    std::unique_ptr<TWMImages> Library = MakeLibrary(Temp.File(QStringLiteral("modal.data")), MixedImages());
    const QString Folder = Temp.File(QStringLiteral("modal"));
    bool Checked = false;
    // The zero-delay timer fires inside RunBatchExport's modal loop. It checks the prefilled
    // dialog, types a folder and clicks OK. An ASSERT inside the lambda only returns from the
    // lambda, so Checked proves the checks actually ran.
    QTimer::singleShot(0, [&] {
        auto* Dialog = qobject_cast<TuFrmExport*>(QApplication::activeModalWidget());
        ASSERT_TRUE(Dialog);
        Checked = true;
        EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("批量导出图片"));
        // The 1 and 2 passed to RunBatchExport prefill EditX and EditY; before any run the bar's
        // maximum is 100.
        EXPECT_EQ(Find<QLineEdit>(*Dialog, "EditX")->text(), QStringLiteral("1"));
        EXPECT_EQ(Find<QLineEdit>(*Dialog, "EditY")->text(), QStringLiteral("2"));
        EXPECT_EQ(Find<QProgressBar>(*Dialog, "ProgressBar")->maximum(), 100);
        Find<QLineEdit>(*Dialog, "EditFileDir")->setText(Folder);
        Find<QPushButton>(*Dialog, "BitBtnOK")->click();
    });
    // Blocks until the modal dialog ends.
    ui::RunBatchExport(Library.get(), 1, 2, nullptr);
    EXPECT_TRUE(Checked);
    EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral("图片导出成功 ！！！")});
    // Only images 1 and 2 are exported, and image 2 keeps its PNG form.
    EXPECT_FALSE(QFileInfo::exists(Folder + QStringLiteral("/00000.BMP")));
    EXPECT_TRUE(QFileInfo::exists(Folder + QStringLiteral("/00001.BMP")));
    EXPECT_TRUE(QFileInfo::exists(Folder + QStringLiteral("/00002.PNG")));
}

TEST_F(BatchExportTest, WhileRunningTheProgressMovesAndTheDialogCannotBeClosed)
{
    std::vector<TFixtureImage> Images;
    // Five images with widths 8 to 12 and offsets I, I.
    for (int I = 0; I < 5; ++I)
        Images.push_back({8 + I, 8, I, I});
    std::unique_ptr<TWMImages> Library = MakeLibrary(Temp.File(QStringLiteral("busy.wzl")), Images);
    auto Dialog = OpenDialog(*Library, Temp.File(QStringLiteral("busy")), QStringLiteral("0"), QStringLiteral("4"));
    SaveScreenshot(*Dialog, QStringLiteral("batch_export_before"));
    auto* Bar = Find<QProgressBar>(*Dialog, "ProgressBar");
    // Records RunFinished so the test can wait for the end of the run after releasing the hold.
    QSignalSpy Finished(Dialog.get(), &ui::TBatchDialog::RunFinished);
    {
        // Pauses the run once WaitUntilHeld returns; at that point the bar has reached 2 of 5.
        TRunHold Hold(ui::TBatchJob::ImageBar, 3);
        Find<QPushButton>(*Dialog, "BitBtnOK")->click();
        ASSERT_TRUE(Hold.WaitUntilHeld());
        ASSERT_TRUE(QTest::qWaitFor([&] { return Bar->value() == 2; }, 10000));
        EXPECT_EQ(Bar->maximum(), 5);
        EXPECT_TRUE(Dialog->Busy());
        EXPECT_FALSE(Find<QPushButton>(*Dialog, "BitBtnOK")->isEnabled());
        EXPECT_TRUE(Find<QPushButton>(*Dialog, "BitBtnClose")->isEnabled());  // 取消 stops the run
        SaveScreenshot(*Dialog, QStringLiteral("batch_export_running"));
        // Both close() and Escape are refused while the dialog is busy.
        Dialog->close();
        QTest::keyClick(Dialog.get(), Qt::Key_Escape);
        EXPECT_TRUE(Dialog->isVisible());
        // Lets the run continue, then waits up to 30 seconds for RunFinished.
        Hold.Release();
        ASSERT_TRUE(Finished.wait(30000));
    }
    // The refused close attempts do not spoil the outcome: the run reports success and then closes
    // the dialog.
    EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral("图片导出成功 ！！！")});
    EXPECT_FALSE(Dialog->isVisible());
}

}  // namespace
}  // namespace velka::test
