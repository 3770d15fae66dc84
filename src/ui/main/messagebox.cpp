/*
 * Shows the editor's message boxes and OK/Cancel questions under the translated caption, after
 * passing each text through PrintableName. One function-local MessageSeam chooses the route: when
 * its Sink or Answerer is set, the text goes there and no modal box runs. SetMessageSeamForTesting
 * replaces the whole seam, so setting one member clears the other.
 */
#include "ui/main/messagebox.h"

#include "library/nativenames.h"

#include <QCoreApplication>

namespace velka::ui {

namespace {

MessageSeam& Seam()
{
    static MessageSeam Instance;
    return Instance;
}

}  // namespace

QString MessageCaption() { return QCoreApplication::translate("velka::ui::MessageBox", "提示信息"); }

QString UnknownFailureText() { return QCoreApplication::translate("velka::ui::MessageBox", "未知错误"); }

// File names in a text keep the bytes the system could not decode, shown as \xNN.
void ShowMessage(QWidget* Parent, const QString& Text)
{
    const QString Shown = PrintableName(Text);
    if (Seam().Sink) {
        Seam().Sink(Shown);
        return;
    }
    QMessageBox Box(QMessageBox::Question, MessageCaption(), Shown, QMessageBox::Ok, Parent);
    Box.exec();
}

bool AskOkCancel(QWidget* Parent, const QString& Text)
{
    const QString Shown = PrintableName(Text);
    if (Seam().Answerer)
        return Seam().Answerer(Shown);
    QMessageBox Box(QMessageBox::Warning, MessageCaption(), Shown, QMessageBox::Ok | QMessageBox::Cancel, Parent);
    return Box.exec() == QMessageBox::Ok;
}

void SetMessageSeamForTesting(MessageSeam NewSeam) { Seam() = std::move(NewSeam); }

}  // namespace velka::ui
