/*
 * Base dialog that ties a TBatchJob to progress bars, a set of controls locked during a run, and a
 * cancel button. StartRun locks the controls and starts the job. EndRun unlocks them, shows the
 * outcome, accepts the dialog if asked, and emits RunFinished last.
 */
#include "ui/batch/batchdialog.h"

#include "ui/batch/batchwidgets.h"
#include "ui/common/fonts.h"
#include "ui/common/messagebox.h"

#include <QAbstractButton>
#include <QProgressBar>

namespace velka::ui {

// The font is set before the controls exist, so every control is measured in it.
TBatchDialog::TBatchDialog(QWidget* Parent) : TBusyDialog(Parent), Job_(new TBatchJob(this)) { setFont(SongTiFont()); }

void TBatchDialog::ShowProgressIn(QProgressBar* ImageBar, QProgressBar* FileBar)
{
    connect(Job_, &TBatchJob::ProgressChanged, this, [ImageBar, FileBar](int Channel, int Current, int Total) {
        // A file-channel report falls back to ImageBar when no FileBar was given.
        SetProgress(Channel == TBatchJob::FileBar && FileBar ? FileBar : ImageBar, Current, Total);
    });
}

void TBatchDialog::LockWhileRunning(std::initializer_list<QWidget*> Controls) { Locked_.assign(Controls); }

void TBatchDialog::SetCancelButton(QAbstractButton* Button)
{
    Cancel_ = Button;
    connect(Button, &QAbstractButton::clicked, this, [this] {
        // When idle, the button just closes the dialog. During a run it requests a stop and stays
        // disabled until SetLockedEnabled enables it again.
        if (!Busy()) {
            close();
            return;
        }
        Job_->RequestStop();
        Cancel_->setEnabled(false);  // stopping; the run ends at its next image
    });
}

void TBatchDialog::StartRun(std::function<void()> Work)
{
    SetLockedEnabled(false);
    Job_->Start(std::move(Work));
}

void TBatchDialog::EndRun(const QString& Outcome, bool CloseDialog)
{
    SetLockedEnabled(true);
    ShowMessage(this, Outcome);
    if (CloseDialog) accept();
    emit RunFinished();
}

QString TBatchDialog::AbortedText(const QString& Failure) const { return Failure + QLatin1Char('\n') + Job_->Error(); }

void TBatchDialog::SetLockedEnabled(bool Enabled)
{
    for (QWidget* Control : Locked_) Control->setEnabled(Enabled);
    // The cancel button is enabled both when locking and when unlocking, so it stays usable during
    // a run.
    if (Cancel_) Cancel_->setEnabled(true);
}

}  // namespace velka::ui
