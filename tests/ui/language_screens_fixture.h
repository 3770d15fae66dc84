#pragma once
// A main window test that switches the editor's language, shows windows, and back in Chinese
// after each test.

#include "language_testing.h"
#include "main_window_fixture.h"

#include "ui/main/language.h"

namespace velka::test {

using ui::TLanguage;

class LanguageScreensTest : public MainWindowTest {
protected:
    void TearDown() override { ui::ApplyLanguage(TLanguage::Chinese); }

    void Show(QWidget& Screen)
    {
        Screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Screen));
        // A changed text re-lays out the window one level of widgets per round of events.
        for (int Level = 0; Level < 12; ++Level) QApplication::processEvents();
    }
};

}  // namespace velka::test
