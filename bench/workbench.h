#pragma once
// The workbench's figures, measured on the editor's real window on the offscreen platform:
// animation frames shown against frames due, and the time a zoom step or a background change
// takes to repaint.

#include <QString>

namespace velka::bench {

struct TWorkbenchSettings {
    int Frames = 64;        // animation frames, 256 x 256 x 32 bits
    int Fps = 30;
    int Seconds = 4;        // how long the animation plays
    int Repeat = 3;         // each repaint timing is the best of this many
};

void BenchAnimation(const TWorkbenchSettings& Settings, const QString& Folder);
void BenchRepaint(const TWorkbenchSettings& Settings, const QString& Folder);

}  // namespace velka::bench
