/*
 * Names the application and its icon, and turns exceptions that escape event delivery or a guarded
 * action into a message over a window rather than letting them end the process.
 */
#include "app/velkaapplication.h"

#include "ui/common/messagebox.h"

#include <QIcon>

#include <exception>

namespace velka::ui {

namespace {

// Callable only inside a catch handler: it rethrows the exception in flight to read a
// std::exception's text, and any other kind gives the generic failure text.
QString CurrentFailure()
{
    try {
        throw;
    } catch (const std::exception& Error) {
        return QString::fromUtf8(Error.what());
    } catch (...) {
        return UnknownFailureText();
    }
}

}  // namespace

TVelkaApplication::TVelkaApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("velka-editor"));
    // The desktop entry and the icon an installation provides.
    setDesktopFileName(QStringLiteral("velka-editor"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("velka-editor")));
}

bool TVelkaApplication::notify(QObject* Receiver, QEvent* Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        ShowMessage(activeWindow(), CurrentFailure());
        return false;
    }
}

void TVelkaApplication::RunGuarded(QWidget* Parent, const std::function<void()>& Action)
{
    try {
        Action();
    } catch (...) {
        ShowMessage(Parent, CurrentFailure());
    }
}

}  // namespace velka::ui
