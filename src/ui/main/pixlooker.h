#pragma once
// TuPixlooker: the editor's main window. It owns the open library, browses it in a thumbnail
// grid with a 1:1 preview, and runs the tool bar's commands on it.

#include "batch/batchimport.h"
#include "ui/batch/edithooks.h"
#include "ui/main/deleteimagesdialog.h"
#include "ui/main/editrecord.h"
#include "ui/main/undosteps.h"
#include "ui/common/viewsettings.h"
#include "ui/main/xyeditor.h"

#include <QImage>
#include <QMainWindow>
#include <QMimeData>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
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
class QUndoStack;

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
    QString Folder;      // where the dialog starts while no name has been chosen
};

// Every modal step of the window's commands, so that tests can stand in for the user.
struct TPixlookerRunners {
    // Shows the dialog; true with Settings.FileName set when a file was chosen.
    std::function<bool(QWidget* Parent, TFileDialogSettings& Settings)> FileDialog;
    std::function<bool(QWidget* Parent, int& X, int& Y, int& Mode)> ImageInput;
    std::function<bool(QWidget* Parent, TDeleteValues& Values)> DeleteImages;
    std::function<bool(QWidget* Parent, TXYEditorValues& Values)> XYEditor;
    std::function<bool(QWidget* Parent, int& Kind)> CreateData;
    std::function<bool(QWidget* Parent, const QString& Prompt, QString& Password)> Password;
    std::function<void(TWMImages* Library, int StartNumber, QWidget* Parent, const TEditHooks& Hooks)> BatchImport;
    std::function<void(TWMImages* Library, int First, int Last, QWidget* Parent)> BatchExport;
    std::function<void(TfrmConvertDlg& Dialog)> Convert;
    std::function<void(TWMImages* Library, int First, int Last, QWidget* Parent)> SheetExport;
    std::function<void(TWMImages* Library, int StartNumber, QWidget* Parent, const TEditHooks& Hooks)> SheetImport;
    // Drags Data (files of the selected images) out of Source.
    std::function<void(std::unique_ptr<QMimeData> Data, QWidget* Source)> Drag;
};

// The real modal dialogs.
TPixlookerRunners DefaultRunners();

class TuPixlooker : public QMainWindow, public TUndoTarget {
    Q_OBJECT
public:
    // What the history of the open library may hold at most, by default.
    static constexpr qint64 DefaultUndoBudget = qint64(256) << 20;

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
    // 撤销 and 重做; their hints name the step, and 撤销 lists the steps that can be undone.
    QMenu* RecentMenu;  // 最近打开: the drop-down of 打开文件
    QAction* BtnUndo;
    QAction* BtnRedo;
    QMenu* UndoMenu;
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
    QToolBar* BrowseBar;
    QLabel* JumpLabel;
    QLineEdit* JumpEdit;
    QLabel* ThumbnailLabel;
    QComboBox* ThumbnailCombo;
    QAction* JumpAction;
    QAction* ZoomInAction;
    QAction* ZoomOutAction;
    QAction* ZoomResetAction;
    QAction* PlayAction;
    QAction* PreviousFrameAction;
    QAction* NextFrameAction;
    // The grid's keys for its selection.
    QAction* SelectAllAction;
    QAction* DeleteAction;
    QAction* CopyAction;
    QAction* PasteAction;
    // The history of the open library: one step per edit, cleared when another library opens.
    QUndoStack* UndoStack;
    qint64 UndoBudgetBytes = DefaultUndoBudget;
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
    // The images of the grid's selection: every number from the anchor cell to the current one,
    // kept inside the library (First > Last when it has no images).
    std::pair<int, int> SelectedRange() const;

    // Every offset change of the workbench goes through here: writes X, Y as image Index's
    // offset and shows it, or refuses (while Busy, for an empty image, a library that takes no
    // edits, offsets past 16 bits) with the reason in the status bar. True when written.
    bool ApplyImageOffset(int Index, int X, int Y);
    // Selects the image whose number Text gives (integer text); says so when there is none.
    void JumpToImage(const QString& Text);

    // The undo steps' view of the window.
    TWMImages& UndoLibrary() override;
    qint64 UndoBudget() const override { return UndoBudgetBytes; }
    void StepFailed(const QString& Reason) override;

public slots:
    void BtnOpenClick();
    void BtnUndoClick();
    void BtnRedoClick();
    // Undoes the Count most recent steps, one after another.
    void UndoSteps(int Count);
    void BtnNewClick();
    void BtnImportClick();
    void BtnExportClick();
    void BtnImportMoreClick();
    void BtnExportMoreClick();
    void BtnSaveClick();
    void BtnImportSheetClick();
    void BtnExportSheetClick();
    void BtnDeleteClick();
    // The Delete key: the selected images, after the question.
    void DeleteSelection();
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

    // Ctrl+C and Ctrl+V: the selected images with their offsets and flags.
    void CopySelection();
    void PasteImages();
    // Files dropped on the grid at image number At (past the last image: added at the end), or
    // on the window: a library opens, pictures are imported.
    void DropFiles(const QStringList& Files, int At);
    // The selected images exported into a temporary folder, as the files a drag carries.
    std::unique_ptr<QMimeData> SelectionAsFiles();

protected:
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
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
    // Refuses an edit up front when the open library takes none: the status bar says What was
    // refused (an edit, when empty) and why. True when refused.
    bool RefuseEdit(const QString& What = QString());
    bool PasswordSettable() const;
    void FreeLibrary();
    // Replaces the open library by the one Make gives (none: no library) and initialises it;
    // the history goes with the library unless KeepHistory (the same file read afresh). When
    // that raises, the window shows no library and the error passes on.
    void TakeLibrary(const std::function<std::unique_ptr<TWMImages>()>& Make, bool KeepHistory = false);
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

    // The undo history.
    void BuildUndo();
    void RetranslateUndo();
    // A step's images recorded before its edit runs. Undoable is false when the user agreed to
    // an edit too large for the history (which is then cleared).
    struct TUndoRecord {
        bool Undoable = true;
        TImageRecord Images;
    };
    // Records the Count images from First before an edit replaces or removes them; nullopt when
    // the edit must not run (too large for the history and declined, or cancelled).
    std::optional<TUndoRecord> RecordForUndo(int First, int Count);
    // Pushes the step of an edit that has run, when its record allows it.
    void PushStep(TUndoRecord& Record, const std::function<std::unique_ptr<TLibraryStep>(TImageRecord)>& Make);
    void PushStep(std::unique_ptr<TLibraryStep> Step);
    void ClearHistory();
    // One step back (Undo) or forward; false when it was refused or failed.
    bool RunStep(bool Undo);
    TLibraryStep* StepAt(int Index) const;
    // Spends the steps farthest from the current state until the history fits its budget.
    void KeepWithinBudget();
    void UpdateUndoActions();
    void FillUndoMenu();
    // Reads the open library afresh from its file (with the password it was opened with).
    void ReloadLibrary(bool KeepHistory);
    // After every edit, undo and redo: rows, thumbnails, preview and status as the library is now.
    void ShowLibraryChange();
    std::optional<QString> StepFailure_;

    // The image number where the grid's selection starts (it may lie past the last image).
    int SelectedStart() const;
    // Runs an edit of the open library; when it raises, the library is read afresh from its file
    // before the error passes on, unless reading it afresh completed the edit's save: then the
    // window says so instead.
    void GuardEdit(const std::function<void()>& Edit);
    // Reads the library afresh after a failed save; true when that completed the save (the
    // history is then cleared, as it is when KeepHistory is false).
    bool ReloadAfterFailedSave(bool KeepHistory);
    static QString SaveCompletedText();
    // The step a batch dialog's run makes, given its block.
    using TBlockStepMaker =
        std::function<std::unique_ptr<TLibraryStep>(TUndoTarget& Target, int32_t First, int32_t Length, TImageRecord)>;
    // Hooks that record a batch run's block before it starts and push its step when it changed the library.
    TEditHooks RecordingHooks(const TBlockStepMaker& Make);
    // The batch export's pre-filled range.
    std::pair<int, int> ExportRange() const;
    // Deletes (Blank: empties) the images First..Last, recorded for undo.
    void DeleteRange(int First, int Last, bool Blank);
    // Writes the offset NewOffset gives each stored image of First..Last (from its current one),
    // as one undo step; a cancel stops at an image boundary and keeps what was written.
    void OffsetRange(int First, int Last, bool Add, const std::function<QPoint(QPoint)>& NewOffset);
    // Every offset the window changes is written here; the previous one goes to Previous.
    void WriteOffset(int Index, int X, int Y, std::vector<TRecordedOffset>& Previous);

    // The drop-down of a tool-bar button, filled by Fill each time it opens.
    QMenu* DropDownMenu(QAction* Button, const char* Name, void (TuPixlooker::*Fill)());
    void BuildRecentMenu();
    void FillRecentMenu();
    void OpenRecent(const QString& Path);
    // Shows a file dialog of the window, starting in the folder it was left in last, and
    // remembers the folder of the name chosen.
    bool AskFile(TFileDialogSettings& Settings);
    void RestoreWindowPlaces();
    void BuildTransfers();
    void RetranslateTransfers();
    void DragSelectionOut();
    // Asks where Pictures go when At is an image (replace it, or go before it), then stores them.
    void PlacePictures(TImageRecord Pictures, int At, const TBlockStepMaker& Make);
    // Replaces from At, inserts before At or appends Pictures, saves, and records one step.
    void StorePictures(const TImageRecord& Pictures, TImportMode Mode, int At, const TBlockStepMaker& Make);
    std::unique_ptr<QTemporaryDir> DragFolder_;
    static QString NothingChanged();
    static QString TakesNoPictures();

    void ImportPicture();
    // Reopens the open library when one of Written (converter targets) is its data file.
    void ReopenIfReplaced(const QStringList& Written);
    void ExportImage();
    void EditOffsets();
    void CreateLibrary();

    // The library the caption names; empty: the start caption.
    QString CaptionPath_;
};

}  // namespace velka::ui
