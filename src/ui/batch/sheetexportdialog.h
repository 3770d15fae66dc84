#pragma once
// The sprite-sheet export dialog (导出图集): a range of the open library into one PNG picture
// and its JSON description.

#include "batch/sheetexport.h"
#include "ui/batch/batchdialog.h"

#include <optional>

class QCheckBox;
class QFileDialog;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace velka {
class TWMImages;
}

namespace velka::ui {

class TuFrmExportSheet : public TBatchDialog {
    Q_OBJECT
public:
    explicit TuFrmExportSheet(QWidget* Parent = nullptr);

    // The library the run reads (not owned); the run uses it on a worker thread, so nobody
    // else may touch it while Busy().
    void SetLibrary(TWMImages* Library) { Library_ = Library; }
    TSheetExportOptions Options() const;

    // Handlers, named after their controls.
    void EditSheetFileButtonClick();
    void BitBtnOKClick();

    // The message that tells the user how a run ended.
    static QString OutcomeText(const TSheetExportResult& Result);

private:
    void BuildControls();
    void RunFinishedWith(const std::optional<TSheetExportResult>& Result);

    TWMImages* Library_ = nullptr;
    std::optional<TSheetExportResult> Result_;  // written by the worker, read after Finished

    QLineEdit* EditSheetFile = nullptr;
    QToolButton* EditSheetFileButton = nullptr;
    QLineEdit* EditX = nullptr;
    QLineEdit* EditY = nullptr;
    QSpinBox* EditColumns = nullptr;
    QSpinBox* EditPadding = nullptr;
    QCheckBox* CheckBoxTransparentBlack = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnClose = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QFileDialog* SaveDialog = nullptr;

    friend void RunSheetExport(TWMImages*, int, int, QWidget*);
};

// Shows the dialog modally on Library with the range First..Last pre-filled and the sheet named
// after the library, beside it.
void RunSheetExport(TWMImages* Library, int First, int Last, QWidget* Parent = nullptr);

}  // namespace velka::ui
