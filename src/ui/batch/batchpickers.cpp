/*
 * Folder and file pickers that remember the last folder under a key. When the test seam holds a
 * function, that function answers in place of the modal Qt dialog.
 */
#include "ui/batch/batchpickers.h"

#include "library/nativenames.h"
#include "ui/common/viewsettings.h"

#include <QFileDialog>

namespace velka::ui {

namespace {

BatchDialogSeam& Seam()
{
    static BatchDialogSeam Instance;
    return Instance;
}

}  // namespace

QString PickFolder(QWidget* Owner, const QString& Title, const QString& StartFolder)
{
    if (Seam().PickFolder)
        return Seam().PickFolder(Owner, Title, StartFolder);
    // Qt shows a name it cannot decode with U+FFFD; the folder it stands for is looked up.
    return RecoverFileName(QFileDialog::getExistingDirectory(Owner, Title, StartFolder, QFileDialog::ShowDirsOnly));
}

QString PickRememberedFolder(QWidget* Owner, const QString& Title, const QString& Key)
{
    const QString Folder = PickFolder(Owner, Title, LastFolder(Key));
    // The folder is remembered under Key whether or not the user chose one.
    RememberFolder(Key, Folder);
    return Folder;
}

QString RunFileDialog(QFileDialog& Dialog)
{
    // The key joins the parent's and the dialog's object names, for example "Owner.OpenLib".
    // Without a parent it is ".OpenLib".
    const QString Key =
        (Dialog.parentWidget() ? Dialog.parentWidget()->objectName() : QString()) + QLatin1Char('.') + Dialog.objectName();
    const QString Last = LastFolder(Key);
    // Only open dialogs are pointed at the remembered folder; save dialogs keep the directory they
    // were given.
    if (Dialog.acceptMode() == QFileDialog::AcceptOpen && !Last.isEmpty()) Dialog.setDirectory(Last);
    QString Chosen;
    if (Seam().RunFileDialog)
        Chosen = Seam().RunFileDialog(Dialog);
    else if (Dialog.exec() == QDialog::Accepted)
        Chosen = RecoverFileName(Dialog.selectedFiles().value(0));
    if (!Chosen.isEmpty()) RememberFolder(Key, FolderOfPath(Chosen));
    return Chosen;
}

void SetBatchDialogSeamForTesting(BatchDialogSeam NewSeam) { Seam() = std::move(NewSeam); }

}  // namespace velka::ui
