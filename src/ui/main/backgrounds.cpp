/*
 * Paints two-colour checkerboards: a 16 x 16 tile of four squares is built first, then stamped in
 * rows and columns across a full-size background image.
 */
#include "ui/main/backgrounds.h"

#include <QPainter>

namespace velka::ui {

QImage BuildCheckerTile(QColor A, QColor B)
{
    QImage Tile(2 * CheckerSquare, 2 * CheckerSquare, QImage::Format_RGB888);
    QPainter Painter(&Tile);
    Painter.fillRect(0, 0, CheckerSquare, CheckerSquare, A);
    Painter.fillRect(CheckerSquare, CheckerSquare, CheckerSquare, CheckerSquare, A);
    Painter.fillRect(CheckerSquare, 0, CheckerSquare, CheckerSquare, B);
    Painter.fillRect(0, CheckerSquare, CheckerSquare, CheckerSquare, B);
    return Tile;
}

QImage BuildBackground(QColor A, QColor B)
{
    QImage Board(BackgroundWidth, BackgroundHeight, QImage::Format_RGB888);
    const QImage Tile = BuildCheckerTile(A, B);
    QPainter Painter(&Board);
    const int Step = Tile.width();
    // The bounds are inclusive so a partial last tile is still drawn: 1080 / 16 = 67, so J runs
    // 0..67 and reaches 1088, and the painter clips the overhang to the board.
    for (int J = 0; J <= BackgroundHeight / Step; ++J)
        for (int I = 0; I <= BackgroundWidth / Step; ++I) Painter.drawImage(Step * I, Step * J, Tile);
    return Board;
}

}  // namespace velka::ui
