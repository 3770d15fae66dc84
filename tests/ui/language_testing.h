#pragma once
// What the language tests look at in a window: the texts a person reads, which of them are
// Chinese, and the controls whose text does not fit.

#include "support/chinesetext.h"

#include <QAbstractButton>
#include <QAction>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QSettings>
#include <QString>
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

// The shown labels, buttons and group boxes of Root narrower (or, wrapped, lower) than their
// text needs, and a tool bar that had to hide some of its items.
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
