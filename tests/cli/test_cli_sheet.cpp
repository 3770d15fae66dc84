// velka-tool sheet and import-sheet through the real binary: the round trip, the outcome lines,
// usage errors and failures.
#include "support/libraryfixtures.h"
#include "support/tempdir.h"
#include "support/toolrun.h"
#include "support/wzlfiles.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace velka;
using namespace velka::test;

namespace {

// Each test gets its own temporary folder as Temp; Library writes the small three-image fixture
// library to the named file there and returns its path.
class CliSheetTest : public TempDirTest {
protected:
    QString Library(const QString& Name) { return WriteSmallLibrary(Temp.File(Name)); }
};

TEST_F(CliSheetTest, ASheetGoesOutAndBackIntoANewLibrary)
{
    const QString Source = Library(QStringLiteral("a.wzl"));
    const QString Sheet = Temp.File(QStringLiteral("s.png"));
    // With one column and padding 2, the two non-empty frames (6 x 4 and 5 x 3, as the list below
    // shows) give 2+6+2 = 10 pixels wide and 2+4+2+3+2 = 13 high; the empty image takes no place.
    const TRun Out = RunTool({QStringLiteral("sheet"), Source, Sheet, QStringLiteral("--columns"), QStringLiteral("1"),
                              QStringLiteral("--padding"), QStringLiteral("2")});
    EXPECT_EQ(Out.Exit, 0) << Out.Err.toStdString();
    // The description is written beside the sheet under the same base name with .json, and
    // import-sheet reads it back.
    EXPECT_EQ(Out.Out, QStringLiteral("wrote %1 (10 x 13 pixels, 2 of 3 images; the others are empty) and %2\n")
                           .arg(Sheet, Temp.File(QStringLiteral("s.json"))));
    EXPECT_EQ(QImage(Sheet).size(), QSize(10, 13));

    const QString Target = Temp.File(QStringLiteral("b.data"));
    // import-sheet needs an existing library, so an empty DATA library is created first.
    ASSERT_EQ(RunTool({QStringLiteral("create"), Target}).Exit, 0);
    const TRun In = RunTool({QStringLiteral("import-sheet"), Target, Temp.File(QStringLiteral("s.json"))});
    EXPECT_EQ(In.Exit, 0) << In.Err.toStdString();
    EXPECT_EQ(In.Out, QStringLiteral("imported 3 frames; the library has 3 images\n"));
    const TRun List = RunTool({QStringLiteral("list"), Target});
    // The round trip keeps each frame's size and offset, and the empty image comes back as an
    // empty slot at its number.
    EXPECT_EQ(List.Out, QStringLiteral("0\t6\t4\t-20\t-30\t0\tbmp24\n"
                                       "1\t0\t0\t0\t0\t0\tempty\n"
                                       "2\t5\t3\t7\t8\t0\tbmp24\n"));

    // Overwriting three frames from number 1 would need numbers 1 to 3, but the library ends at 2,
    // so the tool refuses with exit 1.
    const TRun Into = RunTool({QStringLiteral("import-sheet"), Source, Temp.File(QStringLiteral("s.json")),
                               QStringLiteral("--mode"), QStringLiteral("overwrite"), QStringLiteral("--start"), QStringLiteral("1")});
    EXPECT_EQ(Into.Exit, 1) << "three frames from 1 do not fit three images";
    EXPECT_TRUE(Into.Err.contains(QStringLiteral("cannot overwrite"))) << Into.Err.toStdString();
}

TEST_F(CliSheetTest, UsageErrorsFailuresAndDamage)
{
    const QString Source = Library(QStringLiteral("a.data"));
    struct TCase {
        const char* What;
        QStringList Arguments;
        int Exit;
        const char* Says;
    };
    // Bad arguments exit with 2, failures while working exit with 1; the range 1:3 reaches past
    // image 2, the last of three.
    const TCase Cases[] = {
        {"negative columns", {QStringLiteral("sheet"), Source, Temp.File(QStringLiteral("x.png")), QStringLiteral("--columns"), QStringLiteral("-1")}, 2, "--columns"},
        {"not a PNG name", {QStringLiteral("sheet"), Source, Temp.File(QStringLiteral("x.jpg"))}, 2, ".png"},
        {"a range outside", {QStringLiteral("sheet"), Source, Temp.File(QStringLiteral("x.png")), QStringLiteral("--range"), QStringLiteral("1:3")}, 1, "outside"},
        {"an unknown mode", {QStringLiteral("import-sheet"), Source, Temp.File(QStringLiteral("x.json")), QStringLiteral("--mode"), QStringLiteral("merge")}, 2, "--mode"},
        {"a missing description", {QStringLiteral("import-sheet"), Source, Temp.File(QStringLiteral("x.json"))}, 1, "x.json"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const TRun Run = RunTool(Case.Arguments);
        EXPECT_EQ(Run.Exit, Case.Exit);
        EXPECT_TRUE(Run.Err.contains(QLatin1String(Case.Says))) << Run.Err.toStdString();
    }
    // None of the failing sheet runs may leave a sheet behind.
    EXPECT_FALSE(QFileInfo::exists(Temp.File(QStringLiteral("x.png"))));

    // A damaged image makes sheet exit with 1 and name that image, yet the description is still
    // written.
    const TRun Damaged = RunTool({QStringLiteral("sheet"), WriteDamagedWzl(Temp), Temp.File(QStringLiteral("d.png"))});
    EXPECT_EQ(Damaged.Exit, 1);
    EXPECT_TRUE(Damaged.Err.contains(QStringLiteral("image 1: "))) << Damaged.Err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(Temp.File(QStringLiteral("d.json")))) << "written, with the damaged image as it decoded";
}

}  // namespace
