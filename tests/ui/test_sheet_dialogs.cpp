// The sprite-sheet dialogs driven end to end, and the main window handing them its selection.
#include "batch_testing.h"
#include "main_window_fixture.h"

#include "batch/sheetexport.h"
#include "ui/batch/sheetexportdialog.h"
#include "ui/batch/sheetimportdialog.h"
#include "ui/common/radiogroup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace velka::test {
namespace {

using ui::TuFrmExportSheet;
using ui::TuFrmImportSheet;

// Image 0 a bitmap with an offset, 1 empty, 2 a translucent PNG picture.
std::vector<TFixtureImage> MixedImages() { return {{6, 5, 3, -4, false}, {}, {7, 2, -5, 6, true}}; }

// Fixture for the two sprite-sheet dialogs. Each test builds its own library, and Answers records
// every message and question the dialogs show, so the tests can compare their exact texts.
class SheetDialogTest : public TempDirTest {
protected:
    // Prefills the range 0 to ImageCount − 1 so the whole library is exported; for MixedImages
    // that is 0 to 2. The dialog is shown so that the isVisible checks later tell whether a run
    // closed it.
    std::unique_ptr<TuFrmExportSheet> ExportDialog(TWMImages& Library, const QString& File)
    {
        auto Dialog = std::make_unique<TuFrmExportSheet>();
        Dialog->SetLibrary(&Library);
        Find<QLineEdit>(*Dialog, "EditSheetFile")->setText(File);
        Find<QLineEdit>(*Dialog, "EditX")->setText(QStringLiteral("0"));
        Find<QLineEdit>(*Dialog, "EditY")->setText(QString::number(Library.ImageCount - 1));
        Dialog->show();
        return Dialog;
    }

    // Mode is the index in RadioGroupMode. In these tests 0 appends, which disables EditX. 2 with
    // Start "0" on a two-image library is refused. Start fills EditX.
    std::unique_ptr<TuFrmImportSheet> ImportDialog(TWMImages& Library, const QString& Description, int Mode,
                                                   const QString& Start)
    {
        auto Dialog = std::make_unique<TuFrmImportSheet>();
        Dialog->SetLibrary(&Library);
        Find<QLineEdit>(*Dialog, "EditSheetFile")->setText(Description);
        Find<ui::TRadioGroup>(*Dialog, "RadioGroupMode")->SetItemIndex(Mode);
        Find<QLineEdit>(*Dialog, "EditX")->setText(Start);
        Dialog->show();
        return Dialog;
    }

    template <typename TDialog>
    bool Run(TDialog& Dialog)
    {
        // Presses BitBtnOK and waits for the run to finish. The tests assert its result before
        // they read Answers.
        return RunAndWait(Dialog, Find<QPushButton>(Dialog, "BitBtnOK"));
    }

    // Messages holds the information boxes; Questions holds the yes/no prompts and their texts.
    TAnsweredDialogs Answers;
};

TEST_F(SheetDialogTest, ExportWritesTheSheetAndSaysWhere)
{
    // A DATA library, so image 2 can keep its translucent PNG picture for the export.
    std::unique_ptr<TWMImages> Library = MakeLibrary(Temp.File(QStringLiteral("mixed.data")), MixedImages());
    const QString Sheet = Temp.File(QStringLiteral("out/mixed.png"));
    auto Dialog = ExportDialog(*Library, Sheet);
    // One column with one pixel of padding; the size this gives is checked twice below, in the
    // message and in the written PNG.
    Find<QSpinBox>(*Dialog, "EditColumns")->setValue(1);
    Find<QSpinBox>(*Dialog, "EditPadding")->setValue(1);
    Find<QCheckBox>(*Dialog, "CheckBoxTransparentBlack")->setChecked(true);
    SaveScreenshot(*Dialog, QStringLiteral("sheet_export"));
    EXPECT_EQ(Dialog->Options().TransparentBlack, true);
    ASSERT_TRUE(Run(*Dialog));
    // The description is written beside the sheet with the same base name, and the success message
    // names both files.
    const QString Json = Temp.File(QStringLiteral("out/mixed.json"));
    ASSERT_EQ(Answers.Messages.size(), 1u);
    EXPECT_EQ(Answers.Messages[0], QStringLiteral("图集导出成功 ！！！\n共 3 张图片，图集 9 × 10 像素:\n%1\n%2").arg(Sheet, Json));
    EXPECT_FALSE(Dialog->isVisible()) << "a completed run closes the dialog";
    // The file on disk must match the size the message reported.
    EXPECT_EQ(QImage(Sheet).size(), QSize(9, 10));

    // Again onto the same files: the user is asked first, and Cancel writes nothing.
    const QByteArray Before = FileBytes(Json);
    auto Again = ExportDialog(*Library, Sheet);
    Find<QSpinBox>(*Again, "EditColumns")->setValue(2);
    // Clicked directly rather than through Run, because the declined question ends things before
    // any run starts.
    Find<QPushButton>(*Again, "BitBtnOK")->click();
    EXPECT_EQ(Answers.Questions, std::vector<QString>{QStringLiteral("文件已经存在，是否覆盖原文件？")});
    // Not busy and still visible, so the user can change the file name and try again.
    EXPECT_FALSE(Again->Busy());
    EXPECT_TRUE(Again->isVisible());
    EXPECT_EQ(FileBytes(Json), Before);
}

TEST_F(SheetDialogTest, ARefusedExportKeepsTheDialogOpenWithTheReason)
{
    std::unique_ptr<TWMImages> Library = MakeLibrary(Temp.File(QStringLiteral("mixed.wzl")), MixedImages());
    auto Dialog = ExportDialog(*Library, Temp.File(QStringLiteral("x.png")));
    // 3 is one past the last image (2), so the export is refused.
    Find<QLineEdit>(*Dialog, "EditY")->setText(QStringLiteral("3"));
    ASSERT_TRUE(Run(*Dialog));
    ASSERT_EQ(Answers.Messages.size(), 1u);
    EXPECT_TRUE(Answers.Messages[0].startsWith(QStringLiteral("图集导出失败，没有写入任何文件 ！！！\n原因: ")))
        << Answers.Messages[0].toStdString();
    // A refusal keeps the dialog open, and OK stays enabled for a corrected retry.
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_TRUE(Find<QPushButton>(*Dialog, "BitBtnOK")->isEnabled());
}

TEST_F(SheetDialogTest, ImportTakesTheFramesAndCountsThePngPictures)
{
    std::unique_ptr<TWMImages> Source = MakeLibrary(Temp.File(QStringLiteral("mixed.data")), MixedImages());
    // The sheet is made with ExportSheet directly. Last = 2 covers all three mixed images; s.json
    // is the description it writes next to s.png.
    TSheetExportOptions Sheet;
    Sheet.SheetFile = Temp.File(QStringLiteral("s.png"));
    Sheet.Last = 2;
    ASSERT_TRUE(ExportSheet(*Source, Sheet).Ok());
    const QString Description = Temp.File(QStringLiteral("s.json"));
    // The target is a two-image WZL library.
    std::unique_ptr<TWMImages> Library = MakeNumberedLibrary(Temp.File(QStringLiteral("lib.wzl")), 2);

    auto Refused = ImportDialog(*Library, Description, 2, QStringLiteral("0"));
    EXPECT_TRUE(Find<QLineEdit>(*Refused, "EditX")->isEnabled());
    ASSERT_TRUE(Run(*Refused));
    ASSERT_EQ(Answers.Messages.size(), 1u);
    EXPECT_TRUE(Answers.Messages[0].startsWith(QStringLiteral("图集导入失败 ！！！\n原因: cannot overwrite")))
        << Answers.Messages[0].toStdString();
    // The failure message ends by saying the library was left as it was before the import;
    // ImageCount below confirms it.
    EXPECT_TRUE(Answers.Messages[0].endsWith(QStringLiteral("图片库保持导入前的状态。")));
    EXPECT_TRUE(Refused->isVisible());
    EXPECT_EQ(Library->ImageCount, 2);

    // Cleared so the next check compares the whole message list, not only its newest entry.
    Answers.Messages.clear();
    auto Dialog = ImportDialog(*Library, Description, 0, QStringLiteral("0"));
    EXPECT_FALSE(Find<QLineEdit>(*Dialog, "EditX")->isEnabled()) << "appending needs no number";
    SaveScreenshot(*Dialog, QStringLiteral("sheet_import"));
    ASSERT_TRUE(Run(*Dialog));
    EXPECT_EQ(Answers.Messages,
              std::vector<QString>{QStringLiteral("图集导入成功 ！！！\n共导入 3 张图片。\n1 张 PNG 图片已转换为 32 位位图保存。")});
    EXPECT_FALSE(Dialog->isVisible());
    // Reopened from disk to prove the import was saved, not just held in memory.
    auto Reopened = OpenLibraryFile(Temp.File(QStringLiteral("lib.wzl")));
    // 2 existing + 3 imported = 5. Images 2–4 are source images 0–2; the PNG one now has flag 0.
    ASSERT_EQ(Reopened->ImageCount, 5);
    EXPECT_EQ(Stored(*Reopened, 2), (TStoredImage{6, 5, 3, -4, 0}));
    EXPECT_EQ(Stored(*Reopened, 3), (TStoredImage{}));
    EXPECT_EQ(Stored(*Reopened, 4), (TStoredImage{7, 2, -5, 6, 0}));
}

class SheetWindowTest : public MainWindowTest {};

TEST_F(SheetWindowTest, TheCommandsTakeTheGridSelection)
{
    EXPECT_FALSE(Window->BtnExportSheet->isEnabled());
    EXPECT_FALSE(Window->BtnImportSheet->isEnabled());
    const QString Path = Temp.File(QStringLiteral("lib.wzl"));
    WriteLibrary(Path, NumberedImages(25));
    OpenThroughDialog(Path);
    EXPECT_TRUE(Window->BtnExportSheet->isEnabled());
    EXPECT_TRUE(Window->BtnImportSheet->isEnabled());
    // The second call extends the selection. With ten cells per row, cell (2, 0) is image 2 and
    // cell (3, 1) is 1 × 10 + 3 = 13, hence the range {2, 13}.
    Window->DrawGrid->SelectCellAt(2, 0);
    Window->DrawGrid->SelectCellAt(3, 1, true);

    std::vector<std::pair<int, int>> Exported;
    std::vector<int> Imported;
    // The runners are replaced to record what the window passes. Busy is true while the export
    // runs and false again after, as checked below.
    Window->Runners.SheetExport = [&](TWMImages* Library, int First, int Last, QWidget*) {
        EXPECT_EQ(Library, this->Library());
        EXPECT_TRUE(Window->Busy);
        Exported.push_back({First, Last});
    };
    // Import receives only a start, the first selected image (2).
    Window->Runners.SheetImport = [&](TWMImages*, int Start, QWidget*, const ui::TEditHooks&) { Imported.push_back(Start); };
    Window->BtnExportSheet->trigger();
    Window->BtnImportSheet->trigger();
    EXPECT_EQ(Exported, (std::vector<std::pair<int, int>>{{2, 13}}));
    EXPECT_EQ(Imported, std::vector<int>{2});

    // A selection reaching past the last image ends there.
    Window->DrawGrid->SelectCellAt(8, 2, true);
    Window->BtnExportSheet->trigger();
    EXPECT_EQ(Exported.back(), (std::pair<int, int>{2, 24}));
    EXPECT_FALSE(Window->Busy);
    SaveScreenshot(*Window, QStringLiteral("sheet_main_window"));
}

TEST_F(SheetWindowTest, AReadOnlyLibraryExportsASheetButTakesNone)
{
    // A WIL library opens read-only. Export is still enabled, but import is not.
    const QString Path = Temp.File(QStringLiteral("lib.wil"));
    WriteWilLibrary(Path, 3);
    OpenThroughDialog(Path);
    EXPECT_TRUE(Window->BtnExportSheet->isEnabled());
    EXPECT_FALSE(Window->BtnImportSheet->isEnabled());
    Window->BtnImportSheet->trigger();  // does nothing: the fixture fails on an unexpected dialog
}

}  // namespace
}  // namespace velka::test
