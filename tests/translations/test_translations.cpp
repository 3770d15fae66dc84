// The translations against the sources: the .ts files are what lupdate makes of the sources
// today, every text in them is translated, and no text a person reads bypasses tr().
#include "support/chinesetext.h"
#include "support/tempdir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace velka::test {
namespace {

const QString SourceDir = QStringLiteral(VELKA_SOURCE_DIR);
const QString TranslationsDir = SourceDir + QStringLiteral("/translations");
const QString RefreshHint = QStringLiteral("run: cmake --build build --target update-translations");

QStringList TsFiles() { return QDir(TranslationsDir).entryList({QStringLiteral("*.ts")}, QDir::Files, QDir::Name); }

QByteArray ReadAll(const QString& FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// The %1 .. %99 markers of a text, as a set.
QSet<QString> Placeholders(const QString& Text)
{
    static const QRegularExpression Marker(QStringLiteral("%\\d+"));
    QSet<QString> Found;
    for (const QRegularExpressionMatch& Match : Marker.globalMatch(Text)) Found.insert(Match.captured());
    return Found;
}

TEST(TranslationFiles, AreUpToDateWithTheSources)
{
    if (QStringLiteral(VELKA_LUPDATE).isEmpty())
        GTEST_SKIP() << "lupdate not found (package qt6-l10n-tools): the .ts files are not compared with the sources";
    TTempDir Copy;
    ASSERT_TRUE(Copy.IsValid());
    ASSERT_FALSE(TsFiles().isEmpty());
    for (const QString& Name : TsFiles()) ASSERT_TRUE(QFile::copy(TranslationsDir + '/' + Name, Copy.File(Name)));

    QProcess Update;
    Update.setProcessChannelMode(QProcess::MergedChannels);
    Update.start(QStringLiteral(VELKA_CMAKE_COMMAND),
                 {QStringLiteral("-DLUPDATE=" VELKA_LUPDATE), QStringLiteral("-DSOURCE_DIR=") + SourceDir,
                  QStringLiteral("-DTS_DIR=") + Copy.Path(), QStringLiteral("-P"),
                  TranslationsDir + QStringLiteral("/update.cmake")});
    ASSERT_TRUE(Update.waitForFinished(120000));
    ASSERT_EQ(Update.exitCode(), 0) << Update.readAll().toStdString();
    for (const QString& Name : TsFiles())
        EXPECT_EQ(ReadAll(Copy.File(Name)), ReadAll(TranslationsDir + '/' + Name))
            << Name.toStdString() << " is out of date with the sources; " << RefreshHint.toStdString();
}

TEST(TranslationFiles, TranslateEveryTextWithTheSamePlaceholders)
{
    for (const QString& Name : TsFiles()) {
        SCOPED_TRACE(Name.toStdString());
        const bool IntoEnglish = Name.endsWith(QStringLiteral("_en.ts"));
        QXmlStreamReader Reader(ReadAll(TranslationsDir + '/' + Name));
        QString Context, Source;
        int Messages = 0;
        while (!Reader.atEnd()) {
            Reader.readNext();
            if (!Reader.isStartElement()) continue;
            if (Reader.name() == QLatin1String("name")) Context = Reader.readElementText();
            if (Reader.name() == QLatin1String("source")) Source = Reader.readElementText();
            if (Reader.name() != QLatin1String("translation")) continue;
            ++Messages;
            const QString Where = Context + QStringLiteral(": ") + Source;
            const QString State = Reader.attributes().value(QStringLiteral("type")).toString();
            const QString Text = Reader.readElementText();
            EXPECT_TRUE(State.isEmpty() && !Text.isEmpty())
                << "no translation (" << State.toStdString() << ") of " << Where.toStdString();
            if (Text.isEmpty()) continue;
            EXPECT_EQ(Placeholders(Text), Placeholders(Source)) << Where.toStdString() << " -> " << Text.toStdString();
            if (IntoEnglish) {
                EXPECT_FALSE(HasChinese(Text)) << Where.toStdString() << " -> " << Text.toStdString();
            }
        }
        EXPECT_FALSE(Reader.hasError()) << Reader.errorString().toStdString();
        EXPECT_GT(Messages, 0);
    }
}

// A string literal of a source file: its text, its line, and whether tr() or a translate macro
// takes it.
struct TLiteral {
    QString Text;
    int Line = 0;
    bool Translated = false;
    bool Thrown = false;  // inside a throw statement
};

// The string literals of C++ code, comments skipped.
std::vector<TLiteral> Literals(const QString& Code)
{
    static const QRegularExpression TranslateCall(
        QStringLiteral("\\b(tr|translate|QT_TR_NOOP|QT_TRANSLATE_NOOP)\\s*\\(\\s*(\"[^\"]*\"\\s*,\\s*)?$"));
    std::vector<TLiteral> Result;
    QString Before;  // the code so far, comments and literals left out
    int Line = 1;
    qsizetype ThrowAt = -1;  // where in Before the current throw statement starts
    for (qsizetype I = 0; I < Code.size(); ++I) {
        const QChar C = Code[I];
        if (C == '\n') ++Line;
        if (C == '/' && I + 1 < Code.size() && Code[I + 1] == '/') {
            while (I < Code.size() && Code[I] != '\n') ++I;
            --I;
            continue;
        }
        if (C == '/' && I + 1 < Code.size() && Code[I + 1] == '*') {
            for (I += 2; I + 1 < Code.size() && !(Code[I] == '*' && Code[I + 1] == '/'); ++I)
                if (Code[I] == '\n') ++Line;
            ++I;
            continue;
        }
        // A character literal; a quote right after a digit or letter separates digits (1'000).
        if (C == '\'' && (I == 0 || !Code[I - 1].isLetterOrNumber())) {
            for (++I; I < Code.size() && Code[I] != '\''; ++I)
                if (Code[I] == '\\') ++I;
            Before += QStringLiteral("' '");
            continue;
        }
        if (C == '"') {
            TLiteral Literal;
            Literal.Line = Line;
            Literal.Translated = TranslateCall.match(Before.right(160)).hasMatch();
            Literal.Thrown = ThrowAt >= 0;
            for (++I; I < Code.size() && Code[I] != '"'; ++I) {
                if (Code[I] == '\\') Literal.Text += Code[I++];
                Literal.Text += Code[I];
            }
            Result.push_back(Literal);
            Before += QStringLiteral("\"\"");
            continue;
        }
        Before += C;
        if (Before.endsWith(QStringLiteral("throw")) &&
            (Before.size() == 5 || !(Before[Before.size() - 6].isLetterOrNumber() || Before[Before.size() - 6] == '_')))
            ThrowAt = Before.size();
        if (C == ';') ThrowAt = -1;
    }
    return Result;
}

// Every literal of the .cpp and .h files under Folders that Offends, as "file:line: text".
QStringList Offences(const QStringList& Folders, const std::function<bool(const TLiteral&)>& Offends)
{
    QStringList Found;
    for (const QString& Folder : Folders) {
        QDirIterator Files(SourceDir + '/' + Folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (Files.hasNext()) {
            const QString File = Files.next();
            for (const TLiteral& Literal : Literals(QString::fromUtf8(ReadAll(File))))
                if (Offends(Literal))
                    Found.append(QDir(SourceDir).relativeFilePath(File) + ':' + QString::number(Literal.Line) + ": \"" +
                                 Literal.Text + '"');
        }
    }
    return Found;
}

TEST(SourceTexts, TheCoreWritesItsMessagesThroughTr)
{
    // Literals that are data: bytes of a new index file, the program named inside a sprite sheet,
    // the first line of a commit record; and the format table's file-dialog filters
    // ("Name|*.ext"), which every language shows as they stand.
    const QSet<QString> NotMessages{QStringLiteral("Velka image index"), QStringLiteral("Velka library editor"),
                                    QStringLiteral("velka journal 1")};
    static const QRegularExpression Sentence(QStringLiteral("[A-Za-z]{2,} [A-Za-z]{2,}"));
    static const QRegularExpression FileFilter(QStringLiteral("^[^|]+\\|(\\*\\.[A-Za-z]+;?)+$"));
    const auto IsMessage = [&](const TLiteral& Literal) {
        if (Literal.Translated || NotMessages.contains(Literal.Text) || FileFilter.match(Literal.Text).hasMatch())
            return false;
        return Literal.Thrown || Sentence.match(Literal.Text).hasMatch();
    };
    const QStringList Found = Offences({QStringLiteral("src/library"), QStringLiteral("src/batch")}, IsMessage);
    EXPECT_TRUE(Found.isEmpty()) << "core messages outside TCoreText::tr (see library/coretext.h):\n"
                                 << Found.join('\n').toStdString();
}

TEST(SourceTexts, TheEditorWritesItsChineseTextsThroughTr)
{
    // Shown the same in every language: the language menu names each language in itself, and
    // the font family is no text at all.
    const QSet<QString> SameInEveryLanguage{QStringLiteral("语言 / Language"), QStringLiteral("中文"),
                                            QStringLiteral("宋体")};
    const auto IsUntranslated = [&](const TLiteral& Literal) {
        return !Literal.Translated && HasChinese(Literal.Text) && !SameInEveryLanguage.contains(Literal.Text);
    };
    const QStringList Found = Offences({QStringLiteral("src/ui"), QStringLiteral("src/app")}, IsUntranslated);
    EXPECT_TRUE(Found.isEmpty()) << "Chinese texts outside tr():\n" << Found.join('\n').toStdString();
}

}  // namespace
}  // namespace velka::test
