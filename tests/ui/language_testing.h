#pragma once
// What the language tests look at in a window: the texts a person reads, which of them are
// Chinese, and the controls whose text does not fit.

#include "support/chinesetext.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QSpinBox>
#include <QString>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <string>

namespace velka::test {

// The language menu names Chinese in Chinese in every language, on purpose.
inline bool NamesALanguage(const QObject* Object)
{
    for (const QObject* At = Object; At; At = At->parent())
        if (At->objectName() == QLatin1String("BtnLanguage") || At->objectName() == QLatin1String("MenuLanguage"))
            return true;
    return false;
}

// Every text of Root and its children that a person reads, each prefixed with the object's name.
inline QStringList VisibleTexts(QWidget* Root)
{
    QStringList Texts;
    const auto Add = [&](const QObject* Owner, const QString& Text) {
        if (!Text.isEmpty() && !NamesALanguage(Owner)) Texts.append(Owner->objectName() + QStringLiteral(": ") + Text);
    };
    QList<QWidget*> Widgets = Root->findChildren<QWidget*>();
    Widgets.prepend(Root);
    for (QWidget* Widget : Widgets) {
        if (Widget->isWindow() || qobject_cast<QDockWidget*>(Widget)) Add(Widget, Widget->windowTitle());
        Add(Widget, Widget->toolTip());
        if (auto* Label = qobject_cast<QLabel*>(Widget)) Add(Label, Label->text());
        if (auto* Button = qobject_cast<QAbstractButton*>(Widget)) Add(Button, Button->text());
        if (auto* Group = qobject_cast<QGroupBox*>(Widget)) Add(Group, Group->title());
        if (auto* Combo = qobject_cast<QComboBox*>(Widget))
            for (int Item = 0; Item < Combo->count(); ++Item) Add(Combo, Combo->itemText(Item));
        if (auto* Edit = qobject_cast<QLineEdit*>(Widget)) Add(Edit, Edit->placeholderText());
        if (auto* Spin = qobject_cast<QSpinBox*>(Widget)) {
            Add(Spin, Spin->specialValueText());
            Add(Spin, Spin->prefix() + Spin->suffix());
        }
        if (auto* Menu = qobject_cast<QMenu*>(Widget)) Add(Menu, Menu->title());
    }
    for (QAction* Action : Root->findChildren<QAction*>()) {
        Add(Action, Action->text());
        Add(Action, Action->toolTip());
    }
    return Texts;
}

inline QStringList ChineseTexts(QWidget* Root)
{
    QStringList Chinese;
    for (const QString& Text : VisibleTexts(Root))
        if (HasChinese(Text)) Chinese.append(Text);
    return Chinese;
}

// The width Combo needs to show Text whole.
inline int ComboWidthFor(const QComboBox& Combo, const QString& Text)
{
    QStyleOptionComboBox Option;
    Option.initFrom(&Combo);
    const QSize Content(Combo.fontMetrics().horizontalAdvance(Text), Combo.fontMetrics().height());
    return Combo.style()->sizeFromContents(QStyle::CT_ComboBox, &Option, Content, &Combo).width();
}

// The shown labels, buttons, drop-down lists and group boxes of Root narrower (or, wrapped,
// lower) than their text needs, and a tool bar that had to hide some of its items.
inline QStringList ClippedWidgets(QWidget* Root)
{
    QStringList Clipped;
    for (QWidget* Widget : Root->findChildren<QWidget*>()) {
        if (!Widget->isVisibleTo(Root)) continue;
        const QString Name = Widget->objectName() + QStringLiteral(" (") +
                             QString::fromLatin1(Widget->metaObject()->className()) + QLatin1Char(')');
        if (auto* Label = qobject_cast<QLabel*>(Widget)) {
            if (Label->text().isEmpty()) continue;
            const bool Cut = Label->wordWrap() ? Label->height() < Label->heightForWidth(Label->width())
                                               : Label->width() < Label->sizeHint().width();
            if (Cut) Clipped.append(Name + QStringLiteral(": ") + Label->text());
        } else if (auto* Button = qobject_cast<QAbstractButton*>(Widget)) {
            if (!Button->text().isEmpty() && Button->width() < Button->sizeHint().width())
                Clipped.append(Name + QStringLiteral(": ") + Button->text());
        } else if (auto* Combo = qobject_cast<QComboBox*>(Widget)) {
            if (Combo->width() < ComboWidthFor(*Combo, Combo->currentText()))
                Clipped.append(Name + QStringLiteral(": ") + Combo->currentText());
        } else if (auto* Group = qobject_cast<QGroupBox*>(Widget)) {
            if (Group->width() < Group->minimumSizeHint().width())
                Clipped.append(Name + QStringLiteral(": ") + Group->title());
        }
    }
    for (QToolBar* Bar : Root->findChildren<QToolBar*>()) {
        auto* More = Bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        if (More && More->isVisibleTo(Root)) Clipped.append(Bar->objectName() + QStringLiteral(": items hidden"));
    }
    return Clipped;
}

// One finding per line, for a readable failure message.
inline std::string Lines(const QStringList& Findings) { return Findings.join(QLatin1Char('\n')).toStdString(); }

// Keeps the settings a test writes (the remembered language) in Folder, away from the user's.
inline void KeepSettingsIn(const QString& Folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Folder);
}

}  // namespace velka::test
