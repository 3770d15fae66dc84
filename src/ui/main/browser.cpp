/*
 * Implements the three parts of the browser column: a combo of mounted volume roots, a list of the
 * current folder's ancestors and sub-folders, and a mask-filtered list of its files. Each list
 * item keeps its full path under a user data role and shows only a printable name, so names the
 * system cannot decode still reach the file system unchanged. Refills and programmatic selections
 * run under QSignalBlocker, so driveChanged, directoryChanged and fileChanged come from user
 * actions.
 */
#include "ui/main/browser.h"

#include "library/nativenames.h"
#include "library/platformfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>

namespace velka::ui {

namespace {

// The shown text may be indented or made printable, so the path is always read from this role,
// never from the text.
constexpr int PathRole = Qt::UserRole;

// Absolute and free of ".", ".." and doubled separators, so IsInside and SetDriveFor can compare
// paths as plain strings.
QString CleanDirectory(const QString& Path) { return QDir::cleanPath(QFileInfo(Path).absoluteFilePath()); }

// The names of Folder's entries that are (or are not) folders, in the order of the file lists:
// without regard to case. Read by their bytes, so names the system cannot decode are there too.
QStringList EntryNames(const QString& Folder, bool Folders)
{
    QStringList Names;
    for (const platform::TFolderEntry& Entry : platform::ListFolder(Folder))
        if (Entry.Folder == Folders) Names.append(Entry.Name);
    Names.sort(Qt::CaseInsensitive);
    return Names;
}

// Matches whole path components: with Root "/mnt", "/mnt/a" is inside but "/mntx" is not. "/"
// needs its own case because "/" + "/" would match no path.
bool IsInside(const QString& Path, const QString& Root)
{
    if (Root == QLatin1String("/")) return true;
    return Path == Root || Path.startsWith(Root + QLatin1Char('/'));
}

}  // namespace

TDriveComboBox::TDriveComboBox(QWidget* Parent) : QComboBox(Parent)
{
    ReadVolumes();
    connect(this, &QComboBox::activated, this, [this] { emit driveChanged(Drive()); });
}

void TDriveComboBox::ReadVolumes()
{
    // Read before clear(), which loses the current item.
    const QString Selected = Drive();
    QStringList Roots;
    for (const QStorageInfo& Volume : QStorageInfo::mountedVolumes())
        if (Volume.isValid() && Volume.isReady()) Roots.append(Volume.rootPath());
    // The root folder is offered even when no valid, ready volume reports it.
    if (!Roots.contains(QStringLiteral("/"))) Roots.append(QStringLiteral("/"));
    Roots.removeDuplicates();
    std::sort(Roots.begin(), Roots.end());
    const QSignalBlocker Blocker(this);
    clear();
    for (const QString& Root : Roots) addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), Root, Root);
    const int Keep = findData(Selected);
    // Falls back to the first sorted root when the old volume is gone or nothing was selected.
    setCurrentIndex(Keep >= 0 ? Keep : 0);
}

QString TDriveComboBox::Drive() const { return currentData().toString(); }

void TDriveComboBox::SetDriveFor(const QString& Path)
{
    const QString Clean = CleanDirectory(Path);
    int Best = -1;
    qsizetype BestLength = -1;
    for (int I = 0; I < count(); ++I) {
        const QString Root = itemData(I).toString();
        // The longest matching root wins: for "/home/u/x" with roots "/" and "/home", "/home" (5
        // characters) beats "/" (1).
        if (IsInside(Clean, Root) && Root.size() > BestLength) {
            Best = I;
            BestLength = Root.size();
        }
    }
    const QSignalBlocker Blocker(this);
    // When no root holds the path, the selection is left as it was.
    if (Best >= 0) setCurrentIndex(Best);
}

TDirectoryListBox::TDirectoryListBox(QWidget* Parent) : QListWidget(Parent)
{
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* Item) {
        const QString Path = Item->data(PathRole).toString();
        // Activating the current folder's own row changes nothing and emits nothing.
        if (Path == Directory_) return;
        SetDirectory(Path);
        emit directoryChanged(Directory_);
    });
}

void TDirectoryListBox::SetDirectory(const QString& Path)
{
    Directory_ = CleanDirectory(Path);
    const QSignalBlocker Blocker(this);
    clear();
    // For "/a/b" the rows are "/", "  a" and "    b" at levels 0, 1 and 2, all with the open icon;
    // Level ends at 3, the indent of the sub-folders.
    QStringList Parts = Directory_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString Walk = QStringLiteral("/");
    AddEntry(Walk, Walk, 0, true);
    int Level = 1;
    for (const QString& Part : Parts) {
        Walk = QDir(Walk).filePath(Part);
        AddEntry(Part, Walk, Level++, true);
    }
    // Set before the sub-folders are added, so the current row is the current folder itself.
    setCurrentRow(count() - 1);
    const QDir Folder(Directory_);
    for (const QString& Child : EntryNames(Directory_, true)) AddEntry(Child, Folder.filePath(Child), Level, false);
}

void TDirectoryListBox::AddEntry(const QString& Text, const QString& Path, int Level, bool Open)
{
    auto* Item = new QListWidgetItem(style()->standardIcon(Open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon),
                                     QString(Level * 2, QLatin1Char(' ')) + PrintableName(Text), this);
    Item->setData(PathRole, Path);
    Item->setToolTip(PrintableName(Path));
}

TFileListBox::TFileListBox(QWidget* Parent) : QListWidget(Parent)
{
    connect(this, &QListWidget::currentRowChanged, this, [this] { emit fileChanged(); });
    // A click on the row that is already current changes no row, and must open it all the same.
    connect(this, &QListWidget::itemClicked, this, [this] { emit fileChanged(); });
}

void TFileListBox::ShowFile(const QString& Name)
{
    const QSignalBlocker Blocker(this);
    // Matched against the shown text, so Name must be given as the list shows it.
    const QList<QListWidgetItem*> Found = findItems(Name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (Found.isEmpty()) return;
    setCurrentItem(Found.front());
    // A current item alone is not enough, because FileName only reports an item that is also
    // selected.
    Found.front()->setSelected(true);
}

void TFileListBox::SetMask(const QString& Mask)
{
    Mask_ = Mask;
    ReadFiles();
}

void TFileListBox::SetDirectory(const QString& Path)
{
    Directory_ = CleanDirectory(Path);
    ReadFiles();
}

QString TFileListBox::FileName() const
{
    const QListWidgetItem* Item = currentItem();
    // An item that is current but not selected yields an empty name, like no item at all.
    return Item && Item->isSelected() ? Item->data(PathRole).toString() : QString();
}

void TFileListBox::ReadFiles()
{
    const QSignalBlocker Blocker(this);
    clear();
    if (Directory_.isEmpty()) return;
    const QStringList Patterns = Mask_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QDir Folder(Directory_);
    for (const QString& Name : EntryNames(Directory_, false)) {
        // QDir::match compares without regard to letter case; it needs valid text, which the
        // printable name is (with the same extension).
        const QString Shown = PrintableName(Name);
        // An empty mask, or one of only ";" separators, lists every file.
        if (!Patterns.isEmpty() && !QDir::match(Patterns, Shown)) continue;
        auto* Item = new QListWidgetItem(Shown, this);
        // The path is built from the raw entry name, not the printable text, so it names the file
        // on disk.
        Item->setData(PathRole, Folder.filePath(Name));
    }
}

}  // namespace velka::ui
