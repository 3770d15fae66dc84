/*
 * Asks which kind of new library to create through a two-item radio group, Data preselected, and
 * hands the chosen index back through Kind.
 */
#include "ui/main/createdatadialog.h"

#include "ui/common/dialogparts.h"
#include "ui/common/fonts.h"
#include "ui/common/radiogroup.h"

#include <QVBoxLayout>

namespace velka::ui {

TuFrmCreateData::TuFrmCreateData(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("uFrmCreateData"));
    auto* Layout = new QVBoxLayout(this);
    RadioGroup = new TRadioGroup(tr("类型"), {tr(".Data(网络资源格式)"), tr(".Wzl(新格式)")}, this);
    RadioGroup->setObjectName(QStringLiteral("RadioGroup"));
    RadioGroup->SetItemIndex(Data);
    RadioGroup->setMinimumWidth(220);
    Layout->addWidget(RadioGroup);
    AddOkCancelRow(*this, *Layout);
    FinishDialog(*this, tr("新建"), SongTiFont());
}

bool CreateDataDialog(QWidget* Parent, int& Kind)
{
    TuFrmCreateData Dialog(Parent);
    const bool Accepted = Dialog.exec() == QDialog::Accepted;
    // Kind is written even when the dialog is cancelled, so callers must test the returned bool
    // before using it.
    Kind = Dialog.RadioGroup->ItemIndex();
    return Accepted;
}

}  // namespace velka::ui
