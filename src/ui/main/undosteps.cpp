/*
 * Builds the library's undo steps: their translated names, the guard around every swap, and two
 * swap strategies, one for runs of images and one for offsets. The first redo only marks a step as
 * pushed, because its edit has already run. Every later undo or redo calls SwapGuarded, which
 * skips spent steps and reports a thrown exception to the target. Image-block steps trade the held
 * record with the images now at First_, and spend themselves when recording those images would
 * exceed the budget. Offset steps trade offsets in a single SetImageOffsets call. Nudge steps
 * share an id, so consecutive nudges of one image can merge.
 */
#include "ui/main/undosteps.h"

#include "library/wmimages.h"
#include "ui/main/drawgrid.h"
#include "ui/main/imageinputdialog.h"
#include "ui/common/messagebox.h"

#include <QCoreApplication>

#include <exception>

namespace velka::ui {

namespace {

// Uses the same context as the QT_TRANSLATE_NOOP markers below, so each marked name is looked up
// in the right place.
QString StepText(const char* Text) { return QCoreApplication::translate("velka::ui::TLibraryStep", Text); }

QString RangeText(const char* Text, int32_t First, int32_t Last)
{
    // A one-image range shows a single number; a longer range shows First-Last, each number
    // formatted through ImageNumberLabel.
    if (First == Last) return StepText(Text).arg(ImageNumberLabel(First));
    return StepText(Text).arg(ImageNumberLabel(First) + QLatin1Char('-') + ImageNumberLabel(Last));
}

// The step names, one per kind of edit: what the undo button's hint and menu name.
const char* const ReplaceText = QT_TRANSLATE_NOOP("velka::ui::TLibraryStep", "覆盖图片 %1");
const char* const InsertText = QT_TRANSLATE_NOOP("velka::ui::TLibraryStep", "插入图片 %1");
const char* const AppendText = QT_TRANSLATE_NOOP("velka::ui::TLibraryStep", "添加图片 %1");
const char* const BatchImportText = QT_TRANSLATE_NOOP("velka::ui::TLibraryStep", "批量导入 %1");
const char* const SheetImportText = QT_TRANSLATE_NOOP("velka::ui::TLibraryStep", "导入图集 %1");
const char* const DeleteText = QT_TRANSLATE_NOOP("velka::ui::TLibraryStep", "删除图片 %1");
const char* const BlankText = QT_TRANSLATE_NOOP("velka::ui::TLibraryStep", "空图片替换 %1");
const char* const PasteText = QT_TRANSLATE_NOOP("velka::ui::TLibraryStep", "粘贴图片 %1");
const char* const DropText = QT_TRANSLATE_NOOP("velka::ui::TLibraryStep", "拖放导入 %1");
const char* const OffsetOneText = QT_TRANSLATE_NOOP("velka::ui::TLibraryStep", "修改坐标 %1");
const char* const OffsetSetText = QT_TRANSLATE_NOOP("velka::ui::TLibraryStep", "批量设置坐标 %1");
const char* const OffsetAddText = QT_TRANSLATE_NOOP("velka::ui::TLibraryStep", "批量增加偏移 %1");
const char* const NudgeText = QT_TRANSLATE_NOOP("velka::ui::TLibraryStep", "移动图片 %1");

// The name of a step that put Length images at First (or removed the images there).
QString BlockText(const char* Text, int32_t First, int32_t Length)
{
    // Length is raised to at least 1, so a step that left no images behind still names its first
    // image. For example, First 10 with Length 0 gives 10, and First 10 with Length 3 gives 10-12.
    return RangeText(Text, First, First + std::max(Length, 1) - 1);
}

const char* ImportText(int Mode)
{
    // Any mode other than Replace or Insert is named as an append.
    switch (Mode) {
    case TuFrmImgInput::Replace: return ReplaceText;
    case TuFrmImgInput::Insert: return InsertText;
    default: return AppendText;
    }
}

// Shared by every TNudgeStep through id(), so QUndoStack offers each new nudge to the previous
// step's mergeWith.
constexpr int NudgeId = 1;

}  // namespace

// ---- TLibraryStep ---------------------------------------------------------------------------

TLibraryStep::TLibraryStep(TUndoTarget& Target, const QString& Text) : Target_(Target) { setText(Text); }

void TLibraryStep::undo() { SwapGuarded(); }

void TLibraryStep::redo()
{
    // The edit itself ran before the step was pushed.
    if (!Pushed_) {
        // Swapping on this first redo would put the replaced state back and revert the edit that
        // just ran.
        Pushed_ = true;
        return;
    }
    SwapGuarded();
}

void TLibraryStep::SwapGuarded()
{
    // A spent step has released its held state, so there is nothing left to swap.
    if (Spent_) return;
    try {
        Swap(Target_.UndoLibrary());
    } catch (const std::exception& Error) {
        // Both Swap overrides replace Held_ only as their last step, so an exception thrown before
        // that point leaves the step holding what it held before.
        Target_.StepFailed(FailureReason(Error));
    }
}

void TLibraryStep::Spend()
{
    // The step is marked spent before its state is released, so no later undo or redo can swap in
    // the emptied record.
    Spent_ = true;
    Release();
}

// ---- Image blocks ---------------------------------------------------------------------------

TImageBlockStep::TImageBlockStep(TUndoTarget& Target, const QString& Text, int32_t First, int32_t Length,
                                 TImageRecord Held)
    : TLibraryStep(Target, Text), First_(First), Length_(Length), Held_(std::move(Held))
{
}

qint64 TImageBlockStep::HeldBytes() const { return RecordBytes(Held_); }

void TImageBlockStep::Swap(TWMImages& Library)
{
    // The images about to be replaced are what the next swap puts back, unless keeping them
    // would take more than the budget: then this swap is the step's last.
    TImageRecord Current;
    // The size is estimated before anything is recorded, so an oversized run is never copied at
    // all.
    const bool Keep = EstimatedRecordBytes(Library, First_, Length_) <= Target_.UndoBudget();
    if (Keep) RecordImages(Library, First_, Length_, Current);
    PutImages(Library, First_, Length_, Held_);
    // After PutImages, Held_.size() images stand from First_, and that is the run the next swap
    // must take out. For example, a delete step starts at Length 0; its undo puts back 3 images,
    // so the redo then covers 3.
    Length_ = int32_t(Held_.size());
    Held_ = std::move(Current);
    // The swap itself has still been applied; only the way back is lost, because Current was never
    // recorded.
    if (!Keep) Spend();
}

void TImageBlockStep::Release() { Held_ = TImageRecord(); }

TImportStep::TImportStep(TUndoTarget& Target, int Mode, int32_t Number, TImageRecord Replaced)
    : TImageBlockStep(Target, BlockText(ImportText(Mode), Number, 1), Number, 1, std::move(Replaced))
{
}

TBatchImportStep::TBatchImportStep(TUndoTarget& Target, int32_t First, int32_t Length, TImageRecord Replaced)
    : TImageBlockStep(Target, BlockText(BatchImportText, First, Length), First, Length, std::move(Replaced))
{
}

TSheetImportStep::TSheetImportStep(TUndoTarget& Target, int32_t First, int32_t Length, TImageRecord Replaced)
    : TImageBlockStep(Target, BlockText(SheetImportText, First, Length), First, Length, std::move(Replaced))
{
}

// Length starts at 0 because the deleted images are gone and nothing stands at First in their
// place; Count is used only for the step's name.
TDeleteStep::TDeleteStep(TUndoTarget& Target, int32_t First, int32_t Count, TImageRecord Deleted)
    : TImageBlockStep(Target, BlockText(DeleteText, First, Count), First, 0, std::move(Deleted))
{
}

TBlankStep::TBlankStep(TUndoTarget& Target, int32_t First, int32_t Count, TImageRecord Blanked)
    : TImageBlockStep(Target, BlockText(BlankText, First, Count), First, Count, std::move(Blanked))
{
}

TPasteStep::TPasteStep(TUndoTarget& Target, int32_t First, int32_t Length, TImageRecord Replaced)
    : TImageBlockStep(Target, BlockText(PasteText, First, Length), First, Length, std::move(Replaced))
{
}

TDropStep::TDropStep(TUndoTarget& Target, int32_t First, int32_t Length, TImageRecord Replaced)
    : TImageBlockStep(Target, BlockText(DropText, First, Length), First, Length, std::move(Replaced))
{
}

// ---- Offsets --------------------------------------------------------------------------------

TOffsetStep::TOffsetStep(TUndoTarget& Target, const QString& Text, std::vector<TRecordedOffset> Held)
    : TLibraryStep(Target, Text), Held_(std::move(Held))
{
}

// Counts only the vector's elements, each of fixed size.
qint64 TOffsetStep::HeldBytes() const { return qint64(Held_.size() * sizeof(TRecordedOffset)); }

void TOffsetStep::Swap(TWMImages& Library)
{
    std::vector<int32_t> Indexes;
    std::vector<TOffsetChange> Changes;
    Indexes.reserve(Held_.size());
    Changes.reserve(Held_.size());
    for (const TRecordedOffset& Offset : Held_) {
        Indexes.push_back(Offset.Index);
        Changes.push_back({Offset.Index, Offset.X, Offset.Y});
    }
    // The current offsets are read before the new ones are written, so they become what the next
    // swap restores.
    std::vector<TRecordedOffset> Current = RecordOffsets(Library, Indexes);
    // One save for the whole range: it changes every offset or none.
    Library.SetImageOffsets(Changes);
    Held_ = std::move(Current);
}

void TOffsetStep::Release() { Held_ = {}; }

TOffsetOneStep::TOffsetOneStep(TUndoTarget& Target, TRecordedOffset Previous)
    : TOffsetStep(Target, RangeText(OffsetOneText, Previous.Index, Previous.Index), {Previous})
{
}

TOffsetSetStep::TOffsetSetStep(TUndoTarget& Target, int32_t First, int32_t Last, std::vector<TRecordedOffset> Previous)
    : TOffsetStep(Target, RangeText(OffsetSetText, First, Last), std::move(Previous))
{
}

TOffsetAddStep::TOffsetAddStep(TUndoTarget& Target, int32_t First, int32_t Last, std::vector<TRecordedOffset> Previous)
    : TOffsetStep(Target, RangeText(OffsetAddText, First, Last), std::move(Previous))
{
}

TNudgeStep::TNudgeStep(TUndoTarget& Target, TRecordedOffset Previous)
    : TOffsetStep(Target, RangeText(NudgeText, Previous.Index, Previous.Index), {Previous})
{
}

int TNudgeStep::id() const { return NudgeId; }

bool TNudgeStep::mergeWith(const QUndoCommand* Other)
{
    // The step keeps the offset the image had before its first nudge.
    const auto* Next = static_cast<const TNudgeStep*>(Other);
    // Merging requires both steps to be live and each to hold exactly one offset of the same
    // image. Returning true makes QUndoStack drop Next, while this step's Held_ stays as it is.
    return !Spent() && !Next->Spent() && Held_.size() == 1 && Next->Held_.size() == 1 &&
           Held_.front().Index == Next->Held_.front().Index;
}

}  // namespace velka::ui
