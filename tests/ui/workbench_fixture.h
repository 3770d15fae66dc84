#pragma once
// A main window with the workbench's parts at hand, shown and active so that its keys work.

#include "main_window_fixture.h"

#include "ui/main/animationplayer.h"
#include "ui/main/workbench.h"
#include "ui/main/workbenchcanvas.h"
#include "ui/main/workbenchstrip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

namespace velka::test {

class WorkbenchTest : public MainWindowTest {
protected:
    ui::TWorkbench& Bench() const { return *Window->Workbench; }
    ui::TWorkbenchCanvas& Canvas() const { return *Window->Workbench->Canvas; }
    ui::TWorkbenchStrip& Strip() const { return *Window->Workbench->Strip; }
    ui::TAnimationPlayer& Player() const { return *Window->Workbench->Player; }

    // Writes Images into Name in the test folder, opens it and shows the window.
    QString OpenShown(const QString& Name, const std::vector<TMainImage>& Images)
    {
        const QString Path = Temp.File(Name);
        WriteLibrary(Path, Images);
        OpenThroughDialog(Path);
        EXPECT_TRUE(Library());
        ShowWindow();
        return Path;
    }

    void ShowWindow()
    {
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        QApplication::setActiveWindow(Window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }

    QImage CanvasShot() const { return Canvas().grab().toImage(); }
    QColor CanvasPixel(const QPoint& AnchorPoint) const { return CanvasShot().pixelColor(Canvas().WidgetPointOf(AnchorPoint)); }

    // The offsets stored in the file, read through a library object of the test's own.
    static QPoint StoredOffset(const QString& Path, int Index, const QString& Password = QString())
    {
        std::unique_ptr<TWMImages> Fresh = OpenLibraryFile(Path, Password);
        const TInfo Info = InfoOf(*Fresh, Index);
        return {Info.X, Info.Y};
    }
};

}  // namespace velka::test
