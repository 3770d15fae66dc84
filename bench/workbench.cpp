/*
 * Drives the editor's real main window to measure animation playback and canvas repaints.
 * WriteFrames stores generated 32-bit frames through the library's own writer, and ShowWindow
 * opens that file in a fresh window whose settings are kept under the run's folder. The two
 * benchmark functions then steer the window's workbench and either read its frame counters or time
 * its repaints. Every wait goes through RunEventsFor, a nested event loop that runs for a fixed
 * time so the window can paint and play.
 */
#include "workbench.h"

#include "library/dib.h"
#include "library/wmimages.h"
#include "ui/main/animationplayer.h"
#include "ui/main/drawgrid.h"
#include "ui/main/pixlooker.h"
#include "ui/main/workbench.h"
#include "ui/main/workbenchcanvas.h"
#include "ui/main/workbenchstrip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace velka::bench {

namespace {

// A 32-bit sprite of Size x Size: shaded discs that move with Step over a noisy ground, so that
// its zlib stream takes real work to inflate.
std::unique_ptr<TDIB> Frame(int Size, int Step, std::mt19937& Random)
{
    QImage Picture(Size, Size, QImage::Format_RGB32);
    for (int Y = 0; Y < Size; ++Y) {
        auto* Row = reinterpret_cast<QRgb*>(Picture.scanLine(Y));
        // A ground of random dark colours (red and green 0 to 23, blue 0 to 39) that compresses
        // poorly.
        for (int X = 0; X < Size; ++X) Row[X] = qRgb(int(Random() % 24), int(Random() % 24), int(Random() % 40));
    }
    QPainter Painter(&Picture);
    Painter.setRenderHint(QPainter::Antialiasing);
    for (int I = 0; I < 6; ++I) {
        // Each disc's hue and horizontal position change with Step, so consecutive frames differ.
        Painter.setBrush(QColor::fromHsv((I * 60 + Step * 5) % 360, 200, 230));
        Painter.drawEllipse(QPointF(Size / 2 + (Size / 3) * std::cos((Step + I * 10) * 0.1), Size / 2 + I * 12 - 30), 20, 20);
    }
    Painter.end();
    auto Bitmap = std::make_unique<TDIB>();
    Bitmap->SetMasks(0xFF0000, 0x00FF00, 0x0000FF);
    Bitmap->SetBitCount(32);
    Bitmap->SetSize(Size, Size);
    Bitmap->Draw(Picture, 0, 0);
    Bitmap->FlipVertical();  // the writers take bitmaps upside down
    return Bitmap;
}

void WriteFrames(const QString& FileName, int Count, int Size)
{
    std::unique_ptr<TWMImages> Library = CreateImageLibrary(FileName);
    if (!Library) throw std::runtime_error("cannot create " + FileName.toStdString());
    Library->Initialize();
    Library->BeforeSave();
    // A fixed seed of 7 keeps the frames identical from run to run.
    std::mt19937 Random(7);
    for (int I = 0; I < Count; ++I) {
        std::unique_ptr<TDIB> Bitmap = Frame(Size, I, Random);
        // The x offset varies with I % 3, so neighbouring frames are placed slightly apart.
        if (!Library->AddImage(Bitmap.get(), -Size / 2 + I % 3, -Size + 4, 0)) throw std::runtime_error("add");
    }
    Library->Save();
}

void RunEventsFor(int Milliseconds)
{
    QEventLoop Loop;
    // The timer quits the loop, so exec returns after about Milliseconds and handles events in the
    // meantime.
    QTimer::singleShot(Milliseconds, &Loop, &QEventLoop::quit);
    Loop.exec();
}

// The editor's window showing Library, its settings kept in Folder.
std::unique_ptr<ui::TuPixlooker> ShowWindow(const QString& Folder, const QString& Library)
{
    // Pointing user-scope INI settings into Folder before the window exists keeps its settings
    // away from the user's own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Folder + QStringLiteral("/settings"));
    auto Window = std::make_unique<ui::TuPixlooker>();
    Window->show();
    // Waits up to 200 rounds of 10 ms, about 2 s, for the window to be exposed, and goes on even
    // if it never is.
    for (int I = 0; I < 200 && !(Window->windowHandle() && Window->windowHandle()->isExposed()); ++I) RunEventsFor(10);
    Window->OpenLibrary(Library);
    // A short run of events lets the opened library appear before any timing starts.
    RunEventsFor(50);
    return Window;
}

double Milliseconds(const std::function<void()>& Work)
{
    QElapsedTimer Clock;
    Clock.start();
    Work();
    // Converts the elapsed nanoseconds into milliseconds.
    return Clock.nsecsElapsed() / 1e6;
}

}  // namespace

void BenchAnimation(const TWorkbenchSettings& Settings, const QString& Folder)
{
    const QString Wzl = Folder + QStringLiteral("/animation.wzl");
    std::printf("animation: writing %d frames of 256 x 256 x 32 bits ...\n", Settings.Frames);
    WriteFrames(Wzl, Settings.Frames, 256);
    std::unique_ptr<ui::TuPixlooker> Window = ShowWindow(Folder, Wzl);
    ui::TWorkbench& Bench = *Window->Workbench;
    Bench.Strip->FirstSpin->setValue(0);
    Bench.Strip->LastSpin->setValue(Settings.Frames - 1);
    Bench.Strip->FpsSpin->setValue(Settings.Fps);
    Bench.SetZoom(1);
    // Painted frames are counted from here on, so paints made while opening the library don't
    // count.
    const int PaintedBefore = Bench.Canvas->FramesPainted();
    Bench.TogglePlay();
    RunEventsFor(Settings.Seconds * 1000);
    const int Due = Bench.Player->FramesDue();
    const int Shown = Bench.Player->FramesShown();
    const int Painted = Bench.Canvas->FramesPainted() - PaintedBefore;
    Bench.TogglePlay();
    std::printf("anim     %d frames at %d fps for %d s: due %d, shown %d, painted %d, dropped %d   target: none dropped\n",
                Settings.Frames, Settings.Fps, Settings.Seconds, Due, Shown, Painted, std::max(0, Due - Shown));
    std::fflush(stdout);
}

void BenchRepaint(const TWorkbenchSettings& Settings, const QString& Folder)
{
    const QString Wzl = Folder + QStringLiteral("/large.wzl");
    WriteFrames(Wzl, 1, 512);
    std::unique_ptr<ui::TuPixlooker> Window = ShowWindow(Folder, Wzl);
    // Selecting the first cell makes the canvas show the 512 x 512 image.
    Window->DrawGrid->SelectCellAt(0, 0);
    ui::TWorkbench& Bench = *Window->Workbench;
    ui::TWorkbenchCanvas& Canvas = *Bench.Canvas;
    // The best of Repeat timings of Change and the repaint it causes (the typical figure), and
    // the slowest of all of them.
    double Slowest = 0;
    const auto Timed = [&](const std::function<void()>& Prepare, const std::function<void()>& Change) {
        double Fastest = 1e300;
        for (int I = 0; I < std::max(1, Settings.Repeat); ++I) {
            // Prepare and its repaint stay outside the timing, so each timing covers only Change
            // and the repaint that follows it.
            Prepare();
            Canvas.repaint();
            const double Taken = Milliseconds([&] {
                Change();
                Canvas.repaint();
            });
            Fastest = std::min(Fastest, Taken);
            Slowest = std::max(Slowest, Taken);
        }
        return Fastest;
    };
    std::vector<int> Steps(ui::ZoomLevels.begin(), ui::ZoomLevels.end());
    // ZoomFit is appended as the last step, and each adjacent pair of steps is timed in both
    // directions.
    Steps.push_back(ui::ZoomFit);
    double ZoomWorst = 0;
    for (size_t I = 1; I < Steps.size(); ++I) {
        const double Up = Timed([&] { Bench.SetZoom(Steps[I - 1]); }, [&] { Bench.SetZoom(Steps[I]); });
        const double Down = Timed([&] { Bench.SetZoom(Steps[I]); }, [&] { Bench.SetZoom(Steps[I - 1]); });
        ZoomWorst = std::max({ZoomWorst, Up, Down});
    }
    double BackgroundWorst = 0;
    for (const int Zoom : {1, 4, 16}) {
        for (const ui::TBackgroundKind Kind : {ui::TBackgroundKind::DarkChecker, ui::TBackgroundKind::Black,
                                               ui::TBackgroundKind::White, ui::TBackgroundKind::Custom}) {
            const double Taken = Timed(
                [&] {
                    Bench.SetZoom(Zoom);
                    // Each change starts from LightChecker, so every measured change is a real
                    // switch to Kind.
                    Canvas.SetBackground(ui::TBackgroundKind::LightChecker, QColor());
                },
                [&] { Canvas.SetBackground(Kind, QColor(40, 90, 120)); });
            BackgroundWorst = std::max(BackgroundWorst, Taken);
        }
    }
    std::printf("repaint  512 x 512 x 32 bits in a %d x %d pane: zoom step %.2f ms, background change %.2f ms "
                "(worst of the typical), slowest single %.2f ms   target < 16 ms\n",
                Canvas.width(), Canvas.height(), ZoomWorst, BackgroundWorst, Slowest);
    std::fflush(stdout);
}

}  // namespace velka::bench
