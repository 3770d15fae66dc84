#pragma once
// The folder browser and the file dialogs of the batch dialogs, behind one seam so that tests
// answer them without a modal loop.

#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

namespace velka::ui {

// Shows the folder browser with Title, starting at StartFolder (empty: nothing preselected);
// the chosen folder, or an empty text when the user cancels.
QString PickFolder(QWidget* Owner, const QString& Title, const QString& StartFolder = {});

// PickFolder starting in the folder Key names was left in last (see viewsettings.h), and
// remembering the folder chosen under Key.
QString PickRememberedFolder(QWidget* Owner, const QString& Title, const QString& Key);

// Runs a prepared file dialog modally; the chosen file, or an empty text on cancel. A dialog
// that opens a file starts in the folder it was left in last (remembered under its own and its
// owner's names).
QString RunFileDialog(QFileDialog& Dialog);

struct BatchDialogSeam {
    std::function<QString(QWidget* Owner, const QString& Title, const QString& StartFolder)> PickFolder;
    std::function<QString(QFileDialog& Dialog)> RunFileDialog;
};
void SetBatchDialogSeamForTesting(BatchDialogSeam Seam);

}  // namespace velka::ui
