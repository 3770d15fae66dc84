/*
 * Builds the editor's message and question boxes and sends each Show or Ask call either to a test
 * hook installed by SetMessageSeamForTesting or to a modal box. The builders return the box
 * unexecuted, so a caller can adjust it before exec, and the Ask functions turn the clicked button
 * into a bool or a choice index. Every text passes through PrintableName before a box or hook sees
 * it.
 */
#include "ui/common/messagebox.h"

#include "library/errors.h"
#include "library/nativenames.h"
#include "ui/common/dialogparts.h"

#include <QCoreApplication>
#include <QPushButton>

namespace velka::ui {

namespace {

// The index of its choice, on each choice button of a ChoiceBox.
constexpr char ChoiceProperty[] = "velkaChoice";

// A function-local static, created on first use and shared by every call; an empty std::function
// member means the real box is shown.
MessageSeam& Seam()
{
    static MessageSeam Instance;
    return Instance;
}

}  // namespace

QString MessageCaption() { return QCoreApplication::translate("velka::ui::MessageBox", "提示信息"); }

QString UnknownFailureText() { return QCoreApplication::translate("velka::ui::MessageBox", "未知错误"); }

QString FailureReason(const std::exception& Error)
{
    // Only an EVelkaError's what() is shown, decoded as UTF-8; bad_alloc gets a fixed translated
    // reason, and every other exception the unknown-failure text.
    if (dynamic_cast<const EVelkaError*>(&Error)) return QString::fromUtf8(Error.what());
    if (dynamic_cast<const std::bad_alloc*>(&Error))
        return QCoreApplication::translate("velka::ui::MessageBox", "内存不足");
    return UnknownFailureText();
}

// File names in a text keep the bytes the system could not decode, shown as \xNN.
void ShowMessage(QWidget* Parent, const QString& Text)
{
    if (Seam().Sink) {
        Seam().Sink(PrintableName(Text));
        return;
    }
    OkBox(Parent, Text)->exec();
}

std::unique_ptr<QMessageBox> OkBox(QWidget* Parent, const QString& Text)
{
    return std::make_unique<QMessageBox>(QMessageBox::Question, MessageCaption(), PrintableName(Text),
                                         QMessageBox::Ok, Parent);
}

std::unique_ptr<QMessageBox> OkCancelBox(QWidget* Parent, const QString& Text)
{
    auto Box = std::make_unique<QMessageBox>(QMessageBox::Warning, MessageCaption(), PrintableName(Text),
                                             QMessageBox::Ok | QMessageBox::Cancel, Parent);
    Box->setDefaultButton(QMessageBox::Ok);
    // The editor's own captions, like its dialogs' buttons.
    Box->button(QMessageBox::Ok)->setText(OkCaption());
    Box->button(QMessageBox::Cancel)->setText(CancelCaption());
    return Box;
}

bool AskOkCancel(QWidget* Parent, const QString& Text)
{
    if (Seam().Answerer)
        return Seam().Answerer(PrintableName(Text));
    // For a standard button exec returns its StandardButton value, so comparing with Ok tells OK
    // from Cancel or closing.
    return OkCancelBox(Parent, Text)->exec() == QMessageBox::Ok;
}

std::unique_ptr<QMessageBox> ChoiceBox(QWidget* Parent, const QString& Text, const QStringList& Choices)
{
    auto Box = std::make_unique<QMessageBox>(QMessageBox::Question, MessageCaption(), PrintableName(Text),
                                             QMessageBox::NoButton, Parent);
    for (int I = 0; I < Choices.size(); ++I) {
        QPushButton* Button = Box->addButton(Choices[I], QMessageBox::AcceptRole);
        // The choice is identified by this property rather than by button order, so the Cancel
        // button added afterwards, which has none, maps to -1.
        Button->setProperty(ChoiceProperty, I);
        if (I == 0) Box->setDefaultButton(Button);
    }
    // Escape presses this Cancel button.
    Box->setEscapeButton(Box->addButton(CancelCaption(), QMessageBox::RejectRole));
    return Box;
}

int AskChoice(QWidget* Parent, const QString& Text, const QStringList& Choices)
{
    if (Seam().Chooser)
        return Seam().Chooser(PrintableName(Text), Choices);
    const std::unique_ptr<QMessageBox> Box = ChoiceBox(Parent, Text, Choices);
    Box->exec();
    const QAbstractButton* Clicked = Box->clickedButton();
    // clickedButton is null when no button was clicked; that case, like a button without the
    // property, gives -1.
    const QVariant Choice = Clicked ? Clicked->property(ChoiceProperty) : QVariant();
    return Choice.isValid() ? Choice.toInt() : -1;
}

// The whole seam is replaced, so any hook the new seam leaves empty falls back to the real box.
void SetMessageSeamForTesting(MessageSeam NewSeam) { Seam() = std::move(NewSeam); }

}  // namespace velka::ui
