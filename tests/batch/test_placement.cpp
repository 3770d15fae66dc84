// Placement files and the picture listing of a folder.
#include "batch/filelists.h"
#include "batch/placement.h"
#include "library/errors.h"
#include "library/wmimages.h"
#include "support/tempdir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace velka;
using velka::test::ReadFileBytes;
using velka::test::TempDirTest;

namespace {

// Copies the text up to, but not including, its terminating NUL, so no written file ever ends in a
// zero byte; NulEndsTheText passes an explicit byte list to get an embedded NUL.
std::vector<uint8_t> Bytes(const char* Text) { return std::vector<uint8_t>(Text, Text + std::strlen(Text)); }

// Each test gets a fresh temporary folder with an empty Placements subfolder, which is where
// ReadPlacement looks for the text file named after a picture.
class PlacementTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The subfolder must exist before WritePlacementText writes into it; the ASSERT ends the
        // test if it cannot be made.
        ASSERT_TRUE(QDir(Temp.Path()).mkdir(QStringLiteral("Placements")));
    }
    // Only the picture's path is built and the picture is never written: ReadPlacement needs just
    // its name to find Placements/<name>.txt.
    QString Picture(const char* Name) const { return Temp.File(QString::fromLatin1(Name)); }
    void WritePlacementText(const char* Name, const char* Text) const
    {
        Temp.Write(QStringLiteral("Placements/") + QString::fromLatin1(Name), Bytes(Text));
    }
};

// FlagIn is the flag before the call; Offset and FlagOut are what the call must leave behind.
struct TReadCase {
    const char* Text;
    uint8_t FlagIn;
    QPoint Offset;
    uint8_t FlagOut;
};

TEST_F(PlacementTest, ReadsOffsetAndFlagLineByLine)
{
    // Traced cases: 257 is 0x101, so its low byte gives flag 1, and -1 gives 255. "$10" reads as
    // hexadecimal 16. "12 " keeps its space and so reads as 0. With only one or two lines, or a
    // PNG's flag 2, the flag passed in survives.
    const TReadCase Cases[] = {
        {"-3", 0, {-3, 0}, 0},                      // one line: the flag stays
        {"10\r\n20\r\n1\r\n", 0, {10, 20}, 1},      // a BMP picture takes line 3
        {"10\r\n20\r\n1\r\n", 2, {10, 20}, 2},      // a PNG picture keeps flag 2
        {"10\n20\n1\n", 0, {10, 20}, 1},            // LF line ends
        {"10\r20\r1", 0, {10, 20}, 1},              // lone CR line ends
        {"257\r\n-1\r\n257\r\n", 0, {257, -1}, 1},  // the flag's low 8 bits
        {"1\r\n2\r\n-1\r\n", 5, {1, 2}, 255},
        {"12 \r\n$10\r\n", 7, {0, 16}, 7},          // lines are not trimmed; two lines keep the flag
        {"1\r\n2\r\n3\r\n4\r\n", 0, {1, 2}, 3},     // lines after the third are ignored
        {"5\r\n\r\n9", 0, {5, 0}, 9},               // an empty line reads as 0
        {"", 4, {0, 0}, 4},
    };
    for (const TReadCase& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        // Every case rewrites the same file, so each case reads only its own text.
        WritePlacementText("00012.txt", Case.Text);
        // Starting from (99, 99) shows that both coordinates are always overwritten; a missing
        // second line leaves y at 0, not 99.
        QPoint Offset(99, 99);
        uint8_t Flag = Case.FlagIn;
        // The picture is .bmp and the file is .txt: only the extension is replaced.
        ReadPlacement(Picture("00012.bmp"), Offset, Flag);
        EXPECT_EQ(Offset, Case.Offset);
        EXPECT_EQ(Flag, Case.FlagOut);
    }
}

TEST_F(PlacementTest, NulEndsTheText)
{
    // Everything after the NUL is ignored, so the "8" line is never read and y stays 0.
    Temp.Write(QStringLiteral("Placements/3.txt"), {'7', 0, '\r', '\n', '8', '\r', '\n'});
    QPoint Offset;
    uint8_t Flag = 0;
    ReadPlacement(Picture("3.png"), Offset, Flag);
    EXPECT_EQ(Offset, QPoint(7, 0));
}

// A missing placement file is not an error: the offset is reset to (0, 0) and the flag is left
// alone.
TEST_F(PlacementTest, MissingFileGivesZeroOffsetAndKeepsTheFlag)
{
    QPoint Offset(5, 5);
    uint8_t Flag = 9;
    ReadPlacement(Picture("00001.bmp"), Offset, Flag);
    EXPECT_EQ(Offset, QPoint(0, 0));
    EXPECT_EQ(Flag, 9);
}

TEST_F(PlacementTest, FindsTheLowerCaseFileTheExportWrites)
{
    WritePlacementText("abc.txt", "4\r\n5\r\n6\r\n");
    QPoint Offset;
    uint8_t Flag = 0;
    // The upper-case picture name still finds abc.txt, which matters on case-sensitive file
    // systems.
    ReadPlacement(Picture("ABC.BMP"), Offset, Flag);
    EXPECT_EQ(Offset, QPoint(4, 5));
    EXPECT_EQ(Flag, 6);
}

TEST_F(PlacementTest, FolderNamedLikeThePlacementFileIsNoPlacementFile)
{
    // A directory named 9.txt is treated exactly like a missing file.
    ASSERT_TRUE(QDir(Temp.Path()).mkpath(QStringLiteral("Placements/9.txt")));
    QPoint Offset(1, 1);
    uint8_t Flag = 3;
    ReadPlacement(Picture("9.bmp"), Offset, Flag);
    EXPECT_EQ(Offset, QPoint(0, 0));
    EXPECT_EQ(Flag, 3);
}

// A plain TEST with no fixture, so the Placements folder does not exist beforehand and
// WritePlacement must create it.
TEST(WritePlacement, WritesThreeCrLfLinesInALowerCaseFileAndCreatesTheFolder)
{
    velka::test::TTempDir Temp;
    WritePlacement(Temp.File(QStringLiteral("00012.BMP")), QPoint(-20, 30), 2);
    // "Hero.PNG" lands in hero.txt because the name is lower-cased; digits are unchanged.
    WritePlacement(Temp.File(QStringLiteral("Hero.PNG")), QPoint(0, -1), 255);
    EXPECT_EQ(ReadFileBytes(Temp.File(QStringLiteral("Placements/00012.txt"))), Bytes("-20\r\n30\r\n2\r\n"));
    EXPECT_EQ(ReadFileBytes(Temp.File(QStringLiteral("Placements/hero.txt"))), Bytes("0\r\n-1\r\n255\r\n"));

    QPoint Offset;
    uint8_t Flag = 0;
    // Reading back what was just written must give the same offset and flag.
    ReadPlacement(Temp.File(QStringLiteral("00012.BMP")), Offset, Flag);
    EXPECT_EQ(Offset, QPoint(-20, 30));
    EXPECT_EQ(Flag, 2);
}

TEST(WritePlacement, RaisesWhenThePlacementFolderCannotBeMade)
{
    velka::test::TTempDir Temp;
    // A regular file named Placements blocks the folder, and the failure surfaces as EVelkaError
    // instead of being ignored.
    Temp.Write(QStringLiteral("Placements"), Bytes("a file in the way"));
    EXPECT_THROW(WritePlacement(Temp.File(QStringLiteral("1.bmp")), QPoint(1, 1), 0), EVelkaError);
}

TEST(ListPictureFiles, ListsBmpAndPngInAnyCaseAndSortsByNumber)
{
    velka::test::TTempDir Temp;
    // Only 10.png, 9.BMP, x.png and 2.Png count: notes.txt has the wrong extension, and "bmp" has
    // no extension at all.
    for (const char* Name : {"10.png", "9.BMP", "notes.txt", "x.png", "2.Png", "bmp"}) Temp.Write(QString::fromLatin1(Name), Bytes("x"));
    ASSERT_TRUE(QDir(Temp.Path()).mkdir(QStringLiteral("3.png")));  // a folder is no picture

    // The list starts with one entry to show that the listing appends, so 1 + 4 pictures gives 5.
    QStringList List{QStringLiteral("kept")};
    EXPECT_TRUE(ListPictureFiles(WithTrailingSeparator(Temp.Path()), List));
    ASSERT_EQ(List.size(), 5);
    EXPECT_EQ(List.front(), QStringLiteral("kept")) << "the listing appends";
    List.removeFirst();
    // Sorting goes by the numeric value of the name: x is not a number and counts as 0, so it
    // comes first.
    SortByFileNumber(List);
    QStringList Names;
    for (const QString& Path : List) Names.append(ExtractNameOnly(Path) + UpperExtension(Path));
    // x.png is not a number and counts as 0.
    EXPECT_EQ(Names, (QStringList{QStringLiteral("x.PNG"), QStringLiteral("2.PNG"), QStringLiteral("9.BMP"), QStringLiteral("10.PNG")}));
    // Entries are full paths under the folder, not bare names.
    EXPECT_TRUE(List.front().startsWith(Temp.Path() + u'/'));
}

TEST(ListPictureFiles, MissingFolderListsNothingAndSucceeds)
{
    QStringList List;
    // A folder that does not exist still reports success and adds nothing.
    EXPECT_TRUE(ListPictureFiles(QStringLiteral("/nonexistent-folder-for-velka/"), List));
    EXPECT_TRUE(List.isEmpty());
}

TEST(CompareByFileNumber, OrdersByTheNumberTheNameStandsFor)
{
    // The comparison is numeric, not textual, so 9 comes before 10; folders in the path do not
    // change that.
    EXPECT_LT(CompareByFileNumber(QStringLiteral("/a/9.BMP"), QStringLiteral("/a/10.png")), 0);
    EXPECT_GT(CompareByFileNumber(QStringLiteral("7.bmp"), QStringLiteral("x.png")), 0);
    // Equal numbers still come in one order.
    EXPECT_LT(CompareByFileNumber(QStringLiteral("00012.bmp"), QStringLiteral("12.png")), 0);
    EXPECT_GT(CompareByFileNumber(QStringLiteral("12.png"), QStringLiteral("00012.bmp")), 0);
    // Names that are no numbers, by their natural order.
    EXPECT_LT(CompareByFileNumber(QStringLiteral("/a/walk_2.bmp"), QStringLiteral("/a/walk_10.bmp")), 0);
    EXPECT_GT(CompareByFileNumber(QStringLiteral("Walk_10.bmp"), QStringLiteral("walk_9.png")), 0);
    // The text before the number decides first, so run_10 comes before walk_1.
    EXPECT_LT(CompareByFileNumber(QStringLiteral("run_10.bmp"), QStringLiteral("walk_1.bmp")), 0);
    EXPECT_LT(CompareByFileNumber(QStringLiteral("-1.bmp"), QStringLiteral("0.bmp")), 0);
    // A leading $ marks hexadecimal, so $10 is 16 and sorts after 15.
    EXPECT_GT(CompareByFileNumber(QStringLiteral("$10.bmp"), QStringLiteral("15.bmp")), 0);  // hexadecimal 16
}

TEST(ListFilesByExt, MatchesTheExtensionWithoutRegardToCase)
{
    velka::test::TTempDir Temp;
    // Only Hum.wil and Hair.WIL should match: x.wil.bak ends in .bak, Hum.wix differs, and dir.wil
    // (made below) is a folder.
    for (const char* Name : {"Hum.wil", "Hair.WIL", "Hum.wix", "x.wil.bak"}) Temp.Write(QString::fromLatin1(Name), Bytes("x"));
    ASSERT_TRUE(QDir(Temp.Path()).mkdir(QStringLiteral("dir.wil")));
    QStringList List;
    // The extension is given with its dot and in upper case, yet it still matches lower-case
    // files.
    ListFilesByExt(Temp.Path(), QStringLiteral(".WIL"), List);
    // Sorting first makes the check independent of the order the folder is listed in.
    List.sort();
    EXPECT_EQ(List, (QStringList{Temp.File(QStringLiteral("Hair.WIL")), Temp.File(QStringLiteral("Hum.wil"))}));
}

}  // namespace
