#pragma once
// Works through a range of a library on several threads and hands the results back in image
// order, on the calling thread. Each thread reads from its own library object (the calling thread
// from the library itself, each worker from a reading copy): a library object is not shared.

#include "library/wmimages.h"

#include <algorithm>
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

// What a stop does with the images taken up ahead of the one Take refused.
enum class TReadAhead {
    Drop,    // Work only reads: what it read is thrown away
    Finish,  // Work leaves something behind (files): every image taken up is finished and goes to
             // Take, whose answer no longer counts, so the work done ends at one image boundary
};

template <typename TResult>
class TDecodePool {
public:
    using TWork = std::function<TResult(TWMImages& Library, int32_t Number)>;
    using TTake = std::function<bool(int32_t Number, TResult& Result)>;

    // Runs Work for the images First..Last and hands each result to Take in ascending order, on
    // the calling thread. Work runs on up to WorkerCount threads, the calling one among them;
    // only on the calling thread when there is one worker or no reading copy can be had. A
    // failure of Work for image N is raised once the images before N went to Take. Returns false
    // as soon as Take returns false; the images taken up ahead then go as ReadAhead says.
    static bool Run(TWMImages& Library, int32_t First, int32_t Last, int WorkerCount, const TWork& Work,
                    const TTake& Take, TReadAhead ReadAhead = TReadAhead::Drop)
    {
        std::vector<std::unique_ptr<TWMImages>> Copies;
        if (Last > First)
            for (int I = 1; I < WorkerCount; ++I) {
                Copies.push_back(OpenReadingCopy(Library));
                if (!Copies.back()) return RunHere(Library, First, Last, Work, Take);
            }
        if (Copies.empty()) return RunHere(Library, First, Last, Work, Take);
        TDecodePool Pool(First, Last, int32_t(Copies.size()) + 1, Work);
        const bool Completed = Pool.RunOn(Library, Copies, Take);
        if (!Completed && ReadAhead == TReadAhead::Finish) Pool.FinishTakenUp(Take);
        return Completed;
    }

private:
    // Images a thread takes up at once: few enough that results come back soon, enough that the
    // threads seldom meet at the lock.
    static constexpr int32_t RunLength = 8;
    // Images taken up ahead of the next one Take gets, per thread.
    static constexpr int32_t WindowPerThread = 2 * RunLength;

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

    TDecodePool(int32_t First, int32_t Last, int32_t Threads, const TWork& Work)
        : Last_(Last), Window_(WindowPerThread * Threads), Work_(Work), NextClaimed_(First), NextTaken_(First)
    {
    }

    ~TDecodePool() { StopWorkers(); }

    // No image is taken up after this; the ones being worked on are finished.
    void StopWorkers()
    {
        {
            std::lock_guard Lock(Mutex_);
            Stopping_ = true;
        }
        RoomMade_.notify_all();
        for (std::thread& Worker : Workers_)
            if (Worker.joinable()) Worker.join();
    }

    void FinishTakenUp(const TTake& Take)
    {
        StopWorkers();
        for (auto& [Number, Outcome] : Done_) {
            if (Outcome.Failure) std::rethrow_exception(Outcome.Failure);
            Take(Number, *Outcome.Result);
        }
    }

    // The calling thread takes the results in order and works on images itself while the next
    // result is still in a worker's hands.
    bool RunOn(TWMImages& Library, std::vector<std::unique_ptr<TWMImages>>& Copies, const TTake& Take)
    {
        for (std::unique_ptr<TWMImages>& Copy : Copies)
            Workers_.emplace_back([this, Worker = Copy.get()] { WorkOn(*Worker); });
        for (int32_t N = NextTaken_; N <= Last_;) {
            std::unique_lock Lock(Mutex_);
            if (auto Found = Done_.find(N); Found != Done_.end()) {
                TOutcome Outcome = std::move(Found->second);
                Done_.erase(Found);
                NextTaken_ = N + 1;
                Lock.unlock();
                RoomMade_.notify_one();
                if (Outcome.Failure) std::rethrow_exception(Outcome.Failure);
                if (!Take(N, *Outcome.Result)) return false;
                ++N;
            } else if (HasRoom()) {
                const auto [From, To] = TakeUpRun();
                Lock.unlock();
                WorkRun(Library, From, To);
            } else {
                ResultReady_.wait(Lock, [&] { return Done_.count(N) != 0; });
            }
        }
        return true;
    }

    void WorkOn(TWMImages& Library)
    {
        for (;;) {
            std::unique_lock Lock(Mutex_);
            RoomMade_.wait(Lock, [this] { return Stopping_ || NextClaimed_ > Last_ || HasRoom(); });
            if (Stopping_ || NextClaimed_ > Last_) return;
            const auto [From, To] = TakeUpRun();
            Lock.unlock();
            WorkRun(Library, From, To);
        }
    }

    bool HasRoom() const { return NextClaimed_ <= Last_ && NextClaimed_ < NextTaken_ + Window_; }

    std::pair<int32_t, int32_t> TakeUpRun()
    {
        const int32_t From = NextClaimed_;
        const int32_t To = std::min(Last_, From + RunLength - 1);
        NextClaimed_ = To + 1;
        return {From, To};
    }

    void WorkRun(TWMImages& Library, int32_t From, int32_t To)
    {
        std::vector<TOutcome> Outcomes(size_t(To - From + 1));
        for (int32_t N = From; N <= To; ++N) {
            try {
                Outcomes[size_t(N - From)].Result.emplace(Work_(Library, N));
            } catch (...) {
                Outcomes[size_t(N - From)].Failure = std::current_exception();
            }
        }
        bool Awaited = false;
        {
            std::lock_guard Lock(Mutex_);
            for (int32_t N = From; N <= To; ++N) Done_.emplace(N, std::move(Outcomes[size_t(N - From)]));
            Awaited = From <= NextTaken_ && NextTaken_ <= To;
        }
        // Only the result taken next can be waited for.
        if (Awaited) ResultReady_.notify_one();
    }

    const int32_t Last_;
    const int32_t Window_;
    const TWork& Work_;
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
