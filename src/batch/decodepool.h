#pragma once
// Reads a range of a library on worker threads and hands the results back in image order, so a
// run that writes them gives the same files, in the same order, as a sequential one. Each worker
// reads from its own reading copy of the library: a library object is not shared between threads.

#include "library/wmimages.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace velka {

// A reading copy of Library for a worker (the same file, opened with the same password, without
// a lock), or nullptr when none shows exactly what Library shows: a library with changes not yet
// saved, a damaged index, or a file replaced since it was opened.
std::unique_ptr<TWMImages> OpenReadingCopy(const TWMImages& Library);

template <typename TResult>
class TDecodePool {
public:
    using TWork = std::function<TResult(TWMImages& Library, int32_t Number)>;
    using TTake = std::function<bool(int32_t Number, TResult& Result)>;

    // Runs Work for the images First..Last and hands each result to Take in ascending order, on
    // the calling thread. Work runs on up to WorkerCount threads, each on a reading copy; on the
    // calling thread with Library itself when there is one worker or no copy can be had. A
    // failure of Work for image N is raised once the images before N went to Take. Returns false
    // as soon as Take returns false: the images read ahead are dropped, none goes to Take.
    static bool Run(TWMImages& Library, int32_t First, int32_t Last, int WorkerCount, const TWork& Work,
                    const TTake& Take)
    {
        std::vector<std::unique_ptr<TWMImages>> Copies;
        if (WorkerCount > 1 && Last > First)
            for (int I = 0; I < WorkerCount; ++I) {
                Copies.push_back(OpenReadingCopy(Library));
                if (!Copies.back()) return RunHere(Library, First, Last, Work, Take);
            }
        if (Copies.empty()) return RunHere(Library, First, Last, Work, Take);
        TDecodePool Pool(First, Last, int32_t(Copies.size()));
        return Pool.RunOn(Copies, Work, Take);
    }

private:
    // Images read ahead of the one taken, per worker.
    static constexpr int32_t WindowPerWorker = 4;

    struct TOutcome {
        std::optional<TResult> Result;
        std::exception_ptr Failure;
    };

    static bool RunHere(TWMImages& Library, int32_t First, int32_t Last, const TWork& Work, const TTake& Take)
    {
        for (int32_t N = First; N <= Last; ++N) {
            TResult Result = Work(Library, N);
            if (!Take(N, Result)) return false;
        }
        return true;
    }

    TDecodePool(int32_t First, int32_t Last, int32_t Workers)
        : Last_(Last), Window_(WindowPerWorker * Workers), NextClaimed_(First), NextTaken_(First)
    {
    }

    ~TDecodePool()
    {
        {
            std::lock_guard Lock(Mutex_);
            Stopping_ = true;
        }
        RoomMade_.notify_all();
        for (std::thread& Worker : Workers_) Worker.join();
    }

    bool RunOn(std::vector<std::unique_ptr<TWMImages>>& Copies, const TWork& Work, const TTake& Take)
    {
        for (std::unique_ptr<TWMImages>& Copy : Copies)
            Workers_.emplace_back([this, &Work, Library = Copy.get()] { WorkOn(*Library, Work); });
        for (int32_t N = NextTaken_; N <= Last_; ++N) {
            TOutcome Outcome = TakeNext(N);
            if (Outcome.Failure) std::rethrow_exception(Outcome.Failure);
            if (!Take(N, *Outcome.Result)) return false;
        }
        return true;
    }

    TOutcome TakeNext(int32_t Number)
    {
        std::unique_lock Lock(Mutex_);
        ResultReady_.wait(Lock, [&] { return Done_.count(Number) != 0; });
        auto Found = Done_.find(Number);
        TOutcome Outcome = std::move(Found->second);
        Done_.erase(Found);
        NextTaken_ = Number + 1;
        Lock.unlock();
        RoomMade_.notify_one();
        return Outcome;
    }

    void WorkOn(TWMImages& Library, const TWork& Work)
    {
        for (;;) {
            int32_t Number = 0;
            {
                std::unique_lock Lock(Mutex_);
                RoomMade_.wait(Lock, [this] {
                    return Stopping_ || NextClaimed_ > Last_ || NextClaimed_ < NextTaken_ + Window_;
                });
                if (Stopping_ || NextClaimed_ > Last_) return;
                Number = NextClaimed_++;
            }
            TOutcome Outcome;
            try {
                Outcome.Result.emplace(Work(Library, Number));
            } catch (...) {
                Outcome.Failure = std::current_exception();
            }
            bool Awaited = false;
            {
                std::lock_guard Lock(Mutex_);
                Done_.emplace(Number, std::move(Outcome));
                Awaited = Number == NextTaken_;
            }
            // Only the result taken next can be waited for.
            if (Awaited) ResultReady_.notify_one();
        }
    }

    const int32_t Last_;
    const int32_t Window_;
    std::mutex Mutex_;
    std::condition_variable ResultReady_;  // for the calling thread
    std::condition_variable RoomMade_;     // for the workers
    std::map<int32_t, TOutcome> Done_;
    int32_t NextClaimed_;
    int32_t NextTaken_;
    bool Stopping_ = false;
    std::vector<std::thread> Workers_;
};

}  // namespace velka
