#pragma once
// The thumbnail grid: square cells of one size painted by their owner, only the visible ones,
// with a current cell and a rectangular range selection. It scrolls by whole rows, so even a
// library of millions of images stays within the scroll bar's range. Its columns may follow its
// width.

#include <QAbstractScrollArea>
#include <QColor>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <utility>

namespace velka {
class TGraphic;
}

namespace velka::ui {

class TDrawGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int DefaultColWidth = 80;
    static constexpr int DefaultRowHeight = 80;
    static constexpr int GridLineWidth = 1;

    explicit TDrawGrid(QWidget* Parent = nullptr);

    int ColCount() const { return ColCount_; }
    void SetColCount(int Count);
    // Cells of Size x Size pixels (grid lines outside them).
    int CellSize() const { return CellSize_; }
    void SetCellSize(int Size);
    // While set, the column count is as many cells as the viewport's width holds (at least 1),
    // and the current cell keeps its number (row x columns + column) when that count changes.
    void SetColumnsFollowWidth(bool Follow);
    int RowCount() const { return RowCount_; }
    void SetRowCount(int Count);

    // The current (focused) cell.
    int Col() const { return Current_.x(); }
    int Row() const { return Current_.y(); }
    // Moves the current cell as a click would (Extend: as a shift-click, growing the range)
    // and reports it through selectCell.
    void SelectCellAt(int Col, int Row, bool Extend = false);
    // Selects the cells of numbers First to Last (First the anchor, Last the current cell).
    void SelectNumbers(int First, int Last);
    // The selected cell numbers (row x columns + column), first and last inclusive: every cell
    // from the anchor to the current cell in reading order.
    std::pair<int, int> SelectedRange() const;

    int TopRow() const;
    void SetTopRow(int Row);
    // The cell's rectangle in viewport coordinates (CellSize square, grid lines outside it).
    QRect CellRect(int Col, int Row) const;
    // The cell under a viewport point; (-1, -1) where there is none.
    QPoint CellAt(const QPoint& Position) const;

    QColor SelectionColor() const;
    QColor GridLineColor() const { return QColor(192, 192, 192); }

signals:
    // Paint the cell's content into Rect; its background is already painted.
    void drawCell(QPainter* Painter, int Col, int Row, const QRect& Rect);
    // The user (or SelectCellAt) made this cell the current one.
    void selectCell(int Col, int Row);
    // The columns followed the width; the current cell has moved to keep its number.
    void colCountChanged(int Count);
    // The user pressed on the selection and moved: its images are to be dragged out.
    void dragRequested();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool viewportEvent(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void scrollContentsBy(int DX, int DY) override;

private:
    int Pitch() const { return CellSize_ + GridLineWidth; }
    int VisibleRows() const;  // rows that fit the viewport completely, at least 1
    void UpdateScrollBars();
    void MakeVisible(const QPoint& Cell);
    void MoveCurrent(const QPoint& Cell, bool Extend);
    int NumberOf(const QPoint& Cell) const { return Cell.y() * ColCount_ + Cell.x(); }
    QPoint CellOf(int Number) const { return {Number % ColCount_, Number / ColCount_}; }
    void FitColumns();

    int ColCount_ = 10;
    int CellSize_ = DefaultColWidth;
    bool ColumnsFollowWidth_ = false;
    int RowCount_ = 1;
    QPoint Current_{0, 0};
    QPoint Anchor_{0, 0};
    // A press on a selected cell: it may start a drag, or select that cell alone when released.
    std::optional<QPoint> PressedOnSelection_;
};

// The rectangle a graphic of Width x Height is drawn into inside Target (right and bottom
// exclusive): its own size at the top-left corner when it fits, else scaled down to fit with its
// aspect ratio kept, each side rounded half to even.
QRect FittedRect(int Width, int Height, const QRect& Target);

// Draws Graphic into Target by FittedRect (nearest-pixel scaling, alpha blended).
void DrawFitted(const TGraphic& Graphic, QPainter& Painter, const QRect& Target);

// An image number as labels show it: at least five digits, leading zeros.
inline QString ImageNumberLabel(int Number) { return QString::asprintf("%.5d", Number); }

// The mark of a cell whose image is empty: a dashed grey frame above the number label, crossed
// corner to corner.
void DrawEmptyMark(QPainter& Painter, const QRect& Cell);
QColor EmptyMarkColor();

}  // namespace velka::ui
