#pragma once
// Encodes images for a target library on worker threads and hands the results back in image
// order, so that appending them gives the same bytes as a sequential run.

#include "library/wmimages.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velka {

// What the decoding step of a run hands over for one image (a null Graphic: an empty image).
struct TEncodeInput {
    std::unique_ptr<TGraphic> Graphic;
    int32_t X = 0;
    int32_t Y = 0;
    uint8_t Kind = 0;
};

// One worker per core of this machine (at least one).
int DefaultWorkerCount();

class TEncodePool {
public:
    // Target's PrepareImage is the only call made from the workers.
    TEncodePool(const TWMImages& Target, int WorkerCount);
    ~TEncodePool();
    TEncodePool(const TEncodePool&) = delete;
    TEncodePool& operator=(const TEncodePool&) = delete;

    // Decodes images 0..Count-1 in order on the calling thread (Decode), encodes them on the
    // workers and hands each result to Append in order, also on the calling thread. At most one
    // decoded image per worker is alive. A failure of Decode or of the encoding of image N is
    // raised once images 0..N-1 went to Append; Append's own failures propagate at once. Returns
    // false when Append returned false (the images decoded ahead are dropped).
    bool Run(int32_t Count, const std::function<TEncodeInput(int32_t Number)>& Decode,
             const std::function<bool(int32_t Number, const TPreparedImage& Image)>& Append);

private:
    // True while fewer decoded images are held than there are workers: one more may be decoded
    // and submitted without exceeding one alive image per worker.
    bool HasFreeWorker() const;
    // Waits until the next result in order is ready, or (when ForFreeWorker) a worker is free.
    void WaitForProgress(bool ForFreeWorker);
    // Queues image Number (numbers are submitted in ascending order without gaps). An empty
    // Graphic is prepared at once on the calling thread.
    void Submit(int32_t Number, TEncodeInput Input);
    // Number of submitted images not yet taken.
    int Pending() const;
    // Takes the result of the next image in order when it is ready; rethrows its failure.
    bool TakeNext(TPreparedImage& Image);

    struct TJob {
        int32_t Number = 0;
        TEncodeInput Input;
    };
    struct TOutcome {
        TPreparedImage Image;
        std::exception_ptr Failure;
    };

    void Work();
    TOutcome Prepare(TJob& Job) const;

    const TWMImages& Target_;
    mutable std::mutex Mutex_;
    std::condition_variable WorkReady_;
    std::condition_variable ProgressMade_;
    std::deque<TJob> Jobs_;
    std::map<int32_t, TOutcome> Done_;
    int Alive_ = 0;  // decoded images queued or being encoded
    int WorkerCount_ = 1;
    int32_t NextSubmitted_ = 0;
    int32_t NextTaken_ = 0;
    bool Stopping_ = false;
    std::vector<std::thread> Workers_;
};

}  // namespace velka
