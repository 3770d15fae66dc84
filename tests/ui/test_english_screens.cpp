// The editor in English: the main window and every dialog show no Chinese text and nothing cut
// off (checked in Chinese as well), and leave english_*.png screenshots for people to look at.
#include "language_screens_fixture.h"

#include "ui/batch/convertdialog.h"
#include "ui/batch/exportdialog.h"
#include "ui/batch/inputmanydialog.h"
#include "ui/batch/sheetexportdialog.h"
#include "ui/batch/sheetimportdialog.h"
#include "ui/main/createdatadialog.h"
#include "ui/main/deleteimagesdialog.h"
#include "ui/main/imageinputdialog.h"
#include "ui/main/language.h"
#include "ui/common/passworddialog.h"
#include "ui/main/xyeditor.h"

#include <QCheckBox>

namespace velka::test {
namespace {

struct TScreen {
    const char* Name;
    std::function<std::unique_ptr<QWidget>()> Make;
};

// Ticking CheckBox1 switches the converter to its folder layout, so the same dialog is checked a
// second time with that layout's texts, under the name batch_convert_folders.
std::unique_ptr<QWidget> ConverterInFolderMode()
{
    auto Dialog = std::make_unique<ui::TfrmConvertDlg>();
    Dialog->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
    return Dialog;
}

std::unique_ptr<QWidget> OffsetsForARange()
{
    auto Dialog = std::make_unique<ui::TuFrmXYEditor>();
    // A highest index of 99 is set before the dialog is shown, so it is checked in the state it
    // has when a range of images is open.
    Dialog->SetMaxIndex(99);
    return Dialog;
}

std::unique_ptr<QWidget> OpeningPassword()
{
    auto Dialog = std::make_unique<ui::TDataEncForm>();
    // The caption goes through TuPixlooker::tr, so after ApplyLanguage the Chinese source text is
    // replaced by its loaded translation; an untranslated string would show up in ChineseTexts.
    Dialog->LabelCaption->setText(ui::TuPixlooker::tr("当前文件已加密，请输入密码："));
    return Dialog;
}

// OkBox gets no parent, so the returned unique_ptr alone owns the box.
std::unique_ptr<QWidget> ImportedMessage() { return ui::OkBox(nullptr, ui::TuPixlooker::tr("图片导入成功 ！！！")); }

// Every dialog of the editor, made as its command makes it.
const TScreen Dialogs[] = {
    {"dialog_image_input", [] { return std::make_unique<ui::TuFrmImgInput>(); }},
    {"dialog_delete_images", [] { return std::make_unique<ui::TuFrmDelImages>(); }},
    {"dialog_offsets", OffsetsForARange},
    {"dialog_create_data", [] { return std::make_unique<ui::TuFrmCreateData>(); }},
    {"dialog_password", OpeningPassword},
    {"dialog_message", ImportedMessage},
    {"batch_import", [] { return std::make_unique<ui::TuFrmInputMany>(); }},
    {"batch_export", [] { return std::make_unique<ui::TuFrmExport>(); }},
    {"batch_convert", [] { return std::make_unique<ui::TfrmConvertDlg>(); }},
    {"batch_convert_folders", ConverterInFolderMode},
    {"sheet_export", [] { return std::make_unique<ui::TuFrmExportSheet>(); }},
    {"sheet_import", [] { return std::make_unique<ui::TuFrmImportSheet>(); }},
};

// Dialogs are built only after the switch, so each one starts out in English.
TEST_F(LanguageScreensTest, EveryDialogInEnglishHasNoChineseAndNothingCutOff)
{
    // The streamed folder is printed only on failure, so a translations folder that cannot be
    // loaded is named in the test output.
    ASSERT_TRUE(ui::ApplyLanguage(TLanguage::English)) << ui::TranslationsFolder().toStdString();
    for (const TScreen& Screen : Dialogs) {
        // Tags each failure with the screen's name, because one loop checks every dialog.
        SCOPED_TRACE(Screen.Name);
        std::unique_ptr<QWidget> Dialog = Screen.Make();
        Show(*Dialog);
        // Comparing the joined findings with an empty string makes a failure print every offending
        // text, one per line.
        EXPECT_EQ(Lines(ChineseTexts(Dialog.get())), "");
        EXPECT_EQ(Lines(ClippedWidgets(Dialog.get())), "");
        // EXPECT_EQ does not stop the loop, so a dialog that failed its checks still leaves a
        // screenshot to look at.
        SaveScreenshot(*Dialog, QStringLiteral("english_") + QString::fromLatin1(Screen.Name));
    }
}

// Only clipping is checked in Chinese, because the Chinese source texts are exactly what
// ChineseTexts would report.
TEST_F(LanguageScreensTest, EveryDialogInChineseHasNothingCutOff)
{
    ASSERT_TRUE(ui::ApplyLanguage(TLanguage::Chinese));
    for (const TScreen& Screen : Dialogs) {
        SCOPED_TRACE(Screen.Name);
        std::unique_ptr<QWidget> Dialog = Screen.Make();
        Show(*Dialog);
        EXPECT_EQ(Lines(ClippedWidgets(Dialog.get())), "");
    }
}

TEST_F(LanguageScreensTest, TheMainWindowInEnglish)
{
    ASSERT_TRUE(ui::ApplyLanguage(TLanguage::English));
    // Lets the events queued by the switch run before the library is opened.
    QApplication::processEvents();
    // Four images are written: a 40x60 image at offset -3,7, an empty one, a 32x32 image whose
    // fifth field is true, and a 90x20 image. The status line below shows [PNG] for the one with
    // the true field.
    WriteLibrary(Temp.File("sprites.data"), {{40, 60, -3, 7}, {}, {32, 32, 5, 5, true}, {90, 20, 0, 0}});
    OpenThroughDialog(Temp.File("sprites.data"));
    ASSERT_TRUE(Library());
    Show(*Window);
    // Image 0 has no fifth field, so it is a BMP and its status includes a bit depth; no depth was
    // given here, and the status reads 16 bits.
    SelectImage(0);
    QApplication::processEvents();
    EXPECT_EQ(Window->StatusText(2), QStringLiteral("W:40 H:60 Offset:-3,7 Depth:16 bits [BMP]"));
    EXPECT_EQ(Lines(ChineseTexts(Window.get())), "");
    EXPECT_EQ(Lines(ClippedWidgets(Window.get())), "");
    SaveScreenshot(*Window, QStringLiteral("english_main_window"));
    SelectImage(2);
    QApplication::processEvents();
    // A PNG status line has no depth part, so it ends right after the offset and the format tag.
    EXPECT_EQ(Window->StatusText(2), QStringLiteral("W:32 H:32 Offset:5,5 [PNG]"));
    // No message may be shown while the library is opened and images are selected.
    EXPECT_TRUE(Log.Messages.isEmpty()) << Log.Messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(LanguageScreensTest, TheMainWindowInChineseHasNothingCutOff)
{
    // No library is opened, so the empty window's own layout is what gets checked in Chinese.
    ASSERT_TRUE(ui::ApplyLanguage(TLanguage::Chinese));
    Show(*Window);
    EXPECT_EQ(Lines(ClippedWidgets(Window.get())), "");
}

}  // namespace
}  // namespace velka::test
