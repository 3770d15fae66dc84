#pragma once
// The steps of the open library's history. Each kind of edit has its own step; every step holds
// the state its edit replaced, and undoing or redoing it swaps that state with the library's
// current one through the library's own operations, so both directions are the same swap.
//
// A step is pushed after its edit has run: its first redo (QUndoStack::push) does nothing.

#include "ui/main/editrecord.h"

#include <QString>
#include <QUndoCommand>

#include <vector>

namespace velka {
class TWMImages;
}

namespace velka::ui {

// What the steps work on: the window's open library and its memory budget.
class TUndoTarget {
public:
    virtual ~TUndoTarget() = default;
    virtual TWMImages& UndoLibrary() = 0;
    // How much one step may hold; a swap that would take more leaves the step spent.
    virtual qint64 UndoBudget() const = 0;
    // A swap failed with Reason; the library is as it was before the swap was tried.
    virtual void StepFailed(const QString& Reason) = 0;
};

class TLibraryStep : public QUndoCommand {
public:
    void undo() final;
    void redo() final;
    // The memory the state it holds takes.
    virtual qint64 HeldBytes() const = 0;
    // Releases the state it holds: the step can no longer be undone or redone. The memory budget
    // spends the steps farthest from the current state first.
    void Spend();
    bool Spent() const { return Spent_; }

protected:
    TLibraryStep(TUndoTarget& Target, const QString& Text);
    // Puts the held state into the library and holds the one it replaced instead.
    virtual void Swap(TWMImages& Library) = 0;
    virtual void Release() = 0;
    TUndoTarget& Target_;

private:
    void SwapGuarded();
    bool Pushed_ = false;
    bool Spent_ = false;
};

// A step that replaced a run of images: the images First..First+Length-1 the library holds now
// stand where the held ones stood (more, fewer or as many).
class TImageBlockStep : public TLibraryStep {
public:
    qint64 HeldBytes() const override;

protected:
    TImageBlockStep(TUndoTarget& Target, const QString& Text, int32_t First, int32_t Length, TImageRecord Held);
    void Swap(TWMImages& Library) override;
    void Release() override;

private:
    int32_t First_;
    int32_t Length_;
    TImageRecord Held_;
};

// 导入图片: one picture replaced, inserted or appended (the mode's item of the import dialog).
class TImportStep : public TImageBlockStep {
public:
    TImportStep(TUndoTarget& Target, int Mode, int32_t Number, TImageRecord Replaced);
};

// 批量导入: a folder of pictures (or empty images) imported from First on.
class TBatchImportStep : public TImageBlockStep {
public:
    TBatchImportStep(TUndoTarget& Target, int32_t First, int32_t Length, TImageRecord Replaced);
};

// 导入图集: the frames of a sprite sheet imported from First on.
class TSheetImportStep : public TImageBlockStep {
public:
    TSheetImportStep(TUndoTarget& Target, int32_t First, int32_t Length, TImageRecord Replaced);
};

// 删除图片, 彻地删除: the Count images from First removed.
class TDeleteStep : public TImageBlockStep {
public:
    TDeleteStep(TUndoTarget& Target, int32_t First, int32_t Count, TImageRecord Deleted);
};

// 删除图片, 空图片替换: the Count images from First made empty.
class TBlankStep : public TImageBlockStep {
public:
    TBlankStep(TUndoTarget& Target, int32_t First, int32_t Count, TImageRecord Blanked);
};

// Images pasted from the clipboard, or picture files dropped on the grid: Length images from
// First, in place of the held ones.
class TPasteStep : public TImageBlockStep {
public:
    TPasteStep(TUndoTarget& Target, int32_t First, int32_t Length, TImageRecord Replaced);
};
class TDropStep : public TImageBlockStep {
public:
    TDropStep(TUndoTarget& Target, int32_t First, int32_t Length, TImageRecord Replaced);
};

// A step that changed offsets in place: the held offsets are the ones the images had.
class TOffsetStep : public TLibraryStep {
public:
    qint64 HeldBytes() const override;

protected:
    TOffsetStep(TUndoTarget& Target, const QString& Text, std::vector<TRecordedOffset> Held);
    void Swap(TWMImages& Library) override;
    void Release() override;
    std::vector<TRecordedOffset> Held_;
};

// 设置坐标, 单张编辑.
class TOffsetOneStep : public TOffsetStep {
public:
    TOffsetOneStep(TUndoTarget& Target, TRecordedOffset Previous);
};

// 设置坐标, 批量设置 over First..Last (the held offsets are those of its stored images).
class TOffsetSetStep : public TOffsetStep {
public:
    TOffsetSetStep(TUndoTarget& Target, int32_t First, int32_t Last, std::vector<TRecordedOffset> Previous);
};

// 设置坐标, 批量增加偏移 over First..Last.
class TOffsetAddStep : public TOffsetStep {
public:
    TOffsetAddStep(TUndoTarget& Target, int32_t First, int32_t Last, std::vector<TRecordedOffset> Previous);
};

// A nudge of the workbench. Nudges of one image in a row merge into one step.
class TNudgeStep : public TOffsetStep {
public:
    TNudgeStep(TUndoTarget& Target, TRecordedOffset Previous);
    int id() const override;
    bool mergeWith(const QUndoCommand* Other) override;
};

}  // namespace velka::ui
