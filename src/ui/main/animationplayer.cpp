#include "ui/main/animationplayer.h"

#include "ui/main/framedecoder.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <set>

namespace velka::ui {

namespace {

// Ticks several times per frame: a frame is shown on the first tick after it is due, so its
// lateness stays a fraction of a frame.
constexpr int TicksPerFrame = 4;

}  // namespace

std::vector<int> AnimationSequence(int First, int Last, int Stride, TLoopMode Mode)
{
    std::vector<int> Sequence;
    if (Last < First || Stride < 1) return Sequence;
    for (int64_t Index = First; Index <= Last; Index += Stride) Sequence.push_back(int(Index));
    if (Mode == TLoopMode::PingPong && Sequence.size() > 2)
        Sequence.insert(Sequence.end(), Sequence.rbegin() + 1, Sequence.rend() - 1);
    return Sequence;
}

TAnimationPlayer::TAnimationPlayer(QObject* Parent) : QObject(Parent)
{
    Pool_.setMaxThreadCount(1);
    Timer_.setTimerType(Qt::PreciseTimer);
    connect(&Timer_, &QTimer::timeout, this, &TAnimationPlayer::Tick);
    connect(&Watcher_, &QFutureWatcher<QImage>::finished, this, &TAnimationPlayer::Decoded);
    SetFps(Fps_);
}

// The pool, destroyed last, waits for a decode still running (it holds its own decoder).
TAnimationPlayer::~TAnimationPlayer() = default;

void TAnimationPlayer::SetSource(const QString& FileName, const QString& Password)
{
    Decoder_ = FileName.isEmpty() ? nullptr : std::make_shared<TFrameDecoder>(FileName, Password);
    ++Generation_;  // a decode of the old source still running is dropped when it arrives
    Ready_.clear();
    Shown_ = false;
    if (State_ != TState::Stopped) {
        Present();
        Fetch();
    }
}

void TAnimationPlayer::SetSequence(std::vector<int> Sequence)
{
    Sequence_ = std::move(Sequence);
    Position_ = 0;
    Shown_ = false;
    if (Sequence_.empty()) {
        Stop();
        return;
    }
    KeepOnlyWanted();
    if (State_ == TState::Playing) RestartClock();
    if (State_ != TState::Stopped) {
        Present();
        Fetch();
    }
}

void TAnimationPlayer::SetFps(int Fps)
{
    Fps_ = std::clamp(Fps, MinFps, MaxFps);
    Timer_.setInterval(std::max(1, 1000 / Fps_ / TicksPerFrame));
    if (State_ == TState::Playing) RestartClock();
}

void TAnimationPlayer::RestartClock()
{
    Clock_.restart();
    FramesShown_ = Shown_ ? 1 : 0;
}

bool TAnimationPlayer::Play()
{
    if (Sequence_.empty()) return false;
    if (State_ == TState::Playing) return true;
    if (State_ == TState::Stopped) {
        Position_ = 0;
        Shown_ = false;
    }
    SetState(TState::Playing);
    RestartClock();
    Timer_.start();
    Present();
    Fetch();
    return true;
}

void TAnimationPlayer::Pause()
{
    if (State_ != TState::Playing) return;
    DueWhenPaused_ = FramesDue();
    Timer_.stop();
    SetState(TState::Paused);
}

void TAnimationPlayer::Stop()
{
    Timer_.stop();
    Ready_.clear();
    Shown_ = false;
    SetState(TState::Stopped);
}

void TAnimationPlayer::Step(int Direction)
{
    if (Sequence_.empty()) return;
    const bool WasStopped = State_ == TState::Stopped;
    Pause();
    SetState(TState::Paused);  // from Stopped
    if (WasStopped)
        Position_ = Direction > 0 ? 0 : int(Sequence_.size()) - 1;
    else
        Position_ = WrappedPosition(Position_ + (Direction > 0 ? 1 : -1));
    Shown_ = false;
    Present();
    Fetch();
}

void TAnimationPlayer::SetState(TState State)
{
    if (State_ == State) return;
    State_ = State;
    emit stateChanged();
}

int TAnimationPlayer::WrappedPosition(int Position) const
{
    const int Length = int(Sequence_.size());
    return ((Position % Length) + Length) % Length;
}

bool TAnimationPlayer::Ready(int Position) const
{
    return Ready_.count(Sequence_[size_t(WrappedPosition(Position))]) != 0;
}

int TAnimationPlayer::CurrentIndex() const
{
    return Shown_ && !Sequence_.empty() ? Sequence_[size_t(Position_)] : -1;
}

QImage TAnimationPlayer::CurrentPicture() const
{
    const int Index = CurrentIndex();
    const auto Found = Ready_.find(Index);
    return Found == Ready_.end() ? QImage() : Found->second;
}

int TAnimationPlayer::PreviousIndex() const
{
    if (Sequence_.size() < 2 || !Shown_) return -1;
    return Sequence_[size_t(WrappedPosition(Position_ - 1))];
}

QImage TAnimationPlayer::PreviousPicture() const
{
    const auto Found = Ready_.find(PreviousIndex());
    return Found == Ready_.end() ? QImage() : Found->second;
}

int TAnimationPlayer::FramesDue() const
{
    if (State_ != TState::Playing) return DueWhenPaused_;
    return int(Clock_.elapsed() * Fps_ / 1000) + 1;
}

// Shows the frame at Position_ if its picture is there; else it is shown when it arrives.
void TAnimationPlayer::Present()
{
    if (Shown_ || Sequence_.empty() || !Ready(Position_)) return;
    Shown_ = true;
    if (State_ == TState::Playing) ++FramesShown_;
    emit frameChanged();
}

void TAnimationPlayer::Tick()
{
    if (!Shown_ || FramesShown_ >= FramesDue()) return;
    // The next frame is due: show it if it has been decoded, else wait for it (it is late).
    if (!Ready(Position_ + 1)) return;
    Position_ = WrappedPosition(Position_ + 1);
    Shown_ = false;
    Present();
    KeepOnlyWanted();
    Fetch();
}

void TAnimationPlayer::KeepOnlyWanted()
{
    if (Sequence_.empty()) return;
    std::set<int> Wanted;
    for (int Ahead = -1; Ahead <= FramesAhead; ++Ahead)
        Wanted.insert(Sequence_[size_t(WrappedPosition(Position_ + Ahead))]);
    for (auto Entry = Ready_.begin(); Entry != Ready_.end();)
        Entry = Wanted.count(Entry->first) ? std::next(Entry) : Ready_.erase(Entry);
}

// The most urgent frame not decoded yet: the one shown, those ahead, then the one before (for
// the onion skin); -1 when all are there.
int TAnimationPlayer::MostUrgentMissing() const
{
    for (int Ahead = 0; Ahead <= FramesAhead + 1; ++Ahead) {
        const int Position = Ahead <= FramesAhead ? Position_ + Ahead : Position_ - 1;
        const int Index = Sequence_[size_t(WrappedPosition(Position))];
        if (!Ready_.count(Index)) return Index;
    }
    return -1;
}

void TAnimationPlayer::Fetch()
{
    if (InFlightIndex_ >= 0 || State_ == TState::Stopped || Sequence_.empty()) return;
    if (!Decoder_) {
        // No library: every frame is empty, and there is nothing to wait for.
        for (int Index = MostUrgentMissing(); Index >= 0; Index = MostUrgentMissing()) Ready_[Index] = QImage();
        if (Shown_)
            emit frameChanged();
        else
            Present();
        return;
    }
    const int Wanted = MostUrgentMissing();
    if (Wanted < 0) return;
    InFlightIndex_ = Wanted;
    InFlightGeneration_ = Generation_;
    std::shared_ptr<TFrameDecoder> Decoder = Decoder_;
    Watcher_.setFuture(QtConcurrent::run(&Pool_, [Decoder, Wanted] { return Decoder->Decode(Wanted); }));
}

void TAnimationPlayer::Decoded()
{
    const int Index = InFlightIndex_;
    InFlightIndex_ = -1;
    if (InFlightGeneration_ == Generation_ && State_ != TState::Stopped && !Sequence_.empty()) {
        Ready_[Index] = Watcher_.result();
        KeepOnlyWanted();
        const bool Onion = Index == PreviousIndex();
        if (!Shown_)
            Present();
        else if (Onion)
            emit frameChanged();
    }
    Fetch();
}

}  // namespace velka::ui
