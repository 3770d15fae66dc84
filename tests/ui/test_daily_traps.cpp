// What a new user runs into on a day's work: the selection filling in every command, the file
// list opening on a click, the preview, status bar and caption following every change, the
// converter taking the folder as typed, pictures named walk_1 ... walk_10, and failure reasons
// in the window's language.
#include "daily_fixture.h"

#include "ui/batch/convertdialog.h"
#include "ui/main/browser.h"
#include "ui/main/imageinputdialog.h"
#include "ui/main/language.h"
#include "ui/common/messagebox.h"
#include "ui/main/previewpane.h"
#include "ui/common/radiogroup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QUndoStack>

namespace velka::test {
namespace {

class TrapsTest : public DailyTest {};

TEST_F(TrapsTest, TheSelectionFillsInEveryCommandAndTheDeleteKeyAsksFirst)
{
    WriteLibrary(Temp.File("sel.wzl"), NumberedImages(25));
    OpenThroughDialog(Temp.File("sel.wzl"));
    Log.Messages.clear();
    // Nine images, 4 to 12, are selected. Every runner below only records what it was handed in
    // Given and returns false as if its dialog were cancelled, so no command changes the library.
    Window->DrawGrid->SelectNumbers(4, 12);
    std::vector<std::pair<int, int>> Given;
    Window->Runners.DeleteImages = [&](QWidget*, ui::TDeleteValues& Values) {
        Given.push_back({Values.First, Values.Last});
        return false;
    };
    Window->Runners.XYEditor = [&](QWidget*, ui::TXYEditorValues& Values) {
        Given.push_back({Values.Start, Values.End});
        EXPECT_EQ(Values.Mode, ui::TuFrmXYEditor::SetRange);
        EXPECT_EQ(Values.EditX, QStringLiteral("4"));  // the first selected image's offsets
        return false;
    };
    Window->Runners.BatchExport = [&](TWMImages*, int First, int Last, QWidget*) { Given.push_back({First, Last}); };
    // The batch import takes only a start number, so -1 fills the second half of the pair to keep
    // one vector for all five commands.
    Window->Runners.BatchImport = [&](TWMImages*, int Start, QWidget*, const ui::TEditHooks&) { Given.push_back({Start, -1}); };
    // The expected pair {4, -4} is what this runner receives for X and Y: the offsets of image 4,
    // the first selected.
    Window->Runners.ImageInput = [&](QWidget*, int& X, int& Y, int& Mode) {
        EXPECT_EQ(Mode, ui::TuFrmImgInput::Replace);  // an image is selected: replace it, at its offsets
        Given.push_back({X, Y});
        return false;
    };
    Window->BtnDelete->trigger();
    Window->BtnOffset->trigger();
    Window->BtnExportMore->trigger();
    Window->BtnImportMore->trigger();
    // The single import asks for a picture file before its ImageInput runner. FileAnswers answers
    // that with a 3×3 picture, so the runner is reached.
    FileAnswers = {WritePictureFile(QStringLiteral("p.bmp"), 3, 3, 1)};
    Window->BtnImport->trigger();
    // The order follows the triggers: delete, offsets and batch export get 4..12, batch import
    // gets its start 4, and the single import gets the offsets.
    EXPECT_EQ(Given, (std::vector<std::pair<int, int>>{{4, 12}, {4, 12}, {4, 12}, {4, -1}, {4, -4}}));

    // A single selected cell leaves the batch export the whole library; Ctrl+A selects it all.
    Given.clear();
    // With one cell selected, batch export gets 0..24, the whole 25-image library. The second
    // export, after Ctrl+A, gets the same range.
    SelectImage(7);
    Window->BtnExportMore->trigger();
    Window->SelectAllAction->trigger();
    EXPECT_EQ(Window->SelectedRange(), std::make_pair(0, 24));
    Window->BtnExportMore->trigger();
    EXPECT_EQ(Given, (std::vector<std::pair<int, int>>{{0, 24}, {0, 24}}));

    // The Delete key asks with the range and the count; Enter confirms.
    Window->DrawGrid->SelectNumbers(3, 5);
    // The confirmation is refused, so the count of 25 below shows that nothing was deleted.
    Log.Answer = false;
    Window->DeleteAction->trigger();
    const QString Question = QStringLiteral("将彻底删除图片 00003 到 00005，共 3 张，后面的图片编号随之前移，是否继续?");
    EXPECT_EQ(Log.Messages, QStringList{Question});
    EXPECT_EQ(Library()->ImageCount, 25);
    // The box is built directly to check that Ok is its default button, which is why Enter
    // confirms.
    const std::unique_ptr<QMessageBox> Box = ui::OkCancelBox(Window.get(), Question);
    EXPECT_EQ(Box->defaultButton(), Box->button(QMessageBox::Ok));
    Box->show();
    SaveScreenshot(*Box, QStringLiteral("daily_delete_confirm"));
    Log.Answer = true;
    Window->DeleteAction->trigger();
    // Images 3 to 5 are gone, 25 - 3 = 22. The count is read from the file on disk, so the
    // confirmed delete has already been written there.
    EXPECT_EQ(OpenLibraryFile(Temp.File("sel.wzl"))->ImageCount, 22);
}

TEST_F(TrapsTest, ASingleClickInTheFileListOpensTheLibraryAndAClickOnTheOpenOneKeepsIt)
{
    WriteLibrary(Temp.File("a.wzl"), NumberedImages(3));
    WriteLibrary(Temp.File("b.wzl"), NumberedImages(5));
    Window->BrowseFolder(Temp.Path());
    Window->show();
    ui::TFileListBox* List = Window->FileListBox1;
    ASSERT_EQ(List->count(), 2);
    // Clicks at the centre of the row's rectangle inside the viewport, where a user's mouse click
    // lands.
    const auto Click = [List](int Row) {
        QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(List->item(Row)).center());
    };
    Click(0);
    ASSERT_TRUE(Library());
    EXPECT_EQ(Library()->FileName, Temp.File("a.wzl"));
    // This adds one undo entry. If the next click on the same row opened the file again, that
    // entry would be lost.
    Window->ApplyImageOffset(0, 9, 9);
    Click(0);
    EXPECT_EQ(Window->UndoStack->count(), 1) << "the open library was not read again";
    Click(1);
    EXPECT_EQ(Library()->FileName, Temp.File("b.wzl"));
    Click(0);
    EXPECT_EQ(Library()->FileName, Temp.File("a.wzl"));
}

TEST_F(TrapsTest, PreviewStatusAndCaptionFollowOpeningReplacingDeletingAndAConverterRewrite)
{
    WriteLibrary(Temp.File("a.wzl"), NumberedImages(4));
    // Each entry's first two numbers are the width and height shown in the status text below, and
    // the last two are the offsets, as the 3,4 checked below shows.
    WriteLibrary(Temp.File("b.wzl"), {{30, 20, 1, 2}, {31, 21, 3, 4}, {32, 22, 5, 6}});
    OpenThroughDialog(Temp.File("a.wzl"));
    SelectImage(1);
    EXPECT_TRUE(Window->StatusText(2).startsWith(QStringLiteral("宽:11 高:5 ")));
    OpenThroughDialog(Temp.File("b.wzl"));
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Velka资源文件-") + Temp.File("b.wzl"));
    // After the switch the status shows the second entry, 31×21. So the selected number 1 carries
    // over to the newly opened library.
    EXPECT_TRUE(Window->StatusText(2).startsWith(QStringLiteral("宽:31 高:21 偏移坐标:3,4 "))) << Window->StatusText(2).toStdString();
    EXPECT_EQ(Window->Image->Picture().size(), QSize(31, 21));

    FileAnswers = {WritePictureFile(QStringLiteral("r.bmp"), 7, 8, 2)};
    AnswerImageInput(0, 0, ui::TuFrmImgInput::Replace);
    Window->BtnImport->trigger();
    EXPECT_TRUE(Window->StatusText(2).startsWith(QStringLiteral("宽:7 高:8 "))) << Window->StatusText(2).toStdString();

    // The runner confirms without changing the range, so the selected image 1 is deleted. The
    // 32×22 image moves up to number 1, and the status must follow it.
    Window->Runners.DeleteImages = [](QWidget*, ui::TDeleteValues&) { return true; };
    Window->BtnDelete->trigger();
    EXPECT_TRUE(Window->StatusText(2).startsWith(QStringLiteral("宽:32 高:22 "))) << Window->StatusText(2).toStdString();

    // The converter writes another library over the open one.
    WriteLibrary(Temp.File("c.wzl"), {{40, 41, 0, 0}, {42, 43, 0, 0}});
    // The converter is filled in and run to completion inside the Save action, writing c.wzl's two
    // images over b.wzl, the open file.
    Window->Runners.Convert = [&](ui::TfrmConvertDlg& Converter) {
        Find<ui::TRadioGroup>(Converter, "RadioGroupFormat")->SetItemIndex(1);  // WIL 转 WZL: by its own extension
        Find<QLineEdit>(Converter, "EditFileDir")->setText(Temp.File("c.wzl"));
        Find<QLineEdit>(Converter, "EditSaveDir")->setText(Temp.File("b.wzl"));
        ASSERT_TRUE(RunAndWait(Converter, Find<QPushButton>(Converter, "BitBtnOK")));
    };
    Window->BtnSave->trigger();
    // The window now shows the rewritten file: two images, with image 1 being 42×43.
    EXPECT_EQ(Library()->ImageCount, 2);
    EXPECT_TRUE(Window->StatusText(2).startsWith(QStringLiteral("宽:42 高:43 "))) << Window->StatusText(2).toStdString();
    EXPECT_EQ(Window->UndoStack->count(), 0) << "the history belonged to the file replaced";
}

TEST_F(TrapsTest, TheConverterTakesTheFolderAsTypedAndNamesAMissingOne)
{
    TAnsweredDialogs Answers;
    QDir().mkpath(Temp.File("in"));
    QDir().mkpath(Temp.File("out"));
    MakeNumberedLibrary(Temp.File("in/hum.wzl"), 2);
    ui::TfrmConvertDlg Dialog;
    Dialog.show();
    // CheckBox1 stays checked for every run below, and each run names folders in the source and
    // target fields.
    Find<QCheckBox>(Dialog, "CheckBox1")->setChecked(true);
    Find<ui::TRadioGroup>(Dialog, "RadioGroupFormat")->SetItemIndex(2);
    auto* Source = Find<QLineEdit>(Dialog, "EditFileDir");
    auto* Target = Find<QLineEdit>(Dialog, "EditSaveDir");
    auto* Ok = Find<QPushButton>(Dialog, "BitBtnOK");
    Source->setText(Temp.File("in"));
    Target->setText(Temp.File("missing"));
    Ok->click();
    // The source exists but the target does not; the message names the target exactly as it was
    // typed.
    EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral("新文件目录不存在: ") + Temp.File("missing")});
    Answers.Messages.clear();
    Source->setText(Temp.File("nowhere"));
    Target->setText(Temp.File("out"));
    Ok->click();
    EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral("旧文件目录不存在: ") + Temp.File("nowhere")});
    Answers.Messages.clear();
    Source->setText(Temp.File("in"));
    // The source is back to the existing folder and the target is still out, so this run converts.
    ASSERT_TRUE(RunAndWait(Dialog, Ok));
    EXPECT_EQ(Answers.Messages, std::vector<QString>{QStringLiteral("转换成功 ！！！")});
    // The output keeps the source's base name and takes .DATA for format item 2.
    EXPECT_EQ(OpenLibraryFile(Temp.File("out/hum.DATA"))->ImageCount, 2);
}

TEST_F(TrapsTest, PicturesNamedWalk1ToWalk10ImportInNaturalOrderAndTheMessageSaysSo)
{
    TAnsweredDialogs Answers;
    const QString Path = Temp.File("lib.wzl");
    // The library starts with one image, so the eleven pictures go in at numbers 1 to 11, and the
    // stored count is 12.
    MakeNumberedLibrary(Path, 1);
    std::unique_ptr<TWMImages> Library = OpenLibraryFile(Path);
    QDir().mkpath(Temp.File("walk"));
    // Each frame's width is its number, so the order they are stored in can be read back from the
    // widths. 3.bmp is 33 wide so it can be told apart.
    for (int I = 1; I <= 10; ++I) WritePicture(Temp.File(QStringLiteral("walk/walk_%1.bmp").arg(I)), I, 2);
    WritePicture(Temp.File("walk/3.bmp"), 33, 2);
    ui::TuFrmInputMany Dialog;
    Dialog.SetLibrary(Library.get());
    Find<QLineEdit>(Dialog, "EditFileDir")->setText(Temp.File("walk"));
    Dialog.show();
    ASSERT_TRUE(RunAndWait(Dialog, Find<QPushButton>(Dialog, "BitBtnOK")));
    ASSERT_EQ(Answers.Messages.size(), 1u);
    EXPECT_TRUE(Answers.Messages[0].startsWith(
        QStringLiteral("图片导入成功 ！！！\n以下 10 个图片文件名不是数字，已按名称的自然顺序导入（如 a_2 在 a_10 之前）：\nwalk_1.bmp\nwalk_2.bmp\n")))
        << Answers.Messages[0].toStdString();
    std::unique_ptr<TWMImages> Stored = OpenLibraryFile(Path);
    ASSERT_EQ(Stored->ImageCount, 12);
    // Names that are no numbers count as 0: the walk frames in their order, then 3.bmp.
    for (int I = 1; I <= 10; ++I) EXPECT_EQ(InfoOf(*Stored, I).W, I) << I;
    EXPECT_EQ(InfoOf(*Stored, 11).W, 33);
}

TEST_F(TrapsTest, AFailureReasonInAChineseWindowIsChinese)
{
    ASSERT_TRUE(ui::ApplyLanguage(ui::TLanguage::Chinese));
    QDir(Temp.Path()).mkdir(QStringLiteral("gone"));
    WriteLibrary(Temp.File("gone/lib.wzl"), NumberedImages(4));
    OpenThroughDialog(Temp.File("gone/lib.wzl"));
    // The folder is removed after the library has been opened, so the delete's write to disk fails
    // and a failure reason is reported.
    ASSERT_TRUE(QDir(Temp.File("gone")).removeRecursively());
    Log.Messages.clear();
    Window->Runners.DeleteImages = [](QWidget*, ui::TDeleteValues&) { return true; };
    Window->BtnDelete->trigger();
    ASSERT_EQ(Log.Messages.size(), 1);
    EXPECT_TRUE(Log.Messages[0].startsWith(QStringLiteral("图片删除失败 ！！！\n"))) << Log.Messages[0].toStdString();
    // Two Latin words separated by a space would mean the reason had come through untranslated.
    EXPECT_FALSE(Log.Messages[0].contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,} [A-Za-z]{2,}"))))
        << Log.Messages[0].toStdString();
}

}  // namespace
}  // namespace velka::test
