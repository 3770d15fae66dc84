/*
 * Prepares decoded images for a target library on worker threads while the calling thread decodes
 * and appends them in image order. Submit queues each image, workers Prepare it and store the
 * outcome in Done_ by number, and TakeNext returns outcomes strictly by NextTaken_, all under
 * Mutex_. A window caps how many images sit between submission and appending.
 */
#include "batch/encodepool.h"

#include <algorithm>

namespace velka {

namespace {

// Decoded images queued for encoding ahead of the one being appended, per worker.
constexpr int WindowPerWorker = 4;

}  // namespace

// hardware_concurrency may report 0, which becomes one worker.
int DefaultWorkerCount() { return std::max(1, int(std::thread::hardware_concurrency())); }

TEncodePool::TEncodePool(const TWMImages& Target, int WorkerCount)
    : Target_(Target), WorkerCount_(std::max(1, WorkerCount))
{
    Workers_.reserve(WorkerCount_);
    for (int I = 0; I < WorkerCount_; ++I) Workers_.emplace_back([this] { Work(); });
}

// Clearing Jobs_ makes each waiting worker return instead of encoding abandoned images; a worker
// that is mid-Prepare finishes that image first.
TEncodePool::~TEncodePool()
{
    {
        std::lock_guard Lock(Mutex_);
        Stopping_ = true;
        Jobs_.clear();  // a run that ends early drops the images nobody will append
    }
    WorkReady_.notify_all();
    for (std::thread& Worker : Workers_) Worker.join();
}

bool TEncodePool::Run(int32_t Count, const std::function<TEncodeInput(int32_t Number)>& Decode,
                      const std::function<bool(int32_t Number, const TPreparedImage& Image)>& Append)
{
    // With four workers the window is 16: decoding pauses once 16 images are submitted but not yet
    // appended.
    const int Window = WindowPerWorker * WorkerCount_;
    int32_t Decoded = 0;
    int32_t Appended = 0;
    std::exception_ptr DecodeFailure;
    while (Appended < Count) {
        TPreparedImage Image;
        if (TakeNext(Image)) {
            if (!Append(Appended, Image)) return false;
            ++Appended;
            continue;
        }
        // Every image before the one that failed to decode is appended: its failure is next.
        if (DecodeFailure && Appended == Decoded) std::rethrow_exception(DecodeFailure);
        // Decoding needs room in the window and a worker without a job; otherwise the thread
        // sleeps until a worker frees up or the next image is done.
        const bool CanDecode = !DecodeFailure && Decoded < Count && Pending() < Window;
        if (CanDecode && HasFreeWorker()) {
            try {
                Submit(Decoded, Decode(Decoded));
                ++Decoded;
            } catch (...) {
                DecodeFailure = std::current_exception();
            }
            continue;
        }
        WaitForProgress(CanDecode);
    }
    return true;
}

bool TEncodePool::HasFreeWorker() const
{
    std::lock_guard Lock(Mutex_);
    return Alive_ < WorkerCount_;
}

void TEncodePool::WaitForProgress(bool ForFreeWorker)
{
    std::unique_lock Lock(Mutex_);
    ProgressMade_.wait(Lock, [&] { return (ForFreeWorker && Alive_ < WorkerCount_) || Done_.count(NextTaken_) != 0; });
}

TEncodePool::TOutcome TEncodePool::Prepare(TJob& Job) const
{
    TOutcome Outcome;
    try {
        Outcome.Image = Target_.PrepareImage(Job.Input.Graphic.get(), Job.Input.X, Job.Input.Y, Job.Input.Kind);
    } catch (...) {
        Outcome.Failure = std::current_exception();
    }
    return Outcome;
}

void TEncodePool::Submit(int32_t Number, TEncodeInput Input)
{
    TJob Job{Number, std::move(Input)};
    // An image with no graphic is prepared here on the calling thread and goes straight to Done_,
    // without taking a worker.
    if (!Job.Input.Graphic) {
        TOutcome Outcome = Prepare(Job);
        std::lock_guard Lock(Mutex_);
        NextSubmitted_ = Number + 1;
        Done_.emplace(Number, std::move(Outcome));
        return;
    }
    {
        std::lock_guard Lock(Mutex_);
        NextSubmitted_ = Number + 1;
        // Alive_ counts jobs queued or being encoded, so it keeps Jobs_ within WorkerCount_.
        ++Alive_;
        Jobs_.push_back(std::move(Job));
    }
    WorkReady_.notify_one();
}

int TEncodePool::Pending() const
{
    std::lock_guard Lock(Mutex_);
    return NextSubmitted_ - NextTaken_;
}

bool TEncodePool::TakeNext(TPreparedImage& Image)
{
    TOutcome Outcome;
    {
        std::lock_guard Lock(Mutex_);
        auto Found = Done_.find(NextTaken_);
        if (Found == Done_.end()) return false;
        Outcome = std::move(Found->second);
        Done_.erase(Found);
        ++NextTaken_;
    }
    // An encode failure is raised only when its image is next, after every earlier image was
    // taken.
    if (Outcome.Failure) std::rethrow_exception(Outcome.Failure);
    Image = std::move(Outcome.Image);
    return true;
}

void TEncodePool::Work()
{
    for (;;) {
        TJob Job;
        {
            std::unique_lock Lock(Mutex_);
            WorkReady_.wait(Lock, [this] { return Stopping_ || !Jobs_.empty(); });
            // Only an empty queue ends a worker, and the destructor empties the queue when
            // stopping.
            if (Jobs_.empty()) return;
            Job = std::move(Jobs_.front());
            Jobs_.pop_front();
        }
        TOutcome Outcome = Prepare(Job);
        Job.Input.Graphic.reset();  // the decoded image dies before the worker takes another
        {
            std::lock_guard Lock(Mutex_);
            --Alive_;
            Done_.emplace(Job.Number, std::move(Outcome));
        }
        ProgressMade_.notify_all();
    }
}

}  // namespace velka
