#pragma once
// A long step of a command on the GUI thread (recording a large range for undo, an offset range)
// with a progress window and a cancel button, shown only once the step takes a while. The step
// stops at the next image when the button is pressed; what it did up to there is its caller's
// to keep or to undo, and to say.

#include "batch/progress.h"

#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace velka::ui {

class TLongRun {
public:
    // The window appears after this long, if the step is still running then.
    static constexpr int ShowAfterMilliseconds = 400;

    TLongRun(QWidget* Parent, const QString& Label);
    ~TLongRun();
    TLongRun(const TLongRun&) = delete;
    TLongRun& operator=(const TLongRun&) = delete;

    // Done of Total images; false once the user has cancelled.
    bool Step(int Done, int Total);
    // Step as a progress callback.
    TProgressCallback Callback();
    bool Cancelled() const { return Cancelled_; }

    // Tests stand in for the user: the hook sees every step and cancels by returning false.
    static void SetCancelHookForTesting(std::function<bool(int Done, int Total)> Hook);

private:
    std::unique_ptr<QProgressDialog> Window_;
    bool Cancelled_ = false;
};

}  // namespace velka::ui
