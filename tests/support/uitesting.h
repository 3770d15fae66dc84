#pragma once
// What every widget test program needs: one application object whose settings live in a
// temporary folder, and screenshots of what it shows. Only the editor's tests include it (they
// link the widgets).

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace velka::test {

// Keeps the editor's per-user settings of this process in Folder (never the user's own).
inline void UseSettingsFolder(const QString& Folder)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Folder);
}

inline QApplication& TestApplication()
{
    static int Argc = 1;
    static char Name[] = "velka-ui-tests";
    static char* Argv[] = {Name, nullptr};
    static auto* App = new QApplication(Argc, Argv);  // lives until the process ends
    static QTemporaryDir Settings;
    static const bool Isolated = (UseSettingsFolder(Settings.path()), true);
    (void)Isolated;
    return *App;
}

inline QString ScreenshotPath(const QString& Name)
{
    QDir().mkpath(QStringLiteral(VELKA_SCREENSHOT_DIR));
    return QStringLiteral(VELKA_SCREENSHOT_DIR "/") + Name + QStringLiteral(".png");
}

inline void SaveScreenshot(QWidget& Widget, const QString& Name)
{
    EXPECT_TRUE(Widget.grab().save(ScreenshotPath(Name))) << Name.toStdString();
}

}  // namespace velka::test
