// The main window's transfers of images: the selection's keys (select all, delete, copy,
// paste), library and picture files dropped on the window, and thumbnails dragged out as files.
#include "ui/main/pixlooker.h"

#include "batch/batchexport.h"
#include "batch/placement.h"
#include "library/errors.h"
#include "library/nativenames.h"
#include "library/platformfiles.h"
#include "library/wmimages.h"
#include "ui/batch/exportdialog.h"
#include "ui/batch/inputmanydialog.h"
#include "ui/main/drawgrid.h"
#include "ui/main/imagetransfer.h"
#include "ui/common/messagebox.h"

#include <QAction>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <limits>

namespace velka::ui {

namespace {

// A path counts as a library only when FormatOfFile finds a format for it.
bool IsLibraryFile(const QString& Path) { return FormatOfFile(Path) != nullptr; }

// Returns the first library in the list's order, or an empty string when there is none; callers
// test isEmpty.
QString FirstLibrary(const QStringList& Files)
{
    for (const QString& File : Files)
        if (IsLibraryFile(File)) return File;
    return {};
}

}  // namespace

// Each key is bound with WidgetWithChildrenShortcut, so it fires only while focus is in the grid.
// The viewport's event filter handles drops on cells; the window's own drag handlers take drops
// elsewhere.
void TuPixlooker::BuildTransfers()
{
    const auto GridKey = [this](const char* Name, const QKeySequence& Key) {
        auto* Action = new QAction(this);
        Action->setObjectName(QLatin1String(Name));
        Action->setShortcut(Key);
        Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        DrawGrid->addAction(Action);
        return Action;
    };
    SelectAllAction = GridKey("SelectAllAction", QKeySequence::SelectAll);
    DeleteAction = GridKey("DeleteAction", QKeySequence::Delete);
    CopyAction = GridKey("CopyAction", QKeySequence::Copy);
    PasteAction = GridKey("PasteAction", QKeySequence::Paste);
    connect(SelectAllAction, &QAction::triggered, this, [this] {
        // An empty library selects nothing, since its range would be 0 to -1.
        if (Images && Images->ImageCount > 0) DrawGrid->SelectNumbers(0, Images->ImageCount - 1);
    });
    connect(DeleteAction, &QAction::triggered, this, &TuPixlooker::DeleteSelection);
    connect(CopyAction, &QAction::triggered, this, &TuPixlooker::CopySelection);
    connect(PasteAction, &QAction::triggered, this, &TuPixlooker::PasteImages);
    connect(DrawGrid, &TDrawGrid::dragRequested, this, &TuPixlooker::DragSelectionOut);
    setAcceptDrops(true);
    DrawGrid->viewport()->setAcceptDrops(true);
    DrawGrid->viewport()->installEventFilter(this);
}

void TuPixlooker::RetranslateTransfers()
{
    SelectAllAction->setText(tr("全选"));
    DeleteAction->setText(tr("删除所选图片"));
    CopyAction->setText(tr("复制"));
    PasteAction->setText(tr("粘贴"));
}

// Shared refusal text for paste and drop, passed to RefuseEdit.
QString TuPixlooker::TakesNoPictures() { return tr("此文件只能查看，不能放入图片"); }

// ---- Copy and paste -------------------------------------------------------------------------

void TuPixlooker::CopySelection()
{
    if (!Images || Busy) return;
    const auto [First, Last] = SelectedRange();
    if (First > Last) return;
    // Copying uses the same byte limit as the undo history; for First 5 and Last 9 the estimate
    // covers 5 images.
    if (EstimatedRecordBytes(*Images, First, Last - First + 1) > UndoBudgetBytes) {
        ShowMessage(this, tr("所选图片太多，无法复制，请少选一些"));
        return;
    }
    RunGuarded([&] {
        // release() hands the MIME data to the clipboard, which owns it from then on.
        QGuiApplication::clipboard()->setMimeData(ImagesMimeData(*Images, First, Last).release());
        SetStatusText(3, tr("已复制 %1 张图片").arg(Last - First + 1));
    });
}

void TuPixlooker::PasteImages()
{
    if (!Images || Busy) return;
    if (RefuseEdit(TakesNoPictures())) return;
    const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
    if (!Data) return;
    TImageRecord Pasted;
    // On failure RunGuarded shows the message and Pasted stays empty, so the check below ends the
    // paste.
    RunGuarded([&] { Pasted = ImagesFromMimeData(*Data); }, tr("粘贴失败 ！！！"));
    if (Pasted.empty()) return;
    // The maker only chooses the step's kind; PlacePictures and StorePictures supply the target,
    // range and replaced images.
    PlacePictures(std::move(Pasted), SelectedStart(), [](TUndoTarget& Target, int32_t First, int32_t Length, TImageRecord Replaced) {
        return std::make_unique<TPasteStep>(Target, First, Length, std::move(Replaced));
    });
}

// ---- Storing pictures -----------------------------------------------------------------------

void TuPixlooker::PlacePictures(TImageRecord Pictures, int At, const TBlockStepMaker& Make)
{
    // On an image the user says whether they replace it or go before it; after the last image
    // they are added.
    TImportMode Mode = TImportMode::Append;
    // At or past the end, including the int maximum a drop below the last row gives, pictures are
    // appended without asking.
    if (At < Images->ImageCount) {
        const int Choice = AskChoice(this, tr("将 %1 张图片放到图片 %2 处：覆盖从它开始的图片，还是插入到它前面?").arg(Pictures.size()).arg(ImageNumberLabel(At)),
                                     {tr("覆盖图片"), tr("插入到前面")});
        // A negative choice is taken as cancel, and nothing is stored.
        if (Choice < 0) return;
        Mode = Choice == 0 ? TImportMode::Overwrite : TImportMode::Insert;
    }
    if (RunBusy([&] { GuardEdit([&] { StorePictures(Pictures, Mode, At, Make); }); }, tr("图片导入失败 ！！！")))
        ShowLibraryChange();
}

void TuPixlooker::StorePictures(const TImageRecord& Pictures, TImportMode Mode, int At, const TBlockStepMaker& Make)
{
    const int Count = Images->ImageCount;
    // Insert and Overwrite start at At; Append starts after the last image.
    const int First = Mode == TImportMode::Append ? Count : At;
    // Replacing goes as far as the library does; the pictures beyond its end are added.
    const int Replaced = Mode == TImportMode::Overwrite ? std::min(int(Pictures.size()), Count - At) : 0;
    int Converted = 0;
    // Every picture is checked before anything is written, so a refusal thrown here leaves the
    // library unchanged. Converted only counts pictures for the closing message.
    for (const TRecordedImage& Picture : Pictures) {
        if (!Images->CanStore(Picture.Picture.get())) throw EVelkaError(tr("此文件不能保存这张图片"));
        if (Picture.Picture && Images->ConvertsOnStore(Picture.Picture.get())) ++Converted;
    }
    // The images about to be overwritten are recorded before PutImages changes them. No record
    // means the user cancelled or recording failed, and nothing is written.
    std::optional<TUndoRecord> Record = RecordForUndo(First, Replaced);
    if (!Record) {
        ShowMessage(this, NothingChanged());
        return;
    }
    // For Count 10, At 8 and 5 pictures in Overwrite mode, Replaced is min(5, 2) = 2: images 8 and
    // 9 are replaced and 3 are added after them.
    PutImages(*Images, First, Replaced, Pictures);
    const int Length = int(Pictures.size());
    // PushStep adds a step only when the record is undoable; an edit too big to record has already
    // cleared the history.
    PushStep(*Record, [&](TImageRecord Previous) { return Make(*this, First, Length, std::move(Previous)); });
    ShowMessage(this, tr("图片导入成功 ！！！") + ConvertedPngText(Converted));
}

// ---- Drops ----------------------------------------------------------------------------------

bool TuPixlooker::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only the grid's viewport is handled here; every other watched object goes to the base class.
    if (Watched != DrawGrid->viewport()) return QMainWindow::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* Drag = static_cast<QDragMoveEvent*>(Event);
        // Drags that start in the grid itself, or that carry no local files, are left unaccepted
        // here.
        if (Drag->source() == DrawGrid || LocalFiles(*Drag->mimeData()).isEmpty()) return false;
        Drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* Drop = static_cast<QDropEvent*>(Event);
        if (Drop->source() == DrawGrid) return false;
        Drop->acceptProposedAction();
        // Below the last row there is no cell: the pictures are added after the last image.
        const QPoint Cell = DrawGrid->CellAt(Drop->position().toPoint());
        // The cell's number is row times columns plus column: with 8 columns, cell (3, 2) gives 2
        // × 8 + 3 = 19.
        const int At = Cell.x() >= 0 ? Cell.y() * DrawGrid->ColCount() + Cell.x() : std::numeric_limits<int>::max();
        DropFiles(LocalFiles(*Drop->mimeData()), At);
        return true;
    }
    default: return QMainWindow::eventFilter(Watched, Event);
    }
}

void TuPixlooker::dragEnterEvent(QDragEnterEvent* Event)
{
    // Outside the grid, only a drag that carries a library file is accepted; pictures must be
    // dropped on the grid's cells.
    if (!FirstLibrary(LocalFiles(*Event->mimeData())).isEmpty()) Event->acceptProposedAction();
}

void TuPixlooker::dropEvent(QDropEvent* Event)
{
    const QString Library = FirstLibrary(LocalFiles(*Event->mimeData()));
    if (Library.isEmpty()) return;
    Event->acceptProposedAction();
    // The -1 position is never read, because DropFiles opens the library before it looks at
    // pictures.
    DropFiles({Library}, -1);
}

void TuPixlooker::DropFiles(const QStringList& Files, int At)
{
    if (Busy) {
        SetStatusText(3, tr("正在执行其他命令，请稍后再拖放"));
        return;
    }
    // If any dropped file is a library, it is opened and the pictures in the same drop are
    // ignored.
    const QString Library = FirstLibrary(Files);
    if (!Library.isEmpty()) {
        if (RunBusy([&] { OpenLibrary(Library); })) ShowLibraryChange();
        return;
    }
    const QStringList Pictures = PictureFiles(Files);
    // Pictures dropped while no library is open are ignored.
    if (Pictures.isEmpty() || !Images) return;
    if (RefuseEdit(TakesNoPictures())) return;
    TImageRecord Dropped;
    RunGuarded([&] { Dropped = ImagesFromFiles(Pictures); }, tr("图片导入失败 ！！！"));
    if (Dropped.empty()) return;
    PlacePictures(std::move(Dropped), At, [](TUndoTarget& Target, int32_t First, int32_t Length, TImageRecord Replaced) {
        return std::make_unique<TDropStep>(Target, First, Length, std::move(Replaced));
    });
}

// ---- Dragging out ---------------------------------------------------------------------------

std::unique_ptr<QMimeData> TuPixlooker::SelectionAsFiles()
{
    const auto [First, Last] = SelectedRange();
    if (!Images || First > Last) return nullptr;
    // The files stay until the next drag (or the window closes): the target copies them after
    // the drop.
    DragFolder_ = std::make_unique<QTemporaryDir>();
    const TBatchExportResult Result = BatchExport(*Images, {DragFolder_->path(), First, Last});
    if (!Result.Ok()) throw EVelkaError(ExportOutcomeText(Result));
    QList<QUrl> Urls;
    const QString Folder = DragFolder_->path();
    // Each number gets the PNG file if the export wrote one; otherwise it gets the BMP name.
    for (int N = First; N <= Last; ++N) {
        const QString Png = ExportFileName(Folder, N, QStringLiteral(".PNG"));
        Urls.append(UrlOfFileName(platform::FileExists(Png) ? Png : ExportFileName(Folder, N, QStringLiteral(".BMP"))));
    }
    const QString Placements = Folder + QLatin1Char('/') + QLatin1String(PlacementFolderName);
    // The placement folder travels with the pictures only when the export created it.
    if (platform::FolderExists(Placements)) Urls.append(UrlOfFileName(Placements));
    auto Data = std::make_unique<QMimeData>();
    Data->setUrls(Urls);
    return Data;
}

void TuPixlooker::DragSelectionOut()
{
    if (!Images || Busy) return;
    std::unique_ptr<QMimeData> Data;
    // If the export throws, RunBusy shows the failure, Data stays null and no drag starts.
    RunBusy([&] { Data = SelectionAsFiles(); }, tr("图片导出失败 ！！！"));
    if (Data) Runners.Drag(std::move(Data), DrawGrid);
}

}  // namespace velka::ui
