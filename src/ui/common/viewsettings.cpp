/*
 * Keeps the view settings, the recent libraries, the last dialog folders and the window layout in
 * one per-user INI file through QSettings. Each reader opens the store through
 * OpenSettingsForReading, which gives nothing for a file that fails to load, so the reader falls
 * back to defaults or empty results; each writer opens it through OpenSettingsForWriting, which
 * deletes a file that cannot be parsed first. Enumerations are written as names from fixed tables
 * and read back by matching them, and each number is checked against its allowed range or set when
 * read. TSettingsWriter delays SaveViewSettings with a single-shot timer, so a burst of changes
 * ends in one write.
 */
#include "ui/common/viewsettings.h"

#include "library/nativenames.h"

#include <QFile>
#include <QSettings>

#include <algorithm>
#include <utility>

namespace velka::ui {

namespace {

// Only the view settings live in this group; the recent files, folders and window keys sit outside
// it.
const QString Group = QStringLiteral("View");

// The names stored for the enumerations: readable in the file and stable across versions.
const std::pair<TBackgroundKind, const char*> BackgroundNames[] = {{TBackgroundKind::LightChecker, "light"},
                                                                   {TBackgroundKind::DarkChecker, "dark"},
                                                                   {TBackgroundKind::Black, "black"},
                                                                   {TBackgroundKind::White, "white"},
                                                                   {TBackgroundKind::Custom, "custom"}};
const std::pair<TLoopMode, const char*> LoopNames[] = {{TLoopMode::Loop, "loop"}, {TLoopMode::PingPong, "pingpong"}};

// Any text matching no name, including a missing key, gives Default; for example "PingPong"
// differs from "pingpong" by case and reads as the default.
template <typename T, size_t N>
T ReadChoice(const QSettings& Store, const QString& Key, const std::pair<T, const char*> (&Names)[N], T Default)
{
    const QString Text = Store.value(Key).toString();
    for (const auto& [Value, Name] : Names)
        if (Text == QLatin1String(Name)) return Value;
    return Default;
}

// Empty for a value not in the table; both tables list every enumerator, so only a value outside
// its enumeration gives it.
template <typename T, size_t N>
QString ChoiceName(const std::pair<T, const char*> (&Names)[N], T Value)
{
    for (const auto& [Each, Name] : Names)
        if (Each == Value) return QLatin1String(Name);
    return QString();
}

// Only the exact words "true" and "false" count; anything else, such as "1" or a missing key,
// keeps Default.
bool ReadBool(const QSettings& Store, const QString& Key, bool Default)
{
    const QString Text = Store.value(Key).toString();
    if (Text == QLatin1String("true")) return true;
    if (Text == QLatin1String("false")) return false;
    return Default;
}

// The stored integer when it satisfies Valid, else Default.
template <typename TValid>
int ReadInt(const QSettings& Store, const QString& Key, int Default, TValid Valid)
{
    bool Ok = false;
    // Reading through toString lets a non-numeric or fractional value fail toInt and fall back to
    // Default; an Fps of "75" parses but fails the 1..60 check, giving 10.
    const int Value = Store.value(Key).toString().toInt(&Ok);
    return Ok && Valid(Value) ? Value : Default;
}

template <size_t N>
bool OneOf(const std::array<int, N>& Allowed, int Value)
{
    return std::find(Allowed.begin(), Allowed.end(), Value) != Allowed.end();
}

QColor ReadColor(const QSettings& Store, const QString& Key, QColor Default)
{
    const QString Text = Store.value(Key).toString();
    // Only the #RRGGBB form SaveViewSettings writes is accepted, so "#abc" or "red" keeps Default
    // even though QColor could parse them.
    if (Text.size() != 7 || !Text.startsWith(QLatin1Char('#'))) return Default;
    const QColor Color = QColor::fromString(Text);
    return Color.isValid() ? Color : Default;
}

// The store, or nothing when the file cannot be read as settings.
std::unique_ptr<QSettings> OpenSettingsForReading()
{
    std::unique_ptr<QSettings> Store = OpenEditorSettings();
    // Any status other than NoError drops the store, so an unreadable file is treated like a
    // missing one.
    if (Store->status() != QSettings::NoError) Store.reset();
    return Store;
}

std::unique_ptr<QSettings> OpenSettingsForWriting()
{
    std::unique_ptr<QSettings> Store = OpenEditorSettings();
    if (Store->status() == QSettings::FormatError) {
        // QSettings would write back whatever it made of the damage; start afresh instead.
        const QString Damaged = Store->fileName();
        Store.reset();
        // The first store is destroyed before its file is removed, and the new one opens over the
        // now absent file and starts empty.
        QFile::remove(Damaged);
        Store = OpenEditorSettings();
    }
    return Store;
}

const QString RecentFilesKey = QStringLiteral("Places/RecentFiles");
const QString FolderGroup = QStringLiteral("Folders/");
const QString GeometryKey = QStringLiteral("Window/Geometry");
const QString StateKey = QStringLiteral("Window/State");

// A path as a setting: its text while that is valid Unicode, else its bytes, which the settings
// file's text would not keep (a name in GBK).
QVariant PathSetting(const QString& Path)
{
    // Equality means the name holds nothing PrintableName would have to show as \xNN, so its text
    // can be stored; otherwise the encoded bytes are stored.
    if (PrintableName(Path) == Path) return Path;
    return EncodeFileName(Path);
}

// A path as PathSetting stored it; empty for anything else.
QString PathFromSetting(const QVariant& Value)
{
    // Any other stored type, such as a number or a list, gives an empty path, which callers treat
    // as none.
    if (Value.typeId() == QMetaType::QByteArray) return DecodeFileName(Value.toByteArray());
    return Value.typeId() == QMetaType::QString ? Value.toString() : QString();
}

void SaveRecentFiles(const QStringList& Files)
{
    QVariantList Paths;
    for (const QString& File : Files) Paths.append(PathSetting(File));
    std::unique_ptr<QSettings> Store = OpenSettingsForWriting();
    // A QVariantList keeps byte-array entries next to text ones.
    Store->setValue(RecentFilesKey, Paths);
    Store->sync();
}

}  // namespace

std::unique_ptr<QSettings> OpenEditorSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velka"),
                                       QStringLiteral("velka-editor"));
}

TViewSettings LoadViewSettings()
{
    const TViewSettings Defaults;
    std::unique_ptr<QSettings> Store = OpenSettingsForReading();
    if (!Store) return Defaults;
    Store->beginGroup(Group);
    TViewSettings S;
    // Zoom accepts ZoomFit (0) or a listed factor; 5 or 32 gives the default 1.
    S.Zoom = ReadInt(*Store, QStringLiteral("Zoom"), Defaults.Zoom,
                     [](int Z) { return Z == ZoomFit || OneOf(ZoomLevels, Z); });
    S.Background = ReadChoice(*Store, QStringLiteral("Background"), BackgroundNames, Defaults.Background);
    S.CustomColor = ReadColor(*Store, QStringLiteral("CustomColor"), Defaults.CustomColor);
    S.AnchorView = ReadBool(*Store, QStringLiteral("AnchorView"), Defaults.AnchorView);
    S.Grid = ReadBool(*Store, QStringLiteral("Grid"), Defaults.Grid);
    S.OnionSkin = ReadBool(*Store, QStringLiteral("OnionSkin"), Defaults.OnionSkin);
    // Fps must lie in 1..60 and Stride in 1..1000, otherwise the default is kept.
    S.Fps = ReadInt(*Store, QStringLiteral("Fps"), Defaults.Fps, [](int F) { return F >= MinFps && F <= MaxFps; });
    S.Stride = ReadInt(*Store, QStringLiteral("Stride"), Defaults.Stride, [](int N) { return N >= 1 && N <= MaxStride; });
    S.Loop = ReadChoice(*Store, QStringLiteral("LoopMode"), LoopNames, Defaults.Loop);
    S.ThumbnailSize = ReadInt(*Store, QStringLiteral("ThumbnailSize"), Defaults.ThumbnailSize,
                              [](int Size) { return OneOf(ThumbnailSizes, Size); });
    return S;
}

void SaveViewSettings(const TViewSettings& S)
{
    // Writing goes through the repairing open, so a damaged file is replaced before this group is
    // written.
    std::unique_ptr<QSettings> Store = OpenSettingsForWriting();
    Store->beginGroup(Group);
    Store->setValue(QStringLiteral("Zoom"), S.Zoom);
    Store->setValue(QStringLiteral("Background"), ChoiceName(BackgroundNames, S.Background));
    // HexRgb gives the seven-character #RRGGBB text that ReadColor accepts; alpha is not stored.
    Store->setValue(QStringLiteral("CustomColor"), S.CustomColor.name(QColor::HexRgb));
    Store->setValue(QStringLiteral("AnchorView"), S.AnchorView);
    Store->setValue(QStringLiteral("Grid"), S.Grid);
    Store->setValue(QStringLiteral("OnionSkin"), S.OnionSkin);
    Store->setValue(QStringLiteral("Fps"), S.Fps);
    Store->setValue(QStringLiteral("Stride"), S.Stride);
    Store->setValue(QStringLiteral("LoopMode"), ChoiceName(LoopNames, S.Loop));
    Store->setValue(QStringLiteral("ThumbnailSize"), S.ThumbnailSize);
    Store->endGroup();
    Store->sync();
}

QStringList LoadRecentFiles()
{
    std::unique_ptr<QSettings> Store = OpenSettingsForReading();
    if (!Store) return {};
    const QVariant Value = Store->value(RecentFilesKey);
    // A single string or byte array is taken as a one-entry list; any other type gives no files.
    const bool Single = Value.typeId() == QMetaType::QString || Value.typeId() == QMetaType::QByteArray;
    const bool List = Value.typeId() == QMetaType::QStringList || Value.typeId() == QMetaType::QVariantList;
    QStringList Files;
    for (const QVariant& Item : Single ? QVariantList{Value} : List ? Value.toList() : QVariantList()) {
        const QString File = PathFromSetting(Item);
        // Empty, duplicate and surplus entries are dropped, so even a hand-edited file yields at
        // most RecentFileCount distinct paths, in stored order.
        if (!File.isEmpty() && !Files.contains(File) && Files.size() < RecentFileCount) Files.append(File);
    }
    return Files;
}

void RememberRecentFile(const QString& Path)
{
    // The list is read again from the file on each call. With A, B, C stored, remembering C gives
    // C, A, B; remembering D gives D, A, B, C.
    QStringList Files = LoadRecentFiles();
    Files.removeAll(Path);
    Files.prepend(Path);
    // The prepend can make the list one longer than RecentFileCount; mid trims it back.
    SaveRecentFiles(Files.mid(0, RecentFileCount));
}

void ForgetRecentFile(const QString& Path)
{
    QStringList Files = LoadRecentFiles();
    // Nothing is written when Path was not in the list.
    if (Files.removeAll(Path) > 0) SaveRecentFiles(Files);
}

QString LastFolder(const QString& Dialog)
{
    std::unique_ptr<QSettings> Store = OpenSettingsForReading();
    // With no readable store, or no entry for this dialog, the result is empty.
    return Store ? PathFromSetting(Store->value(FolderGroup + Dialog)) : QString();
}

void RememberFolder(const QString& Dialog, const QString& Folder)
{
    // An empty folder, or one already stored for this dialog, causes no write.
    if (Folder.isEmpty() || Folder == LastFolder(Dialog)) return;
    std::unique_ptr<QSettings> Store = OpenSettingsForWriting();
    Store->setValue(FolderGroup + Dialog, PathSetting(Folder));
    Store->sync();
}

TWindowPlaces LoadWindowPlaces()
{
    std::unique_ptr<QSettings> Store = OpenSettingsForReading();
    if (!Store) return {};
    // Missing keys give empty byte arrays, the same result as an unreadable file.
    return {Store->value(GeometryKey).toByteArray(), Store->value(StateKey).toByteArray()};
}

void SaveWindowPlaces(const TWindowPlaces& Places)
{
    std::unique_ptr<QSettings> Store = OpenSettingsForWriting();
    Store->setValue(GeometryKey, Places.Geometry);
    Store->setValue(StateKey, Places.State);
    Store->sync();
}

TSettingsWriter::TSettingsWriter(const TViewSettings& Settings) : Settings_(Settings)
{
    // Single-shot, and Changed restarts it: changes less than 500 ms apart lead to one write, 500
    // ms after the last of them.
    Timer_.setSingleShot(true);
    Timer_.setInterval(DelayMilliseconds);
    // Settings_ is read when the timer fires, not when Changed is called, so the latest values are
    // the ones saved.
    connect(&Timer_, &QTimer::timeout, this, [this] { SaveViewSettings(Settings_); });
}

// Flushing here writes a pending change that the stopped timer would otherwise drop.
TSettingsWriter::~TSettingsWriter() { Flush(); }

void TSettingsWriter::Changed() { Timer_.start(); }

void TSettingsWriter::Flush()
{
    // An inactive timer means no change is waiting, so Flush writes nothing then.
    if (!Timer_.isActive()) return;
    Timer_.stop();
    SaveViewSettings(Settings_);
}

}  // namespace velka::ui
