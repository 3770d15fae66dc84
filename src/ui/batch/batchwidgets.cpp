/*
 * Builds the rows and controls of the batch dialogs, and TGapCheckBox, a check box whose caption
 * contains runs of two or more spaces that are widened to hold editor widgets. ShownText computes
 * the widened caption. sizeHint, paintEvent, hitButton and PlaceEditors all work from it, so the
 * measured, painted, clickable and editor-filled text agree.
 */
#include "ui/batch/batchwidgets.h"

#include "ui/common/dialogparts.h"
#include "ui/common/viewsettings.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>

#include <algorithm>

namespace velka::ui {

TButtonEdit MakeButtonEdit(const QString& ObjectName, QWidget* Parent)
{
    TButtonEdit Result;
    Result.Edit = new QLineEdit(Parent);
    Result.Edit->setObjectName(ObjectName);
    Result.Edit->setMinimumWidth(300);
    Result.Button = new QToolButton(Parent);
    Result.Button->setObjectName(ObjectName + QStringLiteral("Button"));
    Result.Button->setText(QStringLiteral("..."));
    // The row layout has no parent, so the caller adds it to its own layout. The edit takes all
    // the stretch and the button keeps its size.
    Result.Row = new QHBoxLayout;
    Result.Row->setSpacing(2);
    Result.Row->addWidget(Result.Edit, 1);
    Result.Row->addWidget(Result.Button);
    return Result;
}

TButtonEdit MakeLabelledButtonEdit(const QString& ObjectName, const QString& Caption, QWidget* Parent)
{
    const TButtonEdit Field = MakeButtonEdit(ObjectName, Parent);
    auto* Label = new QLabel(Caption, Parent);
    // As the buddy, the edit receives focus when the label's mnemonic is used. The label is
    // inserted at 0 so it sits left of the edit.
    Label->setBuddy(Field.Edit);
    Field.Row->insertWidget(0, Label);
    return Field;
}

TButtonEdit MakePictureFolderRow(const QString& Caption, const QString& Key, QWidget* Parent)
{
    const TButtonEdit Folder = MakeLabelledButtonEdit(QStringLiteral("EditFileDir"), Caption, Parent);
    const QString Last = LastFolder(Key);
    // When nothing is remembered under Key, the edit starts at an images folder under the home
    // directory.
    Folder.Edit->setText(Last.isEmpty() ? QDir::homePath() + QStringLiteral("/images/") : Last);
    return Folder;
}

QLineEdit* MakeNumberEdit(const QString& ObjectName, QWidget* Parent)
{
    QLineEdit* Edit = RightAlignedEdit(ObjectName, QString(), Parent);
    Edit->setFixedWidth(NumberEditWidth);
    return Edit;
}

QProgressBar* MakeProgressBar(const QString& ObjectName, QWidget* Parent)
{
    auto* Bar = new QProgressBar(Parent);
    Bar->setObjectName(ObjectName);
    Bar->setTextVisible(false);
    Bar->setFixedHeight(16);
    SetProgress(Bar, 0, 100);
    return Bar;
}

void SetProgress(QProgressBar* Bar, int Current, int Total)
{
    // A zero range would turn the bar into a busy indicator, so a Total of zero or less shows an
    // empty bar with range 0 to 1.
    if (Total <= 0) {
        Bar->setRange(0, 1);
        Bar->setValue(0);
        return;
    }
    Bar->setRange(0, Total);
    Bar->setValue(std::clamp(Current, 0, Total));
}

TGapCheckBox::TGapCheckBox(const QString& ObjectName, const QString& Caption, QWidget* Parent)
    : QCheckBox(Caption, Parent)
{
    setObjectName(ObjectName);
}

void TGapCheckBox::AttachToGap(int Gap, QWidget* Editor)
{
    // Reparenting makes the editor a child drawn over the caption. updateGeometry lets the layout
    // ask for the widened size hint.
    Editor->setParent(this);
    Editors_.emplace_back(Gap, Editor);
    updateGeometry();
    PlaceEditors();
}

std::vector<std::pair<int, int>> TGapCheckBox::Gaps(const QString& Caption)
{
    std::vector<std::pair<int, int>> Result;
    // Single spaces stay ordinary word breaks; only runs of two or more count. "A  B   C" gives
    // (1, 2) and (4, 3).
    for (int I = 0; I < Caption.size();) {
        if (Caption[I] != QLatin1Char(' ')) {
            ++I;
            continue;
        }
        int End = I;
        while (End < Caption.size() && Caption[End] == QLatin1Char(' '))
            ++End;
        if (End - I >= 2)
            Result.emplace_back(I, End - I);
        I = End;
    }
    return Result;
}

QString TGapCheckBox::ShownText() const
{
    QString Shown = text();
    const auto Runs = Gaps(Shown);
    // At least 1, so the division below never divides by zero.
    const int Blank = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    // From the last gap back, so the earlier gaps keep their positions.
    for (auto Gap = Runs.rbegin(); Gap != Runs.rend(); ++Gap) {
        // Turns the reverse iterator back into the gap's forward index.
        const int Index = int(Runs.rend() - Gap) - 1;
        int Needed = 0;
        for (const auto& [At, Editor] : Editors_)
            if (At == Index)
                Needed = std::max(Needed, (Editor->sizeHint().width() + 8 + Blank - 1) / Blank);
        if (Needed > Gap->second)
            Shown.insert(Gap->first, QString(Needed - Gap->second, QLatin1Char(' ')));
    }
    return Shown;
}

QStyleOptionButton TGapCheckBox::ShownOption() const
{
    QStyleOptionButton Option;
    initStyleOption(&Option);
    Option.text = ShownText();
    return Option;
}

QSize TGapCheckBox::sizeHint() const
{
    ensurePolished();
    const QStyleOptionButton Option = ShownOption();
    const QSize Text = style()->itemTextRect(fontMetrics(), QRect(), Qt::TextShowMnemonic, false, Option.text).size();
    QSize Size = style()->sizeFromContents(QStyle::CT_CheckBox, &Option, Text, this);
    for (const auto& [Gap, Editor] : Editors_)
        Size.setHeight(std::max(Size.height(), Editor->sizeHint().height()));
    return Size;
}

void TGapCheckBox::paintEvent(QPaintEvent*)
{
    QStylePainter Painter(this);
    Painter.drawControl(QStyle::CE_CheckBox, ShownOption());
}

bool TGapCheckBox::hitButton(const QPoint& Position) const
{
    // The click area is measured on the widened text, so it matches what paintEvent draws.
    const QStyleOptionButton Option = ShownOption();
    return style()->subElementRect(QStyle::SE_CheckBoxClickRect, &Option, this).contains(Position);
}

void TGapCheckBox::resizeEvent(QResizeEvent* Event)
{
    QCheckBox::resizeEvent(Event);
    PlaceEditors();
}

void TGapCheckBox::PlaceEditors()
{
    const QStyleOptionButton Option = ShownOption();
    const QRect Contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &Option, this);
    const QFontMetrics Metrics(font());
    const auto Runs = Gaps(Option.text);
    for (const auto& [Gap, Editor] : Editors_) {
        // An editor attached to a gap index that the caption doesn't have is left where it is.
        if (Gap < 0 || Gap >= int(Runs.size()))
            continue;
        const auto [Start, Length] = Runs[Gap];
        const int Left = Contents.left() + Metrics.horizontalAdvance(Option.text.left(Start));
        const int Width = Metrics.horizontalAdvance(Option.text.mid(Start, Length));
        const int Height = Editor->sizeHint().height();
        // The 4-pixel inset on each side uses the 8 pixels ShownText added, and the editor is
        // centred vertically.
        Editor->setGeometry(Left + 4, (height() - Height) / 2, Width - 8, Height);
    }
}

}  // namespace velka::ui
