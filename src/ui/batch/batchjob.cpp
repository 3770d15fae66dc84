/*
 * Runs work on a QtConcurrent thread and relays its results to the GUI thread. Start resets the
 * state, then launches Work and keeps any exception as Error_. The watcher's finished signal
 * clears Running_ and emits Finished. Progress is coalesced per channel through a packed atomic
 * value and a pending flag. Log lines are queued, and Ask blocks the worker until the GUI thread
 * answers.
 */
#include "ui/batch/batchjob.h"

#include "ui/common/messagebox.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace velka::ui {

namespace {

std::function<void(int, int, int)>& ProgressHook()
{
    static std::function<void(int, int, int)> Hook;
    return Hook;
}

// Total goes in the high 32 bits and Current in the low 32; Current 3 of Total 10 packs to
// 0x0000000A00000003.
uint64_t Pack(int Current, int Total) { return (uint64_t(uint32_t(Total)) << 32) | uint32_t(Current); }

}  // namespace

TBatchJob::TBatchJob(QObject* Parent) : QObject(Parent)
{
    connect(&Watcher_, &QFutureWatcher<void>::finished, this, [this] {
        Running_ = false;
        emit Finished();
    });
}

// Waiting keeps the worker from running after the object its lambda captures is gone.
TBatchJob::~TBatchJob() { Watcher_.waitForFinished(); }

void TBatchJob::Start(std::function<void()> Work)
{
    Running_ = true;
    Stop_ = false;
    Error_.clear();
    for (TChannel& Channel : Channels_) {
        Channel.Value = 0;
        Channel.Pending = false;
    }
    // Error_ is written on the worker and read on the GUI thread only after Finished.
    Watcher_.setFuture(QtConcurrent::run([this, Work = std::move(Work)] {
        try {
            Work();
        } catch (const std::exception& Failure) {
            Error_ = FailureReason(Failure);
        } catch (...) {
            Error_ = UnknownFailureText();
        }
    }));
}

void TBatchJob::ReportProgress(int Channel, int Current, int Total)
{
    if (ProgressHook())
        ProgressHook()(Channel, Current, Total);
    // at() throws for any channel other than 0 or 1. Only the report that sets Pending queues a
    // delivery; later reports just overwrite Value.
    TChannel& State = Channels_.at(Channel);
    State.Value = Pack(Current, Total);
    if (!State.Pending.exchange(true))
        QMetaObject::invokeMethod(this, [this, Channel] { DeliverProgress(Channel); }, Qt::QueuedConnection);
}

TProgressCallback TBatchJob::ProgressTo(int Channel)
{
    return [this, Channel](int Current, int Total) {
        ReportProgress(Channel, Current, Total);
        return !Stop_;
    };
}

void TBatchJob::DeliverProgress(int Channel)
{
    TChannel& State = Channels_.at(Channel);
    // Pending is cleared before Value is read, so a report that arrives after the read queues a
    // fresh delivery instead of being lost.
    State.Pending = false;
    const uint64_t Value = State.Value;
    emit ProgressChanged(Channel, int(uint32_t(Value)), int(uint32_t(Value >> 32)));
}

void TBatchJob::ReportLog(const QString& Line)
{
    QMetaObject::invokeMethod(this, [this, Line] { emit LogLine(Line); }, Qt::QueuedConnection);
}

bool TBatchJob::Ask(const std::function<bool()>& Question)
{
    // On the GUI thread a blocking queued call would wait on itself and deadlock, so the question
    // runs directly.
    if (QThread::currentThread() == thread())
        return Question();
    bool Answer = false;
    QMetaObject::invokeMethod(this, [&Question] { return Question(); }, Qt::BlockingQueuedConnection, &Answer);
    return Answer;
}

void TBatchJob::SetProgressHookForTesting(std::function<void(int, int, int)> Hook) { ProgressHook() = std::move(Hook); }

}  // namespace velka::ui
