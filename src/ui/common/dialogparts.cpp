/*
 * Builds the standard pieces of the small modal dialogs: right-aligned edits and spin boxes, a
 * captioned pair of edits in a form, and a right-aligned OK/Cancel row whose buttons are parented
 * to the dialog. FinishDialog fixes the size of whatever layout the dialog has when it runs, so it
 * is called last.
 */
#include "ui/common/dialogparts.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDialog>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace velka::ui {

void FinishDialog(QDialog& Dialog, const QString& Caption, const QFont& Font)
{
    Dialog.setWindowTitle(Caption);
    Dialog.setFont(Font);
    Dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Dialog.setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    // SetFixedSize makes the dialog take its layout's size hint and stops the user resizing it; a
    // dialog without a layout yet is left resizable.
    if (Dialog.layout()) Dialog.layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QLineEdit* RightAlignedEdit(const QString& Name, const QString& Text, QWidget* Parent)
{
    auto* Edit = new QLineEdit(Text, Parent);
    Edit->setObjectName(Name);
    Edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return Edit;
}

QSpinBox* RightAlignedSpin(const QString& Name, int Maximum, QWidget* Parent)
{
    auto* Spin = new QSpinBox(Parent);
    Spin->setObjectName(Name);
    Spin->setRange(0, Maximum);
    Spin->setValue(0);
    Spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return Spin;
}

TEditPairGroup MakeEditPairGroup(const QString& Caption, const QString& XLabel, const QString& YLabel,
                                 const QString& Text, QWidget* Parent)
{
    TEditPairGroup Result;
    Result.Group = new QGroupBox(Caption, Parent);
    auto* Form = new QFormLayout(Result.Group);
    Result.EditX = RightAlignedEdit(QStringLiteral("EditX"), Text, Result.Group);
    Result.EditY = RightAlignedEdit(QStringLiteral("EditY"), Text, Result.Group);
    Form->addRow(XLabel, Result.EditX);
    Form->addRow(YLabel, Result.EditY);
    return Result;
}

// Translations are looked up by this context and source text, so changing either loses the
// translated caption.
QString OkCaption() { return QCoreApplication::translate("velka::ui::DialogParts", "确定"); }

QString CancelCaption() { return QCoreApplication::translate("velka::ui::DialogParts", "取消"); }

TOkCancelButtons AddOkCancelRow(QDialog& Dialog, QBoxLayout& Layout, bool ConnectToDialog, bool OkIsDefault)
{
    TOkCancelButtons Buttons;
    auto* Row = new QHBoxLayout;
    Row->addStretch(1);
    Buttons.Ok = new QPushButton(OkCaption(), &Dialog);
    Buttons.Cancel = new QPushButton(CancelCaption(), &Dialog);
    Row->addWidget(Buttons.Ok);
    Row->addWidget(Buttons.Cancel);
    Layout.addLayout(Row);
    // Clearing autoDefault as well as default means a focused OK does not become the Enter button
    // either; Cancel is never auto-default, so giving it focus does not make Enter press it.
    Buttons.Ok->setAutoDefault(OkIsDefault);
    Buttons.Ok->setDefault(OkIsDefault);
    Buttons.Cancel->setAutoDefault(false);
    // Without these connections the buttons only emit clicked; Esc still rejects, because QDialog
    // handles that key itself.
    if (ConnectToDialog) {
        QObject::connect(Buttons.Ok, &QPushButton::clicked, &Dialog, &QDialog::accept);
        QObject::connect(Buttons.Cancel, &QPushButton::clicked, &Dialog, &QDialog::reject);
    }
    return Buttons;
}

TOkCancelButtons AddRunButtonRow(QDialog& Dialog, QBoxLayout& Layout)
{
    // OK stays the default button, but neither button is connected, so the dialog can do its work
    // before it accepts or rejects.
    const TOkCancelButtons Buttons = AddOkCancelRow(Dialog, Layout, false);
    Buttons.Ok->setObjectName(QStringLiteral("BitBtnOK"));
    Buttons.Cancel->setObjectName(QStringLiteral("BitBtnClose"));
    return Buttons;
}

}  // namespace velka::ui
