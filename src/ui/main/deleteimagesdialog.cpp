/*
 * Runs the delete-images dialog: the caller fills it from a TDeleteValues, and its OK handler
 * clamps the typed range into the library, asks for confirmation, and only then accepts with First
 * and Last set. DeleteQuestion builds the confirmation text for either mode, naming one image or a
 * range together with the count.
 */
#include "ui/main/deleteimagesdialog.h"

#include "batch/deleterange.h"
#include "batch/inttext.h"
#include "ui/common/dialogparts.h"
#include "ui/main/drawgrid.h"
#include "ui/common/fonts.h"
#include "ui/common/messagebox.h"
#include "ui/common/radiogroup.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velka::ui {

TuFrmDelImages::TuFrmDelImages(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("uFrmDelImages"));
    auto* Layout = new QVBoxLayout(this);
    auto* Row = new QHBoxLayout;

    const TEditPairGroup Numbers = MakeEditPairGroup(tr("图片编号"), tr("起始编号:"), tr("结束编号:"), QString(), this);
    EditX = Numbers.EditX;
    EditY = Numbers.EditY;
    Row->addWidget(Numbers.Group);

    RadioGroup = new TRadioGroup(tr("删除方式"), {tr("彻地删除"), tr("空图片替换")}, this);
    RadioGroup->setObjectName(QStringLiteral("RadioGroup"));
    RadioGroup->SetItemIndex(Delete);
    Row->addWidget(RadioGroup);
    Layout->addLayout(Row);

    const TOkCancelButtons Buttons = AddRunButtonRow(*this, *Layout);
    BitBtnOK = Buttons.Ok;
    BitBtnClose = Buttons.Cancel;
    connect(BitBtnOK, &QPushButton::clicked, this, &TuFrmDelImages::BitBtnOKClick);
    connect(BitBtnClose, &QPushButton::clicked, this, &TuFrmDelImages::reject);
    FinishDialog(*this, tr("删除图片"), SongTiFont());
}

void TuFrmDelImages::BitBtnOKClick()
{
    // ImageCount must be set before exec, since the clamp depends on it; an empty result rejects
    // the dialog, so the caller gets the same false as a cancel.
    const std::optional<TDeleteRange> Range = ClampDeleteRange(IntText(EditX->text()), IntText(EditY->text()), ImageCount);
    if (!Range) {
        reject();  // nothing to delete
        return;
    }
    // Asked here, so that 取消 comes back to the typed range.
    if (!AskOkCancel(this, DeleteQuestion(Range->First, Range->Last, RadioGroup->ItemIndex() == Blank))) return;
    First = Range->First;
    Last = Range->Last;
    accept();
}

QString DeleteQuestion(int First, int Last, bool Blank)
{
    // A single image is named alone rather than as a range from itself to itself.
    const QString Numbers = First == Last ? ImageNumberLabel(First)
                                          : TuFrmDelImages::tr("%1 到 %2").arg(ImageNumberLabel(First), ImageNumberLabel(Last));
    // Both ends are included: 5..9 gives 5 images.
    const int Count = Last - First + 1;
    if (Blank) return TuFrmDelImages::tr("将图片 %1 替换为空图片，共 %2 张，是否继续?").arg(Numbers).arg(Count);
    return TuFrmDelImages::tr("将彻底删除图片 %1，共 %2 张，后面的图片编号随之前移，是否继续?").arg(Numbers).arg(Count);
}

bool DeleteImagesDialog(QWidget* Parent, TDeleteValues& Values)
{
    TuFrmDelImages Dialog(Parent);
    Dialog.ImageCount = Values.ImageCount;
    Dialog.EditX->setText(QString::number(Values.First));
    Dialog.EditY->setText(QString::number(Values.Last));
    Dialog.RadioGroup->SetItemIndex(Values.Mode);
    if (Dialog.exec() != QDialog::Accepted) return false;
    // The clamped range is copied back, which may differ from the numbers that were typed.
    Values.First = Dialog.First;
    Values.Last = Dialog.Last;
    Values.Mode = Dialog.RadioGroup->ItemIndex();
    return true;
}

}  // namespace velka::ui
