/*
 * A group box that lays radio buttons out column by column and tracks the selection through a
 * QButtonGroup whose ids are the item indices. Clicks are passed on as itemClicked, each newly
 * checked button as ItemIndexChanged, and renaming the group renames its buttons.
 */
#include "ui/common/radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

namespace velka::ui {

TRadioGroup::TRadioGroup(const QString& Caption, const QStringList& Items, QWidget* Parent, int Columns)
    : QGroupBox(Caption, Parent), Group_(new QButtonGroup(this))
{
    auto* Grid = new QGridLayout(this);
    const int ColumnCount = std::max(1, Columns);
    // Rows per column is items divided by columns, rounded up, at least 1: 5 items in 2 columns
    // give 3 rows, so item 4 goes to row 1, column 1.
    const int Rows = std::max(1, (int(Items.size()) + ColumnCount - 1) / ColumnCount);
    for (int I = 0; I < Items.size(); ++I) {
        auto* Radio = new QRadioButton(Items[I], this);
        Group_->addButton(Radio, I);
        Grid->addWidget(Radio, I % Rows, I / Rows);
    }
    connect(Group_, &QButtonGroup::idClicked, this, &TRadioGroup::itemClicked);
    // idToggled fires for the button turning off as well as the one turning on; only the one
    // turning on is reported.
    connect(Group_, &QButtonGroup::idToggled, this, [this](int Id, bool Checked) {
        if (Checked) emit ItemIndexChanged(Id);
    });
    connect(this, &QObject::objectNameChanged, this, &TRadioGroup::NameItems);
}

void TRadioGroup::SetTexts(const QString& Caption, const QStringList& Items)
{
    setTitle(Caption);
    // Surplus texts are ignored and missing ones leave their items as they are; the number of
    // buttons never changes.
    for (int I = 0; I < Count() && I < Items.size(); ++I) Button(I)->setText(Items[I]);
}

int TRadioGroup::ItemIndex() const { return Group_->checkedId(); }

void TRadioGroup::SetItemIndex(int Index)
{
    // An index without a button, such as -1, changes nothing.
    if (QAbstractButton* Radio = Group_->button(Index)) Radio->setChecked(true);
}

int TRadioGroup::Count() const { return static_cast<int>(Group_->buttons().size()); }

QRadioButton* TRadioGroup::Button(int Index) const { return qobject_cast<QRadioButton*>(Group_->button(Index)); }

void TRadioGroup::NameItems(const QString& GroupName)
{
    for (int I = 0; I < Count(); ++I) Button(I)->setObjectName(GroupName + QStringLiteral("Item%1").arg(I));
}

}  // namespace velka::ui
