// The view settings: defaults, a round trip through the per-user file, and files that are
// damaged or hold values out of range.
#include "support/tempdir.h"
#include "support/uitesting.h"
#include "ui/common/viewsettings.h"

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

namespace velka::test {
namespace {

using ui::TBackgroundKind;
using ui::TLoopMode;
using ui::TViewSettings;

// Each test points the settings at its own temporary folder, so it never reads the real per-user
// file or a file left by another test.
class ViewSettingsTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        TestApplication();
        UseSettingsFolder(Temp.Path());
    }
    // The path is taken from the same settings object the load and save functions use.
    QString SettingsFile() const { return ui::OpenEditorSettings()->fileName(); }
};

TEST_F(ViewSettingsTest, NoFileGivesTheDefaults)
{
    EXPECT_EQ(ui::LoadViewSettings(), TViewSettings());
    const TViewSettings Defaults;
    EXPECT_EQ(Defaults.Zoom, 1);
    EXPECT_TRUE(Defaults.AnchorView);
    EXPECT_EQ(Defaults.Fps, 10);
    EXPECT_EQ(Defaults.ThumbnailSize, 80);
    EXPECT_TRUE(SettingsFile().startsWith(Temp.Path())) << SettingsFile().toStdString();
}

TEST_F(ViewSettingsTest, EveryValueSurvivesARoundTrip)
{
    TViewSettings Chosen;
    // ZoomFit here and the step 12 below cover both kinds of zoom value. The second save
    // overwrites the first.
    Chosen.Zoom = ui::ZoomFit;
    Chosen.Background = TBackgroundKind::Custom;
    Chosen.CustomColor = QColor(12, 200, 99);
    Chosen.AnchorView = false;
    Chosen.Grid = true;
    Chosen.OnionSkin = true;
    Chosen.Fps = 60;
    Chosen.Stride = 8;
    Chosen.Loop = TLoopMode::PingPong;
    Chosen.ThumbnailSize = 128;
    ui::SaveViewSettings(Chosen);
    EXPECT_EQ(ui::LoadViewSettings(), Chosen);
    Chosen.Zoom = 12;
    Chosen.Background = TBackgroundKind::Black;
    ui::SaveViewSettings(Chosen);
    EXPECT_EQ(ui::LoadViewSettings(), Chosen);
}

TEST_F(ViewSettingsTest, ValuesOutOfRangeOrUnreadableKeepTheirDefaults)
{
    TViewSettings Chosen;
    Chosen.Grid = true;
    Chosen.Stride = 4;
    ui::SaveViewSettings(Chosen);
    {
        QSettings Store(SettingsFile(), QSettings::IniFormat);
        Store.beginGroup(QStringLiteral("View"));
        // Each bad key falls back to its own default alone. Grid and Stride, saved properly
        // beforehand, keep their values.
        Store.setValue(QStringLiteral("Zoom"), 5);              // not a zoom step
        Store.setValue(QStringLiteral("Background"), "purple");  // no such background
        Store.setValue(QStringLiteral("CustomColor"), "#12");
        Store.setValue(QStringLiteral("AnchorView"), "maybe");
        // 61 is one above the 60 the round trip keeps.
        Store.setValue(QStringLiteral("Fps"), 61);
        Store.setValue(QStringLiteral("LoopMode"), 1);
        Store.setValue(QStringLiteral("ThumbnailSize"), "large");
    }
    TViewSettings Expected;
    Expected.Grid = true;   // still readable
    Expected.Stride = 4;
    EXPECT_EQ(ui::LoadViewSettings(), Expected);
}

TEST_F(ViewSettingsTest, ADamagedFileIsIgnoredAndReplacedOnTheNextSave)
{
    // Bytes no INI file holds: QSettings reports a format error.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(SettingsFile()).absolutePath()));
    WriteFileBytes(SettingsFile(), {'[', 'V', 'i', 'e', 'w', '\n', 'Z', 'o', 'o', 'm', '=', '"', 0xFF, '\n', '[', 0, 0x80});
    EXPECT_EQ(ui::OpenEditorSettings()->status(), QSettings::FormatError);
    EXPECT_EQ(ui::LoadViewSettings(), TViewSettings());

    TViewSettings Chosen;
    Chosen.Fps = 24;
    // Saving writes a readable file in place of the damaged one.
    ui::SaveViewSettings(Chosen);
    EXPECT_EQ(ui::OpenEditorSettings()->status(), QSettings::NoError);
    EXPECT_EQ(ui::LoadViewSettings(), Chosen);
}

TEST_F(ViewSettingsTest, TheWriterSavesOnceAfterAPauseOrWhenFlushedOrDestroyed)
{
    TViewSettings Live;
    // The writer reads Live when it saves, not when it is built, so later changes to Live are what
    // get written.
    auto Writer = std::make_unique<ui::TSettingsWriter>(Live);
    for (int Fps = 11; Fps <= 20; ++Fps) {  // a burst of changes, as typing does
        Live.Fps = Fps;
        Writer->Changed();
    }
    // Right after the burst nothing is written yet; the save waits for a pause in changes. The
    // check then allows up to 3 s and expects the last value, 20.
    EXPECT_FALSE(QFile::exists(SettingsFile()));
    QTRY_COMPARE_WITH_TIMEOUT(ui::LoadViewSettings().Fps, 20, 3000);

    Live.Stride = 3;
    Writer->Changed();
    // Flush writes the pending change at once.
    Writer->Flush();
    EXPECT_EQ(ui::LoadViewSettings().Stride, 3);
    Live.Grid = true;
    Writer->Changed();
    // Destroying the writer saves the pending Grid change, so the file ends up equal to Live.
    Writer.reset();
    EXPECT_EQ(ui::LoadViewSettings(), Live);
}

}  // namespace
}  // namespace velka::test
