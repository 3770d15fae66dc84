#pragma once
// The editor's two languages. Chinese is the text of the sources; English comes from the
// translation files shipped beside the program. A Chinese window also translates the English
// texts of the core (failure reasons, log lines). velka-tool loads none of them: it stays English.

#include <QLocale>
#include <QString>

namespace velka::ui {

enum class TLanguage { Chinese, English };

// Chinese for Chinese locales, English for every other.
TLanguage LanguageOfLocale(const QLocale& Locale);
// The language chosen last in the window, else the one of the user's locale.
TLanguage StartLanguage();
// The language the window shows: the one applied last, Chinese before any was applied.
TLanguage CurrentLanguage();
// Replaces the installed translators by those of Language (every widget then receives a
// LanguageChange event). False when its translation files are missing or unreadable; the window
// then shows the texts as written in the sources.
bool ApplyLanguage(TLanguage Language);
// ApplyLanguage, remembered for the next start.
void SwitchLanguage(TLanguage Language);

// The translation files: share/velka-editor/translations beside the program's bin folder, in the
// build tree and in an installation alike.
QString TranslationsFolder();

}  // namespace velka::ui
