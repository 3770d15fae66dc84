// The editor's small modal dialogs driven through their widgets: captions, items, defaults,
// what their runners copy back, and the delete dialog's range and question.
#include "main_fixtures.h"

#include "ui/main/createdatadialog.h"
#include "ui/main/deleteimagesdialog.h"
#include "ui/common/filedialogs.h"
#include "ui/main/imageinputdialog.h"
#include "ui/common/passworddialog.h"
#include "ui/common/radiogroup.h"
#include "ui/main/xyeditor.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace velka::test {
namespace {

using namespace velka::ui;

// Collects the texts of the group's buttons in item order, for comparing whole item lists.
QStringList Items(const TRadioGroup& Group)
{
    QStringList Texts;
    for (int I = 0; I < Group.Count(); ++I) Texts << Group.Button(I)->text();
    return Texts;
}

// Types Text into Target one key press at a time, as a keyboard (or an input method) would;
// unlike QTest::keyClicks it takes any character.
void Type(QWidget* Target, const QString& Text)
{
    // Each character is sent as a press and release carrying key code 0 and the character as text,
    // so the widget acts on the text alone.
    for (const QChar Character : Text) {
        QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(Character));
        QApplication::sendEvent(Target, &Press);
        QKeyEvent Release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(Character));
        QApplication::sendEvent(Target, &Release);
    }
}

// Clicks a radio button on its indicator (the middle of a wide button is outside its label).
void ClickRadio(QRadioButton* Radio) { QTest::mouseClick(Radio, Qt::LeftButton, {}, QPoint(6, Radio->height() / 2)); }

class DialogTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Widgets need a QApplication, so it is made sure of before any test builds a dialog.
        TestApplication();
    }

    // Records each message and question shown while the test runs, and answers the questions with
    // its Answer field, as the delete tests below set it.
    TMessageLog Log;
};

TEST_F(DialogTest, ImageInputShowsItsFieldsAndCopiesTheChoiceBack)
{
    // Mode 9 is no item of the three-item group, and the dialog then opens on item 2, 添加到末尾, as
    // checked below.
    int X = 4, Y = -6, Mode = 9;
    const bool Accepted = WithModal<TuFrmImgInput>(
        [](TuFrmImgInput& Dialog) {
            EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("图片导入"));
            EXPECT_EQ(Dialog.EditX->text(), QStringLiteral("4"));
            EXPECT_EQ(Dialog.EditY->text(), QStringLiteral("-6"));
            EXPECT_TRUE(Dialog.EditX->alignment() & Qt::AlignRight);
            EXPECT_EQ(Dialog.cxRadioGroup1->title(), QStringLiteral("导入方式"));
            EXPECT_EQ(Items(*Dialog.cxRadioGroup1), (QStringList{"覆盖图片", "插入图片", "添加到末尾"}));
            EXPECT_EQ(Dialog.cxRadioGroup1->ItemIndex(), 2);
            SaveScreenshot(Dialog, QStringLiteral("dialog_image_input"));
            Dialog.EditX->setText(QStringLiteral("-12"));
            Dialog.EditY->setText(QStringLiteral("abc"));  // not an integer: 0
            // Item 1, 插入图片, is chosen, and Mode comes back as 1.
            ClickRadio(Dialog.cxRadioGroup1->Button(1));
            QTest::keyClick(Dialog.EditX, Qt::Key_Return);  // 确定 is the default button
        },
        [&] { return ImageInputDialog(nullptr, X, Y, Mode); });
    EXPECT_TRUE(Accepted);
    EXPECT_EQ(X, -12);
    EXPECT_EQ(Y, 0);
    EXPECT_EQ(Mode, 1);
}

TEST_F(DialogTest, ImageInputCancelledLeavesTheValues)
{
    int X = 4, Y = 5, Mode = 2;
    const bool Accepted = WithModal<TuFrmImgInput>(
        [](TuFrmImgInput& Dialog) {
            Dialog.EditX->setText(QStringLiteral("77"));
            // Escape rejects the dialog, so the 77 typed into EditX must not reach X.
            QTest::keyClick(&Dialog, Qt::Key_Escape);
        },
        [&] { return ImageInputDialog(nullptr, X, Y, Mode); });
    EXPECT_FALSE(Accepted);
    EXPECT_EQ(QPoint(X, Y), QPoint(4, 5));
    EXPECT_EQ(Mode, 2);
}

// Runs the delete dialog for a library of 10 images with the range typed as First..Last in
// Mode; what the runner gave back (nullopt when it returned false).
std::optional<TDeleteValues> RunDelete(const QString& First, const QString& Last, int Mode, int Count = 10,
                                       bool Screenshot = false)
{
    // The runner is given the range 3..3 in Delete mode, and Count as the library's size. The
    // cases clamp the typed range against that size.
    TDeleteValues Values{3, 3, TuFrmDelImages::Delete, Count};
    const bool Accepted = WithModal<TuFrmDelImages>(
        [&](TuFrmDelImages& Dialog) {
            EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("删除图片"));
            EXPECT_EQ(Dialog.RadioGroup->title(), QStringLiteral("删除方式"));
            EXPECT_EQ(Items(*Dialog.RadioGroup), (QStringList{"彻地删除", "空图片替换"}));
            EXPECT_EQ(Dialog.RadioGroup->ItemIndex(), 0);
            EXPECT_EQ(Dialog.EditX->text(), QStringLiteral("3"));  // the runner's range
            EXPECT_EQ(Dialog.EditY->text(), QStringLiteral("3"));
            if (Screenshot) SaveScreenshot(Dialog, QStringLiteral("dialog_delete_images"));
            Dialog.EditX->setText(First);
            Dialog.EditY->setText(Last);
            Dialog.RadioGroup->SetItemIndex(Mode);
            QTest::keyClick(Dialog.EditY, Qt::Key_Return);  // 确定 is the default button
            // When the question was refused, the dialog stays open. It is rejected here so the
            // modal run ends and the runner returns false.
            if (Dialog.isVisible()) Dialog.reject();
        },
        [&] { return DeleteImagesDialog(nullptr, Values); });
    if (!Accepted) return std::nullopt;
    return Values;
}

TEST_F(DialogTest, DeleteClampsTheRangeAndAsksWithItAndTheCount)
{
    struct TCase {
        const char* First;
        const char* Last;
        int Mode;
        int Expected[2];
        const char* Question;
    };
    // With 10 images: 12..15 clamps to 9..9; -5..3 gives 0..3, four images; 7..2 gives 2..2, since
    // Last is below First; and x..$2 is taken as 0..2.
    const TCase Cases[] = {
        {"12", "15", TuFrmDelImages::Delete, {9, 9}, "将彻底删除图片 00009，共 1 张，后面的图片编号随之前移，是否继续?"},
        {"-5", "3", TuFrmDelImages::Delete, {0, 3}, "将彻底删除图片 00000 到 00003，共 4 张，后面的图片编号随之前移，是否继续?"},
        {"7", "2", TuFrmDelImages::Delete, {2, 2}, "将彻底删除图片 00002，共 1 张，后面的图片编号随之前移，是否继续?"},
        {"x", "$2", TuFrmDelImages::Blank, {0, 2}, "将图片 00000 到 00002 替换为空图片，共 3 张，是否继续?"},
    };
    // Only the first case saves a screenshot.
    bool First = true;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.First << ".." << Case.Last);
        Log.Messages.clear();
        const std::optional<TDeleteValues> Chosen =
            RunDelete(QString::fromUtf8(Case.First), QString::fromUtf8(Case.Last), Case.Mode, 10, First);
        First = false;
        ASSERT_TRUE(Chosen);
        EXPECT_EQ(Chosen->First, Case.Expected[0]);
        EXPECT_EQ(Chosen->Last, Case.Expected[1]);
        EXPECT_EQ(Chosen->Mode, Case.Mode);
        EXPECT_EQ(Log.Messages, QStringList{QString::fromUtf8(Case.Question)});
    }
}

TEST_F(DialogTest, DeleteQuestionAnsweredNoKeepsTheDialogAndAnEmptyLibraryAsksNothing)
{
    Log.Answer = false;
    // The refused question leaves the dialog to be cancelled by RunDelete, so nothing is returned
    // and exactly one question was logged.
    EXPECT_FALSE(RunDelete(QStringLiteral("1"), QStringLiteral("2"), TuFrmDelImages::Delete));
    EXPECT_EQ(Log.Messages.size(), 1);  // asked, refused, and the dialog stayed until cancelled
    Log.Messages.clear();
    Log.Answer = true;
    // With Count 0 there is nothing to delete: no question is asked and the dialog does not
    // accept.
    EXPECT_FALSE(RunDelete(QStringLiteral("0"), QStringLiteral("4"), TuFrmDelImages::Delete, 0));
    EXPECT_TRUE(Log.Messages.isEmpty());
}

TEST_F(DialogTest, OffsetEditorOpensInSingleModeWithTheRangeDisabled)
{
    TXYEditorValues Values;
    // MaxIndex becomes the upper limit of the end spin box, checked as 41 below.
    Values.MaxIndex = 41;
    Values.EditX = QStringLiteral("-3");
    Values.EditY = QStringLiteral("8");
    const bool Accepted = WithModal<TuFrmXYEditor>(
        [](TuFrmXYEditor& Dialog) {
            EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("偏移坐标"));
            EXPECT_EQ(Dialog.rg_XYEditor->title(), QStringLiteral("坐标编辑模式"));
            EXPECT_EQ(Items(*Dialog.rg_XYEditor), (QStringList{"单张编辑", "批量设置", "批量增加偏移"}));
            EXPECT_EQ(Dialog.rg_XYEditor->ItemIndex(), 0);
            EXPECT_EQ(Dialog.grp_ImageNumber->title(), QStringLiteral("图片序号"));
            EXPECT_EQ(Dialog.lbl1->text(), QStringLiteral("起始序号:"));
            EXPECT_EQ(Dialog.lbl2->text(), QStringLiteral("结束序号:"));
            EXPECT_EQ(Dialog.lbl3->text(), QStringLiteral("PS:对于批量减少偏移，\n使用批量增加偏移 X Y 为负数即可。"));
            EXPECT_EQ(Dialog.EditX->text(), QStringLiteral("-3"));
            for (QWidget* W : {static_cast<QWidget*>(Dialog.se_Start), static_cast<QWidget*>(Dialog.se_End),
                               static_cast<QWidget*>(Dialog.lbl1), static_cast<QWidget*>(Dialog.lbl2)})
                EXPECT_FALSE(W->isEnabled());
            EXPECT_EQ(Dialog.se_Start->minimum(), 0);
            EXPECT_EQ(Dialog.se_End->maximum(), 41);
            SaveScreenshot(Dialog, QStringLiteral("dialog_offsets_single"));

            // Button 2 is 批量增加偏移, the delta mode. Item 1 is 批量设置, which shows the offsets again.
            ClickRadio(Dialog.rg_XYEditor->Button(2));
            // A delta starts at 0,0; leaving the mode brings the offsets back.
            EXPECT_EQ(Dialog.EditX->text(), QStringLiteral("0"));
            EXPECT_EQ(Dialog.EditY->text(), QStringLiteral("0"));
            ClickRadio(Dialog.rg_XYEditor->Button(1));
            EXPECT_EQ(Dialog.EditY->text(), QStringLiteral("8"));
            ClickRadio(Dialog.rg_XYEditor->Button(2));
            EXPECT_TRUE(Dialog.se_Start->isEnabled());
            EXPECT_TRUE(Dialog.lbl2->isEnabled());
            Dialog.se_Start->setValue(5);
            Dialog.se_End->setValue(99);  // kept within the maximum
            Dialog.EditX->setText(QStringLiteral("-4"));
            SaveScreenshot(Dialog, QStringLiteral("dialog_offsets_range"));
            QTest::keyClick(Dialog.EditY, Qt::Key_Return);
        },
        [&] { return XYEditorDialog(nullptr, Values); });
    EXPECT_TRUE(Accepted);
    EXPECT_EQ(Values.Mode, TuFrmXYEditor::AddToRange);
    EXPECT_EQ(Values.Start, 5);
    // The 99 set above was held at MaxIndex 41.
    EXPECT_EQ(Values.End, 41);
    EXPECT_EQ(Values.EditX, QStringLiteral("-4"));
    // The mode ends on the delta, which started EditY at 0, so the 8 passed in is not returned.
    EXPECT_EQ(Values.EditY, QStringLiteral("0"));
}

TEST_F(DialogTest, CreateDataOffersBothTypesAndReportsTheChoiceEitherWay)
{
    struct TCase {
        int Pick;
        bool Ok;
    };
    // Picks 1 and 0 with 确定, and pick 1 cancelled with Escape. Kind must equal the pick even when
    // the dialog was cancelled.
    for (const TCase& Case : {TCase{1, true}, TCase{1, false}, TCase{0, true}}) {
        SCOPED_TRACE(testing::Message() << Case.Pick << Case.Ok);
        int Kind = -1;
        const bool Accepted = WithModal<TuFrmCreateData>(
            [&](TuFrmCreateData& Dialog) {
                EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("新建"));
                EXPECT_EQ(Dialog.RadioGroup->title(), QStringLiteral("类型"));
                EXPECT_EQ(Items(*Dialog.RadioGroup), (QStringList{".Data(网络资源格式)", ".Wzl(新格式)"}));
                EXPECT_EQ(Dialog.RadioGroup->ItemIndex(), 0);
                if (Case.Pick == 1 && Case.Ok) SaveScreenshot(Dialog, QStringLiteral("dialog_create_data"));
                ClickRadio(Dialog.RadioGroup->Button(Case.Pick));
                if (Case.Ok)
                    QTest::keyClick(&Dialog, Qt::Key_Return);
                else
                    QTest::keyClick(&Dialog, Qt::Key_Escape);
            },
            [&] { return CreateDataDialog(nullptr, Kind); });
        EXPECT_EQ(Accepted, Case.Ok);
        EXPECT_EQ(Kind, Case.Pick);
    }
}

// Keeps the longest prefix that fits 16 GBK bytes: one byte per ASCII letter, two per Chinese
// character. For abc plus eight characters, 3 + 6×2 = 15 bytes, and a seventh character would make
// 17, so it is dropped.
TEST(PasswordLimit, CountsGBKBytes)
{
    struct TCase {
        const char* Text;
        const char* Kept;
    };
    const TCase Cases[] = {
        {"0123456789abcdef", "0123456789abcdef"},
        {"0123456789abcdefg", "0123456789abcdef"},
        {"一二三四五六七八九", "一二三四五六七八"},  // two bytes each
        {"abc一二三四五六七八", "abc一二三四五六"},
        {"", ""},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(TruncateToGBKBytes(QString::fromUtf8(Case.Text), 16), QString::fromUtf8(Case.Kept)) << Case.Text;
}

TEST_F(DialogTest, PasswordDialogMasksLimitsAndIgnoresEnter)
{
    QString Password = QStringLiteral("unchanged");
    const bool Accepted = WithModal<TDataEncForm>(
        [](TDataEncForm& Dialog) {
            EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("素材加密"));
            EXPECT_EQ(Dialog.LabelCaption->text(), QStringLiteral("当前文件已加密，请输入密码："));
            EXPECT_EQ(Dialog.LabelCaption->width(), 185);
            EXPECT_EQ(Dialog.EditPwd->echoMode(), QLineEdit::Password);
            EXPECT_EQ(Dialog.focusWidget(), Dialog.EditPwd);
            EXPECT_EQ(Dialog.BtnOK->text(), QStringLiteral("确定"));
            EXPECT_EQ(Dialog.BtnCancel->text(), QStringLiteral("取消"));
            // 19 letters go in but only 16 are kept; the 18 bytes of the nine Chinese characters
            // below are cut to 8 characters, 16 bytes.
            Type(Dialog.EditPwd, QStringLiteral("abcdefghijklmnopqrs"));
            EXPECT_EQ(Dialog.EditPwd->text(), QStringLiteral("abcdefghijklmnop"));
            Dialog.EditPwd->clear();
            Type(Dialog.EditPwd, QStringLiteral("密码一二三四五六七"));
            EXPECT_EQ(Dialog.EditPwd->text(), QStringLiteral("密码一二三四五六"));
            SaveScreenshot(Dialog, QStringLiteral("dialog_password"));
            // 确定 is not the default button here, so Return leaves the dialog open and the click on
            // BtnOK accepts it.
            QTest::keyClick(Dialog.EditPwd, Qt::Key_Return);
            EXPECT_TRUE(Dialog.isVisible());  // Enter does not confirm
            QTest::mouseClick(Dialog.BtnOK, Qt::LeftButton);
        },
        [&] { return PasswordDialog(nullptr, QStringLiteral("当前文件已加密，请输入密码："), Password); });
    EXPECT_TRUE(Accepted);
    EXPECT_EQ(Password, QStringLiteral("密码一二三四五六"));
}

// The library would store '?' for such a character: the password as typed could never open it.
TEST_F(DialogTest, PasswordDialogRefusesCharactersGBKCannotHold)
{
    QString Password;
    const bool Accepted = WithModal<TDataEncForm>(
        [](TDataEncForm& Dialog) {
            // The Thai letter and the emoji have no GBK code, so they are dropped as they are
            // typed; the others are kept.
            Type(Dialog.EditPwd, QStringLiteral("ab\u0e01c\U0001F600d\u00e9"));
            EXPECT_EQ(Dialog.EditPwd->text(), QStringLiteral("abcd\u00e9"));  // é is a GBK character
            QTest::mouseClick(Dialog.BtnOK, Qt::LeftButton);
        },
        [&] { return PasswordDialog(nullptr, QStringLiteral("请输入新密码："), Password); });
    EXPECT_TRUE(Accepted);
    EXPECT_EQ(Password, QStringLiteral("abcd\u00e9"));
}

TEST_F(DialogTest, PasswordDialogEscapeCancelsButStillCopiesTheText)
{
    QString Password;
    const bool Accepted = WithModal<TDataEncForm>(
        [](TDataEncForm& Dialog) {
            QTest::keyClicks(Dialog.EditPwd, QStringLiteral("typed"));
            // Escape rejects the dialog, yet Password still receives what was typed.
            QTest::keyClick(Dialog.EditPwd, Qt::Key_Escape);
        },
        [&] { return PasswordDialog(nullptr, QStringLiteral("请输入新密码："), Password); });
    EXPECT_FALSE(Accepted);
    EXPECT_EQ(Password, QStringLiteral("typed"));
}

TEST_F(DialogTest, MessagesAreQuestionBoxesCaptionedWithTheEditorsCaption)
{
    ui::SetMessageSeamForTesting({});  // the real box
    // ShowMessage returns nothing, so the runner returns 0 for WithModal.
    WithModal<QMessageBox>(
        [](QMessageBox& Box) {
            EXPECT_EQ(Box.windowTitle(), QStringLiteral("提示信息"));
            EXPECT_EQ(Box.text(), QStringLiteral("图片导入成功 ！！！"));
            EXPECT_EQ(Box.icon(), QMessageBox::Question);
            EXPECT_EQ(Box.standardButtons(), QMessageBox::Ok);
            SaveScreenshot(Box, QStringLiteral("dialog_message"));
            Box.button(QMessageBox::Ok)->click();
        },
        [] {
            ShowMessage(nullptr, QStringLiteral("图片导入成功 ！！！"));
            return 0;
        });
}

TEST(FileDialogFilters, BecomeQtNameFilters)
{
    // Each description|patterns pair becomes one filter, with the patterns' semicolons turned into
    // spaces inside parentheses after the description.
    EXPECT_EQ(QtNameFilters(QStringLiteral("Velka图片资源文件|*.Data;*.Wil;*.Wis;*.wzl")),
              QStringList{QStringLiteral("Velka图片资源文件 (*.Data *.Wil *.Wis *.wzl)")});
    // A description that already shows its pattern, such as Bitmaps (*.bmp), is kept as it is.
    // Jpg(jpg) does not contain *.jpg, so the pattern is added after it.
    EXPECT_EQ(QtNameFilters(QStringLiteral("Bitmaps (*.bmp)|*.bmp|Png(*.png)|*.png|Jpg(jpg)|*.jpg")),
              (QStringList{"Bitmaps (*.bmp)", "Png(*.png)", "Jpg(jpg) (*.jpg)"}));
    // The empty part after the trailing bar adds no filter, and an empty string gives no filters
    // at all.
    EXPECT_EQ(QtNameFilters(QStringLiteral("BMP 文件|*.BMP|")), QStringList{QStringLiteral("BMP 文件 (*.BMP)")});
    EXPECT_TRUE(QtNameFilters(QString()).isEmpty());
}

TEST_F(DialogTest, RealFileDialogsShowTheirSettingsAndReturnTheChosenName)
{
    WriteLibrary(Temp.File("pick.WZL"), NumberedImages(1));
    TFileDialogSettings Settings{QStringLiteral("OpenDialog"), TFileDialogSettings::TMode::Open,
                                 QStringLiteral("Velka图片资源文件|*.Data;*.Wil;*.Wis;*.wzl"), QStringLiteral("打开"),
                                 QString(), false, Temp.File("pick.WZL"), QString()};
    // The default runners open the real QFileDialog, which WithModal then drives.
    const TPixlookerRunners Runners = DefaultRunners();
    const bool Chosen = WithModal<QFileDialog>(
        [&](QFileDialog& Dialog) {
            EXPECT_EQ(Dialog.objectName(), QStringLiteral("OpenDialog"));
            EXPECT_EQ(Dialog.nameFilters(), QtNameFilters(Settings.Filter));
            EXPECT_EQ(Dialog.acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(QDir::cleanPath(Dialog.directory().path()), QDir::cleanPath(Temp.Path()));
            Dialog.resize(760, 420);
            QTest::qWait(100);  // lets the folder listing arrive
            SaveScreenshot(Dialog, QStringLiteral("dialog_open_library"));
            Dialog.selectFile(Temp.File("pick.WZL"));
            // accept is a slot, so it is called through the meta-object to act as the dialog's own
            // accept.
            QMetaObject::invokeMethod(&Dialog, "accept");
        },
        [&] { return Runners.FileDialog(nullptr, Settings); });
    EXPECT_TRUE(Chosen);
    EXPECT_EQ(QDir::cleanPath(Settings.FileName), QDir::cleanPath(Temp.File("pick.WZL")));

    // A save dialog with the default suffix Wzl and overwrite confirmation, given no file name but
    // a folder in its last field.
    TFileDialogSettings Save{QStringLiteral("SaveDialog2"), TFileDialogSettings::TMode::Save,
                             QStringLiteral("Velka图片资源文件|*.Wzl"), QStringLiteral("创建Data文件"),
                             QStringLiteral("Wzl"), true, QString(), Temp.Path()};
    const bool Cancelled = !WithModal<QFileDialog>(
        [&](QFileDialog& Dialog) {
            EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("创建Data文件"));
            EXPECT_EQ(Dialog.acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(Dialog.defaultSuffix(), QStringLiteral("Wzl"));
            EXPECT_FALSE(Dialog.testOption(QFileDialog::DontConfirmOverwrite));
            // No name chosen yet: the dialog starts in the folder it was left in.
            EXPECT_EQ(QDir::cleanPath(Dialog.directory().path()), QDir::cleanPath(Temp.Path()));
            QMetaObject::invokeMethod(&Dialog, "reject");
        },
        [&] { return Runners.FileDialog(nullptr, Save); });
    // The rejected dialog makes the runner return false.
    EXPECT_TRUE(Cancelled);
}

}  // namespace
}  // namespace velka::test
