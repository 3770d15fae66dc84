#pragma once
// Plays a run of images as an animation without ever decoding on the GUI thread: a worker
// decodes the frames about to be shown into a small ring, and a timer shows them at the frame
// rate. Only the GUI thread touches the player; the worker only runs its frame decoder.

#include "ui/common/viewsettings.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

namespace velka::ui {

class TFrameDecoder;

// The image numbers of one cycle: First, First + Stride, ... up to Last. PingPong adds the way
// back without showing either end twice. Empty when Last < First or Stride < 1.
std::vector<int> AnimationSequence(int First, int Last, int Stride, TLoopMode Mode);

class TAnimationPlayer : public QObject {
    Q_OBJECT
public:
    enum class TState { Stopped, Playing, Paused };

    // Frames decoded ahead of the one shown; the one before it is kept for the onion skin.
    static constexpr int FramesAhead = 6;

    explicit TAnimationPlayer(QObject* Parent = nullptr);
    ~TAnimationPlayer() override;

    // Frames come from this library file from now on; what was decoded is dropped. Password
    // answers a protected DATA library. An empty name: every frame is empty.
    void SetSource(const QString& FileName, const QString& Password);
    // The cycle to play, from its first frame on; an empty one stops the player.
    void SetSequence(std::vector<int> Sequence);
    const std::vector<int>& Sequence() const { return Sequence_; }
    void SetFps(int Fps);
    int Fps() const { return Fps_; }

    TState State() const { return State_; }
    // Plays on from a pause, else from the first frame; false when there is nothing to play.
    bool Play();
    void Pause();
    void Stop();
    // Pauses and shows the next (Direction > 0) or the previous frame of the cycle.
    void Step(int Direction);

    int Position() const { return Position_; }
    // The frame shown: its image number (-1 until its picture has arrived) and picture (null
    // for an empty image).
    int CurrentIndex() const;
    QImage CurrentPicture() const;
    // The frame before it in the cycle (-1 for a cycle of one), its picture null until decoded.
    int PreviousIndex() const;
    QImage PreviousPicture() const;

    // Since playing started (or the frame rate changed): the frames due at the frame rate, and
    // those shown.
    int FramesDue() const;
    int FramesShown() const { return FramesShown_; }

signals:
    // The frame shown, or the picture of the one before it, changed.
    void frameChanged();
    void stateChanged();

private:
    int WrappedPosition(int Position) const;
    bool Ready(int Position) const;
    void Present();
    void Tick();
    int MostUrgentMissing() const;
    void Fetch();
    void Decoded();
    void KeepOnlyWanted();
    void SetState(TState State);
    void RestartClock();

    QThreadPool Pool_;  // one thread: decodes run one after another, in request order
    QFutureWatcher<QImage> Watcher_;
    std::shared_ptr<TFrameDecoder> Decoder_;
    int Generation_ = 0;
    int InFlightIndex_ = -1;
    int InFlightGeneration_ = -1;
    std::map<int, QImage> Ready_;  // image number -> picture (null: empty image)
    std::vector<int> Sequence_;
    int Position_ = 0;
    bool Shown_ = false;  // the frame at Position_ is on screen
    TState State_ = TState::Stopped;
    int Fps_ = 10;
    QTimer Timer_;
    QElapsedTimer Clock_;
    int FramesShown_ = 0;
    int DueWhenPaused_ = 0;
};

}  // namespace velka::ui
