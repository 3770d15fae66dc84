#pragma once
// The sprite-sheet import dialog (导入图集): the frames of a sheet into the open library.

#include "batch/sheetimport.h"
#include "ui/batch/batchdialog.h"
#include "ui/batch/edithooks.h"

#include <optional>

class QFileDialog;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace velka {
class TWMImages;
}

namespace velka::ui {

class TRadioGroup;

class TuFrmImportSheet : public TBatchDialog {
    Q_OBJECT
public:
    explicit TuFrmImportSheet(QWidget* Parent = nullptr);

    // The library the run fills (not owned); the run uses it on a worker thread, so nobody
    // else may touch it while Busy().
    void SetLibrary(TWMImages* Library) { Library_ = Library; }
    // Told before and after every run, so that the run can be undone.
    TEditHooks Hooks;
    TSheetImportOptions Options() const;

    // Handlers, named after their controls.
    void EditSheetFileButtonClick();
    void RadioGroupModePropertiesChange();
    void BitBtnOKClick();

    // The message that tells the user how a run ended.
    static QString OutcomeText(const TBatchImportResult& Result);

private:
    void BuildControls();
    void RunFinishedWith(const std::optional<TBatchImportResult>& Result);

    TWMImages* Library_ = nullptr;
    std::optional<TBatchImportResult> Result_;  // written by the worker, read after Finished
    // The run's block: the images it replaces from First, and the image count before it.
    int32_t RunFirst_ = 0;
    int32_t RunReplaced_ = 0;
    int32_t CountBefore_ = 0;

    QLineEdit* EditSheetFile = nullptr;
    QToolButton* EditSheetFileButton = nullptr;
    TRadioGroup* RadioGroupMode = nullptr;
    QLineEdit* EditX = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnClose = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QFileDialog* OpenDialog = nullptr;

    friend void RunSheetImport(TWMImages*, int, QWidget*, const TEditHooks&);
};

// Shows the dialog modally on Library with StartNumber pre-filled as the first number.
void RunSheetImport(TWMImages* Library, int StartNumber, QWidget* Parent = nullptr, const TEditHooks& Hooks = {});

}  // namespace velka::ui
