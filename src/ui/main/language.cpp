/*
 * Chooses, remembers and installs the interface language. StartLanguage reads the saved choice or
 * falls back to the system's preferred language. ApplyLanguage swaps the installed Qt translators
 * for the files of a language, and SwitchLanguage does that and stores the choice. The installed
 * translators live in one static state, so the next switch can remove them.
 */
#include "ui/main/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

#include <memory>
#include <vector>

namespace velka::ui {

namespace {

const QString LanguageKey = QStringLiteral("language");
// Qt's own dialogs (file dialogs, message box buttons) take their Chinese from this file.
const QString QtBaseChinese = QStringLiteral("qtbase_zh_CN.qm");

struct TLanguageState {
    TLanguage Current = TLanguage::Chinese;
    std::vector<std::unique_ptr<QTranslator>> Installed;
};

// Created on the first call; it owns the translators, which must stay alive while they are
// installed in QCoreApplication.
TLanguageState& State()
{
    static TLanguageState Instance;
    return Instance;
}

// The settings file of the editor (~/.config/velka-editor/velka-editor.conf).
QSettings EditorSettings() { return QSettings(QStringLiteral("velka-editor"), QStringLiteral("velka-editor")); }

QString Code(TLanguage Language)
{
    // Any language other than Chinese maps to en; these codes are both the stored setting and the
    // .qm file suffix.
    return Language == TLanguage::Chinese ? QStringLiteral("zh_CN") : QStringLiteral("en");
}

// Every translation file of Language: the project's *_<code>.qm files, and Qt's own Chinese from
// the system when the folder holds no copy of it.
QStringList TranslationFiles(TLanguage Language)
{
    const QDir Folder(TranslationsFolder());
    QStringList Files;
    for (const QString& Name : Folder.entryList({QStringLiteral("*_") + Code(Language) + QStringLiteral(".qm")},
                                                QDir::Files, QDir::Name))
        Files.append(Folder.filePath(Name));
    // A copy of qtbase_zh_CN.qm in the folder already matches the *_zh_CN.qm pattern above, so the
    // system copy is added only when that copy is missing.
    if (Language == TLanguage::Chinese && !Folder.exists(QtBaseChinese)) {
        const QString System = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QtBaseChinese);
        if (QFile::exists(System)) Files.append(System);
    }
    return Files;
}

}  // namespace

TLanguage LanguageOfLocale(const QLocale& Locale)
{
    return Locale.language() == QLocale::Chinese ? TLanguage::Chinese : TLanguage::English;
}

TLanguage StartLanguage()
{
    const QString Remembered = EditorSettings().value(LanguageKey).toString();
    // Only a stored zh_CN or en is honoured; anything else, including no setting, falls through to
    // the system language.
    for (TLanguage Language : {TLanguage::Chinese, TLanguage::English})
        if (Remembered == Code(Language)) return Language;
    // The language of messages, which LANGUAGE and LC_MESSAGES decide before LANG.
    const QStringList Preferred = QLocale::system().uiLanguages();
    return LanguageOfLocale(Preferred.isEmpty() ? QLocale::system() : QLocale(Preferred.constFirst()));
}

TLanguage CurrentLanguage() { return State().Current; }

bool ApplyLanguage(TLanguage Language)
{
    TLanguageState& Now = State();
    // The previous translators are uninstalled before the vector that owns them is cleared, so
    // none stays installed after it is destroyed.
    for (const std::unique_ptr<QTranslator>& Translator : Now.Installed)
        QCoreApplication::removeTranslator(Translator.get());
    Now.Installed.clear();
    Now.Current = Language;
    const QStringList Files = TranslationFiles(Language);
    // Gives false when no file was found or any file failed to load; the current language changes
    // anyway.
    bool AllLoaded = !Files.isEmpty();
    for (const QString& File : Files) {
        auto Translator = std::make_unique<QTranslator>();
        if (!Translator->load(File)) {
            AllLoaded = false;
            continue;
        }
        QCoreApplication::installTranslator(Translator.get());
        Now.Installed.push_back(std::move(Translator));
    }
    return AllLoaded;
}

void SwitchLanguage(TLanguage Language)
{
    ApplyLanguage(Language);
    EditorSettings().setValue(LanguageKey, Code(Language));
}

QString TranslationsFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/velka-editor/translations"));
}

}  // namespace velka::ui
