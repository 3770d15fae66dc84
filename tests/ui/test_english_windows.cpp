// The editor's questions, outcomes, menus and main window states in English: each shows no
// Chinese and nothing cut off, and leaves an english_*.png screenshot for people to look at.
#include "language_screens_fixture.h"

#include "ui/main/deleteimagesdialog.h"
#include "ui/common/radiogroup.h"
#include "ui/main/workbench.h"
#include "ui/main/workbenchstrip.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

namespace velka::test {
namespace {

// What the window asked and told while it ran: the OK / Cancel questions (answered by
// Answers in order, then Cancel), the choices (cancelled) and the messages.
class TAskedLog {
public:
    // The seam sends every message, OK/Cancel question and choice to these lambdas instead of a
    // real box, so tests never block. The lambdas capture this, which is why copying is deleted
    // below.
    TAskedLog()
    {
        ui::SetMessageSeamForTesting({[this](const QString& Text) { Messages.push_back(Text); },
                                      [this](const QString& Text) {
                                          Questions.push_back(Text);
                                          // The n-th question (1-based) gets Answers[n-1]; once
                                          // questions outnumber answers, each further one gets
                                          // false, which is Cancel. With Answers {false, false,
                                          // true, false}, only the third question is accepted.
                                          return int(Questions.size()) <= int(Answers.size()) && Answers[Questions.size() - 1];
                                      },
                                      [this](const QString& Text, const QStringList& Offered) {
                                          Choices.push_back(Text);
                                          Offers.push_back(Offered);
                                          // Returning -1 picks none of the offered entries, which
                                          // the window takes as Cancel.
                                          return -1;
                                      }});
    }
    // Clearing the seam on destruction brings the real boxes back for any code that runs after
    // this log is gone.
    ~TAskedLog() { ui::SetMessageSeamForTesting({}); }
    TAskedLog(const TAskedLog&) = delete;
    TAskedLog& operator=(const TAskedLog&) = delete;

    // Read afresh on each question, so a test may set or replace it after construction, between
    // actions.
    std::vector<bool> Answers;
    QStringList Questions;
    QStringList Messages;
    QStringList Choices;
    // Offers[i] holds the entries offered with Choices[i].
    std::vector<QStringList> Offers;
};

class EnglishWindowsTest : public LanguageScreensTest {
protected:
    // The window is switched to English while it is shown, as the user does it.
    void SetUp() override
    {
        LanguageScreensTest::SetUp();
        // The window is shown before the switch, so the test covers retranslating a visible window
        // rather than building one already in English.
        Show(*Window);
        ASSERT_TRUE(ui::ApplyLanguage(TLanguage::English)) << ui::TranslationsFolder().toStdString();
    }

    // Shows Screen, checks it and saves it as english_<Name>.png.
    void ExpectWhole(QWidget& Screen, const QString& Name)
    {
        SCOPED_TRACE(Name.toStdString());
        Show(Screen);
        EXPECT_EQ(Lines(ChineseTexts(&Screen)), "");
        EXPECT_EQ(Lines(ClippedWidgets(&Screen)), "");
        // Saved even when the checks above fail, because EXPECT_EQ lets execution continue.
        SaveScreenshot(Screen, QStringLiteral("english_") + Name);
    }

    // The boxes AskOkCancel, AskChoice and ShowMessage show, with the texts the window gave.
    void ExpectQuestion(const QString& Text, const QString& Name)
    {
        // The seam kept the real box from appearing, so the box is rebuilt from the recorded text
        // and checked on its own.
        ExpectWhole(*ui::OkCancelBox(Window.get(), Text), Name);
    }
    void ExpectChoice(const QString& Text, const QStringList& Choices, const QString& Name)
    {
        ExpectWhole(*ui::ChoiceBox(Window.get(), Text, Choices), Name);
    }
    void ExpectMessage(const QString& Text, const QString& Name) { ExpectWhole(*ui::OkBox(Window.get(), Text), Name); }

    // Opens Menu under the window's top left corner, checks it and closes it again.
    void ExpectMenu(QMenu& Menu, const QString& Name)
    {
        // popup takes global coordinates, so the point 20,40 inside the window is mapped first.
        // hide closes the menu so the next one opens alone.
        Menu.popup(Window->mapToGlobal(QPoint(20, 40)));
        ExpectWhole(Menu, Name);
        Menu.hide();
    }

    // Writes Images to a temporary file called Name and opens it through the open dialog; by
    // default the file is a .data library.
    void OpenShown(const std::vector<TMainImage>& Images, const QString& Name = QStringLiteral("sprites.data"))
    {
        WriteLibrary(Temp.File(Name), Images);
        OpenThroughDialog(Temp.File(Name));
        ASSERT_TRUE(Library());
        // Shown again so the newly opened library's layout is in place before anything is checked.
        Show(*Window);
    }
};

TEST_F(EnglishWindowsTest, DeleteBlankAndUndoQuestions)
{
    OpenShown(NumberedImages(6));
    TAskedLog Asked;
    // Images 1 to 3 are selected. Answers is still empty, so the delete question that follows
    // (saved as question_delete) is declined.
    Window->DrawGrid->SelectNumbers(1, 3);
    Window->DeleteSelection();

    ui::TuFrmDelImages Dialog(Window.get());
    Dialog.ImageCount = Library()->ImageCount;
    Dialog.EditX->setText(QStringLiteral("4"));
    Dialog.EditY->setText(QStringLiteral("4"));
    // The Blank choice with both fields at 4 makes the OK click ask the second question, which is
    // declined as well.
    Dialog.RadioGroup->SetItemIndex(ui::TuFrmDelImages::Blank);
    Dialog.BitBtnOK->click();

    // An edit larger than the history may hold asks once more.
    Window->UndoBudgetBytes = 1;
    // With UndoBudgetBytes at 1, any edit exceeds the history, so this DeleteSelection asks twice.
    // The third answer accepts the deletion, and the fourth declines the warning that it cannot be
    // undone.
    Asked.Answers = {false, false, true, false};
    Window->DeleteSelection();

    ASSERT_EQ(Asked.Questions.size(), 4) << Asked.Questions.join(QLatin1Char('\n')).toStdString();
    // The declined warning leaves all six images in place.
    EXPECT_EQ(Library()->ImageCount, 6) << "every question was declined";
    ExpectQuestion(Asked.Questions[0], QStringLiteral("question_delete"));
    ExpectQuestion(Asked.Questions[1], QStringLiteral("question_blank"));
    ExpectQuestion(Asked.Questions[3], QStringLiteral("question_cannot_undo"));
    // The four questions produce exactly one message, saved as message_nothing_changed.
    ASSERT_EQ(Asked.Messages.size(), 1);
    ExpectMessage(Asked.Messages[0], QStringLiteral("message_nothing_changed"));
}

TEST_F(EnglishWindowsTest, DropQuestion)
{
    OpenShown(NumberedImages(3));
    // An 8x8 red PNG written to the temporary folder is the file that gets dropped.
    QImage Picture(8, 8, QImage::Format_ARGB32);
    Picture.fill(Qt::red);
    ASSERT_TRUE(Picture.save(Temp.File(QStringLiteral("picture.png"))));
    TAskedLog Asked;
    // Dropping it on image 1 asks one choice; the log answers -1, so nothing is inserted or
    // replaced.
    Window->DropFiles({Temp.File(QStringLiteral("picture.png"))}, 1);
    ASSERT_EQ(Asked.Choices.size(), 1);
    EXPECT_EQ(Asked.Offers[0].size(), 2) << "replace or insert before, besides Cancel";
    ExpectChoice(Asked.Choices[0], Asked.Offers[0], QStringLiteral("question_drop"));
}

TEST_F(EnglishWindowsTest, ReadOnlyWindowAndTheIndexRepair)
{
    // Cut short inside image 4: it opens read-only with 修复索引 at hand.
    const QString Name = Temp.File(QStringLiteral("cut.wzl"));
    // Six images are written, and the file is cut short inside image 4.
    WriteCutLibrary(Name, 6, 4);
    OpenThroughDialog(Name);
    ASSERT_TRUE(Library());
    // The truncated file still opens, but only read-only, with the repair button shown.
    ASSERT_FALSE(Library()->Editable);
    ASSERT_TRUE(Window->BtnRepair->isVisible());
    SelectImage(1);
    // Image 1 is selected because it lies before the cut, so the read-only window is captured
    // showing a picture.
    ExpectWhole(*Window, QStringLiteral("main_window_read_only"));

    TAskedLog Asked;
    // The single repair question is accepted. The repair keeps the four whole images, 0 to 3, and
    // reports this in one message.
    Asked.Answers = {true};
    Window->BtnRepair->trigger();
    ASSERT_EQ(Asked.Questions.size(), 1);
    ASSERT_EQ(Asked.Messages.size(), 1);
    EXPECT_EQ(Library()->ImageCount, 4);
    ExpectQuestion(Asked.Questions[0], QStringLiteral("question_repair"));
    ExpectMessage(Asked.Messages[0], QStringLiteral("message_repaired"));
}

TEST_F(EnglishWindowsTest, TheReadOnlyWindowPlayingInChineseHasNothingCutOff)
{
    // This overrides the English that SetUp applied.
    ASSERT_TRUE(ui::ApplyLanguage(TLanguage::Chinese));
    OpenShown(NumberedImages(6));
    Window->BtnRepair->setVisible(true);  // the widest tool bar
    Window->Workbench->Strip->ShowPlaying(true);
    Show(*Window);
    // Checked once the library, the repair button and the playing strip are all shown together.
    EXPECT_EQ(Lines(ClippedWidgets(Window.get())), "");
}

TEST_F(EnglishWindowsTest, TheWorkbenchWithItsAnimationControls)
{
    OpenShown(NumberedImages(12));
    // Selects images 2 to 9; the strip must be visible with this selection.
    Window->DrawGrid->SelectNumbers(2, 9);
    ui::TWorkbenchStrip& Strip = *Window->Workbench->Strip;
    ASSERT_TRUE(Strip.isVisible());
    // Both states of the strip are captured, as workbench and workbench_playing.
    for (const bool Playing : {false, true}) {
        Strip.ShowPlaying(Playing);
        ExpectWhole(*Window->Workbench, Playing ? QStringLiteral("workbench_playing") : QStringLiteral("workbench"));
    }
}

TEST_F(EnglishWindowsTest, TheJumpField)
{
    OpenShown(NumberedImages(12));
    // Triggering JumpAction shows the jump field; the Return key then submits the number 12.
    Window->JumpAction->trigger();
    Window->JumpEdit->setText(QStringLiteral("12"));
    QTest::keyClick(Window->JumpEdit, Qt::Key_Return);
    // Images are numbered from 0, so with 12 images the number 12 is one past the last, and the
    // status says so.
    EXPECT_EQ(Window->StatusText(3), QStringLiteral("There is no image number 12 (12 images)"));
    ExpectWhole(*Window, QStringLiteral("main_window_jump"));
    // The browse bar is also saved on its own, apart from the whole window.
    ExpectWhole(*Window->BrowseBar, QStringLiteral("browse_bar"));
}

TEST_F(EnglishWindowsTest, TheUndoMenu)
{
    OpenShown(NumberedImages(3));
    // Two offset edits fill the undo history, so the undo menu has entries to list.
    ASSERT_TRUE(Window->ApplyImageOffset(0, 1, 1));
    ASSERT_TRUE(Window->ApplyImageOffset(2, 5, 5));
    ExpectMenu(*Window->UndoMenu, QStringLiteral("menu_undo"));
    // After the menu closes, the whole window is checked too, for the undo and redo hints.
    EXPECT_EQ(Lines(ChineseTexts(Window.get())), "") << "the hints of undo and redo";
}

TEST_F(EnglishWindowsTest, TheRecentFilesAndLanguageMenus)
{
    Show(*Window);
    // Checked before any file is opened, so the menu is in its empty state.
    ExpectMenu(*Window->RecentMenu, QStringLiteral("menu_recent_empty"));
    OpenShown(NumberedImages(2), QStringLiteral("first.data"));
    OpenShown(NumberedImages(2), QStringLiteral("second.wzl"));
    ExpectMenu(*Window->RecentMenu, QStringLiteral("menu_recent"));
    // Each OpenShown adds its file to the menu, so the two files plus one section action make
    // three actions.
    EXPECT_EQ(Window->RecentMenu->actions().size(), 3) << "a section and two files";
    // The language button's drop-down is the third menu captured.
    ExpectMenu(*Window->BtnLanguage->menu(), QStringLiteral("menu_language"));
}

}  // namespace
}  // namespace velka::test
