#pragma once
// The batch import dialog (批量导入图片).

#include "batch/batchimport.h"
#include "ui/batch/batchdialog.h"
#include "ui/batch/edithooks.h"

#include <optional>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QWidget;

namespace velka {
class TWMImages;
}

namespace velka::ui {

class TGapCheckBox;
class TRadioGroup;

class TuFrmInputMany : public TBatchDialog {
    Q_OBJECT
public:
    explicit TuFrmInputMany(QWidget* Parent = nullptr);

    // The library the run fills (not owned); the run uses it on a worker thread, so nobody
    // else may touch it while Busy().
    void SetLibrary(TWMImages* Library) { Library_ = Library; }
    // Told before and after every run, so that the run can be undone.
    TEditHooks Hooks;

    // The run's settings as the controls give them.
    TBatchImportOptions Options() const;

    // Handlers, named after their controls.
    void EditFileDirPropertiesButtonClick();
    void RadioGroup1PropertiesChange();
    void RadioGroup3PropertiesChange();
    void BitBtnOKClick();

private:
    void BuildControls();
    void RunFinishedWith(const std::optional<TBatchImportResult>& Result);

    TWMImages* Library_ = nullptr;
    std::optional<TBatchImportResult> Result_;  // written by the worker, read after Finished
    // The run's block: the images it replaces from First, and the image count before it.
    int32_t RunFirst_ = 0;
    int32_t RunReplaced_ = 0;
    int32_t CountBefore_ = 0;
    QStringList NaturalNames_;  // the run's pictures whose names are not plain numbers

    TRadioGroup* RadioGroup1 = nullptr;
    QLineEdit* EditFileDir = nullptr;
    QToolButton* EditFileDirButton = nullptr;
    QLineEdit* EditX = nullptr;
    QLineEdit* EditY = nullptr;
    TRadioGroup* RadioGroup3 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QLineEdit* EditXY = nullptr;
    QCheckBox* CheckBoxEmpty1X1 = nullptr;
    TGapCheckBox* CheckBoxInputEmpty = nullptr;
    QSpinBox* EditSkipNum = nullptr;
    QSpinBox* EditAddNum = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnClose = nullptr;
    QProgressBar* ProgressBar = nullptr;

    friend void RunBatchImport(TWMImages*, int, QWidget*, const TEditHooks&);
};

// Shows the dialog modally on Library, with StartNumber pre-filled as the first number.
void RunBatchImport(TWMImages* Library, int StartNumber, QWidget* Parent = nullptr, const TEditHooks& Hooks = {});

// The images a run with Options replaces in Library (First, Count), with Count 0 for a run that
// only adds images at First: what its undo must keep.
std::pair<int32_t, int32_t> ImportedBlock(const TWMImages& Library, const TBatchImportOptions& Options,
                                          int32_t PictureCount);

// The message that tells the user how a run ended.
QString ImportOutcomeText(const TBatchImportResult& Result);
// The message of a run the user stopped: what was imported and saved, or that nothing changed.
QString StoppedImportText(const TBatchImportResult& Result);
// The lines of an import's message that name the pictures it ordered by their names' natural
// order (names that are not numbers), with the line break in front.
QString NaturalOrderText(const QStringList& Names);
// The line of an import's message that says how many PNG pictures the library keeps as 32-bit
// bitmaps, with the line break in front; empty when there were none.
QString ConvertedPngText(int Count);

}  // namespace velka::ui
