// Undo and redo: every edit of the open library, undone and redone, leaves the file holding
// exactly the images (decoded pictures, offsets, flags) and the count it held before and after;
// the history's budget, its menu and hints, and a step that fails.
#include "daily_fixture.h"

#include "batch/sheetexport.h"
#include "library/errors.h"
#include "library/tempfiles.h"
#include "ui/batch/sheetimportdialog.h"
#include "ui/main/imageinputdialog.h"
#include "ui/common/radiogroup.h"
#include "ui/main/workbench.h"
#include "ui/main/workbenchcanvas.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QUndoStack>

namespace velka::test {
namespace {

using ui::TuFrmInputMany;
using ui::TXYEditorValues;

class UndoTest : public DailyTest {
protected:
    // Replaces the offset editor dialog with a runner that fills in the given mode, the X and Y
    // texts (for example "30" and "-40") and the Start to End range, then answers true as an
    // accepted dialog would. The lambda keeps the two text pointers rather than copies, so callers
    // pass literals.
    void AnswerOffsets(int Mode, const char* X, const char* Y, int Start, int End)
    {
        Window->Runners.XYEditor = [=](QWidget*, TXYEditorValues& Values) {
            Values.Mode = Mode;
            Values.EditX = QString::fromLatin1(X);
            Values.EditY = QString::fromLatin1(Y);
            Values.Start = Start;
            Values.End = End;
            return true;
        };
    }

    // Replaces the delete dialog. It overwrites the range and mode but keeps the ImageCount the
    // window put into Values before running it, then answers true.
    void AnswerDelete(int First, int Last, int Mode)
    {
        Window->Runners.DeleteImages = [=](QWidget*, ui::TDeleteValues& Values) {
            Values = {First, Last, Mode, Values.ImageCount};
            return true;
        };
    }

    // A picture folder for the batch import: pictures 1 to Count with placement files.
    QString PictureFolder(int Count)
    {
        // The folder sits inside the test's temporary directory, so every case builds its pictures
        // afresh under the same relative name.
        const QString Folder = Temp.File(QStringLiteral("pictures"));
        QDir().mkpath(Folder);
        for (int I = 1; I <= Count; ++I) {
            // Odd numbers get .bmp and even numbers get .png, so a batch of three reads 1.bmp,
            // 2.png and 3.bmp and covers both readers.
            const QString Name = QStringLiteral("pictures/%1.%2").arg(I).arg(I % 2 ? QStringLiteral("bmp") : QStringLiteral("png"));
            // Size, value and offset all grow with I, so no two pictures are equal. Picture 2, for
            // example, gets 5, 4, 12 and offset (2, -2). Only picture 1 gets 1 as its last
            // argument.
            WritePictureFile(Name, 3 + I, 2 + I, 10 + I, QPoint(I, -I), I == 1 ? 1 : 0);
        }
        return Folder;
    }

    // The range goes into the dialog's EditX and EditY fields: Start into EditX and End into
    // EditY. The two radio groups are set by item index.
    static void SetImport(TuFrmInputMany& Dialog, int Content, int Mode, const QString& Folder, int Start, int End)
    {
        Find<ui::TRadioGroup>(Dialog, "RadioGroup1")->SetItemIndex(Content);
        Find<ui::TRadioGroup>(Dialog, "RadioGroup3")->SetItemIndex(Mode);
        Find<QLineEdit>(Dialog, "EditFileDir")->setText(Folder);
        Find<QLineEdit>(Dialog, "EditX")->setText(QString::number(Start));
        Find<QLineEdit>(Dialog, "EditY")->setText(QString::number(End));
    }

    // Exports images 2 to 4 of a freshly written mixed library as a sheet. It returns the
    // sheet.json path in the same temporary folder, not the sheet.png it named, and the sheet
    // import is later given that .json path.
    QString SheetFile()
    {
        const QString Source = Temp.File(QStringLiteral("sheet-source.data"));
        WriteMixedLibrary(Source);
        TSheetExportOptions Options;
        Options.SheetFile = Temp.File(QStringLiteral("sheet.png"));
        Options.First = 2;
        Options.Last = 4;
        EXPECT_TRUE(ExportSheet(*OpenLibraryFile(Source), Options).Status == TSheetExportResult::TStatus::Exported);
        return Temp.File(QStringLiteral("sheet.json"));
    }

    // Both go through the toolbar actions, so they take the same path as a click or a shortcut.
    void Undo() { Window->BtnUndo->trigger(); }
    void Redo() { Window->BtnRedo->trigger(); }
};

// Name is only used by SCOPED_TRACE, to say which edit a failed expectation came from.
struct TEdit {
    const char* Name;
    std::function<void()> Run;
};

TEST_P(UndoTest, EveryEditUndoneAndRedoneLeavesTheLibraryAsBeforeAndAfter)
{
    // Each edit runs on a library freshly opened by the loop below, so it may rely on the mixed
    // library's starting images and not on any earlier edit.
    const TEdit Edits[] = {
        {"import replacing image 2",
         [this] {
             SelectImage(2);
             FileAnswers = {WritePictureFile(QStringLiteral("r.bmp"), 9, 7, 20)};
             // A Replace over the selected image 2, with offset (3, -4); FileAnswers supplies the
             // picture the import asks for.
             AnswerImageInput(3, -4, ui::TuFrmImgInput::Replace);
             Window->BtnImport->trigger();
         }},
        {"import inserting before image 2",
         [this] {
             SelectImage(2);
             FileAnswers = {WritePictureFile(QStringLiteral("i.png"), 5, 5, 21)};
             AnswerImageInput(0, 9, ui::TuFrmImgInput::Insert);
             Window->BtnImport->trigger();
         }},
        {"import appending",
         [this] {
             FileAnswers = {WritePictureFile(QStringLiteral("a.bmp"), 8, 3, 22)};
             AnswerImageInput(1, 1, ui::TuFrmImgInput::Append);
             Window->BtnImport->trigger();
         }},
        {"batch import overwriting from 1",
         [this] {
             const QString Folder = PictureFolder(3);
             // Content index 0, mode index 2, images 1 to 6 from a folder of three pictures.
             RunBatchImport([&](TuFrmInputMany& D) { UndoTest::SetImport(D, 0, 2, Folder, 1, 6); });
         }},
        {"batch import inserting at 3",
         [this] {
             const QString Folder = PictureFolder(2);
             RunBatchImport([&](TuFrmInputMany& D) { UndoTest::SetImport(D, 0, 1, Folder, 3, 6); });
         }},
        {"batch import appending with empty images between",
         [this] {
             const QString Folder = PictureFolder(3);
             // Content 1 with CheckBoxInputEmpty checked and skip and add counts of 1, so the
             // import also places empty images, as the case name says.
             RunBatchImport([&](TuFrmInputMany& D) {
                 UndoTest::SetImport(D, 1, 0, Folder, 0, 6);
                 Find<QCheckBox>(D, "CheckBoxInputEmpty")->setChecked(true);
                 Find<QSpinBox>(D, "EditSkipNum")->setValue(1);
                 Find<QSpinBox>(D, "EditAddNum")->setValue(1);
             });
         }},
        {"batch import of empty images over 2 to 4",
         [this] { RunBatchImport([](TuFrmInputMany& D) { UndoTest::SetImport(D, 3, 2, QString(), 2, 4); }); }},
        {"delete 1 to 3",
         [this] {
             AnswerDelete(1, 3, ui::TuFrmDelImages::Delete);
             Window->BtnDelete->trigger();
         }},
        {"blank 2 to 6",
         [this] {
             AnswerDelete(2, 6, ui::TuFrmDelImages::Blank);
             Window->BtnDelete->trigger();
         }},
        {"the Delete key on 4 to 6",
         [this] {
             // Selects 4 to 6 in the grid and uses the Delete key's action, which needs no dialog
             // answer.
             Window->DrawGrid->SelectNumbers(4, 6);
             Window->DeleteAction->trigger();
         }},
        {"offset of one image",
         [this] {
             SelectImage(6);
             AnswerOffsets(ui::TuFrmXYEditor::Single, "30", "-40", 0, 0);
             Window->BtnOffset->trigger();
         }},
        {"offsets set on 0 to 5",
         [this] {
             AnswerOffsets(ui::TuFrmXYEditor::SetRange, "11", "12", 0, 5);
             Window->BtnOffset->trigger();
         }},
        {"offsets moved on 2 to 6",
         [this] {
             AnswerOffsets(ui::TuFrmXYEditor::AddToRange, "-3", "4", 2, 6);
             Window->BtnOffset->trigger();
         }},
        {"three nudges of one image",
         [this] {
             // Image 2 is nudged to (7, 8), then (8, 7), then (9, 6). The count of 1 shows they
             // merged, so one undo must bring back the offset from before the first nudge.
             for (int K = 0; K < 3; ++K) Window->ApplyImageOffset(2, 7 + K, 8 - K);
             EXPECT_EQ(Window->UndoStack->count(), 1) << "nudges of one image are one step";
         }},
        {"paste replacing 5 and 6",
         [this] {
             Window->DrawGrid->SelectNumbers(2, 3);
             Window->CopyAction->trigger();
             SelectImage(5);
             // Log.Choice answers the paste question: 0 here, 1 in the next case, which the case
             // names give as replacing and inserting.
             Log.Choice = 0;
             Window->PasteAction->trigger();
         }},
        {"paste inserting before 1",
         [this] {
             Window->DrawGrid->SelectNumbers(3, 6);
             Window->CopyAction->trigger();
             SelectImage(1);
             Log.Choice = 1;
             Window->PasteAction->trigger();
         }},
        {"pictures dropped before image 4",
         [this] {
             Log.Choice = 1;
             // Two pictures dropped on the centre of cell 4, with the insert answer chosen, as in
             // the paste that inserts.
             DropOnGrid({WritePictureFile(QStringLiteral("d2.png"), 4, 4, 30, QPoint(2, 2)),
                           WritePictureFile(QStringLiteral("d1.bmp"), 6, 3, 31)},
                          CellCentre(4));
         }},
        {"pictures dropped after the last image",
         [this] {
             // The drop lands on a cell past the last image, so no existing image is under it.
             DropOnGrid({WritePictureFile(QStringLiteral("e.bmp"), 6, 3, 32, QPoint(-5, 5), 1)},
                          CellCentre(Library()->ImageCount + 1));
         }},
        {"sprite sheet over 1 to 3",
         [this] {
             const QString Sheet = SheetFile();
             SelectImage(1);
             // Stands in for the sheet import window. It builds the real dialog on the library and
             // hooks the window hands over, chooses Overwrite starting at 1, and presses OK. The
             // spy's count is checked first because the run may finish during the click; waiting
             // for a signal already sent would only time out.
             Window->Runners.SheetImport = [Sheet](TWMImages* Given, int Start, QWidget*, const ui::TEditHooks& Hooks) {
                 // Start comes from the selection: image 1 was selected just before.
                 EXPECT_EQ(Start, 1);
                 ui::TuFrmImportSheet Dialog;
                 Dialog.SetLibrary(Given);
                 Dialog.Hooks = Hooks;
                 Find<QLineEdit>(Dialog, "EditSheetFile")->setText(Sheet);
                 Find<ui::TRadioGroup>(Dialog, "RadioGroupMode")->SetItemIndex(int(TImportMode::Overwrite));
                 Find<QLineEdit>(Dialog, "EditX")->setText(QStringLiteral("1"));
                 QSignalSpy Finished(&Dialog, &ui::TBatchDialog::RunFinished);
                 Dialog.BitBtnOKClick();
                 EXPECT_TRUE(Finished.count() > 0 || Finished.wait(30000));
             };
             Window->BtnImportSheet->trigger();
         }},
    };
    // Run gives each edit its own file name (lib0, lib1 and so on), so no edit opens a file an
    // earlier one changed.
    int Run = 0;
    for (const TEdit& Edit : Edits) {
        SCOPED_TRACE(Edit.Name);
        OpenMixed(QStringLiteral("lib%1").arg(Run++));
        const std::vector<TImageView> Before = Stored();
        Edit.Run();
        const std::vector<TImageView> After = Stored();
        // Without this guard an edit that did nothing would pass every undo and redo check below.
        ASSERT_NE(After, Before) << "the edit changed nothing";
        ASSERT_TRUE(Window->BtnUndo->isEnabled());
        // The tooltip is expected to start with the undo prefix followed by the step's name; the
        // full form is checked in the next test.
        EXPECT_TRUE(Window->BtnUndo->toolTip().startsWith(QStringLiteral("撤销: "))) << Window->BtnUndo->toolTip().toStdString();

        // Undo, redo, undo: the file (Stored) and the window (Shown) must both follow each step.
        Undo();
        EXPECT_EQ(Stored(), Before);
        EXPECT_EQ(Shown(), Before);
        ASSERT_TRUE(Window->BtnRedo->isEnabled());
        Redo();
        EXPECT_EQ(Stored(), After);
        EXPECT_EQ(Shown(), After);
        Undo();
        EXPECT_EQ(Stored(), Before);
        // Grid rows are ImageCount / ColCount + 1. For example, 10 images in 4 columns give 10 / 4
        // + 1 = 3 rows, so the grid has shrunk or grown back with the undo.
        EXPECT_EQ(Window->DrawGrid->RowCount(), Library()->ImageCount / Window->DrawGrid->ColCount() + 1);
        // The history held only this edit, so after it is undone nothing is left to undo.
        EXPECT_FALSE(Window->BtnUndo->isEnabled());
        EXPECT_FALSE(Window->Busy);
        // The failure messages checked in later tests all carry this word, so no step of the round
        // trip may have reported a failure.
        for (const QString& Message : Log.Messages)
            EXPECT_FALSE(Message.contains(QStringLiteral("失败"))) << Message.toStdString();
        // Cleared so the next edit's check sees only its own messages.
        Log.Messages.clear();
    }
}

TEST_P(UndoTest, StepsUndoInOrderFromTheMenuAndAnotherLibraryClearsThem)
{
    OpenMixed();
    const std::vector<TImageView> First = Stored();
    // Three steps: an offset of image 0, a delete of image 1, an offset of image 2. The tooltip
    // names the newest one.
    Window->ApplyImageOffset(0, 1, 1);
    AnswerDelete(1, 1, ui::TuFrmDelImages::Delete);
    Window->BtnDelete->trigger();
    Window->ApplyImageOffset(2, 3, 3);
    ASSERT_EQ(Window->UndoStack->count(), 3);
    EXPECT_EQ(Window->BtnUndo->toolTip(), QStringLiteral("撤销: 移动图片 00002 (Ctrl+Z)"));

    // The window must be shown for the toolbar button to have a position to drop the menu from.
    Window->show();
    QWidget* UndoButton = Window->ToolBar->widgetForAction(Window->BtnUndo);
    Window->UndoMenu->popup(UndoButton->mapToGlobal(QPoint(0, UndoButton->height())));
    // The menu lists the newest step first, so entry 2 is the oldest.
    const QList<QAction*> Entries = Window->UndoMenu->actions();
    ASSERT_EQ(Entries.size(), 3);
    EXPECT_EQ(Entries[0]->text(), QStringLiteral("移动图片 00002"));
    EXPECT_EQ(Entries[1]->text(), QStringLiteral("删除图片 00001"));
    EXPECT_EQ(Entries[2]->text(), QStringLiteral("移动图片 00000"));
    // The screenshot is the window grab with the menu's own grab painted below the button's lower
    // left corner.
    QImage Shot = Window->grab().toImage();
    {
        QPainter Painter(&Shot);
        // Where it drops down (the small test screen pushes the real popup aside).
        Painter.drawPixmap(UndoButton->mapTo(Window.get(), QPoint(0, UndoButton->height())), Window->UndoMenu->grab());
    }
    Shot.save(ScreenshotPath(QStringLiteral("daily_undo_menu")));
    Window->UndoMenu->hide();
    // Triggering the oldest entry undoes it and every newer step, so the history index returns to
    // 0.
    Entries[2]->trigger();  // all three steps
    EXPECT_EQ(Stored(), First);
    EXPECT_EQ(Window->UndoStack->index(), 0);
    EXPECT_TRUE(Window->BtnRedo->isEnabled());
    // After everything is undone, the next redo is the oldest step, and the status field 3 names
    // it too.
    EXPECT_EQ(Window->BtnRedo->toolTip(), QStringLiteral("重做: 移动图片 00000 (Ctrl+Shift+Z)"));
    EXPECT_EQ(Window->StatusText(3), QStringLiteral("已撤销: 移动图片 00000"));

    // The keys.
    EXPECT_EQ(Window->BtnUndo->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))});
    // Redo has two shortcuts, checked in this order.
    EXPECT_EQ(Window->BtnRedo->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))}));

    // Another library: its history starts empty.
    WriteLibrary(Temp.File("other.wzl"), NumberedImages(3));
    // Opening another file through the dialog must drop the previous library's history entirely.
    OpenThroughDialog(Temp.File("other.wzl"));
    EXPECT_EQ(Window->UndoStack->count(), 0);
    EXPECT_FALSE(Window->BtnUndo->isEnabled());
    EXPECT_FALSE(Window->BtnRedo->isEnabled());
}

TEST_P(UndoTest, AnEditLargerThanTheBudgetAsksFirstAndThenClearsTheHistory)
{
    OpenMixed();
    // A first step, so the history is not empty and the decline below can be seen to keep it.
    Window->ApplyImageOffset(0, 1, 1);
    const std::vector<TImageView> Before = Stored();
    Window->UndoBudgetBytes = 1000;  // less than the images 0 to 4 take
    AnswerDelete(0, 4, ui::TuFrmDelImages::Delete);

    // Log.Answer answers the question the window asks. Declining gives the question followed by
    // the cancel notice, and leaves file and history untouched.
    Log.Answer = false;
    Window->BtnDelete->trigger();
    EXPECT_EQ(Log.Messages, (QStringList{QStringLiteral("此操作无法撤销，是否继续?"), QStringLiteral("已取消，图片库没有改变。")}));
    EXPECT_EQ(Stored(), Before);
    EXPECT_TRUE(Window->BtnUndo->isEnabled()) << "declined: the history stays";

    Log.Messages.clear();
    Log.Answer = true;
    Window->BtnDelete->trigger();
    EXPECT_EQ(Log.Messages, (QStringList{QStringLiteral("此操作无法撤销，是否继续?"), QStringLiteral("图片删除成功 ！！！")}));
    // Images 0 to 4 inclusive are five images. The step could not be kept within the budget, so
    // the whole history, including the earlier offset, is gone.
    EXPECT_EQ(Library()->ImageCount, int(Before.size()) - 5);
    EXPECT_EQ(Window->UndoStack->count(), 0);
    EXPECT_FALSE(Window->BtnUndo->isEnabled());
}

TEST_P(UndoTest, TheHistoryKeepsTheNearestStepsWithinItsBudget)
{
    OpenMixed();
    const std::vector<TImageView> Start = Stored();
    AnswerDelete(0, 0, ui::TuFrmDelImages::Blank);
    // Blanking keeps the replaced image in the step, so each of these two steps holds image data.
    Window->BtnDelete->trigger();  // holds image 0 (6 x 4 at 16 bits)
    const std::vector<TImageView> AfterFirst = Stored();
    AnswerDelete(2, 2, ui::TuFrmDelImages::Blank);
    Window->BtnDelete->trigger();  // holds image 2
    // Room for one step: the first one is spent.
    Window->UndoBudgetBytes = 1500;
    // Pushing a third step under the lowered budget drops the oldest one. Two undos reach
    // AfterFirst (the offset, then the blank of image 2), and nothing is left after that.
    Window->ApplyImageOffset(3, 9, 9);
    Undo();
    Undo();
    EXPECT_EQ(Stored(), AfterFirst);
    EXPECT_FALSE(Window->BtnUndo->isEnabled()) << "the first step went over the budget";
    // The budget goes back to its default before the redos, which reapply the blank of image 2 and
    // the offset of image 3.
    Window->UndoBudgetBytes = ui::TuPixlooker::DefaultUndoBudget;
    Redo();
    Redo();
    EXPECT_NE(Stored(), Start);
}

TEST_P(UndoTest, AStepThatFailsLeavesTheLibraryAsItWasOrAsTheStepMakesItAndSaysWhich)
{
    // Stage is the name passed to the failure hook. Completed tells which library to expect:
    // Before if the undo was saved in the end, After if it was not.
    struct TCase {
        const char* Stage;
        bool Completed;  // the save had been decided when it failed
        const char* Message;
    };
    const TCase Cases[] = {
        // The new files fail to reach the disk: the save gives up before it is decided.
        {"flush", false, "撤销失败: 空图片替换 00002-00003\n图片库保持原样，撤销记录已清除。\n原因: "},
        // A rename after the commit record: reading the library afresh completes the save.
        {"rename", true, "已撤销: 空图片替换 00002-00003\n保存时出错，重新读取文件时已完成保存，撤销记录已清除。\n原因: "},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Stage);
        OpenMixed(QString::fromLatin1(Case.Stage));
        const std::vector<TImageView> Before = Stored();
        AnswerDelete(2, 3, ui::TuFrmDelImages::Blank);  // its undo replaces images: a compacting save
        Window->BtnDelete->trigger();
        const std::vector<TImageView> After = Stored();
        // Once.
        auto Failed = std::make_shared<bool>(false);
        TReplacementFile::SetFailureHookForTesting([Failed, Stage = QByteArray(Case.Stage)](const char* Now) {
            if (Stage != Now || *Failed) return;
            *Failed = true;
            throw EStreamError("the disk refused the data");
        });
        Undo();
        // The hook is set on TReplacementFile itself, not on one file, so it is cleared before the
        // checks and before the next case.
        TReplacementFile::SetFailureHookForTesting({});
        // The log is not cleared after the blank, so the undo's report is the second of two
        // messages. It must also carry the exception's text.
        ASSERT_EQ(Log.Messages.size(), 2);
        EXPECT_TRUE(Log.Messages[1].startsWith(QString::fromUtf8(Case.Message))) << Log.Messages[1].toStdString();
        EXPECT_TRUE(Log.Messages[1].contains(QStringLiteral("the disk refused the data")));
        // After a failure at flush the blank stays (After). After a failure at rename the undo was
        // completed on the re-read (Before). Either way the history is cleared and the window
        // matches the file.
        EXPECT_EQ(Stored(), Case.Completed ? Before : After);
        EXPECT_EQ(Shown(), Stored());
        EXPECT_EQ(Window->UndoStack->count(), 0);
        EXPECT_FALSE(Window->Busy);
    }
}

TEST_P(UndoTest, AnEditWhoseSaveIsCompletedByReadingTheLibraryAfreshSaysSoAndEndsTheHistory)
{
    OpenMixed();
    // A step from before, to show that the failed save below empties the history and not only the
    // new step.
    Window->ApplyImageOffset(0, 1, 1);  // a step the history held
    const int Count = Library()->ImageCount;
    // A rename after the commit record fails, once.
    auto Failed = std::make_shared<bool>(false);
    TReplacementFile::SetFailureHookForTesting([Failed](const char* Stage) {
        if (QByteArray(Stage) != "rename" || *Failed) return;
        *Failed = true;
        throw EStreamError("the disk refused the rename");
    });
    SelectImage(2);
    FileAnswers = {WritePictureFile(QStringLiteral("r.bmp"), 9, 7, 20)};
    AnswerImageInput(3, -4, ui::TuFrmImgInput::Replace);
    Window->BtnImport->trigger();
    TReplacementFile::SetFailureHookForTesting({});
    // Guards against the import never reaching a rename, which would leave every later check
    // meaningless.
    ASSERT_TRUE(*Failed) << "replacing an image renames a file";
    // The message is exactly the completion notice plus the exception's what(), with nothing else
    // logged.
    EXPECT_EQ(Log.Messages, QStringList{QStringLiteral("保存时出错，重新读取文件时已完成保存，撤销记录已清除。\n原因: ") +
                                        QString::fromUtf8(EStreamError("the disk refused the rename").what())});
    // Image 2 has the replacement's size 9 x 7 and offset (3, -4), and the count is unchanged, so
    // the replace was completed.
    EXPECT_EQ(InfoOf(*Library(), 2), (TInfo{9, 7, 3, -4}));
    EXPECT_EQ(int(Stored().size()), Count);
    EXPECT_EQ(Shown(), Stored());
    EXPECT_EQ(Window->UndoStack->count(), 0);
    EXPECT_FALSE(Window->BtnUndo->isEnabled());
}

TEST_P(UndoTest, ANudgeWhoseSaveFailsLeavesWindowAndFileAsTheyWere)
{
    OpenMixed();
    const std::vector<TImageView> Before = Stored();
    // Every save at the record stage fails here, not just the first.
    TReplacementFile::SetFailureHookForTesting([](const char* Stage) {
        if (QByteArray(Stage) == "record") throw EStreamError("the disk refused the record");
    });
    // ApplyImageOffset returns false when its save fails. The image is numbered as 00002 in the
    // message.
    EXPECT_FALSE(Window->ApplyImageOffset(2, 9, 9));
    TReplacementFile::SetFailureHookForTesting({});
    ASSERT_EQ(Log.Messages.size(), 1);
    EXPECT_TRUE(Log.Messages[0].startsWith(QStringLiteral("图片编号:00002 坐标修改失败\n"))) << Log.Messages[0].toStdString();
    EXPECT_EQ(Stored(), Before);
    EXPECT_EQ(Shown(), Before) << "the window does not show the offset that was not saved";
    EXPECT_EQ(Window->UndoStack->count(), 0);
}

TEST_P(UndoTest, ARangeOfOffsetsAndItsUndoAreOneSaveEach)
{
    OpenMixed();
    // The saves made, counted by the commit records they write.
    auto Saves = std::make_shared<int>(0);
    // This hook never throws. It only counts the record stage, once per save.
    TReplacementFile::SetFailureHookForTesting([Saves](const char* Stage) {
        if (QByteArray(Stage) == "record") ++*Saves;
    });
    const std::vector<TImageView> Before = Stored();
    AnswerOffsets(ui::TuFrmXYEditor::AddToRange, "-3", "4", 0, 6);
    Window->BtnOffset->trigger();
    // The seven offsets from 0 to 6 are written in one save, and the undo and the redo take one
    // save each.
    EXPECT_EQ(*Saves, 1);
    const std::vector<TImageView> Edited = Stored();
    ASSERT_NE(Edited, Before);
    Undo();
    EXPECT_EQ(*Saves, 2);
    EXPECT_EQ(Stored(), Before);
    Redo();
    EXPECT_EQ(*Saves, 3);
    EXPECT_EQ(Stored(), Edited);

    // That save failing before it is decided leaves every offset as it was.
    Log.Messages.clear();
    // Failing at the record stage is before the save is decided, so the undo must leave the redone
    // offsets in both file and window.
    TReplacementFile::SetFailureHookForTesting([](const char* Stage) {
        if (QByteArray(Stage) == "record") throw EStreamError("the disk refused the record");
    });
    Undo();
    TReplacementFile::SetFailureHookForTesting({});
    ASSERT_EQ(Log.Messages.size(), 1);
    EXPECT_TRUE(Log.Messages[0].startsWith(QStringLiteral("撤销失败: 批量增加偏移 00000-00006\n图片库保持原样")))
        << Log.Messages[0].toStdString();
    EXPECT_EQ(Stored(), Edited);
    EXPECT_EQ(Shown(), Edited);
}

TEST_P(UndoTest, ALibraryThatNoLongerTakesEditsRefusesUndoAndRedoWithTheReasonAndKeepsTheHistory)
{
    OpenMixed();
    // Offsets on 2 to 5, then a blank of 6, then that blank undone: one step left to undo and one
    // to redo, index 1 of 2.
    AnswerOffsets(ui::TuFrmXYEditor::AddToRange, "-3", "4", 2, 5);
    Window->BtnOffset->trigger();
    AnswerDelete(6, 6, ui::TuFrmDelImages::Blank);
    Window->BtnDelete->trigger();
    Undo();
    const std::vector<TImageView> Now = Stored();
    Log.Messages.clear();
    // Its folder stopped taking files, say, when the window last read it afresh.
    Library()->RefuseEdits(QStringLiteral("the file or its folder cannot be written"), TReadOnlyCause::WriteAccess);

    // The reason is appended, after two spaces, to each refusal in status field 3.
    const QString Why = QStringLiteral("  只读：此文件或其所在的文件夹不能写入");
    Undo();
    EXPECT_EQ(Window->StatusText(3), QStringLiteral("不能撤销: 批量增加偏移 00002-00005") + Why);
    Redo();
    EXPECT_EQ(Window->StatusText(3), QStringLiteral("不能重做: 空图片替换 00006") + Why);
    // Other edits such as the Delete key are refused the same way. None of the refusals opens a
    // message, changes the file or touches the history.
    Window->DeleteAction->trigger();
    EXPECT_EQ(Window->StatusText(3), QStringLiteral("此文件只能查看，不能修改") + Why);
    EXPECT_EQ(Stored(), Now);
    EXPECT_TRUE(Log.Messages.isEmpty()) << Log.Messages.join('|').toStdString();
    EXPECT_EQ(Window->UndoStack->count(), 2);
    EXPECT_EQ(Window->UndoStack->index(), 1);
}

// Every test above runs once for each of the two library file formats.
INSTANTIATE_TEST_SUITE_P(Formats, UndoTest, testing::Values(".wzl", ".data"));

}  // namespace
}  // namespace velka::test
