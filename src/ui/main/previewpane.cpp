/*
 * Prepares and paints a picture at 1:1, and hosts it in a scroll area with a fixed-height label
 * docked under the viewport. TPreviewImage keeps the source image and the transparency flag, and
 * each change to either rebuilds a cached pixmap. paintEvent only draws that pixmap. TScrollBox
 * reserves PanelHeight pixels below the viewport with a bottom margin, and moves the label into
 * that strip on every viewport resize.
 */
#include "ui/main/previewpane.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace velka::ui {

QImage KeyOutCornerColour(const QImage& Picture)
{
    if (Picture.isNull()) return Picture;
    QImage Keyed = Picture.convertToFormat(QImage::Format_ARGB32);
    // Alpha is forced to opaque on both sides of the comparison, so pixels match by RGB alone. For
    // example, 0x80FF00FF matches the key 0xFFFF00FF.
    const QRgb Key = Keyed.pixel(0, Keyed.height() - 1) | 0xFF000000u;
    for (int Y = 0; Y < Keyed.height(); ++Y) {
        auto* Row = reinterpret_cast<QRgb*>(Keyed.scanLine(Y));
        for (int X = 0; X < Keyed.width(); ++X)
            if ((Row[X] | 0xFF000000u) == Key) Row[X] = 0;
    }
    return Keyed;
}

TPreviewImage::TPreviewImage(QWidget* Parent) : QWidget(Parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TPreviewImage::SetPicture(const QImage& Picture)
{
    Picture_ = Picture;
    Prepare();
}

void TPreviewImage::SetTransparent(bool Transparent)
{
    if (Transparent_ == Transparent) return;
    Transparent_ = Transparent;
    Prepare();
}

void TPreviewImage::Prepare()
{
    // Keying runs once per change here, not per paint, and it works on a copy, so Picture_ keeps
    // the corner colour.
    Shown_ = Picture_.isNull() ? QPixmap() : QPixmap::fromImage(Transparent_ ? KeyOutCornerColour(Picture_) : Picture_);
    update();
}

void TPreviewImage::paintEvent(QPaintEvent*)
{
    if (Shown_.isNull()) return;
    QPainter Painter(this);
    Painter.drawPixmap(0, 0, Shown_);
}

void TPreviewImage::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint At = Event->position().toPoint();
    emit mouseMoved(At.x(), At.y());
}

TScrollBox::TScrollBox(QWidget* Parent) : QScrollArea(Parent), Panel_(new QLabel(this))
{
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setViewportMargins(0, 0, 0, PanelHeight);
    Panel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel_->setAutoFillBackground(true);
    Panel_->setFrameShape(QFrame::StyledPanel);
    PlacePanel();
}

bool TScrollBox::viewportEvent(QEvent* Event)
{
    if (Event->type() == QEvent::Resize) PlacePanel();
    return QScrollArea::viewportEvent(Event);
}

void TScrollBox::PlacePanel()
{
    const QRect Client = viewport()->geometry();
    // Client.bottom() is the last row inside the viewport, so +1 puts the label directly in the
    // margin strip that the constructor reserved.
    Panel_->setGeometry(Client.left(), Client.bottom() + 1, Client.width(), PanelHeight);
}

}  // namespace velka::ui
