// The main window's remembered places: the libraries opened last (最近打开 on 打开文件), the
// folder each file dialog was left in, and the window's geometry with its tool bars and docks.
#include "ui/main/pixlooker.h"

#include "library/nativenames.h"
#include "library/platformfiles.h"
#include "ui/common/messagebox.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace velka::ui {

QMenu* TuPixlooker::DropDownMenu(QAction* Button, const char* Name, void (TuPixlooker::*Fill)())
{
    auto* Menu = new QMenu(this);
    Menu->setObjectName(QLatin1String(Name));
    if (auto* Tool = qobject_cast<QToolButton*>(ToolBar->widgetForAction(Button))) {
        Tool->setMenu(Menu);
        Tool->setPopupMode(QToolButton::MenuButtonPopup);
    }
    connect(Menu, &QMenu::aboutToShow, this, Fill);
    return Menu;
}

void TuPixlooker::BuildRecentMenu() { RecentMenu = DropDownMenu(BtnOpen, "RecentMenu", &TuPixlooker::FillRecentMenu); }

void TuPixlooker::FillRecentMenu()
{
    RecentMenu->clear();
    RecentMenu->setTitle(tr("最近打开"));
    RecentMenu->addSection(tr("最近打开"));
    const QStringList Files = LoadRecentFiles();
    for (int I = 0; I < Files.size(); ++I) {
        // Numbered for the keyboard; the whole path, since libraries of one name live in many folders.
        QAction* Entry = RecentMenu->addAction(QStringLiteral("&%1 %2").arg((I + 1) % 10).arg(Files[I]));
        connect(Entry, &QAction::triggered, this, [this, File = Files[I]] { OpenRecent(File); });
    }
    if (Files.isEmpty()) RecentMenu->addAction(tr("(没有最近打开的文件)"))->setEnabled(false);
}

void TuPixlooker::OpenRecent(const QString& Path)
{
    if (Busy) return;
    if (!platform::FileExists(Path)) {
        ForgetRecentFile(Path);
        ShowMessage(this, tr("文件不存在，已从最近打开的列表中删除: %1").arg(Path));
        return;
    }
    if (RunBusy([&] { OpenLibrary(Path); })) ShowLibraryChange();
}

bool TuPixlooker::AskFile(TFileDialogSettings& Settings)
{
    if (Settings.FileName.isEmpty()) Settings.Folder = LastFolder(Settings.Name);
    if (!Runners.FileDialog(this, Settings) || Settings.FileName.isEmpty()) return false;
    RememberFolder(Settings.Name, FolderOfPath(Settings.FileName));
    return true;
}

void TuPixlooker::RestoreWindowPlaces()
{
    // Geometry or state Qt cannot read are refused by it and change nothing.
    const TWindowPlaces Places = LoadWindowPlaces();
    if (!Places.Geometry.isEmpty()) restoreGeometry(Places.Geometry);
    if (!Places.State.isEmpty()) restoreState(Places.State);
}

void TuPixlooker::closeEvent(QCloseEvent* Event)
{
    if (Busy) {
        Event->ignore();
        return;
    }
    SaveWindowPlaces({saveGeometry(), saveState()});
    QMainWindow::closeEvent(Event);
}

}  // namespace velka::ui
