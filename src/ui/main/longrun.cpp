#include "ui/main/longrun.h"

#include "ui/common/dialogparts.h"
#include "ui/common/messagebox.h"

#include <QApplication>
#include <QProgressDialog>

namespace velka::ui {

namespace {

std::function<bool(int, int)>& CancelHook()
{
    static std::function<bool(int, int)> Hook;
    return Hook;
}

}  // namespace

TLongRun::TLongRun(QWidget* Parent, const QString& Label)
    // Above a modal dialog that started the step, or the dialog would keep its cancel button
    // from taking clicks.
    : Window_(std::make_unique<QProgressDialog>(Label, CancelCaption(), 0, 1,
                                                QApplication::activeModalWidget() ? QApplication::activeModalWidget() : Parent))
{
    Window_->setObjectName(QStringLiteral("LongRun"));
    Window_->setWindowTitle(MessageCaption());
    // Modal, so the window takes no other command while the step runs; setValue lets it paint
    // and take the cancel click.
    Window_->setWindowModality(Qt::WindowModal);
    Window_->setMinimumDuration(ShowAfterMilliseconds);
    Window_->setAutoClose(false);
    Window_->setAutoReset(false);
    Window_->setValue(0);
}

TLongRun::~TLongRun() = default;

bool TLongRun::Step(int Done, int Total)
{
    if (Cancelled_) return false;
    if (CancelHook() && !CancelHook()(Done, Total)) Cancelled_ = true;
    Window_->setMaximum(std::max(Total, 1));
    Window_->setValue(std::min(Done, std::max(Total, 1)));
    if (Window_->wasCanceled()) Cancelled_ = true;
    return !Cancelled_;
}

TProgressCallback TLongRun::Callback()
{
    return [this](int Done, int Total) { return Step(Done, Total); };
}

void TLongRun::SetCancelHookForTesting(std::function<bool(int, int)> Hook) { CancelHook() = std::move(Hook); }

}  // namespace velka::ui
