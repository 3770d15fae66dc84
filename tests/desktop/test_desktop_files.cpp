// The desktop integration files as a desktop reads them: the file types of the four library
// formats (by name in any letter case, a WZL library by its content too) and the desktop entry
// that opens exactly those types with the editor.
#include "library/wmimages.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace velka::test {
namespace {

const QString DesktopDir = QStringLiteral(VELKA_DESKTOP_DIR);

// A data folder holding only the project's file types, found before the system's.
class FileTypesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Data = new TTempDir;
        ASSERT_TRUE(QDir().mkpath(Data->File(QStringLiteral("mime/packages"))));
        ASSERT_TRUE(QFile::copy(DesktopDir + QStringLiteral("/velka-editor.xml"),
                                Data->File(QStringLiteral("mime/packages/velka-editor.xml"))));
        // Read once, by the first QMimeDatabase of the process.
        qputenv("XDG_DATA_HOME", Data->Path().toUtf8());
        qputenv("XDG_DATA_DIRS", (Data->Path() + QStringLiteral(":/usr/share")).toUtf8());
    }
    static void TearDownTestSuite() { delete Data; }

    static QString TypeByName(const QString& Name)
    {
        return QMimeDatabase().mimeTypeForFile(Name, QMimeDatabase::MatchExtension).name();
    }

    static TTempDir* Data;
};

TTempDir* FileTypesTest::Data = nullptr;

TEST_F(FileTypesTest, EachLibraryTypeIsKnownByItsNameInAnyLetterCase)
{
    const std::pair<const char*, const char*> Cases[] = {
        {"Hum.wil", "application/x-velka-wil"},   {"HAIR.WIL", "application/x-velka-wil"},
        {"Items.wzl", "application/x-velka-wzl"}, {"Items.Wzl", "application/x-velka-wzl"},
        {"Npc.data", "application/x-velka-data"}, {"Npc.Data", "application/x-velka-data"},
        {"Map.wis", "application/x-velka-wis"},   {"Items.wzx", "application/x-velka-index"},
        {"Hum.WIX", "application/x-velka-index"},
    };
    for (const auto& [Name, Type] : Cases)
        EXPECT_EQ(TypeByName(QString::fromLatin1(Name)).toStdString(), Type) << Name;
}

TEST_F(FileTypesTest, AWzlLibraryOfThisEditorIsKnownByItsContentUnderAnyName)
{
    TTempDir Temp;
    ASSERT_TRUE(CreateImageLibrary(Temp.File(QStringLiteral("made.wzl"))));
    ASSERT_TRUE(QFile::copy(Temp.File(QStringLiteral("made.wzl")), Temp.File(QStringLiteral("sprites"))));
    EXPECT_EQ(QMimeDatabase().mimeTypeForFile(Temp.File(QStringLiteral("sprites")), QMimeDatabase::MatchContent).name(),
              QStringLiteral("application/x-velka-wzl"));
}

// The value of Key in the desktop entry (keys without a locale only).
QString DesktopValue(const QString& Key)
{
    QFile Entry(DesktopDir + QStringLiteral("/velka-editor.desktop"));
    if (!Entry.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& Line : Entry.readAll().split('\n'))
        if (Line.startsWith(Key.toUtf8() + '=')) return QString::fromUtf8(Line.mid(Key.size() + 1));
    return {};
}

TEST(DesktopEntry, OpensExactlyTheFourLibraryTypesWithTheEditorAndItsIcon)
{
    EXPECT_EQ(DesktopValue(QStringLiteral("Exec")), QStringLiteral("velka-editor %f"));
    EXPECT_EQ(DesktopValue(QStringLiteral("Icon")), QStringLiteral("velka-editor"));
    EXPECT_TRUE(QFile::exists(DesktopDir + QStringLiteral("/icons/velka-editor.svg")));

    QStringList Opened = DesktopValue(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    Opened.sort();
    QFile Types(DesktopDir + QStringLiteral("/velka-editor.xml"));
    ASSERT_TRUE(Types.open(QIODevice::ReadOnly));
    QStringList Libraries;
    static const QRegularExpression Declared(QStringLiteral("<mime-type type=\"([^\"]+)\""));
    for (const QRegularExpressionMatch& Match : Declared.globalMatch(QString::fromUtf8(Types.readAll())))
        if (Match.captured(1) != QLatin1String("application/x-velka-index")) Libraries.append(Match.captured(1));
    Libraries.sort();
    EXPECT_EQ(Opened.join(QLatin1Char(' ')).toStdString(), Libraries.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(Libraries.size(), 4);
}

}  // namespace
}  // namespace velka::test
