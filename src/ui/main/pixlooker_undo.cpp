// The main window's history of the open library: recording before an edit, the steps on a
// QUndoStack within a memory budget, 撤销 and 重做 with their hints and menu, failed steps.
#include "ui/main/pixlooker.h"

#include "library/errors.h"
#include "library/wmimages.h"
#include "ui/main/drawgrid.h"
#include "ui/main/longrun.h"
#include "ui/common/messagebox.h"
#include "ui/main/workbench.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QUndoStack>

namespace velka::ui {

namespace {

// Steps the undo menu lists at most.
constexpr int MenuSteps = 20;
// Steps the history keeps at most, however little they hold.
constexpr int MostSteps = 1000;

}  // namespace

void TuPixlooker::BuildUndo()
{
    UndoStack = new QUndoStack(this);
    UndoStack->setUndoLimit(MostSteps);
    BtnUndo = new QAction(this);
    BtnUndo->setObjectName(QStringLiteral("BtnUndo"));
    BtnUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    BtnRedo = new QAction(this);
    BtnRedo->setObjectName(QStringLiteral("BtnRedo"));
    BtnRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    ToolBar->addAction(BtnUndo);
    ToolBar->addAction(BtnRedo);
    UndoMenu = DropDownMenu(BtnUndo, "UndoMenu", &TuPixlooker::FillUndoMenu);
    connect(BtnUndo, &QAction::triggered, this, &TuPixlooker::BtnUndoClick);
    connect(BtnRedo, &QAction::triggered, this, &TuPixlooker::BtnRedoClick);
    connect(UndoStack, &QUndoStack::indexChanged, this, &TuPixlooker::UpdateUndoActions);
}

void TuPixlooker::RetranslateUndo()
{
    BtnUndo->setText(tr("撤销"));
    BtnRedo->setText(tr("重做"));
    UpdateUndoActions();
}

TLibraryStep* TuPixlooker::StepAt(int Index) const
{
    return static_cast<TLibraryStep*>(const_cast<QUndoCommand*>(UndoStack->command(Index)));
}

void TuPixlooker::UpdateUndoActions()
{
    const int Current = UndoStack->index();
    TLibraryStep* Undoable = Current > 0 ? StepAt(Current - 1) : nullptr;
    TLibraryStep* Redoable = Current < UndoStack->count() ? StepAt(Current) : nullptr;
    if (Undoable && Undoable->Spent()) Undoable = nullptr;
    if (Redoable && Redoable->Spent()) Redoable = nullptr;
    BtnUndo->setEnabled(Undoable != nullptr);
    BtnRedo->setEnabled(Redoable != nullptr);
    BtnUndo->setToolTip(Undoable ? tr("撤销: %1 (Ctrl+Z)").arg(Undoable->text()) : tr("没有可撤销的操作"));
    BtnRedo->setToolTip(Redoable ? tr("重做: %1 (Ctrl+Shift+Z)").arg(Redoable->text()) : tr("没有可重做的操作"));
}

void TuPixlooker::FillUndoMenu()
{
    UndoMenu->clear();
    int Count = 0;
    for (int Index = UndoStack->index() - 1; Index >= 0 && Count < MenuSteps; --Index) {
        const TLibraryStep* Step = StepAt(Index);
        if (Step->Spent()) break;
        ++Count;
        QAction* Entry = UndoMenu->addAction(Step->text());
        connect(Entry, &QAction::triggered, this, [this, Count] { UndoSteps(Count); });
    }
    if (Count == 0) UndoMenu->addAction(tr("没有可撤销的操作"))->setEnabled(false);
}

void TuPixlooker::BtnUndoClick() { UndoSteps(1); }

void TuPixlooker::BtnRedoClick()
{
    if (BtnRedo->isEnabled()) RunStep(false);
}

void TuPixlooker::UndoSteps(int Count)
{
    for (int K = 0; K < Count && BtnUndo->isEnabled(); ++K)
        if (!RunStep(true)) return;
}

// One step back or forward. A step that fails leaves the library as it was before the step was
// tried or as the step makes it (its save happened whole or not at all); the history no longer
// matches it then.
bool TuPixlooker::RunStep(bool Undo)
{
    if (Busy || !Images) {
        SetStatusText(3, tr("正在执行其他命令，请稍后再撤销或重做"));
        return false;
    }
    const QString Name = StepAt(UndoStack->index() - (Undo ? 1 : 0))->text();
    // The history stays: the library may take edits again when it is opened afresh.
    if (RefuseEdit((Undo ? tr("不能撤销: %1") : tr("不能重做: %1")).arg(Name))) return false;
    StepFailure_.reset();
    Busy = true;
    Undo ? UndoStack->undo() : UndoStack->redo();
    Busy = false;
    if (StepFailure_) {
        const QString Reason = *StepFailure_;
        StepFailure_.reset();
        bool Completed = false;
        RunGuarded([&] { Completed = ReloadAfterFailedSave(false); });
        const QString Outcome = Completed ? (Undo ? tr("已撤销: %1") : tr("已重做: %1")).arg(Name) + QLatin1Char('\n') + SaveCompletedText()
                                          : (Undo ? tr("撤销失败: %1") : tr("重做失败: %1")).arg(Name) + QLatin1Char('\n') +
                                                tr("图片库保持原样，撤销记录已清除。");
        ShowMessage(this, Outcome + QLatin1Char('\n') + tr("原因: %1").arg(Reason));
        return false;
    }
    KeepWithinBudget();
    ShowLibraryChange();
    SetStatusText(3, (Undo ? tr("已撤销: %1") : tr("已重做: %1")).arg(Name));
    return true;
}

TWMImages& TuPixlooker::UndoLibrary()
{
    if (!Images) throw EVelkaError(tr("没有打开的文件"));
    return *Images;
}

void TuPixlooker::StepFailed(const QString& Reason) { StepFailure_ = Reason; }

std::optional<TuPixlooker::TUndoRecord> TuPixlooker::RecordForUndo(int First, int Count)
{
    TUndoRecord Record;
    if (Count <= 0) return Record;
    if (EstimatedRecordBytes(*Images, First, Count) > UndoBudgetBytes) {
        if (!AskOkCancel(this, tr("此操作无法撤销，是否继续?"))) return std::nullopt;
        ClearHistory();
        Record.Undoable = false;
        return Record;
    }
    TLongRun Run(this, tr("正在记录要修改的图片，以便撤销…"));
    if (!RecordImages(*Images, First, Count, Record.Images, Run.Callback())) return std::nullopt;
    return Record;
}

void TuPixlooker::PushStep(TUndoRecord& Record, const std::function<std::unique_ptr<TLibraryStep>(TImageRecord)>& Make)
{
    if (Record.Undoable) PushStep(Make(std::move(Record.Images)));
}

void TuPixlooker::PushStep(std::unique_ptr<TLibraryStep> Step)
{
    UndoStack->push(Step.release());
    KeepWithinBudget();
    UpdateUndoActions();
}

void TuPixlooker::ClearHistory()
{
    UndoStack->clear();
    UpdateUndoActions();
}

void TuPixlooker::KeepWithinBudget()
{
    // Nearest steps first, on both sides of the current state; a step is only of use while
    // every step between it and the current state is, so the rest beyond a spent one go too.
    const auto SpendBeyond = [this](int Start, int End, int Direction, qint64& Left) {
        bool Spending = false;
        for (int Index = Start; Index != End; Index += Direction) {
            TLibraryStep* Step = StepAt(Index);
            if (!Spending && !Step->Spent()) {
                Left -= Step->HeldBytes();
                Spending = Left < 0;
            } else {
                Spending = true;
            }
            if (Spending && !Step->Spent()) Step->Spend();
        }
    };
    qint64 Left = UndoBudgetBytes;
    SpendBeyond(UndoStack->index() - 1, -1, -1, Left);
    SpendBeyond(UndoStack->index(), UndoStack->count(), 1, Left);
    UpdateUndoActions();
}

void TuPixlooker::ReloadLibrary(bool KeepHistory)
{
    if (!Images) return;
    const QString Path = Images->FileName;
    const QString Password = LibraryPasswordText;
    const int Index = SelectedIndex;
    TakeLibrary(
        [&] {
            std::unique_ptr<TWMImages> Library = OpenImageLibrary(Path, true);
            if (!Library) throw EVelkaError(tr("不是可打开的图片资源文件: %1").arg(Path));
            Library->OnPassword = [this, Password](TWMImages&, QString& Entered) {
                Entered = Password;
                LibraryPasswordText = Password;
            };
            return Library;
        },
        KeepHistory);
    SelectedIndex = Index;
}

void TuPixlooker::ShowLibraryChange()
{
    RefreshRows();
    RepaintViews();
    if (Images) DrawGridSelectCell(SelectedIndex % DrawGrid->ColCount(), SelectedIndex / DrawGrid->ColCount());
}

}  // namespace velka::ui
