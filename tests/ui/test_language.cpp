// The window's language: chosen by the locale or in the window, remembered, applied to every
// text in place, and to the core's failure reasons as well.
#include "language_testing.h"
#include "main_window_fixture.h"

#include "batch/converter.h"
#include "ui/batch/convertdialog.h"
#include "ui/main/language.h"
#include "ui/common/radiogroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QLocale>
#include <QSettings>
#include <QToolButton>

namespace velka::test {
namespace {

using ui::TLanguage;

class LanguageTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Settings go to a temporary file, so the remembered language is read from and written to
        // that file only.
        KeepSettingsIn(Temp.File("settings"));
    }
    // Each test ends in Chinese, whatever it switched to, because the other tests expect Chinese
    // texts.
    void TearDown() override { ui::ApplyLanguage(TLanguage::Chinese); }

    // Picks Language in the window's language menu, as a person would.
    void Choose(TLanguage Language)
    {
        (Language == TLanguage::English ? Window->LanguageEnglish : Window->LanguageChinese)->trigger();
        // Lets the events caused by the trigger run before any text is read.
        QApplication::processEvents();
    }

    QString Remembered() const
    {
        // Reads the same file that KeepSettingsIn chose in SetUp; the tests expect the value en or
        // zh_CN.
        return QSettings(QStringLiteral("velka-editor"), QStringLiteral("velka-editor"))
            .value(QStringLiteral("language"))
            .toString();
    }
};

TEST(LanguageOfLocale, ChineseLocalesGetChineseAndEveryOtherEnglish)
{
    // Every Chinese region maps to Chinese; any other locale, including C, maps to English.
    for (const char* Name : {"zh_CN", "zh_TW", "zh_HK", "zh_SG"})
        EXPECT_EQ(ui::LanguageOfLocale(QLocale(QString::fromLatin1(Name))), TLanguage::Chinese) << Name;
    for (const char* Name : {"en_US", "en_GB", "de_DE", "ja_JP", "C"})
        EXPECT_EQ(ui::LanguageOfLocale(QLocale(QString::fromLatin1(Name))), TLanguage::English) << Name;
}

TEST_F(LanguageTest, TheMenuSwitchesEveryTextInPlaceAndTheChoiceIsRemembered)
{
    WriteLibrary(Temp.File("lib.wzl"), NumberedImages(12));
    OpenThroughDialog(Temp.File("lib.wzl"));
    ASSERT_TRUE(Library());
    SelectImage(3);
    ASSERT_TRUE(Window->LanguageChinese->isChecked());

    Choose(TLanguage::English);
    EXPECT_EQ(ui::CurrentLanguage(), TLanguage::English);
    EXPECT_TRUE(Window->LanguageEnglish->isChecked());
    EXPECT_FALSE(Window->LanguageChinese->isChecked());
    EXPECT_EQ(Window->BtnOpen->text(), QStringLiteral("Open File"));
    EXPECT_EQ(Window->cxDarkBG->text(), QStringLiteral("Dark Background"));
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Velka Library - ") + Temp.File("lib.wzl"));
    // Only the prefix is checked, because the rest of the text holds the numbers of the selected
    // image 3.
    EXPECT_TRUE(Window->StatusText(2).startsWith(QStringLiteral("W:"))) << Window->StatusText(2).toStdString();
    // The converter dialog already exists without being shown, and its title is translated as
    // well.
    EXPECT_EQ(Window->frmConvertDlg->windowTitle(), QStringLiteral("Batch Library Converter"));
    EXPECT_EQ(Lines(ChineseTexts(Window.get())), "");
    // The choice is stored at once, and StartLanguage reads it back as the language for the next
    // start.
    EXPECT_EQ(Remembered(), QStringLiteral("en"));
    EXPECT_EQ(ui::StartLanguage(), TLanguage::English);

    Choose(TLanguage::Chinese);
    EXPECT_EQ(Window->BtnOpen->text(), QStringLiteral("打开文件"));
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Velka资源文件-") + Temp.File("lib.wzl"));
    EXPECT_TRUE(Window->StatusText(2).startsWith(QStringLiteral("宽:")));
    EXPECT_EQ(Window->frmConvertDlg->windowTitle(), QStringLiteral("素材批量转换工具"));
    EXPECT_EQ(Remembered(), QStringLiteral("zh_CN"));
    EXPECT_EQ(ui::StartLanguage(), TLanguage::Chinese);
    // No message may be shown during either switch.
    EXPECT_TRUE(Log.Messages.isEmpty()) << Log.Messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(LanguageTest, TheConverterKeepsItsModeAndSelectionAcrossASwitch)
{
    ui::TfrmConvertDlg& Dialog = *Window->frmConvertDlg;
    // CheckBox1 puts the converter into folder mode, and item 4 of RadioGroupFormat is chosen
    // before the switch.
    auto* FolderMode = Dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    ASSERT_TRUE(FolderMode);
    FolderMode->setChecked(true);
    auto* Format = Dialog.findChild<ui::TRadioGroup*>(QStringLiteral("RadioGroupFormat"));
    ASSERT_TRUE(Format);
    Format->SetItemIndex(4);

    // A switch must relabel the radio items without resetting the chosen item or the checkbox.
    Choose(TLanguage::English);
    EXPECT_EQ(Dialog.findChild<QLabel*>(QStringLiteral("RzLabel"))->text(), QStringLiteral("Source folder:"));
    EXPECT_EQ(Format->Button(4)->text(), QStringLiteral("WIS to WZL"));
    EXPECT_EQ(Format->ItemIndex(), 4);
    EXPECT_TRUE(FolderMode->isChecked());
    EXPECT_EQ(Lines(ChineseTexts(&Dialog)), "");
}

// A damaged WIL file: its header announces a negative number of images.
void WriteDamagedWil(const QString& FileName)
{
    // The header is 60 bytes long, and only bytes 44 to 47 are set to non-zero values.
    std::vector<uint8_t> Header(60, 0);
    Header[44] = 0xFB;
    Header[45] = Header[46] = Header[47] = 0xFF;
    WriteFileBytes(FileName, Header);
}

TEST_F(LanguageTest, CoreFailureReasonsAreShownInTheWindowsLanguage)
{
    WriteDamagedWil(Temp.File("broken.wil"));
    struct TCase {
        TLanguage Language;
        const char* Reason;
    };
    // The same file is opened in both languages; only the expected reason text differs.
    const TCase Cases[] = {{TLanguage::Chinese, "不是 WIL 图片库"}, {TLanguage::English, "Not a WIL library"}};
    for (const TCase& Case : Cases) {
        ASSERT_TRUE(ui::ApplyLanguage(Case.Language));
        // Cleared for each case, so the one message counted belongs to this language.
        Log.Messages.clear();
        OpenThroughDialog(Temp.File("broken.wil"));
        // The failed open reports its reason in exactly one message.
        ASSERT_EQ(Log.Messages.size(), 1);
        EXPECT_TRUE(Log.Messages[0].contains(QString::fromUtf8(Case.Reason))) << Log.Messages[0].toStdString();
    }
}

TEST_F(LanguageTest, BatchEngineReasonsReachTheConverterMessageInChinese)
{
    ASSERT_TRUE(ui::ApplyLanguage(TLanguage::Chinese));
    TConvertFolderResult Result;
    // Converting a source that does not exist gives a failed file result. Its reason comes from
    // the batch engine, and ConvertOutcomeText joins the failure line and the reason with a
    // newline.
    Result.Files.push_back(ConvertLibrary(Temp.File("missing.wil"), Temp.File("out.wzl"), TConvertOptions()));
    EXPECT_EQ(ui::ConvertOutcomeText(Result), QStringLiteral("转换失败 ！！！\n找不到源文件"));
}

}  // namespace
}  // namespace velka::test
