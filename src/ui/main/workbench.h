#pragma once
// The preview panel as a sprite workbench: the control strip above two views, the classic
// centred 1:1 preview and the anchor view (the canvas), and the animation player. It reads the
// library only through its owner's hooks on the GUI thread, and the player decodes from its own
// copy of the library; every offset change goes back to the owner as a request.

#include "ui/common/viewsettings.h"
#include "ui/main/workbenchcanvas.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QLabel;
class QStackedWidget;

namespace velka::ui {

class TAnimationPlayer;
class TWorkbenchStrip;

class TWorkbench : public QWidget {
    Q_OBJECT
public:
    // Classic becomes the first view. Settings stay the caller's; the workbench changes them and
    // signals settingsChanged.
    TWorkbench(QWidget* Classic, TViewSettings& Settings, QWidget* Parent = nullptr);
    ~TWorkbench() override;

    // An image's size and offset as a rectangle around the anchor, read on the GUI thread;
    // nullopt while the library must not be touched or the image cannot be read.
    std::function<std::optional<QRect>(int Index)> ReadPlacement;
    // Asks the user for the custom background colour (starting from Colour); false: cancelled.
    std::function<bool(QWidget* Parent, QColor& Colour)> PickColour;

    // Every text of the workbench in the current language.
    void RetranslateUi();
    // The library the frames come from, replaced or saved; Password answers its question.
    void SetLibrary(const QString& FileName, const QString& Password, int ImageCount);
    // The selected image (Index -1: none); shown while no animation is.
    void ShowStill(int Index, const QImage& Picture, const QPoint& Offset);
    // The grid selected the images First to Last: they become the animation's range.
    void TakeRange(int First, int Last);
    void StopAnimation();
    void TogglePlay();
    void StepFrame(int Direction);
    // Keyboard zoom, in the anchor view only: keeps the anchor in place.
    void ZoomBy(int Steps);
    void ResetZoom();  // 1:1
    void SetZoom(int Zoom);
    // 深色背景 was switched: the dark checkerboard, or back to the light one.
    void SetDarkBackground(bool Dark);
    void SetTransparent(bool Transparent);
    // Offsets were written: the frames shown are placed anew.
    void RefreshOffsets();
    // The image the view shows and nudges act on; -1 for none.
    int ShownIndex() const;
    // The selected image's number as last shown; -1 for none.
    int StillIndex() const { return Still_.Index; }
    bool Animating() const;

    TWorkbenchStrip* Strip;
    QStackedWidget* Pages;
    TWorkbenchCanvas* Canvas;
    QLabel* PositionPanel;  // the pixel under the pointer, relative to the anchor
    QLabel* FramePanel;     // the animation frame shown
    TAnimationPlayer* Player;

signals:
    // The user moved image Index by DX, DY pixels (Dragged: with the mouse).
    void nudgeRequested(int Index, int DX, int DY, bool Dragged);
    void statusMessage(const QString& Text);
    // The background choice now is (or is no longer) the dark checkerboard.
    void darkBackgroundChosen(bool Dark);
    void settingsChanged();

private:
    QWidget* BuildCanvasPage();
    void Connect();
    void ApplyAnchorView(bool On);
    void ApplyBackground(TBackgroundKind Kind);
    void ChooseBackground(int Item);
    void ShowPointer(const QPoint& AnchorPoint);
    void Nudge(int DX, int DY, bool Dragged);
    void RebuildSequence();
    std::vector<int> CurrentSequence() const;
    void ShowAnimationFrame();
    TCanvasFrame PlacedFrame(int Index, const QImage& Picture);
    QRect SequenceBox(const std::vector<int>& Sequence);
    void ShowPlayerState();

    TViewSettings& Settings_;
    TCanvasFrame Still_;
    int ImageCount_ = 0;
    std::map<int, QPoint> Offsets_;  // frame offsets last read, for while the library is busy
};

}  // namespace velka::ui
