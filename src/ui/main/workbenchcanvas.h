#pragma once
// The workbench canvas: a picture drawn where the game draws it, its top-left corner at the
// anchor plus its offset, magnified by whole factors with crisp pixels over a chosen background,
// with a thin crosshair on the anchor and an optional faint grid. It reports the pixel under the
// pointer relative to the anchor, and turns Alt+arrow keys and left-button drags of the picture
// into offset nudges, which its owner writes (the canvas never changes an offset itself).

#include "ui/common/viewsettings.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QWidget>

namespace velka::ui {

// One image placed against the anchor.
struct TCanvasFrame {
    int Index = -1;  // image number; -1: nothing is shown
    QImage Picture;  // null for an empty image
    QPoint Offset;
};

class TWorkbenchCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr double OnionOpacity = 0.3;
    static constexpr int NudgeStep = 1;
    static constexpr int LargeNudgeStep = 10;

    explicit TWorkbenchCanvas(QWidget* Parent = nullptr);

    const TCanvasFrame& Frame() const { return Frame_; }
    void SetFrame(const TCanvasFrame& Frame);
    // The frame drawn under the picture at OnionOpacity; Index -1 for none.
    void SetOnion(const TCanvasFrame& Frame);
    // What ZoomFit fits into the pane, relative to the anchor; an empty box fits the frame.
    void SetFitBox(const QRect& Box);

    int Zoom() const { return Zoom_; }  // one of ZoomLevels, or ZoomFit
    double Scale() const { return Scale_; }  // screen pixels per image pixel
    // Keeps the anchor where it is (ZoomFit places it so that the picture fits).
    void SetZoom(int Zoom);
    // Keeps the image pixel under Fixed (widget coordinates) under it.
    void SetZoomAt(int Zoom, const QPointF& Fixed);
    // The next factor above (Steps > 0) or below the current scale; the current zoom when none.
    int SteppedZoom(int Steps) const;
    void CentreAnchor();
    QPoint AnchorPosition() const;

    void SetBackground(TBackgroundKind Kind, const QColor& Custom);
    void SetGridVisible(bool Visible);
    // The colour of the picture's bottom-left pixel is not drawn.
    void SetTransparent(bool Transparent);

    // The image pixel under a widget point, relative to the anchor.
    QPoint AnchorPointAt(const QPointF& At) const;
    // The widget point where the pixel at an anchor-relative position starts.
    QPoint WidgetPointOf(const QPoint& AnchorPoint) const;

    // Frames painted so far, each counted once however often it is repainted.
    int FramesPainted() const { return FramesPainted_; }

signals:
    void pointerMoved(const QPoint& AnchorPoint);
    // The user moved the picture by DX, DY image pixels: Alt+arrows, or a drag (at its end).
    void nudgeRequested(int DX, int DY, bool Dragged);
    void zoomChanged(int Zoom);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    enum class TDrag { None, Picture, Pan };

    QPointF Centre() const;
    QRectF PictureRect(const QImage& Picture, const QPoint& Offset) const;
    void Refit();
    void ApplyScale(int Zoom, double Scale);
    void PaintBackground(QPainter& Painter, const QRect& Area) const;
    void PaintPicture(QPainter& Painter, const QImage& Picture, const QPoint& Offset) const;
    void PaintGrid(QPainter& Painter, const QRect& Area) const;
    void PaintCrosshair(QPainter& Painter) const;
    bool DarkBackground() const;
    void PrepareShown();

    TCanvasFrame Frame_;
    TCanvasFrame Onion_;
    QImage FrameShown_;  // Frame_.Picture as drawn (keyed out in transparent mode)
    QImage OnionShown_;
    QRect FitBox_;
    int FittedIndex_ = -1;  // the picture the fitted view was last placed for
    QSize FittedSize_;
    int Zoom_ = 1;
    double Scale_ = 1;
    QPointF Shift_;  // the anchor's place relative to the pane's centre
    TBackgroundKind Background_ = TBackgroundKind::LightChecker;
    QColor CustomColor_;
    QBrush LightBoard_;
    QBrush DarkBoard_;
    bool Grid_ = false;
    bool Transparent_ = false;
    TDrag Drag_ = TDrag::None;
    QPointF DragStart_;
    QPointF DragLast_;
    QPoint DragDelta_;  // image pixels the picture is dragged by, until the button is released
    int FrameSerial_ = 0;
    int PaintedSerial_ = -1;
    int FramesPainted_ = 0;
};

}  // namespace velka::ui
