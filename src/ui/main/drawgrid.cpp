/*
 * Implements a scrolling grid of square cells whose contents the owner paints through the drawCell
 * signal, plus helpers that draw a graphic scaled down into a cell and a mark for an empty one.
 * The vertical scroll bar counts rows and the horizontal one pixels; CellRect and CellAt both step
 * by Pitch(), so a point maps back to the cell drawn there. The selection is the range of NumberOf
 * values between Anchor_ and Current_, and every mouse or key move goes through SelectCellAt,
 * which clamps, scrolls the cell into view, repaints and emits selectCell. With
 * ColumnsFollowWidth_ set, the column count follows the viewport width.
 */
#include "ui/main/drawgrid.h"

#include "library/graphic.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace velka::ui {

// A picture that fits keeps its own size; a larger one shrinks with its aspect ratio kept: 200 x
// 100 into 50 x 50 gives scale min(0.25, 0.5) = 0.25, a 50 x 25 rectangle at the target's
// top-left. Pictures are never enlarged.
QRect FittedRect(int Width, int Height, const QRect& Target)
{
    const int RW = Target.width();
    const int RH = Target.height();
    if (Width <= RW && Height <= RH) return QRect(Target.left(), Target.top(), Width, Height);
    const double Scale = std::min(double(RW) / Width, double(RH) / Height);
    // nearbyint under the default rounding mode rounds ties to even.
    const int W = static_cast<int>(std::nearbyint(Width * Scale));
    const int H = static_cast<int>(std::nearbyint(Height * Scale));
    return QRect(Target.left(), Target.top(), W, H);
}

void DrawFitted(const TGraphic& Graphic, QPainter& Painter, const QRect& Target)
{
    if (Graphic.Empty()) return;
    const QRect Into = FittedRect(Graphic.Width(), Graphic.Height(), Target);
    // A very thin picture can round to nothing: 1000 x 1 into 50 x 50 gives a height of
    // nearbyint(0.05) = 0, and nothing is drawn.
    if (Into.isEmpty()) return;
    Painter.save();
    // Smoothing is off so that scaled pictures keep hard pixel edges.
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    Painter.drawImage(Into, Graphic.ToImage());
    Painter.restore();
}

QColor EmptyMarkColor() { return QColor(150, 150, 150); }

void DrawEmptyMark(QPainter& Painter, const QRect& Cell)
{
    // Above the number label at the bottom of the cell.
    const int Inset = std::max(2, Cell.width() / 10);
    const int Label = Painter.fontMetrics().height();
    // The bottom inset is at least one font line plus a pixel: a 64-pixel cell with a 13-pixel
    // font gets insets of 6 and 14, a 52 x 44 mark.
    const QRect Mark = Cell.adjusted(Inset, Inset, -Inset, -std::max(Inset, Label + 1));
    // Cells too small for a readable mark get none.
    if (Mark.width() < 4 || Mark.height() < 4) return;
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    QPen Pen(EmptyMarkColor());
    Pen.setStyle(Qt::DashLine);
    Painter.setPen(Pen);
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(Mark);
    Pen.setStyle(Qt::SolidLine);
    Painter.setPen(Pen);
    Painter.drawLine(Mark.topLeft(), Mark.bottomRight());
    Painter.drawLine(Mark.topRight(), Mark.bottomLeft());
    Painter.restore();
}

TDrawGrid::TDrawGrid(QWidget* Parent) : QAbstractScrollArea(Parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(1);
    UpdateScrollBars();
}

void TDrawGrid::SetColCount(int Count)
{
    // The current cell is pulled into the last column if it now lies past it, and the anchor
    // follows, so the range becomes that one cell.
    ColCount_ = std::max(1, Count);
    MoveCurrent({std::min(Current_.x(), ColCount_ - 1), Current_.y()}, false);
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetCellSize(int Size)
{
    // Sizes below one, or the same size, are ignored, which also skips a needless refit.
    if (Size < 1 || Size == CellSize_) return;
    CellSize_ = Size;
    if (ColumnsFollowWidth_) FitColumns();
    UpdateScrollBars();
    MakeVisible(Current_);
    viewport()->update();
}

void TDrawGrid::SetColumnsFollowWidth(bool Follow)
{
    ColumnsFollowWidth_ = Follow;
    if (Follow) FitColumns();
}

void TDrawGrid::FitColumns()
{
    // A hidden grid has no width of its own yet; it fits its columns when it is shown.
    if (!isVisible()) return;
    // As many whole pitches as fit, at least one: 500 pixels at a pitch of 66 gives 7 columns.
    const int Count = std::max(1, viewport()->width() / Pitch());
    if (Count == ColCount_) return;
    // Read under the old column count, before ColCount_ changes.
    const int Number = NumberOf(Current_);
    const int Anchor = NumberOf(Anchor_);
    ColCount_ = Count;
    // The selection keeps its numbers.
    Current_ = CellOf(Number);
    Anchor_ = CellOf(Anchor);
    // Rows grow so that both ends of the selection stay inside until the owner sets the real
    // count.
    RowCount_ = std::max({RowCount_, Current_.y() + 1, Anchor_.y() + 1});
    UpdateScrollBars();
    emit colCountChanged(Count);  // the owner recounts the rows
    MakeVisible(Current_);
    viewport()->update();
}

void TDrawGrid::SetRowCount(int Count)
{
    RowCount_ = std::max(1, Count);
    // Like a list that shrinks under its cursor: the current cell and the range stay inside.
    const QPoint Clamped(Current_.x(), std::min(Current_.y(), RowCount_ - 1));
    Anchor_.setY(std::min(Anchor_.y(), RowCount_ - 1));
    Current_ = Clamped;
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SelectCellAt(int Col, int Row, bool Extend)
{
    // Coordinates outside the grid are clamped into it rather than ignored.
    const QPoint Cell(std::clamp(Col, 0, ColCount_ - 1), std::clamp(Row, 0, RowCount_ - 1));
    MoveCurrent(Cell, Extend);
    MakeVisible(Cell);
    viewport()->update();
    // Emitted on every call, also when the cell did not change.
    emit selectCell(Cell.x(), Cell.y());
}

void TDrawGrid::MoveCurrent(const QPoint& Cell, bool Extend)
{
    Current_ = Cell;
    if (!Extend) Anchor_ = Cell;
}

void TDrawGrid::SelectNumbers(int First, int Last)
{
    // Negative numbers become 0. The first call sets the anchor and the second extends from it, so
    // First and Last may come in either order.
    const QPoint Anchor = CellOf(std::max(0, First));
    SelectCellAt(Anchor.x(), Anchor.y());
    const QPoint Current = CellOf(std::max(0, Last));
    SelectCellAt(Current.x(), Current.y(), true);
}

std::pair<int, int> TDrawGrid::SelectedRange() const
{
    const int Anchor = NumberOf(Anchor_);
    const int Current = NumberOf(Current_);
    // Ordered, so a range dragged backwards is the same as one dragged forwards.
    return {std::min(Anchor, Current), std::max(Anchor, Current)};
}

int TDrawGrid::TopRow() const { return verticalScrollBar()->value(); }

void TDrawGrid::SetTopRow(int Row) { verticalScrollBar()->setValue(Row); }

QRect TDrawGrid::CellRect(int Col, int Row) const
{
    // X is in pixels less the horizontal scroll; Y counts rows from TopRow, since the vertical
    // bar's value is a row.
    return QRect(Col * Pitch() - horizontalScrollBar()->value(), (Row - TopRow()) * Pitch(), CellSize_, CellSize_);
}

QPoint TDrawGrid::CellAt(const QPoint& Position) const
{
    const int X = Position.x() + horizontalScrollBar()->value();
    // Checked before dividing, because integer division would turn -10 / 66 into column 0; callers
    // test x() < 0 for "no cell".
    if (X < 0 || Position.y() < 0) return {-1, -1};
    const int Col = X / Pitch();
    const int Row = TopRow() + Position.y() / Pitch();
    if (Col >= ColCount_ || Row >= RowCount_) return {-1, -1};
    return {Col, Row};
}

QColor TDrawGrid::SelectionColor() const { return palette().color(QPalette::Active, QPalette::Highlight); }

// A partly visible last row does not count; at least one, so page steps and scrolling never work
// with zero rows.
int TDrawGrid::VisibleRows() const { return std::max(1, viewport()->height() / Pitch()); }

void TDrawGrid::UpdateScrollBars()
{
    // The range is in rows: with 100 rows and 8 visible, TopRow runs from 0 to 92.
    verticalScrollBar()->setRange(0, std::max(0, RowCount_ - VisibleRows()));
    verticalScrollBar()->setPageStep(VisibleRows());
    const int ContentWidth = ColCount_ * Pitch();
    horizontalScrollBar()->setRange(0, std::max(0, ContentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(Pitch() / 4);
}

void TDrawGrid::MakeVisible(const QPoint& Cell)
{
    // Scrolls no further than needed: a cell above the view comes to its top row, one below to its
    // bottom row; the horizontal part does the same in pixels.
    if (Cell.y() < TopRow())
        SetTopRow(Cell.y());
    else if (Cell.y() >= TopRow() + VisibleRows())
        SetTopRow(Cell.y() - VisibleRows() + 1);
    const int Left = Cell.x() * Pitch();
    QScrollBar* Horizontal = horizontalScrollBar();
    if (Left < Horizontal->value())
        Horizontal->setValue(Left);
    else if (Left + CellSize_ > Horizontal->value() + viewport()->width())
        Horizontal->setValue(Left + CellSize_ - viewport()->width());
}

void TDrawGrid::paintEvent(QPaintEvent*)
{
    QPainter Painter(viewport());
    Painter.fillRect(viewport()->rect(), Qt::white);
    const auto [First, Last] = SelectedRange();
    const QColor Highlight = SelectionColor();
    const int Height = viewport()->height();
    const int Width = viewport()->width();
    // Only rows from TopRow to the viewport's bottom are drawn, and each row stops at the right
    // edge; a cell left of the view is skipped only when its grid line is out of view too.
    for (int Row = TopRow(); Row < RowCount_; ++Row) {
        const int Top = (Row - TopRow()) * Pitch();
        if (Top >= Height) break;
        for (int Col = 0; Col < ColCount_; ++Col) {
            const QRect Cell = CellRect(Col, Row);
            if (Cell.left() >= Width) break;
            if (Cell.right() + GridLineWidth < 0) continue;
            const int Number = NumberOf({Col, Row});
            // Highlight follows numbers, not rectangles, so a range wraps from the end of one row
            // to the start of the next.
            Painter.fillRect(Cell, Number >= First && Number <= Last ? Highlight : QColor(Qt::white));
            // Each cell draws its own right and bottom grid lines, GridLineWidth wide, starting
            // one pixel past its edge.
            Painter.fillRect(Cell.right() + 1, Cell.top(), GridLineWidth, Pitch(), GridLineColor());
            Painter.fillRect(Cell.left(), Cell.bottom() + 1, Pitch(), GridLineWidth, GridLineColor());
            // Saved and restored around the signal, so pen, brush or clip changes in a drawCell
            // handler cannot reach the next cell.
            Painter.save();
            emit drawCell(&Painter, Col, Row, Cell);
            Painter.restore();
        }
    }
}

void TDrawGrid::resizeEvent(QResizeEvent* Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    // Visible rows and viewport width change with the size, so the scroll ranges are recomputed.
    UpdateScrollBars();
}

void TDrawGrid::showEvent(QShowEvent* Event)
{
    QAbstractScrollArea::showEvent(Event);
    // Catches up the fit that FitColumns skips while the grid is hidden.
    if (ColumnsFollowWidth_) FitColumns();
}

bool TDrawGrid::viewportEvent(QEvent* Event)
{
    // The viewport also narrows without the grid resizing, when the vertical scroll bar appears.
    if (Event->type() == QEvent::Resize && ColumnsFollowWidth_) FitColumns();
    return QAbstractScrollArea::viewportEvent(Event);
}

// TopRow and the horizontal value are read at paint time, so a scroll only needs a repaint.
void TDrawGrid::scrollContentsBy(int, int) { viewport()->update(); }

void TDrawGrid::mousePressEvent(QMouseEvent* Event)
{
    // Cleared on every press, so a press point from an earlier press never starts a drag.
    PressedOnSelection_.reset();
    if (Event->button() != Qt::LeftButton) return;
    const QPoint Cell = CellAt(Event->position().toPoint());
    if (Cell.x() < 0) return;
    const auto [First, Last] = SelectedRange();
    const int Number = NumberOf(Cell);
    // A plain press inside the selection does not reselect yet: it may start a drag, and the
    // release decides.
    if (!(Event->modifiers() & Qt::ShiftModifier) && Number >= First && Number <= Last) {
        PressedOnSelection_ = Event->position().toPoint();
        return;
    }
    // With Shift the range extends from the anchor; without it the cell alone is selected.
    SelectCellAt(Cell.x(), Cell.y(), Event->modifiers() & Qt::ShiftModifier);
}

void TDrawGrid::mouseMoveEvent(QMouseEvent* Event)
{
    if (!(Event->buttons() & Qt::LeftButton)) return;
    const QPoint At = Event->position().toPoint();
    if (PressedOnSelection_) {
        // The press becomes dragRequested only after moving the system drag distance; clearing it
        // first makes the later release do nothing.
        if ((At - *PressedOnSelection_).manhattanLength() < QApplication::startDragDistance()) return;
        PressedOnSelection_.reset();
        emit dragRequested();
        return;
    }
    const QPoint Cell = CellAt(At);
    // A drag over no cell, or within the current one, changes nothing; otherwise the range extends
    // to the cell under the mouse.
    if (Cell.x() < 0 || Cell == Current_) return;
    SelectCellAt(Cell.x(), Cell.y(), true);
}

void TDrawGrid::mouseReleaseEvent(QMouseEvent* Event)
{
    if (!PressedOnSelection_ || Event->button() != Qt::LeftButton) return;
    PressedOnSelection_.reset();
    const QPoint Cell = CellAt(Event->position().toPoint());
    // A press and release on the selection without a drag selects just the released cell.
    if (Cell.x() >= 0) SelectCellAt(Cell.x(), Cell.y());
}

void TDrawGrid::keyPressEvent(QKeyEvent* Event)
{
    QPoint Cell = Current_;
    switch (Event->key()) {
    case Qt::Key_Left: Cell.rx() -= 1; break;
    case Qt::Key_Right: Cell.rx() += 1; break;
    case Qt::Key_Up: Cell.ry() -= 1; break;
    case Qt::Key_Down: Cell.ry() += 1; break;
    // Page keys move by whole visible rows; the clamp below stops them at the first or last row.
    case Qt::Key_PageUp: Cell.ry() -= VisibleRows(); break;
    case Qt::Key_PageDown: Cell.ry() += VisibleRows(); break;
    case Qt::Key_Home:
        // Ctrl+Home goes to the first cell, Home alone to the start of the row; End and Ctrl+End
        // mirror this.
        if (Event->modifiers() & Qt::ControlModifier) Cell = {0, 0};
        else Cell.rx() = 0;
        break;
    case Qt::Key_End:
        if (Event->modifiers() & Qt::ControlModifier) Cell = {ColCount_ - 1, RowCount_ - 1};
        else Cell.rx() = ColCount_ - 1;
        break;
    // Other keys go to the base class and leave the selection as it is.
    default: QAbstractScrollArea::keyPressEvent(Event); return;
    }
    Cell = {std::clamp(Cell.x(), 0, ColCount_ - 1), std::clamp(Cell.y(), 0, RowCount_ - 1)};
    // Shift with any of these keys extends the range from the anchor.
    if (Cell != Current_) SelectCellAt(Cell.x(), Cell.y(), Event->modifiers() & Qt::ShiftModifier);
}

}  // namespace velka::ui
