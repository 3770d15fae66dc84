#pragma once
// The editor's choices that outlive a session, kept per user with QSettings: the view (zoom,
// background, the anchor view and its grid, the animation's pace, the thumbnail size) and the
// remembered places (the libraries opened last, the folder each file and folder dialog was left
// in, the window's geometry). Library files never depend on them; a missing or damaged settings
// file gives the defaults.

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <array>
#include <memory>

class QSettings;

namespace velka::ui {

enum class TBackgroundKind { LightChecker, DarkChecker, Black, White, Custom };
enum class TLoopMode { Loop, PingPong };

// The zoom setting that fits the picture into the pane; the others are factors.
constexpr int ZoomFit = 0;
constexpr std::array<int, 8> ZoomLevels{1, 2, 3, 4, 6, 8, 12, 16};
constexpr std::array<int, 3> ThumbnailSizes{48, 80, 128};
constexpr int MinFps = 1;
constexpr int MaxFps = 60;
constexpr int MaxStride = 1000;

struct TViewSettings {
    int Zoom = 1;  // one of ZoomLevels, or ZoomFit
    TBackgroundKind Background = TBackgroundKind::LightChecker;
    QColor CustomColor = QColor(128, 128, 128);
    bool AnchorView = true;
    bool Grid = false;
    bool OnionSkin = false;
    int Fps = 10;
    int Stride = 1;
    TLoopMode Loop = TLoopMode::Loop;
    int ThumbnailSize = 80;  // one of ThumbnailSizes

    bool operator==(const TViewSettings&) const = default;
};

// The editor's settings store in the per-user location (an INI file).
std::unique_ptr<QSettings> OpenEditorSettings();

// The stored view settings; each value that is missing, unreadable or out of range keeps its
// default, and a file that cannot be parsed at all gives the defaults.
TViewSettings LoadViewSettings();
// Writes every value; a damaged file is replaced.
void SaveViewSettings(const TViewSettings& Settings);

// The libraries opened last, the most recent first (at most RecentFileCount).
constexpr int RecentFileCount = 10;
QStringList LoadRecentFiles();
// Puts Path first in the list of recent libraries (once), keeping RecentFileCount of them.
void RememberRecentFile(const QString& Path);
void ForgetRecentFile(const QString& Path);

// The folder the dialog named Dialog was left in last; empty when none is known.
QString LastFolder(const QString& Dialog);
void RememberFolder(const QString& Dialog, const QString& Folder);

// The main window's geometry and the state of its tool bars and docks, as Qt saves them.
struct TWindowPlaces {
    QByteArray Geometry;
    QByteArray State;
};
TWindowPlaces LoadWindowPlaces();
void SaveWindowPlaces(const TWindowPlaces& Places);

// Saves Settings a moment after the last change instead of at every one (each zoom step, each
// digit typed), and at the latest when flushed or destroyed. Settings must outlive it.
class TSettingsWriter : public QObject {
    Q_OBJECT
public:
    static constexpr int DelayMilliseconds = 500;

    explicit TSettingsWriter(const TViewSettings& Settings);
    ~TSettingsWriter() override;

    void Changed();
    // Writes now when a change is waiting.
    void Flush();

private:
    const TViewSettings& Settings_;
    QTimer Timer_;
};

}  // namespace velka::ui
