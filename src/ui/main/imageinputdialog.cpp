/*
 * Builds the import dialog from an offset edit pair and a three-item mode group. ImageInputDialog
 * runs it modally, filling it from the caller's values and copying them back only on acceptance.
 */
#include "ui/main/imageinputdialog.h"

#include "batch/inttext.h"
#include "ui/common/dialogparts.h"
#include "ui/common/fonts.h"
#include "ui/common/radiogroup.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velka::ui {

TuFrmImgInput::TuFrmImgInput(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("uFrmImgInput"));
    auto* Layout = new QVBoxLayout(this);
    auto* Row = new QHBoxLayout;

    const TEditPairGroup Offsets =
        MakeEditPairGroup(tr("坐标"), QStringLiteral("X:"), QStringLiteral("Y:"), QStringLiteral("0"), this);
    EditX = Offsets.EditX;
    EditY = Offsets.EditY;
    Row->addWidget(Offsets.Group);

    cxRadioGroup1 = new TRadioGroup(tr("导入方式"), {tr("覆盖图片"), tr("插入图片"), tr("添加到末尾")}, this);
    cxRadioGroup1->setObjectName(QStringLiteral("cxRadioGroup1"));
    // Append is the default, and it is kept when ImageInputDialog receives a mode outside
    // Replace..Append.
    cxRadioGroup1->SetItemIndex(Append);
    Row->addWidget(cxRadioGroup1);

    Layout->addLayout(Row);
    AddOkCancelRow(*this, *Layout);
    FinishDialog(*this, tr("图片导入"), SongTiFont());
}

bool ImageInputDialog(QWidget* Parent, int& X, int& Y, int& Mode)
{
    TuFrmImgInput Dialog(Parent);
    Dialog.EditX->setText(QString::number(X));
    Dialog.EditY->setText(QString::number(Y));
    if (Mode >= TuFrmImgInput::Replace && Mode <= TuFrmImgInput::Append) Dialog.cxRadioGroup1->SetItemIndex(Mode);
    if (Dialog.exec() != QDialog::Accepted) return false;
    // The edits are read only after acceptance, so a cancelled dialog leaves X, Y and Mode as
    // given.
    X = IntText(Dialog.EditX->text());
    Y = IntText(Dialog.EditY->text());
    Mode = Dialog.cxRadioGroup1->ItemIndex();
    return true;
}

}  // namespace velka::ui
