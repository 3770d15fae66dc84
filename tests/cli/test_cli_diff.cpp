// velka-tool diff through its real binary: the lines, the JSON report, passwords, exit codes.
#include "support/libraryfixtures.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace velka;
using namespace velka::test;

namespace {

// Each test gets its own temporary folder as Temp; Library writes the small fixture library (three
// images, as the diff output shows) to the named file there and returns its path, and the tests
// pass .wzl and .data names to get the two formats.
class CliDiffTest : public TempDirTest {
protected:
    QString Library(const QString& Name) { return WriteSmallLibrary(Temp.File(Name)); }
};

TEST_F(CliDiffTest, EqualLibrariesOfTwoFormatsExitWithZero)
{
    // The same content in a WZL and a DATA library compares equal, so diff prints only the image
    // count and exits with 0.
    const TRun Run = RunTool({QStringLiteral("diff"), Library(QStringLiteral("a.wzl")), Library(QStringLiteral("b.data"))});
    EXPECT_EQ(Run.Exit, 0) << Run.Err.toStdString();
    EXPECT_EQ(Run.Out, QStringLiteral("equal: 3 images\n"));
}

TEST_F(CliDiffTest, DifferencesAreOneLineEachThenASummaryAndExitWithOne)
{
    const QString A = Library(QStringLiteral("a.wzl"));
    const QString B = Library(QStringLiteral("b.data"));
    {
        // The block ends the changed library's handle once it is saved, before the tool reads B
        // from disk.
        auto Changed = OpenLibraryFile(B);
        // Image 2 keeps its y of 8 while its x goes from 7 to -1, which is the "offset 7,8 | -1,8"
        // line expected below.
        Changed->SetImageOffset(2, -1, 8);
        Changed->BeforeSave();
        // Appending a fourth image gives B 4 images against A's 3, hence the "3: only in B" line
        // and a summary over 4 images.
        AddUpright(*Changed, PatternBitmap(2, 2, 16, 0).get(), 0, 0);
        Changed->Save();
    }
    const TRun Run = RunTool({QStringLiteral("diff"), A, B});
    // Exit 1 means the libraries differ: 2 of the 4 image numbers do.
    EXPECT_EQ(Run.Exit, 1);
    EXPECT_EQ(Run.Out, QStringLiteral("2: offset 7,8 | -1,8\n"
                                      "3: only in B\n"
                                      "2 of 4 images differ (A has 3 images, B has 4)\n"));

    const TRun Json = RunTool({QStringLiteral("diff"), A, B, QStringLiteral("--json")});
    EXPECT_EQ(Json.Exit, 1);
    // The JSON report carries the same findings: per difference the image number, the changed
    // fields and each side's values, with a side that lacks the image marked present false.
    const QJsonObject Report = QJsonDocument::fromJson(Json.Out.toUtf8()).object();
    EXPECT_FALSE(Report[QStringLiteral("equal")].toBool());
    EXPECT_EQ(Report[QStringLiteral("images_a")].toInt(), 3);
    EXPECT_EQ(Report[QStringLiteral("images_b")].toInt(), 4);
    const QJsonArray Differences = Report[QStringLiteral("differences")].toArray();
    ASSERT_EQ(Differences.size(), 2);
    const QJsonObject Offset = Differences[0].toObject();
    EXPECT_EQ(Offset[QStringLiteral("number")].toInt(), 2);
    EXPECT_EQ(Offset[QStringLiteral("fields")].toArray(), QJsonArray{QStringLiteral("offset")});
    EXPECT_EQ(Offset[QStringLiteral("a")].toObject()[QStringLiteral("x")].toInt(), 7);
    EXPECT_EQ(Offset[QStringLiteral("b")].toObject()[QStringLiteral("x")].toInt(), -1);
    EXPECT_EQ(Offset[QStringLiteral("b")].toObject()[QStringLiteral("kind")].toString(), QStringLiteral("bmp24"));
    // The second difference is image 3, which A lacks.
    EXPECT_FALSE(Differences[1].toObject()[QStringLiteral("a")].toObject()[QStringLiteral("present")].toBool());
}

TEST_F(CliDiffTest, PasswordsPerSideAndErrorsExitWithTwo)
{
    const QString Plain = Library(QStringLiteral("plain.data"));
    const QString Locked = Library(QStringLiteral("locked.data"));
    OpenLibraryFile(Locked)->SetPassword(QStringLiteral("sesame"));
    // --password-b opens only the second library; a --password given before the command also
    // works, here with the locked library as A.
    EXPECT_EQ(RunTool({QStringLiteral("diff"), Plain, Locked, QStringLiteral("--password-b"), QStringLiteral("sesame")}).Exit, 0);
    EXPECT_EQ(RunTool({QStringLiteral("--password"), QStringLiteral("sesame"), QStringLiteral("diff"), Locked, Plain}).Exit, 0);

    struct TCase {
        const char* What;
        QStringList Arguments;
        const char* Says;
    };
    // Every case is an error: exit 2, nothing on standard output, and a message on standard error
    // containing Says.
    const TCase Cases[] = {
        {"a wrong password", {QStringLiteral("diff"), Locked, Plain, QStringLiteral("--password-a"), QStringLiteral("no")}, "wrong password"},
        {"a missing library", {QStringLiteral("diff"), Plain, Temp.File(QStringLiteral("gone.wzl"))}, "file not found"},
        {"one library only", {QStringLiteral("diff"), Plain}, "missing"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const TRun Run = RunTool(Case.Arguments);
        EXPECT_EQ(Run.Exit, 2);
        EXPECT_TRUE(Run.Out.isEmpty()) << Run.Out.toStdString();
        EXPECT_TRUE(Run.Err.contains(QLatin1String(Case.Says))) << Run.Err.toStdString();
    }
}

}  // namespace
