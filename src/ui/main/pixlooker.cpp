// The main window's construction, its components and the rules shared by its commands.
#include "ui/main/pixlooker.h"

#include "library/nativenames.h"
#include "library/wmimages.h"
#include "ui/batch/convertdialog.h"
#include "ui/batch/exportdialog.h"
#include "ui/batch/inputmanydialog.h"
#include "ui/batch/sheetexportdialog.h"
#include "ui/batch/sheetimportdialog.h"
#include "ui/main/backgrounds.h"
#include "ui/main/browser.h"
#include "ui/main/createdatadialog.h"
#include "ui/main/deleteimagesdialog.h"
#include "ui/main/drawgrid.h"
#include "ui/common/filedialogs.h"
#include "ui/common/fonts.h"
#include "ui/main/imageinputdialog.h"
#include "ui/main/language.h"
#include "ui/common/messagebox.h"
#include "ui/common/passworddialog.h"
#include "ui/main/previewpane.h"
#include "ui/main/workbench.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QDrag>
#include <QMimeData>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace velka::ui {

namespace {

// Builds a fresh QFileDialog from Settings on each call. A previously chosen FileName opens the
// dialog in that file's folder with the name preselected; otherwise Folder is the start. On
// accept, FileName is overwritten with the recovered name, so the next showing starts from it. The
// result is false on cancel, on an empty selection, or when the name recovers to empty.
bool RunFileDialog(QWidget* Parent, TFileDialogSettings& Settings)
{
    QFileDialog Dialog(Parent, Settings.Title);
    Dialog.setObjectName(Settings.Name);
    SetUpFileDialog(Dialog, Settings.Mode == TFileDialogSettings::TMode::Save, Settings.ConfirmOverwrite);
    Dialog.setNameFilters(QtNameFilters(Settings.Filter));
    Dialog.setDefaultSuffix(Settings.DefaultExt);
    if (!Settings.FileName.isEmpty()) {
        Dialog.setDirectory(QFileInfo(Settings.FileName).absolutePath());
        Dialog.selectFile(QFileInfo(Settings.FileName).fileName());
    } else if (!Settings.Folder.isEmpty()) {
        Dialog.setDirectory(Settings.Folder);
    }
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return false;
    // Qt shows a name it cannot decode with U+FFFD; the file it stands for is looked up.
    Settings.FileName = RecoverFileName(Dialog.selectedFiles().constFirst());
    return !Settings.FileName.isEmpty();
}

// Its caption comes with RetranslateUi.
QAction* ToolButton(QToolBar* Bar, const QString& Name, bool Enabled)
{
    QAction* Action = Bar->addAction(QString());
    Action->setObjectName(Name);
    Action->setEnabled(Enabled);
    return Action;
}

// Each language is named in itself, and the menu in both, so that whoever cannot read the
// window's language still finds the way back.
const QString LanguageMenuCaption = QStringLiteral("语言 / Language");
const QString ChineseName = QStringLiteral("中文");
const QString EnglishName = QStringLiteral("English");

}  // namespace

// Wires each modal step to the real dialog. The two export lambdas adapt RunBatchExport and
// RunSheetExport to the void runner signatures, and Convert shows the converter dialog the window
// owns.
TPixlookerRunners DefaultRunners()
{
    TPixlookerRunners Runners;
    Runners.FileDialog = RunFileDialog;
    Runners.ImageInput = ImageInputDialog;
    Runners.DeleteImages = DeleteImagesDialog;
    Runners.XYEditor = XYEditorDialog;
    Runners.CreateData = CreateDataDialog;
    Runners.Password = PasswordDialog;
    Runners.BatchImport = RunBatchImport;
    Runners.BatchExport = [](TWMImages* Library, int First, int Last, QWidget* Parent) {
        RunBatchExport(Library, First, Last, Parent);
    };
    Runners.Convert = [](TfrmConvertDlg& Dialog) { Dialog.ShowConvertDialog(); };
    Runners.SheetExport = [](TWMImages* Library, int First, int Last, QWidget* Parent) {
        RunSheetExport(Library, First, Last, Parent);
    };
    Runners.SheetImport = RunSheetImport;
    // Data's ownership passes to the QDrag through release. exec runs the drag to its end,
    // offering only the copy action.
    Runners.Drag = [](std::unique_ptr<QMimeData> Data, QWidget* Source) {
        auto* Drag = new QDrag(Source);  // the drag owns the data and is freed with its source
        Drag->setMimeData(Data.release());
        Drag->exec(Qt::CopyAction);
    };
    return Runners;
}

// The order is needed. Members initialise in declaration order, and ViewSettings is declared
// before SettingsWriter, which takes it. The Build steps create the actions, docks and panels that
// RetranslateUi and UpdateButtons then touch.
TuPixlooker::TuPixlooker(QWidget* Parent)
    : QMainWindow(Parent),
      Runners(DefaultRunners()),
      ViewSettings(LoadViewSettings()),
      SettingsWriter(std::make_unique<TSettingsWriter>(ViewSettings))
{
    setObjectName(QStringLiteral("uPixlooker"));
    setFont(SongTiFont());
    BuildToolBar();
    BuildDocks();
    BuildStatusBar();
    BuildDialogs();
    BuildBackgrounds();
    BuildWorkbenchTools();
    BuildTransfers();
    // Runs after every Build step, since it sets texts on the widgets they create.
    RetranslateUi();
    UpdateButtons();
    resize(ClientWidth, ClientHeight);
    // Splits the width between the two panels as 1008 to 358; 1008 + 358 = 1366, the ClientWidth.
    resizeDocks({DockImageList, DockPreview}, {1008, 358}, Qt::Horizontal);
    // Centres the window on the primary screen's available area; with no screen it stays where Qt
    // placed it.
    if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
        QRect Frame(QPoint(), size());
        Frame.moveCenter(Screen->availableGeometry().center());
        move(Frame.topLeft());
    }
    RestoreWindowPlaces();
    // Kept hidden until the Convert runner shows it; parented to the window, which frees it.
    frmConvertDlg = new TfrmConvertDlg(this);
    frmConvertDlg->setObjectName(QStringLiteral("frmConvertDlg"));
    frmConvertDlg->hide();
}

TuPixlooker::~TuPixlooker() = default;

void TuPixlooker::BuildToolBar()
{
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    // Neither movable nor floatable, and its toggle action is disabled, so the tool bar cannot be
    // hidden; createPopupMenu also leaves it out.
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, ToolBar);

    // Only Open, New, Save (captioned 批量转换) and dxBarButton9 start enabled. The library commands
    // stay disabled until UpdateButtons, which the constructor calls after building.
    BtnOpen = ToolButton(ToolBar, QStringLiteral("BtnOpen"), true);
    // Must follow BtnOpen's creation: the recent-files menu is BtnOpen's drop-down.
    BuildRecentMenu();
    BtnNew = ToolButton(ToolBar, QStringLiteral("BtnNew"), true);
    ToolBar->addSeparator();
    BuildUndo();
    ToolBar->addSeparator();
    BtnImport = ToolButton(ToolBar, QStringLiteral("BtnImport"), false);
    BtnExport = ToolButton(ToolBar, QStringLiteral("BtnExport"), false);
    ToolBar->addSeparator();
    BtnImportMore = ToolButton(ToolBar, QStringLiteral("BtnImportMore"), false);
    BtnExportMore = ToolButton(ToolBar, QStringLiteral("BtnExportMore"), false);
    BtnSave = ToolButton(ToolBar, QStringLiteral("BtnSave"), true);
    ToolBar->addSeparator();
    BtnImportSheet = ToolButton(ToolBar, QStringLiteral("BtnImportSheet"), false);
    BtnExportSheet = ToolButton(ToolBar, QStringLiteral("BtnExportSheet"), false);
    ToolBar->addSeparator();
    BtnDelete = ToolButton(ToolBar, QStringLiteral("BtnDelete"), false);
    BtnOffset = ToolButton(ToolBar, QStringLiteral("BtnOffset"), false);
    ToolBar->addSeparator();
    BtnEncRes = ToolButton(ToolBar, QStringLiteral("BtnEncRes"), false);
    BtnRepair = ToolButton(ToolBar, QStringLiteral("BtnRepair"), false);
    cxDarkBG = new QCheckBox(ToolBar);
    cxDarkBG->setObjectName(QStringLiteral("cxDarkBG"));
    ToolBar->addWidget(cxDarkBG);
    ToolBar->addSeparator();
    dxBarButton9 = ToolButton(ToolBar, QStringLiteral("dxBarButton9"), true);

    connect(BtnOpen, &QAction::triggered, this, &TuPixlooker::BtnOpenClick);
    connect(BtnNew, &QAction::triggered, this, &TuPixlooker::BtnNewClick);
    connect(BtnImport, &QAction::triggered, this, &TuPixlooker::BtnImportClick);
    connect(BtnExport, &QAction::triggered, this, &TuPixlooker::BtnExportClick);
    connect(BtnImportMore, &QAction::triggered, this, &TuPixlooker::BtnImportMoreClick);
    connect(BtnExportMore, &QAction::triggered, this, &TuPixlooker::BtnExportMoreClick);
    connect(BtnSave, &QAction::triggered, this, &TuPixlooker::BtnSaveClick);
    connect(BtnImportSheet, &QAction::triggered, this, &TuPixlooker::BtnImportSheetClick);
    connect(BtnExportSheet, &QAction::triggered, this, &TuPixlooker::BtnExportSheetClick);
    connect(BtnDelete, &QAction::triggered, this, &TuPixlooker::BtnDeleteClick);
    connect(BtnOffset, &QAction::triggered, this, &TuPixlooker::BtnOffsetClick);
    connect(BtnEncRes, &QAction::triggered, this, &TuPixlooker::BtnEncResClick);
    connect(BtnRepair, &QAction::triggered, this, &TuPixlooker::BtnRepairClick);
    connect(cxDarkBG, &QCheckBox::stateChanged, this, &TuPixlooker::cxDarkBGChange);
    connect(dxBarButton9, &QAction::triggered, this, &TuPixlooker::dxBarButton9Click);
}

// Needs BrowseBar to exist already. The QActionGroup makes the two checkable choices exclusive.
// Which choice is checked is set by RetranslateUi from CurrentLanguage, not here.
void TuPixlooker::BuildLanguageMenu()
{
    BtnLanguage = new QToolButton(BrowseBar);
    BtnLanguage->setObjectName(QStringLiteral("BtnLanguage"));
    BtnLanguage->setText(LanguageMenuCaption);
    BtnLanguage->setToolTip(LanguageMenuCaption);
    BtnLanguage->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BtnLanguage->setPopupMode(QToolButton::InstantPopup);
    auto* Menu = new QMenu(BtnLanguage);
    Menu->setObjectName(QStringLiteral("MenuLanguage"));
    auto* Choices = new QActionGroup(Menu);
    LanguageChinese = Menu->addAction(ChineseName);
    LanguageChinese->setObjectName(QStringLiteral("LanguageChinese"));
    LanguageEnglish = Menu->addAction(EnglishName);
    LanguageEnglish->setObjectName(QStringLiteral("LanguageEnglish"));
    for (QAction* Choice : {LanguageChinese, LanguageEnglish}) {
        Choice->setCheckable(true);
        Choices->addAction(Choice);
    }
    BtnLanguage->setMenu(Menu);
    // At the right end of the browse line: the command line has no room to spare in English.
    auto* Spacer = new QWidget(BrowseBar);
    Spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    BrowseBar->addWidget(Spacer);
    BrowseBar->addWidget(BtnLanguage);
    // SwitchLanguage replaces the translators and remembers the choice. Every widget then receives
    // LanguageChange, and changeEvent rebuilds this window's texts.
    connect(LanguageChinese, &QAction::triggered, this, [] { SwitchLanguage(TLanguage::Chinese); });
    connect(LanguageEnglish, &QAction::triggered, this, [] { SwitchLanguage(TLanguage::English); });
}

void TuPixlooker::BuildDocks()
{
    // The two panels share the window; the placeholder centre takes no room.
    auto* Centre = new QWidget(this);
    setCentralWidget(Centre);
    Centre->hide();
    // Sets only AnimatedDocks, which drops Qt's default AllowTabbedDocks, so the two panels cannot
    // be stacked as tabs.
    setDockOptions(QMainWindow::AnimatedDocks);
    // The panels can be closed (and brought back through createPopupMenu), moved and floated.
    const auto Features =
        QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;

    DockImageList = new QDockWidget(this);
    DockImageList->setObjectName(QStringLiteral("DockImageList"));
    DockImageList->setFeatures(Features);
    DockImageList->setWidget(BuildBrowserPanel());
    addDockWidget(Qt::LeftDockWidgetArea, DockImageList);

    DockPreview = new QDockWidget(this);
    DockPreview->setObjectName(QStringLiteral("DockPreview"));
    DockPreview->setFeatures(Features);
    DockPreview->setWidget(BuildWorkbench(BuildPreviewPanel()));
    addDockWidget(Qt::RightDockWidgetArea, DockPreview);
}

QWidget* TuPixlooker::BuildBrowserPanel()
{
    auto* Panel = new QWidget;
    auto* Row = new QHBoxLayout(Panel);
    Row->setContentsMargins(0, 0, 0, 0);
    Row->setSpacing(0);

    auto* Column = new QWidget(Panel);
    // The browser column is fixed at 185 pixels. Within it, the file list has stretch 1, so it
    // takes whatever height the drive box and the 174-pixel directory list leave.
    Column->setFixedWidth(185);
    auto* Stack = new QVBoxLayout(Column);
    Stack->setContentsMargins(0, 0, 0, 0);
    Stack->setSpacing(0);
    DriveComboBox1 = new TDriveComboBox(Column);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DirectoryListBox1 = new TDirectoryListBox(Column);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setFixedHeight(174);
    FileListBox1 = new TFileListBox(Column);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->SetMask(LibraryFileMask());
    Stack->addWidget(DriveComboBox1);
    Stack->addWidget(DirectoryListBox1);
    Stack->addWidget(FileListBox1, 1);
    Row->addWidget(Column);

    DrawGrid = new TDrawGrid(Panel);
    DrawGrid->setObjectName(QStringLiteral("DrawGrid"));
    DrawGrid->SetColCount(InitialGridColumns);
    // With stretch 1, the grid takes all the panel width the column leaves.
    Row->addWidget(DrawGrid, 1);

    connect(DriveComboBox1, &TDriveComboBox::driveChanged, this, &TuPixlooker::DriveComboBox1Change);
    connect(DirectoryListBox1, &TDirectoryListBox::directoryChanged, this, &TuPixlooker::DirectoryListBox1Change);
    connect(FileListBox1, &TFileListBox::fileChanged, this, &TuPixlooker::FileListBox1Change);
    connect(DrawGrid, &TDrawGrid::drawCell, this, &TuPixlooker::DrawGridDrawCell);
    connect(DrawGrid, &TDrawGrid::selectCell, this, &TuPixlooker::DrawGridSelectCell);
    BrowseFolder(QDir::currentPath());
    return Panel;
}

QWidget* TuPixlooker::BuildPreviewPanel()
{
    ScrollBox = new TScrollBox;
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    Image = new TPreviewImage;
    Image->setObjectName(QStringLiteral("Image"));
    // Starts at zero size, so the scroll box shows nothing until an image is previewed.
    Image->resize(0, 0);
    ScrollBox->setWidget(Image);
    plImgPos = ScrollBox->BottomPanel();
    plImgPos->setObjectName(QStringLiteral("plImgPos"));

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu_Transparent = PopupMenu->addAction(QString());
    PopupMenu_Transparent->setObjectName(QStringLiteral("PopupMenu_Transparent"));
    PopupMenu_Transparent->setCheckable(true);
    Image->setContextMenuPolicy(Qt::CustomContextMenu);
    // At is in Image's coordinates; it is mapped to the screen before the menu pops up.
    connect(Image, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenu->popup(Image->mapToGlobal(At)); });
    connect(PopupMenu_Transparent, &QAction::triggered, this, &TuPixlooker::PopupMenu_TransparentClick);
    connect(Image, &TPreviewImage::mouseMoved, this, &TuPixlooker::ImageMouseMove);
    return ScrollBox;
}

void TuPixlooker::BuildStatusBar()
{
    auto* Bar = new QStatusBar(this);
    Bar->setObjectName(QStringLiteral("StatusBar"));
    Bar->setFixedHeight(24);
    Bar->setSizeGripEnabled(false);
    setStatusBar(Bar);
    // Four panels, of which only panel 3 stretches with the bar. Panel 0 shows the version, panel
    // 1 the keyboard state, and panel 3 the status messages and read-only reasons written by
    // RefuseEdit and ShowLibrary.
    for (int I = 0; I < 4; ++I) {
        StatusPanels[I] = new QLabel(Bar);
        StatusPanels[I]->setObjectName(QStringLiteral("StatusPanel%1").arg(I));
        StatusPanels[I]->setFrameShape(QFrame::StyledPanel);
        StatusPanels[I]->setFrameShadow(QFrame::Sunken);
        Bar->addWidget(StatusPanels[I], I == 3 ? 1 : 0);
    }
    StatusPanels[0]->setAlignment(Qt::AlignCenter);
    StatusPanels[1]->setAlignment(Qt::AlignCenter);
}

// The panels keep their widths of 100, 126 and 350 pixels unless a translation needs more.
void TuPixlooker::FitStatusPanels()
{
    const int Widths[3] = {100, 126, 350};
    for (int I = 0; I < 3; ++I) {
        QLabel* Panel = StatusPanels[I];
        // Needed adds the text's advance, both frame borders and 8 pixels of padding. For example,
        // a 120-pixel translation in panel 0 with 1-pixel frames needs 130, so that panel grows
        // from 100 to 130.
        const int Needed = Panel->fontMetrics().horizontalAdvance(Panel->text()) + 2 * Panel->frameWidth() + 8;
        // Panel 2 ignores Needed and stays exactly 350 pixels, even when its text is longer.
        Panel->setFixedWidth(std::max(Widths[I], I == 2 ? 0 : Needed));
    }
}

// Sets only the parts of the file dialogs that do not depend on the language. OpenDialog's filter
// and SaveDialog2's title are translated, so RetranslateUi sets them.
void TuPixlooker::BuildDialogs()
{
    const auto Dialog = [](const char* Name, TFileDialogSettings::TMode Mode) {
        TFileDialogSettings Settings;
        Settings.Name = QLatin1String(Name);
        Settings.Mode = Mode;
        return Settings;
    };
    OpenDialog = Dialog("OpenDialog", TFileDialogSettings::TMode::Open);
    OPD1 = Dialog("OPD1", TFileDialogSettings::TMode::Open);
    // A fixed, untranslated filter: three description|pattern pairs, for bitmap, PNG and JPEG
    // pictures.
    OPD1.Filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp|Png(*.png)|*.png|Jpg(jpg)|*.jpg");
    SaveDialog1 = Dialog("SaveDialog1", TFileDialogSettings::TMode::Save);
    // Given without the dot; the dialog appends it when the user types a name with no suffix.
    SaveDialog1.DefaultExt = QStringLiteral("BMP");
    // A new library replaces a file of the same name: the dialog asks first.
    SaveDialog2 = Dialog("SaveDialog2", TFileDialogSettings::TMode::Save);
    SaveDialog2.ConfirmOverwrite = true;
}

// Every text comes from tr, so this runs both at construction and on each LanguageChange. Each
// button's caption doubles as its tooltip.
void TuPixlooker::RetranslateUi()
{
    ShowCaption();
    ToolBar->setWindowTitle(tr("工具栏"));
    const std::pair<QAction*, QString> Buttons[] = {
        {BtnOpen, tr("打开文件")},      {BtnNew, tr("新建文件")},        {BtnImport, tr("导入图片")},
        {BtnExport, tr("导出图片")},    {BtnImportMore, tr("批量导入")}, {BtnExportMore, tr("批量导出")},
        {BtnSave, tr("批量转换")},      {BtnImportSheet, tr("导入图集")}, {BtnExportSheet, tr("导出图集")},
        {BtnDelete, tr("删除图片")},    {BtnOffset, tr("设置坐标")},
        {BtnEncRes, tr("素材加密")},    {BtnRepair, tr("修复索引")},     {dxBarButton9, tr("关闭")},
    };
    for (const auto& [Button, Caption] : Buttons) {
        Button->setText(Caption);
        Button->setToolTip(Caption);
    }
    cxDarkBG->setText(tr("深色背景"));
    cxDarkBG->setToolTip(cxDarkBG->text());
    // The check marks follow CurrentLanguage, which is Chinese until a language has been applied.
    const bool English = CurrentLanguage() == TLanguage::English;
    LanguageChinese->setChecked(!English);
    LanguageEnglish->setChecked(English);

    DockImageList->setWindowTitle(tr("图片列表"));
    DockPreview->setWindowTitle(tr("图像预览"));
    PopupMenu_Transparent->setText(tr("透明显示"));
    StatusPanels[0]->setText(tr("版本: 2020.02.28"));
    // The keyboard-state panel names Caps Lock, Num Lock, Scroll Lock and Insert.
    StatusPanels[1]->setText(tr("大写 数字 滚动 改写"));
    // Must follow the panel texts, since the widths depend on the length of the translated text.
    FitStatusPanels();
    // Uses the description|patterns form of the dialog settings: the translated description, then
    // LibraryOpenPatterns.
    OpenDialog.Filter = tr("Velka图片资源文件") + u'|' + LibraryOpenPatterns();
    SaveDialog2.Title = tr("创建Data文件");
    RetranslateWorkbenchTools();
    RetranslateUndo();
    RetranslateTransfers();
}

void TuPixlooker::ShowCaption()
{
    // With no CaptionPath_, the caption is the program's title. Otherwise it is the prefix plus
    // the path, with any undecodable bytes made printable by PrintableName.
    setWindowTitle(CaptionPath_.isEmpty() ? tr("QuellVelka2Velka资源编辑器")
                                          : tr("Velka资源文件-") + PrintableName(CaptionPath_));
}

void TuPixlooker::changeEvent(QEvent* Event)
{
    // Every change event reaches QMainWindow first; only LanguageChange goes on to retranslate.
    QMainWindow::changeEvent(Event);
    if (Event->type() != QEvent::LanguageChange) return;
    RetranslateUi();
    // The description of the selected image is rebuilt in the new language.
    DrawGridSelectCell(SelectedCol, SelectedRow);
}

void TuPixlooker::BuildBackgrounds()
{
    LightBackground = BuildLightBackground();
    DarkBackground = BuildDarkBackground();
}

QMenu* TuPixlooker::createPopupMenu()
{
    auto* Menu = new QMenu(this);
    Menu->addAction(DockImageList->toggleViewAction());
    Menu->addAction(DockPreview->toggleViewAction());
    return Menu;
}

// close() goes through closeEvent, so the same checks apply as when the window is closed by other
// means.
void TuPixlooker::dxBarButton9Click() { close(); }

void TuPixlooker::UpdateButtons()
{
    // Two tiers. Commands that only read the library need one to be open. Commands that change it
    // need LibraryEditable: open, editable and with its password accepted. For example, a library
    // opened read-only for a damaged index can still export.
    const bool Open = Images != nullptr;
    const bool Editable = LibraryEditable();
    BtnImport->setEnabled(Editable);
    BtnExport->setEnabled(Open);
    BtnImportMore->setEnabled(Editable);
    BtnExportMore->setEnabled(Open);
    BtnImportSheet->setEnabled(Editable);
    BtnExportSheet->setEnabled(Open);
    BtnDelete->setEnabled(Editable);
    BtnOffset->setEnabled(Editable);
    // Also needs a format whose capabilities include image passwords.
    BtnEncRes->setEnabled(PasswordSettable());
    // Shown only while it can help: the tool bar has no room to spare in every language.
    const bool Damaged = Images && !Images->IndexDamage.empty();
    BtnRepair->setVisible(Damaged);
    BtnRepair->setEnabled(Damaged);
}

bool TuPixlooker::PasswordSettable() const
{
    // LibraryEditable is tested first, so Images is non-null before it is dereferenced.
    return LibraryEditable() && Images->Capabilities().testFlag(TFormatCapability::ImagePassword);
}

bool TuPixlooker::LibraryEditable() const
{
    // A library whose password was refused presents no images; editing it would lose them.
    return Images && Images->Editable && Images->PasswordOK;
}

// With no library open, the edit is refused without touching the status bar. Otherwise panel 3
// gets What (or the generic text), two spaces, then ReadOnlyText. ReadOnlyText is empty for an
// Editable library whose password was refused.
bool TuPixlooker::RefuseEdit(const QString& What)
{
    if (LibraryEditable()) return false;
    if (Images) SetStatusText(3, (What.isEmpty() ? tr("此文件只能查看，不能修改") : What) + QStringLiteral("  ") + ReadOnlyText());
    return true;
}

// Cells are numbered row by row: with 10 columns, row 2, column 3 is image 23. The number may lie
// past the last image, since the last row has empty cells.
int TuPixlooker::CurrentImage() const { return DrawGrid->Row() * DrawGrid->ColCount() + DrawGrid->Col(); }

std::pair<int, int> TuPixlooker::SelectedRange() const
{
    // With no library or no images, Last is -1 and First clamps to 0, so First > Last means an
    // empty range.
    const int Last = Images ? Images->ImageCount - 1 : -1;
    const auto [First, LastCell] = DrawGrid->SelectedRange();
    // For example, with 25 images and cells 20..34 selected, the result is 20..24.
    return {std::min(First, std::max(Last, 0)), std::min(LastCell, Last)};
}

QString TuPixlooker::StatusText(int Panel) const { return StatusPanels[Panel]->text(); }

void TuPixlooker::SetStatusText(int Panel, const QString& Text) { StatusPanels[Panel]->setText(Text); }

// Returns straight away when the command completes. Otherwise the reason comes from FailureReason
// for a std::exception, or is the unknown-failure text for anything else. It is shown in one box,
// on its own line after FailureText when that is given, and nothing propagates.
void TuPixlooker::RunGuarded(const std::function<void()>& Command, const QString& FailureText)
{
    QString Reason;
    try {
        Command();
        return;
    } catch (const std::exception& Error) {
        Reason = FailureReason(Error);
    } catch (...) {
        Reason = UnknownFailureText();
    }
    ShowMessage(this, FailureText.isEmpty() ? Reason : FailureText + QLatin1Char('\n') + Reason);
}

// Not re-entrant: a command that arrives while another runs, for example from a modal dialog's
// event loop, is dropped and false is returned. RunGuarded catches everything, so a failure cannot
// leave Busy set.
bool TuPixlooker::RunBusy(const std::function<void()>& Command, const QString& FailureText)
{
    if (Busy) return false;
    Busy = true;
    RunGuarded(Command, FailureText);
    Busy = false;
    return true;
}

// Drops the open library together with the password it was opened with, so LibraryPasswordText
// never outlives its library.
void TuPixlooker::FreeLibrary()
{
    Images.reset();
    LibraryPasswordText.clear();
    Workbench->ShowStill(-1, QImage(), QPoint());  // its image belonged to the library gone
}

void TuPixlooker::RefreshRows()
{
    // One row more than the full rows. With 10 columns, 25 images give 25/10+1 = 3 rows, and 30
    // images give 4 rows, the last one empty. With no library there is a single row.
    DrawGrid->SetRowCount(Images ? Images->ImageCount / DrawGrid->ColCount() + 1 : 1);
}

// After every command: the library may have been replaced or saved.
void TuPixlooker::RepaintViews()
{
    DrawGrid->viewport()->update();
    Image->update();
    ShowLibraryOnWorkbench();
}

// The full refresh after the library changes. Rows come before the repaint, so the grid paints the
// new count. Panel 3 ends on the read-only reason, which is empty for an editable library.
void TuPixlooker::ShowLibrary()
{
    RefreshRows();
    RepaintViews();
    UpdateButtons();
    SetStatusText(3, ReadOnlyText());
}

QString TuPixlooker::ReadOnlyText() const
{
    // Empty when no library is open or it is Editable, so a refused password on an editable
    // library gives no text here.
    if (!Images || Images->Editable) return QString();
    switch (Images->ReadOnlyCause) {
    case TReadOnlyCause::Format: return tr("只读：此格式的文件不能修改");
    case TReadOnlyCause::Password: return tr("只读：没有输入正确的素材密码");
    case TReadOnlyCause::WriteAccess: return tr("只读：此文件或其所在的文件夹不能写入");
    case TReadOnlyCause::Locked:
        // Names the process holding the lock only when LockHolder is positive.
        return Images->LockHolder > 0 ? tr("只读：另一个程序（进程 %1）正在编辑此文件").arg(Images->LockHolder)
                                      : tr("只读：另一个程序正在编辑此文件");
    case TReadOnlyCause::DamagedIndex: return tr("索引已损坏，只读打开：可浏览和导出，“修复索引”后才能编辑");
    // Any other cause shows the library's own ReadOnlyReason text.
    default: return tr("只读：%1").arg(Images->ReadOnlyReason);
    }
}

}  // namespace velka::ui
