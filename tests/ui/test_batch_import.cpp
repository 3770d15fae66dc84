// The batch import dialog driven end to end on small WZL and DATA libraries.

#include "batch_testing.h"

#include "support/tempdir.h"
#include "ui/batch/inputmanydialog.h"
#include "ui/common/radiogroup.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace velka::test {
namespace {

using ui::TRadioGroup;
using ui::TuFrmInputMany;

// Library image I is 10 + I pixels wide, picture file N.bmp 100 + N: the stored widths tell
// where every image went (0 marks an empty image).
std::vector<int> StoredWidths(const QString& FileName)
{
    // When the file cannot be opened, Library is null and the result is an empty vector.
    std::unique_ptr<TWMImages> Library = OpenLibraryFile(FileName);
    std::vector<int> Widths;
    for (int I = 0; Library && I < Library->ImageCount; ++I)
        Widths.push_back(Stored(*Library, I).Width);
    return Widths;
}

// Inclusive on both ends; From greater than To gives an empty vector.
std::vector<int> Range(int From, int To)
{
    std::vector<int> Values;
    for (int V = From; V <= To; ++V)
        Values.push_back(V);
    return Values;
}

// Concatenates the parts in the order given; Join({Range(10, 11), {101}}) is {10, 11, 101}.
std::vector<int> Join(std::initializer_list<std::vector<int>> Parts)
{
    std::vector<int> All;
    for (const auto& Part : Parts)
        All.insert(All.end(), Part.begin(), Part.end());
    return All;
}

class BatchImportTest : public TempDirTest {
protected:
    // Base setup runs first so that Temp exists, then each test gets an empty pictures folder
    // inside it.
    void SetUp() override
    {
        TempDirTest::SetUp();
        Pictures = Temp.File(QStringLiteral("pictures"));
        QDir().mkpath(Pictures);
    }

    // N.bmp of width 100 + N for every N.
    void WriteNumberedPictures(const std::vector<int>& Numbers)
    {
        // Every picture is 2 pixels high; only the width encodes N.
        for (int N : Numbers)
            WritePicture(Pictures + QStringLiteral("/%1.bmp").arg(N), 100 + N, 2);
    }

    // Opens the dialog on Library and sets content, mode and numbers as a user would.
    std::unique_ptr<TuFrmInputMany> OpenDialog(TWMImages& Library, int Content, int Mode, const QString& Start,
                                               const QString& End)
    {
        // Content indexes RadioGroup1: per the case names, 0 is pictures with offsets, 1 pictures
        // only, 2 offsets only and 3 empty images. Mode indexes RadioGroup3: 0 append, 1 insert, 2
        // overwrite. The numbers are typed as text, so unparsed or negative values reach the
        // dialog unchanged.
        auto Dialog = std::make_unique<TuFrmInputMany>();
        Dialog->SetLibrary(&Library);
        Find<TRadioGroup>(*Dialog, "RadioGroup1")->SetItemIndex(Content);
        Find<TRadioGroup>(*Dialog, "RadioGroup3")->SetItemIndex(Mode);
        Find<QLineEdit>(*Dialog, "EditFileDir")->setText(Pictures);
        Find<QLineEdit>(*Dialog, "EditX")->setText(Start);
        Find<QLineEdit>(*Dialog, "EditY")->setText(End);
        Dialog->show();
        return Dialog;
    }

    bool Run(TuFrmInputMany& Dialog) { return RunAndWait(Dialog, Find<QPushButton>(Dialog, "BitBtnOK")); }

    // Collects the message texts shown and supplies or records folder-browse answers.
    TAnsweredDialogs Answers;
    // Absolute path of the per-test pictures folder; it is set in SetUp.
    QString Pictures;
};

struct TImportCase {
    const char* Name;
    int LibraryImages;
    std::vector<int> PictureNumbers;
    int Content;
    int Mode;
    const char* Start;
    const char* End;
    std::function<void(TuFrmInputMany&)> Tweak;
    std::vector<int> ExpectedWidths;
};

TEST_F(BatchImportTest, EachContentAndModePutsTheImagesWhereTheNumbersSay)
{
    // Traces: inserting three pictures at 5 puts 101..103 at 5..7 and moves old images 5..9
    // (widths 15..19) to 8..12. Overwriting 8..9 uses only pictures 1 and 2 and keeps ten images.
    // With start 4 and end 2, the insert happens at 2. Overwriting 1..5 on three images empties
    // only 1 and 2. Appends take pictures in number order (3, 1, 2 written, 101, 102, 103 stored).
    // On an empty library, overwrite changes nothing yet still reports success.
    const std::vector<TImportCase> Cases = {
        {"append in file-number order", 2, {3, 1, 2}, 0, 0, "0", "1", {}, {10, 11, 101, 102, 103}},
        {"insert at 5 shifts 5..9 to 8..12", 10, {3, 1, 2}, 0, 1, "5", "9", {},
         Join({Range(10, 14), {101, 102, 103}, Range(15, 19)})},
        {"overwrite stops at the last image", 10, {1, 2, 3, 4, 5}, 0, 2, "8", "9", {},
         Join({Range(10, 17), {101, 102}})},
        {"pictures only", 3, {7}, 1, 0, "0", "2", {}, {10, 11, 12, 107}},
        {"end number caps the start number", 6, {1, 2}, 0, 1, "4", "2", {},
         Join({Range(10, 11), {101, 102}, Range(12, 15)})},
        {"empty images inserted at 4..6", 10, {}, 3, 1, "4", "6", {}, Join({Range(10, 13), {0, 0, 0}, Range(14, 19)})},
        {"empty images appended from the capped start", 2, {}, 3, 0, "4", "6", {}, {10, 11, 0, 0, 0, 0, 0, 0}},
        {"empty images overwrite up to the last image", 3, {}, 3, 2, "1", "5", {}, {10, 0, 0}},
        {"every 2 pictures 1 empty image", 0, {1, 2, 3, 4, 5}, 0, 0, "0", "0",
         [](TuFrmInputMany& Dialog) {
             // After every 2 pictures one empty image is added, giving 101, 102, 0, 103, 104, 0,
             // 105, with no empty image after the final picture.
             Find<QCheckBox>(Dialog, "CheckBoxInputEmpty")->setChecked(true);
             Find<QSpinBox>(Dialog, "EditSkipNum")->setValue(2);
             Find<QSpinBox>(Dialog, "EditAddNum")->setValue(1);
         },
         {101, 102, 0, 103, 104, 0, 105}},
        {"interleave ignored when inserting", 1, {1, 2, 3}, 0, 1, "0", "0",
         [](TuFrmInputMany& Dialog) {
             // In insert mode the interleave settings have no effect: the three pictures go in at
             // 0 and the original image moves to 3.
             Find<QCheckBox>(Dialog, "CheckBoxInputEmpty")->setChecked(true);
             Find<QSpinBox>(Dialog, "EditSkipNum")->setValue(1);
             Find<QSpinBox>(Dialog, "EditAddNum")->setValue(1);
         },
         {101, 102, 103, 10}},
        {"empty library: append", 0, {2, 1}, 0, 0, "0", "-1", {}, {101, 102}},
        {"empty library: overwrite takes nothing", 0, {2, 1}, 0, 2, "0", "-1", {}, {}},
    };
    for (const TImportCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Rebuilt for each case so that no picture from an earlier case is left behind.
        QDir(Pictures).removeRecursively();
        QDir().mkpath(Pictures);
        WriteNumberedPictures(Case.PictureNumbers);
        const QString FileName = Temp.File(QStringLiteral("lib.wzl"));
        // Both the .wzl and the matching .wzx file are deleted so that MakeNumberedLibrary starts
        // from nothing.
        QFile::remove(FileName);
        QFile::remove(Temp.File(QStringLiteral("lib.wzx")));
        std::unique_ptr<TWMImages> Library = MakeNumberedLibrary(FileName, Case.LibraryImages);
        Answers.Messages.clear();

        auto Dialog = OpenDialog(*Library, Case.Content, Case.Mode, QString::fromLatin1(Case.Start),
                                 QString::fromLatin1(Case.End));
        // Applied after OpenDialog has set the content and mode.
        if (Case.Tweak)
            Case.Tweak(*Dialog);
        ASSERT_TRUE(Run(*Dialog));

        EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral("图片导入成功 ！！！")});
        // A successful run accepts the dialog and hides it.
        EXPECT_EQ(Dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_EQ(Library->ImageCount, int(Case.ExpectedWidths.size())) << "the dialog's library is re-read";
        // Read back from the file, confirming that the run saved the library and did not only
        // change it in memory.
        EXPECT_EQ(StoredWidths(FileName), Case.ExpectedWidths);
    }
}

// One offset-source scenario; ExpectedBmp is width, height, X, Y and flag of the single stored
// image.
struct TOffsetCase {
    const char* Name;
    int Content;
    bool SameOffset;      // 相同坐标 with OffsetText instead of the placement files
    const char* OffsetText;
    TStoredImage ExpectedBmp;
};

// 5.bmp (3 x 2) has the placement lines 10, 20, 1.
TEST_F(BatchImportTest, OffsetsComeFromPlacementFilesOrTheCommonOffsetText)
{
    // Placement files give 10, 20 and flag 1. A common offset never sets a flag. A blank before
    // the comma leaves X at 0 while Y still parses. Text with no comma sets only X. Pictures-only
    // content ignores the placement files. Offsets-only content stores a 0 x 0 entry that keeps
    // 10, 20.
    const std::vector<TOffsetCase> Cases = {
        {"placement files", 0, false, "", {3, 2, 10, 20, 1}},
        {"common offset with a blank after the comma", 0, true, "10, 20", {3, 2, 10, 20, 0}},
        {"a blank before the comma spoils X", 0, true, "10 ,20", {3, 2, 0, 20, 0}},
        {"X alone", 0, true, " 7 ", {3, 2, 7, 0, 0}},
        {"pictures only ignore the placement files", 1, false, "", {3, 2, 0, 0, 0}},
        {"pictures only with a common offset", 1, true, "5,6", {3, 2, 5, 6, 0}},
        // A DATA entry that only keeps offsets stores no flag.
        {"offsets only: an entry without a picture", 2, false, "", {0, 0, 10, 20, 0}},
    };
    // One 3 x 2 picture and its placement lines are shared by every case; each case gets a fresh,
    // empty DATA library.
    WritePicture(Pictures + QStringLiteral("/5.bmp"), 3, 2);
    WritePlacementLines(Pictures, QStringLiteral("5.bmp"), "10\r\n20\r\n1\r\n");
    for (const TOffsetCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString FileName = Temp.File(QStringLiteral("offsets.data"));
        QFile::remove(FileName);
        std::unique_ptr<TWMImages> Library = MakeLibrary(FileName, {});
        // Append mode over 0..0, so exactly one image is added.
        auto Dialog = OpenDialog(*Library, Case.Content, 0, QStringLiteral("0"), QStringLiteral("0"));
        if (Case.SameOffset) {
            // RadioButton2 selects the common offset typed into EditXY in place of the placement
            // files.
            Find<QRadioButton>(*Dialog, "RadioButton2")->setChecked(true);
            Find<QLineEdit>(*Dialog, "EditXY")->setText(QString::fromLatin1(Case.OffsetText));
        }
        ASSERT_TRUE(Run(*Dialog));
        std::unique_ptr<TWMImages> Result = OpenLibraryFile(FileName);
        ASSERT_EQ(Result->ImageCount, 1);
        EXPECT_EQ(Stored(*Result, 0), Case.ExpectedBmp);
    }
}

TEST_F(BatchImportTest, PngKeepsFlagTwoInADataLibraryWhileABitmapTakesThePlacementFlag)
{
    WritePicture(Pictures + QStringLiteral("/1.png"), 4, 3);
    WritePicture(Pictures + QStringLiteral("/2.bmp"), 5, 3);
    WritePlacementLines(Pictures, QStringLiteral("1.png"), "-3\r\n4\r\n1\r\n");
    WritePlacementLines(Pictures, QStringLiteral("2.bmp"), "-3\r\n4\r\n1\r\n");
    const QString FileName = Temp.File(QStringLiteral("png.data"));
    std::unique_ptr<TWMImages> Library = MakeLibrary(FileName, {});

    // An end of -1 with append mode still takes every picture in the folder.
    auto Dialog = OpenDialog(*Library, 0, 0, QStringLiteral("0"), QStringLiteral("-1"));
    ASSERT_TRUE(Run(*Dialog));

    std::unique_ptr<TWMImages> Result = OpenLibraryFile(FileName);
    ASSERT_EQ(Result->ImageCount, 2);
    // The PNG keeps flag 2 and kind 2 even though its placement file says 1.
    EXPECT_EQ(Stored(*Result, 0), (TStoredImage{4, 3, -3, 4, 2}));
    EXPECT_EQ(Result->GetImageKind(0), 2);
    // The bitmap takes flag 1 from its placement file.
    EXPECT_EQ(Stored(*Result, 1), (TStoredImage{5, 3, -3, 4, 1}));
}

TEST_F(BatchImportTest, OneByOnePicturesBecomeEmptyImagesOnlyWhileTheBoxIsChecked)
{
    // A 1 x 1 picture, the size that the box can turn into an empty image.
    WritePicture(Pictures + QStringLiteral("/1.bmp"), 1, 1);
    for (const bool Checked : {true, false}) {
        SCOPED_TRACE(Checked ? "checked" : "unchecked");
        const QString FileName = Temp.File(QStringLiteral("one.wzl"));
        QFile::remove(FileName);
        QFile::remove(Temp.File(QStringLiteral("one.wzx")));
        std::unique_ptr<TWMImages> Library = MakeLibrary(FileName, {});
        // Pictures-only content in append mode, so only the 1 x 1 check decides the outcome.
        auto Dialog = OpenDialog(*Library, 1, 0, QStringLiteral("0"), QStringLiteral("0"));
        Find<QCheckBox>(*Dialog, "CheckBoxEmpty1X1")->setChecked(Checked);
        ASSERT_TRUE(Run(*Dialog));
        // Checked gives an empty image (width 0); unchecked keeps the 1-pixel picture.
        EXPECT_EQ(StoredWidths(FileName), std::vector<int>{Checked ? 0 : 1});
    }
}

// A picture that cannot be opened (a dangling link named like one) ends the run there.
TEST_F(BatchImportTest, AFailureNamesThePictureKeepsTheDialogOpenAndLeavesAConsistentLibrary)
{
    // 1.bmp and 3.bmp are real pictures; 2.bmp is a link whose target is never created.
    WriteNumberedPictures({1, 3});
    const QString Broken = Pictures + QStringLiteral("/2.bmp");
    ASSERT_TRUE(QFile::link(Temp.File(QStringLiteral("missing.bmp")), Broken));
    const QString FileName = Temp.File(QStringLiteral("fail.wzl"));
    std::unique_ptr<TWMImages> Library = MakeNumberedLibrary(FileName, 2);

    // Appends to a two-image library, so old widths 10 and 11 come before any new ones.
    auto Dialog = OpenDialog(*Library, 0, 0, QStringLiteral("0"), QStringLiteral("1"));
    ASSERT_TRUE(Run(*Dialog));

    ASSERT_EQ(Answers.Messages.size(), 1u);
    const QString Message = Answers.Messages.front();
    // The message starts with the failure text and names the full path of the broken picture.
    EXPECT_TRUE(Message.startsWith(QStringLiteral("图片导入失败 ！！！"))) << Message.toStdString();
    EXPECT_TRUE(Message.contains(Broken)) << Message.toStdString();
    EXPECT_NE(Message, QStringLiteral("图片导入成功 ！！！"));
    EXPECT_TRUE(Dialog->isVisible()) << "a failed run leaves the dialog open";
    EXPECT_TRUE(Find<QPushButton>(*Dialog, "BitBtnOK")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(*Dialog, "BitBtnClose")->isEnabled());
    // What the files hold is a whole library: the old images plus those handed over before.
    const std::vector<int> OnDisk = StoredWidths(FileName);
    // Either none of the new pictures was saved or only 1.bmp was; 3.bmp never arrives because the
    // run stops at 2.bmp.
    EXPECT_TRUE(OnDisk == (std::vector<int>{10, 11}) || OnDisk == (std::vector<int>{10, 11, 101}))
        << "images on disk: " << OnDisk.size();
    // The dialog's library is re-read even after the failure, so its count matches the file.
    EXPECT_EQ(Library->ImageCount, int(OnDisk.size()));
}

// Neither outcome is the bare success text: each names the picture at fault.
TEST_F(BatchImportTest, PngIntoWzlIsCountedAndUndecodablePicturesAreNamedInTheOutcome)
{
    struct TCase {
        const char* Name;
        // Chooses which second picture this case writes.
        bool Png;  // 2.png: stored as 32 bits; else 2.bmp that cannot be decoded
        const char* Message;  // the message's first lines
        std::vector<int> Widths;
    };
    // In both cases 1.bmp is stored at index 2. The PNG becomes width 4 with a note counting one
    // conversion; the undecodable bitmap becomes an empty entry (width 0) with a message that is
    // not the bare success text.
    const TCase Cases[] = {
        {"png", true, "图片导入成功 ！！！\n1 张 PNG 图片已转换为 32 位位图保存。", {10, 11, 101, 4}},
        {"undecodable", false, "图片导入完成，但有图片无法解码 ！！！\n", {10, 11, 101, 0}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Answers.Messages.clear();
        QDir(Pictures).removeRecursively();
        QDir().mkpath(Pictures);
        WriteNumberedPictures({1});
        const QString Second = Pictures + (Case.Png ? QStringLiteral("/2.png") : QStringLiteral("/2.bmp"));
        if (Case.Png) {
            WritePicture(Second, 4, 3);
        } else {
            QFile File(Second);
            ASSERT_TRUE(File.open(QIODevice::WriteOnly));
            // Starts with the bitmap magic bytes but cannot be decoded.
            File.write("BM not a bitmap");
        }
        // Each case uses its own library file, so no cleanup is needed between cases.
        const QString FileName = Temp.File(QStringLiteral("%1.wzl").arg(QLatin1String(Case.Name)));
        std::unique_ptr<TWMImages> Library = MakeNumberedLibrary(FileName, 2);
        auto Dialog = OpenDialog(*Library, 0, 0, QStringLiteral("0"), QStringLiteral("1"));
        ASSERT_TRUE(Run(*Dialog));
        ASSERT_EQ(Answers.Messages.size(), 1u);
        const QString Message = Answers.Messages.front();
        EXPECT_TRUE(Message.startsWith(QString::fromUtf8(Case.Message))) << Message.toStdString();
        // Only the undecodable case names the picture's path.
        EXPECT_EQ(Message.contains(Second), !Case.Png) << Message.toStdString();
        EXPECT_EQ(StoredWidths(FileName), Case.Widths);
    }
}

TEST_F(BatchImportTest, InsertingIntoAnEmptyLibraryFailsAtTheFirstPicture)
{
    WriteNumberedPictures({1, 2});
    const QString FileName = Temp.File(QStringLiteral("empty.wzl"));
    std::unique_ptr<TWMImages> Library = MakeLibrary(FileName, {});
    // Insert mode on an empty library fails at 1.bmp and leaves the file with no images.
    auto Dialog = OpenDialog(*Library, 0, 1, QStringLiteral("0"), QStringLiteral("-1"));
    ASSERT_TRUE(Run(*Dialog));
    ASSERT_EQ(Answers.Messages.size(), 1u);
    EXPECT_TRUE(Answers.Messages.front().contains(Pictures + QStringLiteral("/1.bmp")))
        << Answers.Messages.front().toStdString();
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(StoredWidths(FileName), std::vector<int>{});
}

// Expected control states after picking Content and Mode; SameOffsetChecked is whether
// RadioButton2 ends up checked.
struct TEnablingCase {
    int Content;
    int Mode;
    bool FolderEnabled;
    bool PlacementEnabled;
    bool SameOffsetChecked;
    bool InterleaveEnabled;
};

TEST_F(BatchImportTest, ContentAndModeDecideWhichControlsAreEnabled)
{
    // Empty-image content (3) disables the folder and placement source and forces the common
    // offset on; every other content resets to the placement files. The interleave controls are
    // enabled only in append mode. The last case repeats 0, 0 to show that the defaults come back.
    const std::vector<TEnablingCase> Cases = {
        {0, 0, true, true, false, true},  {0, 1, true, true, false, false}, {1, 2, true, true, false, false},
        {2, 0, true, true, false, true},  {3, 0, false, false, true, true}, {3, 1, false, false, true, false},
        {3, 2, false, false, true, false}, {0, 0, true, true, false, true},
    };
    // No library is needed to check enabling.
    TuFrmInputMany Dialog;
    // At creation: content 0, mode 0.
    EXPECT_EQ(Find<TRadioGroup>(Dialog, "RadioGroup1")->ItemIndex(), 0);
    EXPECT_EQ(Find<TRadioGroup>(Dialog, "RadioGroup3")->ItemIndex(), 0);
    EXPECT_TRUE(Find<QCheckBox>(Dialog, "CheckBoxEmpty1X1")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(Dialog, "CheckBoxInputEmpty")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(Dialog, "EditXY")->text(), QStringLiteral("0,0"));
    EXPECT_TRUE(Find<QRadioButton>(Dialog, "RadioButton1")->isChecked());
    for (const TEnablingCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << "content " << Case.Content << " mode " << Case.Mode);
        // The user picks a different offset source first; a content change resets it.
        Find<QRadioButton>(Dialog, "RadioButton2")->setChecked(true);
        Find<TRadioGroup>(Dialog, "RadioGroup3")->SetItemIndex(Case.Mode);
        // Switching to a different content first makes the next call a real change that triggers
        // the reset; for example, content 3 passes through 0.
        Find<TRadioGroup>(Dialog, "RadioGroup1")->SetItemIndex((Case.Content + 1) % 4);
        Find<TRadioGroup>(Dialog, "RadioGroup1")->SetItemIndex(Case.Content);
        EXPECT_EQ(Find<QLineEdit>(Dialog, "EditFileDir")->isEnabled(), Case.FolderEnabled);
        EXPECT_EQ(Find<QToolButton>(Dialog, "EditFileDirButton")->isEnabled(), Case.FolderEnabled);
        EXPECT_EQ(Find<QRadioButton>(Dialog, "RadioButton1")->isEnabled(), Case.PlacementEnabled);
        // The common-offset button stays enabled for every content.
        EXPECT_TRUE(Find<QRadioButton>(Dialog, "RadioButton2")->isEnabled());
        EXPECT_EQ(Find<QRadioButton>(Dialog, "RadioButton2")->isChecked(), Case.SameOffsetChecked);
        EXPECT_EQ(Find<QCheckBox>(Dialog, "CheckBoxInputEmpty")->isEnabled(), Case.InterleaveEnabled);
        EXPECT_EQ(Find<QSpinBox>(Dialog, "EditSkipNum")->isEnabled(), Case.InterleaveEnabled);
        EXPECT_EQ(Find<QSpinBox>(Dialog, "EditAddNum")->isEnabled(), Case.InterleaveEnabled);
    }
    // A mode change alone switches the interleave controls.
    Find<TRadioGroup>(Dialog, "RadioGroup1")->SetItemIndex(0);
    // Overwrite mode disables the interleave controls without any content change.
    Find<TRadioGroup>(Dialog, "RadioGroup3")->SetItemIndex(2);
    EXPECT_FALSE(Find<QCheckBox>(Dialog, "CheckBoxInputEmpty")->isEnabled());
    Find<TRadioGroup>(Dialog, "RadioGroup3")->SetItemIndex(0);
    EXPECT_TRUE(Find<QSpinBox>(Dialog, "EditAddNum")->isEnabled());
}

TEST_F(BatchImportTest, TheBrowseButtonAsksForAFolderAndKeepsTheTextOnCancel)
{
    TuFrmInputMany Dialog;
    auto* Folder = Find<QLineEdit>(Dialog, "EditFileDir");
    const QString Before = Folder->text();
    EXPECT_FALSE(Before.isEmpty()) << "a sample folder to start with";
    Find<QToolButton>(Dialog, "EditFileDirButton")->click();
    EXPECT_EQ(Folder->text(), Before);
    // No surrounding blanks here; this test checks only that the answer replaces the text.
    Answers.FolderAnswer = QStringLiteral("/srv/art");
    Find<QToolButton>(Dialog, "EditFileDirButton")->click();
    EXPECT_EQ(Folder->text(), QStringLiteral("/srv/art"));
    // One title per click, the cancelled browse included.
    EXPECT_EQ(Answers.FolderTitles, (std::vector<QString>{QStringLiteral("浏览文件夹"), QStringLiteral("浏览文件夹")}));
    EXPECT_EQ(Answers.FolderStarts.front(), QString());
}

TEST_F(BatchImportTest, RunBatchImportPrefillsTheNumbersAndRunsModally)
{
    WriteNumberedPictures({1, 2});
    const QString FileName = Temp.File(QStringLiteral("modal.wzl"));
    // Four images, widths 10 to 13.
    std::unique_ptr<TWMImages> Library = MakeNumberedLibrary(FileName, 4);
    bool Checked = false;
    QTimer::singleShot(0, [&] {
        auto* Dialog = qobject_cast<TuFrmInputMany*>(QApplication::activeModalWidget());
        ASSERT_TRUE(Dialog);
        Checked = true;
        EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("批量导入图片"));
        // The 2 passed to RunBatchImport prefills EditX; EditY reads 3 for this four-image
        // library.
        EXPECT_EQ(Find<QLineEdit>(*Dialog, "EditX")->text(), QStringLiteral("2"));
        EXPECT_EQ(Find<QLineEdit>(*Dialog, "EditY")->text(), QStringLiteral("3"));
        auto* Bar = Find<QProgressBar>(*Dialog, "ProgressBar");
        EXPECT_EQ(Bar->value(), 0);
        EXPECT_EQ(Bar->maximum(), 100);
        Find<QLineEdit>(*Dialog, "EditFileDir")->setText(Pictures);
        // Insert mode at 2, so pictures 101 and 102 go in before the old images 12 and 13.
        Find<TRadioGroup>(*Dialog, "RadioGroup3")->SetItemIndex(1);
        Find<QPushButton>(*Dialog, "BitBtnOK")->click();
    });
    // Blocks until the modal dialog ends.
    ui::RunBatchImport(Library.get(), 2, nullptr);
    EXPECT_TRUE(Checked);
    EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral("图片导入成功 ！！！")});
    // The caller's library object reflects the six saved images.
    EXPECT_EQ(Library->ImageCount, 6);
    EXPECT_EQ(StoredWidths(FileName), (std::vector<int>{10, 11, 101, 102, 12, 13}));
}

TEST_F(BatchImportTest, WhileRunningTheProgressMovesAndTheDialogCannotBeClosedOrStartedAgain)
{
    WriteNumberedPictures({1, 2, 3, 4});
    const QString FileName = Temp.File(QStringLiteral("busy.wzl"));
    // One image, width 10; the four pictures are appended after it.
    std::unique_ptr<TWMImages> Library = MakeNumberedLibrary(FileName, 1);
    auto Dialog = OpenDialog(*Library, 0, 0, QStringLiteral("0"), QStringLiteral("0"));
    SaveScreenshot(*Dialog, QStringLiteral("batch_import_before"));
    auto* Ok = Find<QPushButton>(*Dialog, "BitBtnOK");
    auto* Bar = Find<QProgressBar>(*Dialog, "ProgressBar");
    QSignalSpy Finished(Dialog.get(), &ui::TBatchDialog::RunFinished);
    {
        // Pauses the run; once it is held the bar has reached 1 of 4.
        TRunHold Hold(ui::TBatchJob::ImageBar, 2);
        Ok->click();
        ASSERT_TRUE(Hold.WaitUntilHeld());
        ASSERT_TRUE(QTest::qWaitFor([&] { return Bar->value() == 1; }, 10000));
        EXPECT_EQ(Bar->maximum(), 4);
        EXPECT_TRUE(Dialog->Busy());
        EXPECT_FALSE(Ok->isEnabled());
        EXPECT_TRUE(Find<QPushButton>(*Dialog, "BitBtnClose")->isEnabled());  // 取消 stops the run
        SaveScreenshot(*Dialog, QStringLiteral("batch_import_running"));
        // close(), reject(), Escape and a direct BitBtnOKClick are all refused while busy: the
        // dialog stays open and no message appears.
        Dialog->close();
        Dialog->reject();
        QTest::keyClick(Dialog.get(), Qt::Key_Escape);
        Dialog->BitBtnOKClick();  // a second run is refused
        EXPECT_TRUE(Dialog->isVisible());
        EXPECT_TRUE(Dialog->Busy());
        EXPECT_TRUE(Answers.Messages.empty());
        Hold.Release();
        ASSERT_TRUE(Finished.wait(30000));
    }
    // Exactly one RunFinished, which shows that the refused second start did not begin another
    // run.
    EXPECT_EQ(Finished.count(), 1);
    EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral("图片导入成功 ！！！")});
    EXPECT_EQ(StoredWidths(FileName), (std::vector<int>{10, 101, 102, 103, 104}));
}

}  // namespace
}  // namespace velka::test
