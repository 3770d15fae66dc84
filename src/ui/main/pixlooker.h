#pragma once
// TuPixlooker: the editor's main window. It owns the open library, browses it in a thumbnail
// grid with a 1:1 preview, and runs the tool bar's commands on it.

#include "ui/main/viewsettings.h"
#include "ui/main/xyeditor.h"

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class QAction;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QToolBar;
class QToolButton;

namespace velka {
class TWMImages;
}

namespace velka::ui {

class TDirectoryListBox;
class TDrawGrid;
class TDriveComboBox;
class TFileListBox;
class TPreviewImage;
class TScrollBox;
class TWorkbench;
class TfrmConvertDlg;

// The settings of one of the window's file dialogs, kept between showings.
struct TFileDialogSettings {
    enum class TMode { Open, Save };
    QString Name;        // the dialog's object name
    TMode Mode = TMode::Open;
    QString Filter;      // "description|patterns|description|patterns", patterns joined by ';'
    QString Title;
    QString DefaultExt;  // without the dot
    bool ConfirmOverwrite = false;
    QString FileName;    // the name chosen last (the next showing starts from it)
};

// Every modal step of the window's commands, so that tests can stand in for the user.
struct TPixlookerRunners {
    // Shows the dialog; true with Settings.FileName set when a file was chosen.
    std::function<bool(QWidget* Parent, TFileDialogSettings& Settings)> FileDialog;
    std::function<bool(QWidget* Parent, int& X, int& Y, int& Mode)> ImageInput;
    std::function<void(QWidget* Parent, TWMImages* Library, int First, int Last)> DeleteImages;
    std::function<bool(QWidget* Parent, TXYEditorValues& Values)> XYEditor;
    std::function<bool(QWidget* Parent, int& Kind)> CreateData;
    std::function<bool(QWidget* Parent, const QString& Prompt, QString& Password)> Password;
    std::function<void(TWMImages* Library, int StartNumber, QWidget* Parent)> BatchImport;
    std::function<void(TWMImages* Library, int First, int Last, QWidget* Parent)> BatchExport;
    std::function<void(TfrmConvertDlg& Dialog)> Convert;
    std::function<void(TWMImages* Library, int First, int Last, QWidget* Parent)> SheetExport;
    std::function<void(TWMImages* Library, int StartNumber, QWidget* Parent)> SheetImport;
};

// The real modal dialogs.
TPixlookerRunners DefaultRunners();

class TuPixlooker : public QMainWindow {
    Q_OBJECT
public:
    // The grid's columns until its width is known; then they follow the width.
    static constexpr int InitialGridColumns = 10;
    static constexpr int ClientWidth = 1366;
    static constexpr int ClientHeight = 641;

    explicit TuPixlooker(QWidget* Parent = nullptr);
    ~TuPixlooker() override;

    TPixlookerRunners Runners;

    // A command of this window is running: the grid draws no thumbnails, closing is refused,
    // and the commands that test it do nothing.
    bool Busy = false;
    std::unique_ptr<TWMImages> Images;
    QImage LightBackground;
    QImage DarkBackground;
    // The cell selected last and its image number (stored before any range check).
    int SelectedCol = 0;
    int SelectedRow = 0;
    int SelectedIndex = 0;

    // Components.
    QToolBar* ToolBar;
    QAction* BtnOpen;
    QAction* BtnNew;
    QAction* BtnImport;
    QAction* BtnExport;
    QAction* BtnImportMore;
    QAction* BtnExportMore;
    QAction* BtnSave;
    QAction* BtnImportSheet;
    QAction* BtnExportSheet;
    QAction* BtnDelete;
    QAction* BtnOffset;
    QAction* BtnEncRes;
    QAction* BtnRepair;
    QCheckBox* cxDarkBG;
    QAction* dxBarButton9;
    // 语言 / Language: a drop-down of the languages, each named in itself.
    QToolButton* BtnLanguage;
    QAction* LanguageChinese;
    QAction* LanguageEnglish;
    QDockWidget* DockImageList;
    QDockWidget* DockPreview;
    TDriveComboBox* DriveComboBox1;
    TDirectoryListBox* DirectoryListBox1;
    TFileListBox* FileListBox1;
    TDrawGrid* DrawGrid;
    TScrollBox* ScrollBox;
    TPreviewImage* Image;
    QLabel* plImgPos;
    QMenu* PopupMenu;
    QAction* PopupMenu_Transparent;
    QLabel* StatusPanels[4];
    TFileDialogSettings OpenDialog;
    TFileDialogSettings OPD1;
    TFileDialogSettings SaveDialog1;
    TFileDialogSettings SaveDialog2;
    TfrmConvertDlg* frmConvertDlg;
    // The workbench: the preview panel with its control strip, and the tool bar's additions.
    TWorkbench* Workbench;
    QLineEdit* JumpEdit;
    QComboBox* ThumbnailCombo;
    QAction* JumpAction;
    QAction* ZoomInAction;
    QAction* ZoomOutAction;
    QAction* ZoomResetAction;
    QAction* PlayAction;
    QAction* PreviousFrameAction;
    QAction* NextFrameAction;
    TViewSettings ViewSettings;
    std::unique_ptr<TSettingsWriter> SettingsWriter;  // destroyed (and flushed) before ViewSettings

    // The core of opening a library (both routes run it). Raises when no library results; the
    // window then holds none.
    void OpenLibrary(const QString& Path);
    void UpdateButtons();
    // Shows a folder in the browser column.
    void BrowseFolder(const QString& Folder);
    QString StatusText(int Panel) const;
    // Why the open library takes no edits (shown in the status bar's last panel); empty when it does.
    QString ReadOnlyText() const;
    // The image number of the grid's current cell.
    int CurrentImage() const;
    // The images of the grid's selection, from its first cell to its last in number order, kept
    // inside the library (First > Last when it has no images).
    std::pair<int, int> SelectedImages() const;

    // Every offset change of the workbench goes through here: writes X, Y as image Index's
    // offset and shows it, or refuses (while Busy, for an empty image, a library that takes no
    // edits, offsets past 16 bits) with the reason in the status bar. True when written.
    bool ApplyImageOffset(int Index, int X, int Y);
    // Selects the image whose number Text gives (integer text); says so when there is none.
    void JumpToImage(const QString& Text);

public slots:
    void BtnOpenClick();
    void BtnNewClick();
    void BtnImportClick();
    void BtnExportClick();
    void BtnImportMoreClick();
    void BtnExportMoreClick();
    void BtnSaveClick();
    void BtnImportSheetClick();
    void BtnExportSheetClick();
    void BtnDeleteClick();
    void BtnOffsetClick();
    void BtnEncResClick();
    void BtnRepairClick();
    void cxDarkBGChange();
    void dxBarButton9Click();
    void DriveComboBox1Change(const QString& Root);
    void DirectoryListBox1Change(const QString& Folder);
    void FileListBox1Change();
    void DrawGridDrawCell(QPainter* Painter, int Col, int Row, const QRect& Rect);
    void DrawGridSelectCell(int Col, int Row);
    void ImageMouseMove(int X, int Y);
    void PopupMenu_TransparentClick();

    // Only the panels can be hidden and shown again; the tool bar always stays.
    QMenu* createPopupMenu() override;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void BuildToolBar();
    void BuildLanguageMenu();
    // Every text of the window in the current language.
    void RetranslateUi();
    void ShowCaption();
    void FitStatusPanels();
    void BuildDocks();
    QWidget* BuildBrowserPanel();
    QWidget* BuildPreviewPanel();
    void BuildStatusBar();
    void BuildDialogs();
    void BuildBackgrounds();
    QWidget* BuildWorkbench(QWidget* Classic);
    void BuildWorkbenchTools();
    void RetranslateWorkbenchTools();
    QAction* WorkbenchAction(const char* Name, const QList<QKeySequence>& Keys, Qt::ShortcutContext Context);

    // Runs a command, catching what it raises and showing it (after FailureText when given).
    void RunGuarded(const std::function<void()>& Command, const QString& FailureText = QString());
    // A command that sets Busy for its run; false (nothing run) while Busy is already set.
    bool RunBusy(const std::function<void()>& Command, const QString& FailureText = QString());
    bool LibraryEditable() const;
    bool PasswordSettable() const;
    void FreeLibrary();
    // Replaces the open library by the one Make gives (none: no library) and initialises it.
    // When that raises, the window shows no library and the error passes on.
    void TakeLibrary(const std::function<std::unique_ptr<TWMImages>()>& Make);
    void ShowLibrary();
    void RefreshRows();
    void RepaintViews();
    void SetStatusText(int Panel, const QString& Text);
    void ShowPNGPreview(int Index, int W, int H, int X, int Y);
    void ShowDIBPreview(int Index, int W, int H, int X, int Y);
    void LayoutPreview(int W, int H);
    void LibraryPassword(TWMImages& Sender, QString& Password);

    void ShowOnWorkbench(int Index, int X, int Y);
    void ShowLibraryOnWorkbench();
    void ShowSelectedNumber();
    void FollowGridColumns();
    void TakeGridSelection();
    void SetThumbnailSize(int Size);
    void NudgeImage(int Index, int DX, int DY, bool Dragged);
    QString OffsetRefusal(int Index, int X, int Y) const;
    // The password the open library was opened with (its worker copy needs it too).
    QString LibraryPasswordText;

    void ImportPicture();
    // Reopens the open library when one of Written (converter targets) is its data file.
    void ReopenIfReplaced(const QStringList& Written);
    void ExportImage();
    void EditOffsets();
    void CreateLibrary();

    // The library the caption names; empty: the start caption.
    QString CaptionPath_;
    QToolBar* BrowseBar_ = nullptr;
    QLabel* JumpLabel_ = nullptr;
    QLabel* ThumbnailLabel_ = nullptr;
};

}  // namespace velka::ui
