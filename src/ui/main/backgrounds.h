#pragma once
// The checkerboards drawn under PNG previews so that their transparency shows.

#include <QColor>
#include <QImage>

namespace velka::ui {

constexpr int BackgroundWidth = 1920;
constexpr int BackgroundHeight = 1080;
constexpr int CheckerSquare = 8;

// The two colours of each board; A is the top-left square's.
inline QColor LightCheckerA() { return QColor(204, 204, 204); }
inline QColor LightCheckerB() { return QColor(255, 255, 255); }
inline QColor DarkCheckerA() { return QColor(16, 16, 16); }
inline QColor DarkCheckerB() { return QColor(33, 48, 66); }

// A 24-bit 16 x 16 tile of four 8 x 8 squares, A at the top-left and bottom-right.
QImage BuildCheckerTile(QColor A, QColor B);

// A 24-bit BackgroundWidth x BackgroundHeight board of 8 x 8 squares, the top-left one in A.
QImage BuildBackground(QColor A, QColor B);

inline QImage BuildLightBackground() { return BuildBackground(LightCheckerA(), LightCheckerB()); }
inline QImage BuildDarkBackground() { return BuildBackground(DarkCheckerA(), DarkCheckerB()); }

}  // namespace velka::ui
