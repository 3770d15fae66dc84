// Places remembered between sessions in the per-user settings (a temporary folder here): the
// last ten libraries under 最近打开, the folder of each file and folder dialog, the window's
// geometry and docks; a damaged settings file is ignored.
#include "daily_fixture.h"

#include "library/nativenames.h"
#include "ui/common/viewsettings.h"

#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>

namespace velka::test {
namespace {

class PlacesTest : public MainWindowTest {
protected:
    QString WriteLibraryNamed(const QString& Name, int Count = 3)
    {
        const QString Path = Temp.File(Name);
        WriteLibrary(Path, NumberedImages(Count));
        return Path;
    }
    // The entries 最近打开 shows when it opens.
    QStringList RecentEntries()
    {
        emit Window->RecentMenu->aboutToShow();
        QStringList Texts;
        for (QAction* Entry : Window->RecentMenu->actions()) Texts << Entry->text();
        return Texts;
    }
};

TEST_F(PlacesTest, TheLastTenLibrariesOpenFromTheRecentMenuMostRecentFirst)
{
    QStringList Opened;
    for (int I = 0; I < 12; ++I) {
        Opened.prepend(WriteLibraryNamed(QStringLiteral("lib%1.wzl").arg(I), I + 1));
        OpenThroughDialog(Opened.front());
    }
    OpenThroughDialog(Opened[3]);  // opened again: first, once
    QStringList Expected = Opened.mid(0, 11);
    Expected.move(3, 0);
    Expected = Expected.mid(0, 10);
    EXPECT_EQ(ui::LoadRecentFiles(), Expected);

    const QStringList Entries = RecentEntries();
    ASSERT_EQ(Entries.size(), 11);  // the section title and ten libraries
    EXPECT_EQ(Entries[0], QStringLiteral("最近打开"));
    EXPECT_EQ(Entries[1], QStringLiteral("&1 ") + Expected[0]);
    EXPECT_EQ(Entries[10], QStringLiteral("&0 ") + Expected[9]);

    Window->show();
    QWidget* OpenButton = Window->ToolBar->widgetForAction(Window->BtnOpen);
    EXPECT_EQ(qobject_cast<QToolButton*>(OpenButton)->menu(), Window->RecentMenu);
    Window->RecentMenu->popup(OpenButton->mapToGlobal(QPoint(0, OpenButton->height())));
    QImage Shot = Window->grab().toImage();
    {
        QPainter Painter(&Shot);
        // Where it drops down (the small test screen pushes the real popup aside).
        Painter.drawPixmap(OpenButton->mapTo(Window.get(), QPoint(0, OpenButton->height())), Window->RecentMenu->grab());
    }
    Shot.save(ScreenshotPath(QStringLiteral("daily_recent_files")));
    Window->RecentMenu->hide();

    // An entry opens its library; one whose file is gone is dropped from the list and said so.
    Window->RecentMenu->actions()[2]->trigger();
    EXPECT_EQ(Library()->FileName, Expected[1]);
    ASSERT_TRUE(QFile::remove(Expected[2]));  // now the third entry
    emit Window->RecentMenu->aboutToShow();
    Window->RecentMenu->actions()[3]->trigger();
    EXPECT_EQ(Library()->FileName, Expected[1]) << "the open library stays";
    EXPECT_EQ(Log.Messages, QStringList{QStringLiteral("文件不存在，已从最近打开的列表中删除: ") + Expected[2]});
    EXPECT_FALSE(ui::LoadRecentFiles().contains(Expected[2]));
}

TEST_F(PlacesTest, FileDialogsStartInTheFolderTheyWereLeftIn)
{
    QDir(Temp.Path()).mkpath(QStringLiteral("art"));
    const QString Path = WriteLibraryNamed(QStringLiteral("art/one.wzl"));
    OpenThroughDialog(Path);
    ui::TuPixlooker Next;  // the next session
    std::vector<ui::TFileDialogSettings> Shown;
    Next.Runners.FileDialog = [&](QWidget*, ui::TFileDialogSettings& Settings) {
        Shown.push_back(Settings);
        return false;
    };
    Next.BtnOpen->trigger();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Folder, Temp.File(QStringLiteral("art")));
    EXPECT_EQ(ui::LastFolder(QStringLiteral("OPD1")), QString()) << "each dialog has its own folder";
}

TEST_F(PlacesTest, BatchDialogFoldersStartAtTheFolderUsedLast)
{
    TAnsweredDialogs Answers;
    {
        ui::TuFrmInputMany First;
        EXPECT_EQ(Find<QLineEdit>(First, "EditFileDir")->text(), QDir::homePath() + QStringLiteral("/images/"));
        Answers.FolderAnswer = Temp.File(QStringLiteral("walk"));
        Find<QToolButton>(First, "EditFileDirButton")->click();
    }
    ui::TuFrmInputMany Second;
    EXPECT_EQ(Find<QLineEdit>(Second, "EditFileDir")->text(), Temp.File(QStringLiteral("walk")));
    Find<QToolButton>(Second, "EditFileDirButton")->click();
    EXPECT_EQ(Answers.FolderStarts.back(), Temp.File(QStringLiteral("walk"))) << "the browser starts there too";
}

TEST_F(PlacesTest, WindowGeometryAndDocksComeBackInTheNextSession)
{
    Window->show();
    Window->resize(1100, 560);
    Window->DockPreview->hide();
    Window->close();
    ui::TuPixlooker Next;
    Next.show();
    EXPECT_EQ(Next.size(), QSize(1100, 560));
    EXPECT_FALSE(Next.DockPreview->isVisible());
    EXPECT_TRUE(Next.DockImageList->isVisible());
}

TEST_F(PlacesTest, NamesTheSystemCannotDecodeAreRememberedByTheirBytes)
{
    // A library and a folder named in GBK, as unpacked from an archive made on Chinese Windows.
    const QString Library = Temp.Path() + QStringLiteral("/") + DecodeFileName("\xD6\xD0\xCE\xC4.wzl");
    const QString Folder = Temp.Path() + QStringLiteral("/") + DecodeFileName("\xB0\xA1");
    ui::RememberRecentFile(QStringLiteral("/x/中文.wzl"));
    ui::RememberRecentFile(Library);
    ui::RememberFolder(QStringLiteral("OPD1"), Folder);
    QFile Stored(ui::OpenEditorSettings()->fileName());
    ASSERT_TRUE(Stored.open(QIODevice::ReadOnly));
    const QByteArray Text = Stored.readAll();
    EXPECT_TRUE(Text.contains("\\xd6\\xd0\\xce\\xc4.wzl)")) << Text.toStdString();
    EXPECT_TRUE(Text.contains("/x/中文.wzl")) << "a name that is text stays readable";

    EXPECT_EQ(ui::LoadRecentFiles(), (QStringList{Library, QStringLiteral("/x/中文.wzl")}));
    EXPECT_EQ(ui::LastFolder(QStringLiteral("OPD1")), Folder);

    // A file written in that form (by the next session's hand here) reads back the same.
    Stored.close();
    ASSERT_TRUE(Stored.open(QIODevice::WriteOnly));
    const QByteArray Root = QFile::encodeName(Temp.Path());
    Stored.write("[Places]\nRecentFiles=@ByteArray(" + Root + "/\\xb0\\xa1.data), /y/b.wzl\n[Folders]\nOPD1=@ByteArray(" +
                 Root + "/\\xb0\\xa1)\n");
    Stored.close();
    EXPECT_EQ(ui::LoadRecentFiles(), (QStringList{Folder + QStringLiteral(".data"), QStringLiteral("/y/b.wzl")}));
    EXPECT_EQ(ui::LastFolder(QStringLiteral("OPD1")), Folder);
}

TEST_F(PlacesTest, ADamagedSettingsFileIsIgnored)
{
    const QString File = ui::OpenEditorSettings()->fileName();
    QDir().mkpath(QFileInfo(File).absolutePath());
    for (const QByteArray& Damage : {QByteArray("\x00\xff\xfe[Places\nRecentFiles=\x01\x02", 27),
                                     QByteArray("[Window]\nGeometry=@ByteArray(garbage)\nState=12\n[Folders]\nOPD1=@Variant(\\0\\0)\n")}) {
        SCOPED_TRACE(Damage.toStdString());
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write(Damage);
        Out.close();
        ui::TuPixlooker Damaged;  // starts as usual
        EXPECT_EQ(Damaged.size(), QSize(ui::TuPixlooker::ClientWidth, ui::TuPixlooker::ClientHeight));
        EXPECT_TRUE(ui::LoadRecentFiles().isEmpty());
        ui::RememberRecentFile(QStringLiteral("/x/a.wzl"));  // writes a sound file again
        EXPECT_EQ(ui::LoadRecentFiles(), QStringList{QStringLiteral("/x/a.wzl")});
    }
}

}  // namespace
}  // namespace velka::test
