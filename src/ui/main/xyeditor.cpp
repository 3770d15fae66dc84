/*
 * Builds and runs the offset-editing dialog. A three-item radio group chooses between editing one
 * image, setting the same offsets for a range, and adding a delta to a range. Beside it sit a
 * start/end image-number box and an X/Y edit pair. The dialog keeps no values of its own:
 * XYEditorDialog fills the widgets from a TXYEditorValues, sets StartMode, runs the dialog modally
 * and copies the widgets back only on OK. When the program shows the dialog, FormShow selects
 * StartMode and runs the click handler. That handler enables the range outside Single and swaps
 * the X/Y texts for 0,0 while AddToRange is chosen.
 */
#include "ui/main/xyeditor.h"

#include "ui/common/dialogparts.h"
#include "ui/common/fonts.h"
#include "ui/common/radiogroup.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velka::ui {

namespace {

// Its maximum follows the library (SetMaxIndex).
QSpinBox* RangeSpinEdit(const QString& Name, QWidget* Parent)
{
    QSpinBox* Spin = RightAlignedSpin(Name, 0, Parent);
    Spin->setMinimumWidth(90);
    return Spin;
}

}  // namespace

TuFrmXYEditor::TuFrmXYEditor(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("uFrmXYEditor"));
    auto* Layout = new QVBoxLayout(this);

    // The item order must match enum Mode. The clicked index is compared with Single and
    // AddToRange, and ItemIndex() is handed back to the caller as Values.Mode.
    rg_XYEditor = new TRadioGroup(tr("坐标编辑模式"), {tr("单张编辑"), tr("批量设置"), tr("批量增加偏移")}, this);
    rg_XYEditor->setObjectName(QStringLiteral("rg_XYEditor"));
    connect(rg_XYEditor, &TRadioGroup::itemClicked, this, &TuFrmXYEditor::rg_XYEditorClick);

    grp_ImageNumber = new QGroupBox(tr("图片序号"), this);
    grp_ImageNumber->setObjectName(QStringLiteral("grp_ImageNumber"));
    auto* Range = new QGridLayout(grp_ImageNumber);
    lbl1 = new QLabel(tr("起始序号:"), grp_ImageNumber);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    se_Start = RangeSpinEdit(QStringLiteral("se_Start"), grp_ImageNumber);
    lbl2 = new QLabel(tr("结束序号:"), grp_ImageNumber);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    se_End = RangeSpinEdit(QStringLiteral("se_End"), grp_ImageNumber);
    Range->addWidget(lbl1, 0, 0);
    Range->addWidget(se_Start, 0, 1);
    Range->addWidget(lbl2, 1, 0);
    Range->addWidget(se_End, 1, 1);

    // The group's two line edits are kept as EditX and EditY, so XYEditorDialog can read and write
    // their texts directly.
    const TEditPairGroup Offsets =
        MakeEditPairGroup(tr("坐标"), QStringLiteral("X:"), QStringLiteral("Y:"), QString(), this);
    EditX = Offsets.EditX;
    EditY = Offsets.EditY;

    auto* Row = new QHBoxLayout;
    Row->addWidget(rg_XYEditor);
    auto* Right = new QVBoxLayout;
    Right->addWidget(grp_ImageNumber);
    Right->addWidget(Offsets.Group);
    Row->addLayout(Right);
    Layout->addLayout(Row);

    lbl3 = new QLabel(tr("PS:对于批量减少偏移，\n使用批量增加偏移 X Y 为负数即可。"), this);
    lbl3->setObjectName(QStringLiteral("lbl3"));
    lbl3->setWordWrap(true);
    lbl3->setStyleSheet(QStringLiteral("color: red;"));
    Layout->addWidget(lbl3);

    AddOkCancelRow(*this, *Layout);
    FinishDialog(*this, tr("偏移坐标"), SongTiFont());
}

void TuFrmXYEditor::SetMaxIndex(int MaxIndex)
{
    // Both spins share one maximum. QSpinBox clamps its current value into the new range, so a
    // value already above MaxIndex drops to it.
    se_Start->setMaximum(MaxIndex);
    se_End->setMaximum(MaxIndex);
}

void TuFrmXYEditor::SetRangeEnabled(bool Enabled)
{
    // The captions are dimmed together with their spins, so a disabled range does not look
    // editable.
    lbl1->setEnabled(Enabled);
    lbl2->setEnabled(Enabled);
    se_Start->setEnabled(Enabled);
    se_End->setEnabled(Enabled);
}

void TuFrmXYEditor::rg_XYEditorClick(int Index)
{
    // Only Single ignores the range. SetRange and AddToRange both work on Start..End.
    SetRangeEnabled(Index != Single);
    // A delta starts at nothing; leaving that mode brings the offsets back.
    if (Index == AddToRange && Mode_ != AddToRange) {
        // The typed offsets are stashed before the 0,0 goes in. For example, X "12" and Y "-3"
        // become 0/0 on entering AddToRange, and switching to SetRange brings back 12/-3. Whatever
        // delta was typed is dropped on leaving.
        OffsetX_ = EditX->text();
        OffsetY_ = EditY->text();
        EditX->setText(QStringLiteral("0"));
        EditY->setText(QStringLiteral("0"));
    } else if (Index != AddToRange && Mode_ == AddToRange) {
        EditX->setText(OffsetX_);
        EditY->setText(OffsetY_);
    }
    // Mode_ is updated only after both comparisons, because each branch tests the mode that was
    // shown before this click.
    Mode_ = Index;
}

void TuFrmXYEditor::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Spontaneous show events come from the window system, for example when a minimised dialog is
    // restored. Only shows requested by the program reset the mode, so restoring the window keeps
    // a delta being typed.
    if (!Event->spontaneous()) FormShow();
}

void TuFrmXYEditor::FormShow()
{
    rg_XYEditor->SetItemIndex(StartMode);
    // Mode_ starts as Single. With StartMode AddToRange, the texts set by XYEditorDialog are
    // therefore stashed and 0,0 is shown. Running the handler again for the same index changes
    // nothing, since the swap needs the mode to change.
    rg_XYEditorClick(StartMode);
}

bool XYEditorDialog(QWidget* Parent, TXYEditorValues& Values)
{
    TuFrmXYEditor Dialog(Parent);
    // The maximum is set before the values, so Start or End above MaxIndex arrive clamped. With
    // MaxIndex 9 and Start 12, se_Start shows 9.
    Dialog.SetMaxIndex(Values.MaxIndex);
    Dialog.EditX->setText(Values.EditX);
    Dialog.EditY->setText(Values.EditY);
    Dialog.se_Start->setValue(Values.Start);
    Dialog.se_End->setValue(Values.End);
    // StartMode only takes effect once exec() shows the dialog and FormShow runs.
    Dialog.StartMode = Values.Mode;
    // On Cancel, Values is left exactly as passed in.
    if (Dialog.exec() != QDialog::Accepted) return false;
    // The mode is read from the radio group as the user left it.
    Values.Mode = Dialog.rg_XYEditor->ItemIndex();
    Values.EditX = Dialog.EditX->text();
    Values.EditY = Dialog.EditY->text();
    Values.Start = Dialog.se_Start->value();
    Values.End = Dialog.se_End->value();
    return true;
}

}  // namespace velka::ui
