/*
 * Draws one picture, optionally over a faint onion frame, at its anchor-relative place, and turns
 * mouse and keys into zoom, pan and nudge requests. All placement comes from two values: Shift_,
 * the anchor's distance from the pane's centre, and Scale_, screen pixels per image pixel. Every
 * mapping and paint step gets the anchor's screen point from them through AnchorPosition. Zoom_ is
 * either a level, where Scale_ equals it, or ZoomFit, where Refit recomputes Scale_ and Shift_
 * whenever the frame, fit box or size changes. A drag shows only as DragDelta_ until the owner
 * answers the nudge.
 */
#include "ui/main/workbenchcanvas.h"

#include "ui/main/backgrounds.h"
#include "ui/main/previewpane.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace velka::ui {

namespace {

// Refit shrinks no further: a box more than 64 times too large for the pane is drawn at 1/64 and
// overflows it.
constexpr double SmallestScale = 1.0 / 64;
constexpr int FitMargin = 12;     // screen pixels kept free around a fitted picture
constexpr int GridMinSpacing = 8;  // screen pixels between grid lines at least
// angleDelta reports 120 per notch, so one notch pans 40 screen pixels.
constexpr int WheelPanPixels = 40;

}  // namespace

TWorkbenchCanvas::TWorkbenchCanvas(QWidget* Parent)
    : QWidget(Parent),
      LightBoard_(BuildCheckerTile(LightCheckerA(), LightCheckerB())),
      DarkBoard_(BuildCheckerTile(DarkCheckerA(), DarkCheckerB()))
{
    // Move events arrive without a pressed button, so pointerMoved follows the pointer all the
    // time.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills its whole update area with the background first, so Qt need not clear it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(64, 64);
}

void TWorkbenchCanvas::SetFrame(const TCanvasFrame& Frame)
{
    // A fitted view follows another picture, not a nudge of the same one (nor the moment
    // without a picture while the selection is redrawn).
    const bool Other = Frame.Index >= 0 && (Frame.Index != FittedIndex_ || Frame.Picture.size() != FittedSize_);
    Frame_ = Frame;
    // The serial lets paintEvent count this frame once, however many repaints follow.
    ++FrameSerial_;
    PrepareShown();
    if (Other) {
        FittedIndex_ = Frame.Index;
        FittedSize_ = Frame.Picture.size();
        if (Zoom_ == ZoomFit) Refit();
    }
    update();
}

void TWorkbenchCanvas::SetOnion(const TCanvasFrame& Frame)
{
    Onion_ = Frame;
    PrepareShown();
    update();
}

void TWorkbenchCanvas::SetFitBox(const QRect& Box)
{
    FitBox_ = Box;
    if (Zoom_ == ZoomFit) Refit();
    update();
}

void TWorkbenchCanvas::PrepareShown()
{
    FrameShown_ = Transparent_ ? KeyOutCornerColour(Frame_.Picture) : Frame_.Picture;
    // Index -1 leaves the onion image null, which paintEvent takes as no onion.
    OnionShown_ = Onion_.Index < 0 ? QImage() : Transparent_ ? KeyOutCornerColour(Onion_.Picture) : Onion_.Picture;
}

QPointF TWorkbenchCanvas::Centre() const { return QPointF(width() / 2, height() / 2); }

QPoint TWorkbenchCanvas::AnchorPosition() const
{
    const QPointF At = Centre() + Shift_;
    // Flooring keeps the anchor on a whole screen pixel, so pixel edges line up with the crosshair
    // at any shift.
    return QPoint(int(std::floor(At.x())), int(std::floor(At.y())));
}

void TWorkbenchCanvas::CentreAnchor()
{
    Shift_ = QPointF();
    if (Zoom_ == ZoomFit) Refit();
    update();
}

QPoint TWorkbenchCanvas::AnchorPointAt(const QPointF& At) const
{
    // Floor, not truncation, so points left of or above the anchor map to negative pixels: at
    // scale 4, 3 screen pixels left gives -0.75, pixel -1, where truncation would give 0.
    const QPointF Relative = (At - QPointF(AnchorPosition())) / Scale_;
    return QPoint(int(std::floor(Relative.x())), int(std::floor(Relative.y())));
}

QPoint TWorkbenchCanvas::WidgetPointOf(const QPoint& AnchorPoint) const
{
    const QPointF At = QPointF(AnchorPosition()) + QPointF(AnchorPoint) * Scale_;
    return QPoint(int(std::floor(At.x())), int(std::floor(At.y())));
}

QRectF TWorkbenchCanvas::PictureRect(const QImage& Picture, const QPoint& Offset) const
{
    return QRectF(QPointF(AnchorPosition()) + QPointF(Offset) * Scale_, QSizeF(Picture.size()) * Scale_);
}

// ---- Zoom -----------------------------------------------------------------------------------

void TWorkbenchCanvas::ApplyScale(int Zoom, double Scale)
{
    // Refit sets Scale_ itself and stays at ZoomFit, so only a change of level is signalled here.
    const bool Changed = Zoom != Zoom_;
    Zoom_ = Zoom;
    Scale_ = Scale;
    update();
    if (Changed) emit zoomChanged(Zoom_);
}

void TWorkbenchCanvas::SetZoom(int Zoom)
{
    // ZoomFit is signalled even when already fitted, and its scale comes from Refit, not from the
    // value.
    if (Zoom == ZoomFit) {
        Zoom_ = ZoomFit;
        Refit();
        emit zoomChanged(Zoom_);
        return;
    }
    ApplyScale(Zoom, Zoom);
}

void TWorkbenchCanvas::SetZoomAt(int Zoom, const QPointF& Fixed)
{
    if (Zoom == ZoomFit) {
        SetZoom(Zoom);
        return;
    }
    // Keep the same image pixel under Fixed, and Fixed at the same place inside that pixel as
    // far as whole screen pixels allow.
    const QPointF Anchor(AnchorPosition());
    // Worked: anchor x 100, scale 2, Fixed x 105, new zoom 4: image x 2.5, pixel 2, new anchor 105
    // - 8 - 2 = 95, so pixel 2 starts at 103 and 105 stays half way into it.
    const auto Keep = [&](double FixedAt, double AnchorAt) {
        const double Image = (FixedAt - AnchorAt) / Scale_;
        const double Pixel = std::floor(Image);
        return FixedAt - Pixel * Zoom - std::floor((Image - Pixel) * Zoom);
    };
    const QPointF NewAnchor(Keep(Fixed.x(), Anchor.x()), Keep(Fixed.y(), Anchor.y()));
    Shift_ = NewAnchor - Centre();
    ApplyScale(Zoom, Zoom);
}

int TWorkbenchCanvas::SteppedZoom(int Steps) const
{
    if (Steps > 0) {
        // Compares with Scale_, not Zoom_, so from a fitted scale such as 2.7 the steps go to the
        // levels around it; the tolerance keeps a scale equal to a level from counting as above or
        // below it.
        for (const int Level : ZoomLevels)
            if (Level > Scale_ + 1e-9) return Level;
    } else if (Steps < 0) {
        for (auto Level = ZoomLevels.rbegin(); Level != ZoomLevels.rend(); ++Level)
            if (*Level < Scale_ - 1e-9) return *Level;
    }
    // With no level further, Zoom_ comes back unchanged, which in fit mode is ZoomFit and makes
    // SetZoomAt refit.
    return Zoom_;
}

void TWorkbenchCanvas::Refit()
{
    QRect Box = FitBox_;
    if (Box.isEmpty()) {
        // Including the origin keeps the anchor in the fitted area even when the offset puts the
        // picture far from it.
        Box = QRect(0, 0, 1, 1);  // the anchor stays in view
        if (!Frame_.Picture.isNull()) Box |= QRect(Frame_.Offset, Frame_.Picture.size());
    }
    // The room never drops below one pixel, so a tiny pane still gives a positive scale.
    const double Room = std::min(double(std::max(1, width() - 2 * FitMargin)) / Box.width(),
                                 double(std::max(1, height() - 2 * FitMargin)) / Box.height());
    // Whole factors keep the pixels crisp; only what does not fit at 1:1 is shrunk.
    double Scale = Room >= 1 ? std::min<double>(ZoomLevels.back(), std::floor(Room)) : std::max(SmallestScale, Room);
    const QPointF BoxCentre(Box.x() + Box.width() / 2.0, Box.y() + Box.height() / 2.0);
    // Puts the box's centre on the pane's centre, rounded to whole screen pixels.
    Shift_ = QPointF(std::round(-BoxCentre.x() * Scale), std::round(-BoxCentre.y() * Scale));
    Scale_ = Scale;
    update();
}

// ---- Appearance -----------------------------------------------------------------------------

void TWorkbenchCanvas::SetBackground(TBackgroundKind Kind, const QColor& Custom)
{
    Background_ = Kind;
    CustomColor_ = Custom;
    update();
}

void TWorkbenchCanvas::SetGridVisible(bool Visible)
{
    Grid_ = Visible;
    update();
}

void TWorkbenchCanvas::SetTransparent(bool Transparent)
{
    if (Transparent_ == Transparent) return;
    Transparent_ = Transparent;
    PrepareShown();
    update();
}

bool TWorkbenchCanvas::DarkBackground() const
{
    switch (Background_) {
    case TBackgroundKind::DarkChecker:
    case TBackgroundKind::Black: return true;
    // Lightness runs 0 to 255; below the middle counts as dark, which turns the grid lines white.
    case TBackgroundKind::Custom: return CustomColor_.lightness() < 128;
    default: return false;
    }
}

void TWorkbenchCanvas::PaintBackground(QPainter& Painter, const QRect& Area) const
{
    switch (Background_) {
    case TBackgroundKind::LightChecker: Painter.fillRect(Area, LightBoard_); break;
    case TBackgroundKind::DarkChecker: Painter.fillRect(Area, DarkBoard_); break;
    case TBackgroundKind::Black: Painter.fillRect(Area, Qt::black); break;
    case TBackgroundKind::White: Painter.fillRect(Area, Qt::white); break;
    case TBackgroundKind::Custom: Painter.fillRect(Area, CustomColor_); break;
    }
}

void TWorkbenchCanvas::PaintPicture(QPainter& Painter, const QImage& Picture, const QPoint& Offset) const
{
    if (Picture.isNull()) return;
    const QRectF Target = PictureRect(Picture, Offset);
    const QRectF Visible = Target & QRectF(rect());
    if (Visible.isEmpty()) return;
    // Only the source pixels that reach the pane are scaled, whatever the zoom.
    const double Left = std::floor((Visible.left() - Target.left()) / Scale_);
    const double Top = std::floor((Visible.top() - Target.top()) / Scale_);
    const double Right = std::min<double>(Picture.width(), std::ceil((Visible.right() - Target.left()) / Scale_));
    const double Bottom = std::min<double>(Picture.height(), std::ceil((Visible.bottom() - Target.top()) / Scale_));
    const QRectF Source(Left, Top, Right - Left, Bottom - Top);
    const QRectF Into(Target.left() + Left * Scale_, Target.top() + Top * Scale_, Source.width() * Scale_,
                      Source.height() * Scale_);
    Painter.drawImage(Into, Picture, Source);
}

void TWorkbenchCanvas::PaintGrid(QPainter& Painter, const QRect& Area) const
{
    int Spacing = 1;  // image pixels between lines, a power of two
    while (Spacing * Scale_ < GridMinSpacing) Spacing *= 2;
    const double Step = Spacing * Scale_;
    const QPoint Anchor = AnchorPosition();
    const QColor Line = DarkBackground() ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 40);
    // Steps back from the anchor to at or before the area's edge, so a line always passes through
    // the anchor: anchor x 100, left 0, step 8 gives -4.
    const double FirstX = Anchor.x() - std::ceil((Anchor.x() - Area.left()) / Step) * Step;
    for (double X = FirstX; X <= Area.right(); X += Step) Painter.fillRect(QRectF(std::floor(X), Area.top(), 1, Area.height()), Line);
    const double FirstY = Anchor.y() - std::ceil((Anchor.y() - Area.top()) / Step) * Step;
    for (double Y = FirstY; Y <= Area.bottom(); Y += Step) Painter.fillRect(QRectF(Area.left(), std::floor(Y), Area.width(), 1), Line);
}

void TWorkbenchCanvas::PaintCrosshair(QPainter& Painter) const
{
    // Red shows on every background but a reddish chosen colour, where cyan does.
    const bool Reddish = Background_ == TBackgroundKind::Custom && CustomColor_.hue() >= 0 &&
                         (CustomColor_.hue() < 40 || CustomColor_.hue() > 320) && CustomColor_.saturation() > 100;
    const QColor Line = Reddish ? QColor(0, 230, 230, 200) : QColor(230, 30, 30, 200);
    const QPoint Anchor = AnchorPosition();
    Painter.fillRect(QRect(Anchor.x(), 0, 1, height()), Line);
    Painter.fillRect(QRect(0, Anchor.y(), width(), 1), Line);
}

void TWorkbenchCanvas::paintEvent(QPaintEvent* Event)
{
    QPainter Painter(this);
    // Off so magnified pixels stay hard-edged squares.
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect Area = Event->rect();
    PaintBackground(Painter, Area);
    // Order matters: background, onion under the frame, frame moved by any drag in progress, grid
    // over the pictures, crosshair on top.
    if (!OnionShown_.isNull()) {
        Painter.setOpacity(OnionOpacity);
        PaintPicture(Painter, OnionShown_, Onion_.Offset);
        Painter.setOpacity(1);
    }
    PaintPicture(Painter, FrameShown_, Frame_.Offset + DragDelta_);
    if (Grid_) PaintGrid(Painter, Area);
    PaintCrosshair(Painter);
    if (Frame_.Index >= 0 && PaintedSerial_ != FrameSerial_) {
        PaintedSerial_ = FrameSerial_;
        ++FramesPainted_;
    }
}

void TWorkbenchCanvas::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Other zooms keep Shift_, so the anchor stays at the same distance from the centre.
    if (Zoom_ == ZoomFit) Refit();
}

// ---- Input ----------------------------------------------------------------------------------

void TWorkbenchCanvas::wheelEvent(QWheelEvent* Event)
{
    const QPoint Turn = Event->angleDelta();
    if (Event->modifiers() & Qt::ControlModifier) {
        // Horizontal turns are ignored while zooming.
        if (Turn.y() != 0) SetZoomAt(SteppedZoom(Turn.y() > 0 ? 1 : -1), Event->position());
    } else {
        // Without Ctrl the wheel pans: vertically, or sideways with Shift or a sideways wheel.
        QPointF Pan = QPointF(Turn) * WheelPanPixels / 120;
        // Both components are added, so a sideways wheel under Shift still pans sideways.
        if (Event->modifiers() & Qt::ShiftModifier) Pan = QPointF(Pan.y() + Pan.x(), 0);
        Shift_ += Pan;
        update();
    }
    Event->accept();
}

void TWorkbenchCanvas::mousePressEvent(QMouseEvent* Event)
{
    setFocus(Qt::MouseFocusReason);
    const QPointF At = Event->position();
    if (Event->button() == Qt::LeftButton)
        Drag_ = !FrameShown_.isNull() && PictureRect(FrameShown_, Frame_.Offset).contains(At) ? TDrag::Picture : TDrag::Pan;
    else if (Event->button() == Qt::MiddleButton)
        Drag_ = TDrag::Pan;
    else {
        QWidget::mousePressEvent(Event);
        return;
    }
    DragStart_ = DragLast_ = At;
    DragDelta_ = QPoint();
}

void TWorkbenchCanvas::mouseMoveEvent(QMouseEvent* Event)
{
    const QPointF At = Event->position();
    if (Drag_ == TDrag::Picture) {
        // Whole image pixels at any zoom.
        const QPointF Moved = (At - DragStart_) / Scale_;
        const QPoint Delta(int(std::lround(Moved.x())), int(std::lround(Moved.y())));
        if (Delta != DragDelta_) {
            DragDelta_ = Delta;
            update();
        }
    } else if (Drag_ == TDrag::Pan) {
        // Panning follows each move's screen distance, unrounded.
        Shift_ += At - DragLast_;
        DragLast_ = At;
        update();
    }
    emit pointerMoved(AnchorPointAt(At));
}

void TWorkbenchCanvas::mouseReleaseEvent(QMouseEvent* Event)
{
    // A middle release ends only a pan; releasing it during a picture drag leaves the drag going.
    const bool Ends = (Event->button() == Qt::LeftButton && Drag_ != TDrag::None) ||
                      (Event->button() == Qt::MiddleButton && Drag_ == TDrag::Pan);
    if (!Ends) {
        QWidget::mouseReleaseEvent(Event);
        return;
    }
    const QPoint Delta = Drag_ == TDrag::Picture ? DragDelta_ : QPoint();
    Drag_ = TDrag::None;
    // Cleared before the request, so the picture returns to its stored offset until the owner sets
    // a new frame.
    DragDelta_ = QPoint();
    update();
    // One nudge for the whole drag; the owner's write moves the frame (or leaves it, refused).
    if (!Delta.isNull()) emit nudgeRequested(Delta.x(), Delta.y(), true);
}

void TWorkbenchCanvas::keyPressEvent(QKeyEvent* Event)
{
    // Keypad arrows carry KeypadModifier; stripping it lets them nudge like the main arrows.
    const Qt::KeyboardModifiers Modifiers = Event->modifiers() & ~Qt::KeypadModifier;
    if (Modifiers & Qt::AltModifier) {
        const int Step = Modifiers & Qt::ShiftModifier ? LargeNudgeStep : NudgeStep;
        QPoint Move;
        switch (Event->key()) {
        case Qt::Key_Left: Move = {-Step, 0}; break;
        case Qt::Key_Right: Move = {Step, 0}; break;
        case Qt::Key_Up: Move = {0, -Step}; break;
        case Qt::Key_Down: Move = {0, Step}; break;
        default: break;
        }
        if (!Move.isNull()) {
            emit nudgeRequested(Move.x(), Move.y(), false);
            return;
        }
    } else if (Event->key() == Qt::Key_Home && Modifiers == Qt::NoModifier) {
        CentreAnchor();
        return;
    }
    // Other keys, and Alt with non-arrow keys, go on to QWidget and so to the parent.
    QWidget::keyPressEvent(Event);
}

}  // namespace velka::ui
