// velka-tool through its real binary: exit codes, output formats, errors.
#include "clitesting.h"

#include "batch/placement.h"
#include "library/packageimages.h"
#include "support/libraryfixtures.h"
#include "support/wilwriter.h"
#include "support/wzlfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace velka;
using namespace velka::test;

namespace {

// The tool's general help must name every command, and each command's own help must exit 0, start
// with a usage line and leave stderr empty; malformed command lines then all exit with 2, which
// keeps them apart from the run-time failures that exit with 1.
TEST_F(CliTest, HelpAndUsageErrors)
{
    const TRun Help = RunTool({QStringLiteral("--help")});
    EXPECT_EQ(Help.Exit, 0);
    // Matching two leading spaces plus the name plus a trailing space keeps "import" from being
    // satisfied by the "import-sheet" line alone.
    for (const char* Command : {"info", "list", "export", "import", "convert", "create", "delete", "offset", "password",
                                "verify", "repair", "sheet", "import-sheet", "diff"}) {
        SCOPED_TRACE(Command);
        EXPECT_TRUE(Help.Out.contains(QStringLiteral("  ") + QLatin1String(Command) + u' '));
        const TRun CommandHelp = RunTool({QLatin1String(Command), QStringLiteral("--help")});
        EXPECT_EQ(CommandHelp.Exit, 0);
        EXPECT_TRUE(CommandHelp.Out.startsWith(QStringLiteral("usage: velka-tool")));
        EXPECT_TRUE(CommandHelp.Err.isEmpty()) << "no progress or noise on a pipe";
    }
    // No command, an unknown command, and a command lacking its file argument are each parse
    // errors.
    ExpectError(RunTool({}), 2, "no command");
    ExpectError(RunTool({QStringLiteral("frobnicate")}), 2, "unknown command");
    ExpectError(RunTool({QStringLiteral("info")}), 2, "missing");
    // x.wzl does not exist, yet these runs still exit with 2, so options and values are checked
    // before any file is opened; otherwise "file not found" with exit 1 would come first.
    ExpectError(RunTool({QStringLiteral("list"), QStringLiteral("x.wzl"), QStringLiteral("--bogus")}), 2, "unknown option");
    ExpectError(RunTool({QStringLiteral("list"), QStringLiteral("x.wzl"), QStringLiteral("--range")}), 2, "needs a value");
    // delete takes two integer bounds, and "z" fails as the second.
    ExpectError(RunTool({QStringLiteral("delete"), QStringLiteral("x.wzl"), QStringLiteral("1"), QStringLiteral("z")}), 2, "not an integer");
    ExpectError(RunTool({QStringLiteral("import"), QStringLiteral("x.wzl"), QStringLiteral("d"), QStringLiteral("--mode"), QStringLiteral("sideways")}),
                2, "--mode");
}

// Problems found only once the tool runs, such as a missing file or an unreadable one, exit with
// 1.
TEST_F(CliTest, FailuresExitWithOne)
{
    ExpectError(RunTool({QStringLiteral("info"), Temp.File(QStringLiteral("missing.wzl"))}), 1, "file not found");
    // Two arbitrary bytes under a .bmp name are not any known library form.
    Temp.Write(QStringLiteral("pic.bmp"), {1, 2});
    ExpectError(RunTool({QStringLiteral("info"), Temp.File(QStringLiteral("pic.bmp"))}), 1, "not a library");
    // create accepts only the .wzl and .data forms; the check after it makes sure a refused create
    // leaves no file behind.
    ExpectError(RunTool({QStringLiteral("create"), Temp.File(QStringLiteral("new.wil"))}), 1, ".wzl and .data");
    EXPECT_FALSE(QFileInfo::exists(Temp.File(QStringLiteral("new.wil"))));
}

// info prints one "key: value" line per fact, and the whole output is compared exactly, so line
// order and wording matter. The DATA library adds a password line that the WZL one lacks.
TEST_F(CliTest, InfoPrintsKeyValueLines)
{
    const TRun Data = RunTool({QStringLiteral("info"), SmallLibrary(QStringLiteral("a.data"))});
    EXPECT_EQ(Data.Exit, 0);
    EXPECT_EQ(Data.Out, QStringLiteral("format: DATA\nimages: 4\nindex entries: 4\neditable: yes\npassword: none\n"));
    const TRun Wzl = RunTool({QStringLiteral("info"), SmallLibrary(QStringLiteral("a.wzl"))});
    EXPECT_EQ(Wzl.Out, QStringLiteral("format: WZL\nimages: 3\nindex entries: 3\neditable: yes\n"));
    // The record fields are width, height, x and y, then the pixels (compare the convert test,
    // where {4, 2, -3, 4, ...} lists as 4, 2, -3, 4): 16 bytes for 4 × 2 pixels.
    TWilWriter Wil(1, 16);
    Wil.Add({4, 2, 0, 0, std::vector<uint8_t>(16, 1)});
    ASSERT_TRUE(Wil.Write(Temp.File(QStringLiteral("w.wil"))));
    EXPECT_EQ(RunTool({QStringLiteral("info"), Temp.File(QStringLiteral("w.wil"))}).Out,
              QStringLiteral("format: WIL\nimages: 1\nindex entries: 1\neditable: no (its format cannot be written)\n"));
    // A WIS file of a single byte still reports 300000 images with no index entries; like WIL, it
    // is read but never written.
    Temp.Write(QStringLiteral("w.wis"), {0});
    EXPECT_EQ(RunTool({QStringLiteral("info"), Temp.File(QStringLiteral("w.wis"))}).Out,
              QStringLiteral("format: WIS\nimages: 300000\nindex entries: 0\neditable: no (its format cannot be written)\n"));
}

// The list rows are tab separated: number, width, height, x, y, flag and kind. --range takes
// inclusive bounds, so 2:2 is one row and 0:1 is two.
TEST_F(CliTest, ListAsTabsAndAsJson)
{
    const QString Library = SmallLibrary(QStringLiteral("l.data"));
    const TRun Tabs = RunTool({QStringLiteral("list"), Library});
    EXPECT_EQ(Tabs.Exit, 0);
    EXPECT_EQ(Tabs.Out, QStringLiteral("0\t6\t4\t-20\t-30\t0\tbmp16\n"
                                       "1\t0\t0\t0\t0\t0\tempty\n"
                                       "2\t5\t3\t7\t8\t0\tbmp24\n"
                                       "3\t4\t4\t1\t2\t2\tpng\n"));
    // The image number stays the library's own number (2), not the row's position within the
    // range.
    EXPECT_EQ(RunTool({QStringLiteral("list"), Library, QStringLiteral("--range"), QStringLiteral("2:2")}).Out,
              QStringLiteral("2\t5\t3\t7\t8\t0\tbmp24\n"));
    const TRun Json = RunTool({QStringLiteral("list"), Library, QStringLiteral("--json"), QStringLiteral("--range"), QStringLiteral("0:1")});
    ASSERT_EQ(Json.Exit, 0);
    QJsonParseError Error;
    const QJsonDocument Document = QJsonDocument::fromJson(Json.Out.toUtf8(), &Error);
    ASSERT_EQ(Error.error, QJsonParseError::NoError) << Json.Out.toStdString();
    const QJsonArray Images = Document.array();
    ASSERT_EQ(Images.size(), 2);
    const QJsonObject First = Images[0].toObject();
    // QJsonObject::keys returns the keys sorted, so this checks the set of fields rather than
    // their printed order.
    EXPECT_EQ(First.keys(), (QStringList{"flag", "height", "kind", "number", "width", "x", "y"}));
    EXPECT_EQ(First[QStringLiteral("x")].toInt(), -20);
    EXPECT_EQ(First[QStringLiteral("kind")].toString(), QStringLiteral("bmp16"));
    EXPECT_EQ(Images[1].toObject()[QStringLiteral("kind")].toString(), QStringLiteral("empty"));
    // The small DATA library holds images 0 to 3, so a range ending at 4 is refused; it exits 1,
    // not 2, because the bound is only known to be wrong once the library is read.
    ExpectError(RunTool({QStringLiteral("list"), Library, QStringLiteral("--range"), QStringLiteral("0:4")}), 1, "outside");
}

// Every command that opens a protected library fails the same way with no password and with a
// wrongly cased one. "Sesame" fails while "sesame" opens it, so the comparison is case sensitive.
TEST_F(CliTest, WrongPasswordIsAnErrorForEveryCommand)
{
    const QString Library = ProtectedLibrary();
    const QString Out = Temp.File(QStringLiteral("out"));
    // An empty new password for the password command is the form that removes protection (see the
    // next test); here it must still be refused for lack of the old one.
    const QList<QStringList> Commands = {
        {QStringLiteral("info"), Library},
        {QStringLiteral("list"), Library},
        {QStringLiteral("export"), Library, Out},
        {QStringLiteral("import"), Library, Out},
        {QStringLiteral("convert"), Library, Temp.File(QStringLiteral("c.wzl"))},
        {QStringLiteral("delete"), Library, QStringLiteral("0"), QStringLiteral("0")},
        {QStringLiteral("offset"), Library, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1")},
        {QStringLiteral("password"), Library, QString()},
        {QStringLiteral("verify"), Library},
    };
    for (const QStringList& Command : Commands) {
        SCOPED_TRACE(Command.front().toStdString());
        ExpectError(RunTool(Command), 1, "wrong password");
        // The global --password option goes before the command name.
        ExpectError(RunTool(QStringList{QStringLiteral("--password"), QStringLiteral("Sesame")} + Command), 1, "wrong password");
    }
    // The refused convert must not leave a half-written target.
    EXPECT_FALSE(QFileInfo::exists(Temp.File(QStringLiteral("c.wzl"))));
    const TRun Right = RunTool({QStringLiteral("--password"), QStringLiteral("sesame"), QStringLiteral("info"), Library});
    EXPECT_EQ(Right.Exit, 0);
    EXPECT_TRUE(Right.Out.contains(QStringLiteral("images: 4\n")));
    // With the right password, info works and the password line comes last.
    EXPECT_TRUE(Right.Out.endsWith(QStringLiteral("password: protected\n")));
}

// Setting a password locks the library for later runs. Removing it needs the old password through
// --password plus an empty new one.
TEST_F(CliTest, PasswordSetAndRemoved)
{
    const QString Library = SmallLibrary(QStringLiteral("p.data"));
    EXPECT_EQ(RunTool({QStringLiteral("password"), Library, QStringLiteral("abc")}).Exit, 0);
    ExpectError(RunTool({QStringLiteral("list"), Library}), 1, "wrong password");
    EXPECT_EQ(RunTool({QStringLiteral("--password"), QStringLiteral("abc"), QStringLiteral("password"), Library, QString()}).Exit, 0);
    EXPECT_TRUE(RunTool({QStringLiteral("info"), Library}).Out.endsWith(QStringLiteral("password: none\n")));
    // WZL libraries have no password, so the command is refused for them.
    ExpectError(RunTool({QStringLiteral("password"), SmallLibrary(QStringLiteral("p.wzl")), QStringLiteral("x")}), 1, "only DATA");
}

// Exporting a DATA library writes each picture under a five-digit number with an upper-case
// extension, and writes placements as text files in a Placements subfolder. Importing that folder
// into a freshly created library reproduces the source listing row for row, including the empty
// entry and the PNG one.
TEST_F(CliTest, ExportAndImportRoundTrip)
{
    const QString Source = SmallLibrary(QStringLiteral("src.data"));
    const QString Folder = Temp.File(QStringLiteral("pictures"));
    const TRun Export = RunTool({QStringLiteral("export"), Source, Folder});
    ASSERT_EQ(Export.Exit, 0) << Export.Err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(Folder + QStringLiteral("/00003.PNG")));
    EXPECT_TRUE(QFileInfo::exists(Folder + QStringLiteral("/Placements/00000.txt")));
    ASSERT_EQ(RunTool({QStringLiteral("create"), Temp.File(QStringLiteral("dst.data"))}).Exit, 0);
    const TRun Import = RunTool({QStringLiteral("import"), Temp.File(QStringLiteral("dst.data")), Folder});
    ASSERT_EQ(Import.Exit, 0) << Import.Err.toStdString();
    EXPECT_EQ(RunTool({QStringLiteral("list"), Temp.File(QStringLiteral("dst.data"))}).Out, RunTool({QStringLiteral("list"), Source}).Out);
}

// This test starts from the three-image WZL and adds to it by several import options in turn.
TEST_F(CliTest, ImportOptions)
{
    const QString Library = SmallLibrary(QStringLiteral("i.wzl"));
    const QString Folder = Temp.File(QStringLiteral("in"));
    ASSERT_TRUE(QDir().mkpath(Folder));
    // The pictures are written as 2 then 1, yet the listing puts 1.bmp (9 wide) at image 1 and
    // 2.bmp (10 wide) at image 2, so import order follows the file numbers, not the order of
    // writing.
    for (int N : {2, 1}) {
        PatternBitmap(8 + N, 2, 24, N)->SaveToFile(Folder + QStringLiteral("/%1.bmp").arg(N));
        WritePlacement(Folder + QStringLiteral("/%1.bmp").arg(N), QPoint(N, N), 0);
    }
    // The placement files say (1,1) and (2,2), but both images list at (5,-6). --offset therefore
    // replaces the placed offsets rather than adding to them, which would have given (6,-5) and
    // (7,-4).
    const TRun Insert = RunTool({QStringLiteral("import"), Library, Folder, QStringLiteral("--mode"), QStringLiteral("insert"),
                                 QStringLiteral("--start"), QStringLiteral("1"), QStringLiteral("--offset"), QStringLiteral("5,-6")});
    ASSERT_EQ(Insert.Exit, 0) << Insert.Err.toStdString();
    EXPECT_EQ(RunTool({QStringLiteral("list"), Library, QStringLiteral("--range"), QStringLiteral("1:2")}).Out,
              QStringLiteral("1\t9\t2\t5\t-6\t0\tbmp24\n2\t10\t2\t5\t-6\t0\tbmp24\n"));
    // No folder is needed for empty content; the count goes from 5 to 7, two empty images for the
    // bounds 0 and 1.
    const TRun Empty = RunTool({QStringLiteral("import"), Library, QStringLiteral("--content"), QStringLiteral("empty"),
                                QStringLiteral("--start"), QStringLiteral("0"), QStringLiteral("--end"), QStringLiteral("1")});
    ASSERT_EQ(Empty.Exit, 0) << Empty.Err.toStdString();
    EXPECT_TRUE(RunTool({QStringLiteral("info"), Library}).Out.contains(QStringLiteral("images: 7\n")));
    // Interleaving the two pictures with the values 1,2 adds six entries, 7 to 13.
    const TRun Interleave = RunTool({QStringLiteral("import"), Library, Folder, QStringLiteral("--interleave"), QStringLiteral("1,2")});
    ASSERT_EQ(Interleave.Exit, 0);
    EXPECT_TRUE(RunTool({QStringLiteral("info"), Library}).Out.contains(QStringLiteral("images: 13\n")));
    // Insert mode and --interleave together are a usage error with exit 2.
    ExpectError(RunTool({QStringLiteral("import"), Library, Folder, QStringLiteral("--mode"), QStringLiteral("insert"),
                         QStringLiteral("--interleave"), QStringLiteral("1,1")}),
                2, "--interleave");
    ExpectError(RunTool({QStringLiteral("import"), Library, Temp.File(QStringLiteral("nowhere"))}), 1, "not found");
    TWilWriter Wil(1, 16);
    Wil.Add({4, 2, 0, 0, std::vector<uint8_t>(16, 1)});
    ASSERT_TRUE(Wil.Write(Temp.File(QStringLiteral("w.wil"))));
    // The WIL form cannot be written, so an import into it fails at run time.
    ExpectError(RunTool({QStringLiteral("import"), Temp.File(QStringLiteral("w.wil")), Folder}), 1, "read-only");
}

// The same two-entry WIL is written as Hum.wil and Hair.WIL, so the folder run must also pick up
// an upper-case extension.
TEST_F(CliTest, ConvertSingleFileAndFolder)
{
    TWilWriter Wil(1, 16);
    Wil.Add({4, 2, -3, 4, std::vector<uint8_t>(16, 1)});
    Wil.AddEmpty();
    ASSERT_TRUE(QDir().mkpath(Temp.File(QStringLiteral("in"))));
    ASSERT_TRUE(QDir().mkpath(Temp.File(QStringLiteral("out"))));
    ASSERT_TRUE(Wil.Write(Temp.File(QStringLiteral("in/Hum.wil"))));
    ASSERT_TRUE(Wil.Write(Temp.File(QStringLiteral("in/Hair.WIL"))));

    const QString Single = Temp.File(QStringLiteral("hum.wzl"));
    const TRun First = RunTool({QStringLiteral("convert"), Temp.File(QStringLiteral("in/Hum.wil")), Single});
    ASSERT_EQ(First.Exit, 0) << First.Err.toStdString();
    // Converting keeps the (-3, 4) offset and keeps the empty entry as an empty image.
    EXPECT_EQ(RunTool({QStringLiteral("list"), Single}).Out, QStringLiteral("0\t4\t2\t-3\t4\t0\tbmp16\n1\t0\t0\t0\t0\t0\tempty\n"));
    // An existing target is not overwritten unless --yes is given.
    ExpectError(RunTool({QStringLiteral("convert"), Temp.File(QStringLiteral("in/Hum.wil")), Single}), 1, "--yes");
    EXPECT_EQ(RunTool({QStringLiteral("convert"), Temp.File(QStringLiteral("in/Hum.wil")), Single, QStringLiteral("--yes")}).Exit, 0);
    ExpectError(RunTool({QStringLiteral("convert"), Temp.File(QStringLiteral("in/none.wil")), Temp.File(QStringLiteral("n.wzl"))}), 1, "not found");

    // In folder mode, --type chooses the source and target forms. Each target takes the source's
    // base name with an upper-case .DATA extension, and the output reports every "source ->
    // target" pair.
    const TRun Folder = RunTool({QStringLiteral("convert"), QStringLiteral("--folder"), Temp.File(QStringLiteral("in")),
                                 Temp.File(QStringLiteral("out")), QStringLiteral("--type"), QStringLiteral("wil-data")});
    ASSERT_EQ(Folder.Exit, 0) << Folder.Err.toStdString();
    EXPECT_TRUE(Folder.Out.contains(Temp.File(QStringLiteral("in/Hum.wil")) + QStringLiteral(" -> ") + Temp.File(QStringLiteral("out/Hum.DATA"))));
    EXPECT_TRUE(QFileInfo::exists(Temp.File(QStringLiteral("out/Hair.DATA"))));
    // The same folder run again finds both targets present and fails with exit 1 without --yes.
    const TRun Again = RunTool({QStringLiteral("convert"), QStringLiteral("--folder"), Temp.File(QStringLiteral("in")),
                                Temp.File(QStringLiteral("out")), QStringLiteral("--type"), QStringLiteral("wil-data")});
    EXPECT_EQ(Again.Exit, 1) << "existing targets without --yes";
    // Folder mode with no --type is a usage error, and so is wzl-wil, a pair that is not among
    // those listed in the help text checked further down.
    ExpectError(RunTool({QStringLiteral("convert"), QStringLiteral("--folder"), Temp.File(QStringLiteral("in")), Temp.File(QStringLiteral("out"))}),
                2, "--type");
    ExpectError(RunTool({QStringLiteral("convert"), QStringLiteral("--folder"), Temp.File(QStringLiteral("in")), Temp.File(QStringLiteral("out")),
                         QStringLiteral("--type"), QStringLiteral("wzl-wil")}),
                2, "--type");
}

// The damaged WZL holds two images, of which image 1 is damaged. Converting it still writes a
// target with two rows, so the damaged image stays an entry and the file counts as converted, yet
// the exit is 1.
TEST_F(CliTest, ConvertCountsAFileWithDamagedImagesAsConvertedAndExitsOne)
{
    const QString Damaged = WriteDamagedWzl(Temp);
    const TRun Single = RunTool({QStringLiteral("convert"), Damaged, Temp.File(QStringLiteral("d.data"))});
    EXPECT_EQ(Single.Exit, 1);
    // A single-file summary names the damaged image numbers ("1"), while the folder summary below
    // counts the files ("in 2 files") instead.
    EXPECT_TRUE(Single.Out.endsWith(QStringLiteral("converted 1 of 1 files (1 damaged images: 1)\n"))) << Single.Out.toStdString();
    EXPECT_TRUE(Single.Out.contains(Damaged + QStringLiteral(": converted, 1 damaged images: 1\n")));
    EXPECT_EQ(RunTool({QStringLiteral("list"), Temp.File(QStringLiteral("d.data"))}).Out.count(u'\n'), 2);

    ASSERT_TRUE(QDir().mkpath(Temp.File(QStringLiteral("in"))));
    ASSERT_TRUE(QDir().mkpath(Temp.File(QStringLiteral("out"))));
    for (const char* Name : {"in/a", "in/b"}) {
        // Each WZL copy needs its .wzx index beside it under the same base name.
        ASSERT_TRUE(QFile::copy(Damaged, Temp.File(QLatin1String(Name) + QStringLiteral(".wzl"))));
        ASSERT_TRUE(QFile::copy(Temp.File(QStringLiteral("d.wzx")), Temp.File(QLatin1String(Name) + QStringLiteral(".wzx"))));
    }
    const TRun Folder = RunTool({QStringLiteral("convert"), QStringLiteral("--folder"), Temp.File(QStringLiteral("in")),
                                 Temp.File(QStringLiteral("out")), QStringLiteral("--type"), QStringLiteral("wzl-wzl")});
    EXPECT_EQ(Folder.Exit, 1);
    EXPECT_TRUE(Folder.Out.endsWith(QStringLiteral("converted 2 of 2 files (2 damaged images in 2 files)\n"))) << Folder.Out.toStdString();
}

// After this, p.data is protected with "abc".
TEST_F(CliTest, ConvertDataToDataKeepsThePasswordUnlessDropped)
{
    const QString Source = WriteSmallLibrary(Temp.File(QStringLiteral("p.data")));
    ASSERT_EQ(RunTool({QStringLiteral("password"), Source, QStringLiteral("abc")}).Exit, 0);
    ASSERT_TRUE(QDir().mkpath(Temp.File(QStringLiteral("kept"))));
    ASSERT_TRUE(QDir().mkpath(Temp.File(QStringLiteral("open"))));
    const QStringList Protected{QStringLiteral("--password"), QStringLiteral("abc")};
    // The first pass keeps the password and the second drops it. Both pass --password so the
    // source can be opened at all.
    for (const bool Drop : {false, true}) {
        SCOPED_TRACE(Drop);
        const QString Folder = Temp.File(Drop ? QStringLiteral("open") : QStringLiteral("kept"));
        // The source folder is the temporary root, and the summary counts exactly one converted
        // file there.
        QStringList Command = Protected + QStringList{QStringLiteral("convert"), QStringLiteral("--folder"), Temp.Path(),
                                                      Folder, QStringLiteral("--type"), QStringLiteral("data-data")};
        if (Drop) Command.append(QStringLiteral("--drop-password"));
        const TRun Run = RunTool(Command);
        ASSERT_EQ(Run.Exit, 0) << Run.Err.toStdString();
        EXPECT_TRUE(Run.Out.endsWith(QStringLiteral("converted 1 of 1 files\n")));
        // info runs with the password in both cases, and only its password line tells the two
        // targets apart.
        const TRun Info = RunTool(Protected + QStringList{QStringLiteral("info"), Folder + QStringLiteral("/p.DATA")});
        EXPECT_TRUE(Info.Out.endsWith(Drop ? QStringLiteral("password: none\n") : QStringLiteral("password: protected\n")));
        EXPECT_TRUE(Info.Out.contains(QStringLiteral("images: 3\n")));
    }
    // A folder run without the source's password fails on that file even with --yes allowing
    // overwrites.
    ExpectError(RunTool({QStringLiteral("convert"), QStringLiteral("--folder"), Temp.Path(), Temp.File(QStringLiteral("open")),
                         QStringLiteral("--type"), QStringLiteral("data-data"), QStringLiteral("--yes")}),
                1, "wrong password");
    const TRun Help = RunTool({QStringLiteral("convert"), QStringLiteral("--help")});
    EXPECT_TRUE(Help.Out.contains(QStringLiteral("--type wil-data|wil-wzl|wzl-data|wis-data|wis-wzl|data-wzl|wzl-wzl|data-data")));
}

// Each case rebuilds a ten-image WZL (images 0 to 9), so every case starts from the same library.
TEST_F(CliTest, DeleteClampsTheRange)
{
    struct TCase {
        const char* First;
        const char* Last;
        bool Blank;
        const char* Images;
    } const Cases[] = {
        {"12", "15", false, "images: 9\n"},  // only image 9 of 10
        {"-5", "3", false, "images: 6\n"},
        {"7", "2", false, "images: 9\n"},    // only image 2
        {"0", "9", true, "images: 10\n"},
    };
    // Case by case: 12..15 clamps to 9..9, removing one image and leaving 9. Next, -5..3 clamps to
    // 0..3, removing four and leaving 6. The pair 7, 2 removes a single image, leaving 9. Finally,
    // 0..9 with --blank empties the entries in place, so the count stays at 10.
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.First);
        auto Library = NewLibrary(Temp.File(QStringLiteral("d.wzl")));
        Library->BeforeSave();
        for (int N = 0; N < 10; ++N) AddUpright(*Library, PatternBitmap(3, 3, 16, N).get(), N, 0);
        Library->Save();
        // The in-process library object is destroyed before the separate tool process opens and
        // rewrites the same files.
        Library.reset();
        QStringList Arguments{QStringLiteral("delete"), Temp.File(QStringLiteral("d.wzl")), QLatin1String(Case.First), QLatin1String(Case.Last)};
        if (Case.Blank) Arguments.append(QStringLiteral("--blank"));
        ASSERT_EQ(RunTool(Arguments).Exit, 0);
        const TRun Info = RunTool({QStringLiteral("info"), Temp.File(QStringLiteral("d.wzl"))});
        EXPECT_TRUE(Info.Out.contains(QLatin1String(Case.Images))) << Info.Out.toStdString();
    }
    // After the --blank case, image 4 (like every other) lists as empty.
    EXPECT_TRUE(RunTool({QStringLiteral("list"), Temp.File(QStringLiteral("d.wzl")), QStringLiteral("--range"), QStringLiteral("4:4")})
                    .Out.endsWith(QStringLiteral("\tempty\n")));
    ASSERT_EQ(RunTool({QStringLiteral("create"), Temp.File(QStringLiteral("e.wzl"))}).Exit, 0);
    // A freshly created library has nothing to delete, which is a run-time failure.
    ExpectError(RunTool({QStringLiteral("delete"), Temp.File(QStringLiteral("e.wzl")), QStringLiteral("0"), QStringLiteral("0")}), 1, "no images");
}

// Starting offsets are (-20,-30) for image 0, (7,8) for 2 and (1,2) for 3. The single-image form
// sets image 2 to (-1,-2); --set puts image 0 at (3,4); --add (-4,10) over 2:3 then gives image 2
// (-5,8) and image 3 (-3,12). Image 1 is empty and is outside every range.
TEST_F(CliTest, OffsetModes)
{
    const QString Library = SmallLibrary(QStringLiteral("o.data"));
    ASSERT_EQ(RunTool({QStringLiteral("offset"), Library, QStringLiteral("2"), QStringLiteral("-1"), QStringLiteral("-2")}).Exit, 0);
    ASSERT_EQ(RunTool({QStringLiteral("offset"), Library, QStringLiteral("--range"), QStringLiteral("0:0"), QStringLiteral("--set"),
                       QStringLiteral("3,4")}).Exit, 0);
    ASSERT_EQ(RunTool({QStringLiteral("offset"), Library, QStringLiteral("--range"), QStringLiteral("2:3"), QStringLiteral("--add"),
                       QStringLiteral("-4,10")}).Exit, 0);
    const TRun List = RunTool({QStringLiteral("list"), Library});
    EXPECT_EQ(List.Out, QStringLiteral("0\t6\t4\t3\t4\t0\tbmp16\n"
                                       "1\t0\t0\t0\t0\t0\tempty\n"
                                       "2\t5\t3\t-5\t8\t0\tbmp24\n"
                                       "3\t4\t4\t-3\t12\t2\tpng\n"));
    // Image 9 does not exist in a four-image library.
    ExpectError(RunTool({QStringLiteral("offset"), Library, QStringLiteral("9"), QStringLiteral("0"), QStringLiteral("0")}), 1, "outside");
    // A range with neither --set nor --add is a usage error.
    ExpectError(RunTool({QStringLiteral("offset"), Library, QStringLiteral("--range"), QStringLiteral("0:1")}), 2, "--set");
}

// Each refused case must leave the listing byte for byte as before. Values outside the 16-bit
// range are usage errors (exit 2), while moving a single empty image fails at run time (exit 1).
TEST_F(CliTest, OffsetsLeaveEmptyImagesAloneAndStayIn16Bits)
{
    const QString Library = SmallLibrary(QStringLiteral("o.data"));
    const QString Before = RunTool({QStringLiteral("list"), Library}).Out;
    const auto Offset = [&](const QStringList& Rest) { return RunTool(QStringList{QStringLiteral("offset"), Library} + Rest); };
    struct TCase {
        const char* What;
        QStringList Rest;
        int Exit;
        const char* Error;
    };
    const TCase Cases[] = {
        {"one empty image", {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("5")}, 1, "image 1 is empty"},
        {"typed x too big", {QStringLiteral("0"), QStringLiteral("40000"), QStringLiteral("-7")}, 2, "-32768..32767"},
        {"typed y too small", {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("-32769")}, 2, "-32768..32767"},
        {"set too big", {QStringLiteral("--range"), QStringLiteral("0:3"), QStringLiteral("--set"), QStringLiteral("0,32768")}, 2, "-32768..32767"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        ExpectError(Offset(Case.Rest), Case.Exit, Case.Error);
        EXPECT_EQ(RunTool({QStringLiteral("list"), Library}).Out, Before) << "nothing changed";
    }
    // Over a range, --set skips the empty image 1, reports the skip, and still succeeds; the
    // extreme values 32767 and -32768 are accepted.
    const TRun Set = Offset({QStringLiteral("--range"), QStringLiteral("0:3"), QStringLiteral("--set"), QStringLiteral("32767,-32768")});
    EXPECT_EQ(Set.Exit, 0) << Set.Err.toStdString();
    EXPECT_TRUE(Set.Out.contains(QStringLiteral("1 empty images skipped"))) << Set.Out.toStdString();
    ASSERT_EQ(Offset({QStringLiteral("0"), QStringLiteral("32760"), QStringLiteral("0")}).Exit, 0);
    // Moving by 10 takes images 0 and 3 past 32767: both reported and left; image 2 moves.
    ASSERT_EQ(Offset({QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0")}).Exit, 0);
    // Adding 10 would take image 0 to 32770 and image 3 to 32777, so both are named on stderr and
    // left where they were, while image 2 moves from 0 to 10. Unlike the refused cases above, this
    // run still changes the images that fit, yet it exits 1.
    const TRun Add = Offset({QStringLiteral("--range"), QStringLiteral("0:3"), QStringLiteral("--add"), QStringLiteral("10,0")});
    EXPECT_EQ(Add.Exit, 1);
    EXPECT_TRUE(Add.Err.contains(QStringLiteral("image 0: "))) << Add.Err.toStdString();
    EXPECT_TRUE(Add.Err.contains(QStringLiteral("image 3: "))) << Add.Err.toStdString();
    EXPECT_FALSE(Add.Err.contains(QStringLiteral("image 2: "))) << Add.Err.toStdString();
    EXPECT_EQ(RunTool({QStringLiteral("list"), Library}).Out, QStringLiteral("0\t6\t4\t32760\t0\t0\tbmp16\n"
                                                                      "1\t0\t0\t0\t0\t0\tempty\n"
                                                                      "2\t5\t3\t10\t0\t0\tbmp24\n"
                                                                      "3\t4\t4\t32767\t-32768\t2\tpng\n"));
}

// A password is held as at most 16 GBK bytes. The first case is one ASCII byte plus nine two-byte
// characters, 19 bytes; the second is 17 ASCII bytes; the third uses characters the expected
// message says GBK cannot represent. Each is refused with exit 2, and the library stays
// unprotected.
TEST_F(CliTest, PasswordsThatWouldNotOpenTheLibraryAreRefused)
{
    const QString Library = SmallLibrary(QStringLiteral("p.data"));
    struct TCase {
        const char* What;
        QString Password;
        const char* Error;
    } const Cases[] = {
        {"19 GBK bytes", QStringLiteral("a密码密码密码密码密"), "16 GBK bytes"},
        {"17 ASCII bytes", QStringLiteral("abcdefghijklmnopq"), "16 GBK bytes"},
        {"not GBK", QStringLiteral("pass\u00e9\u0e01"), "GBK cannot represent"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        ExpectError(RunTool({QStringLiteral("password"), Library, Case.Password}), 2, Case.Error);
        EXPECT_TRUE(RunTool({QStringLiteral("info"), Library}).Out.endsWith(QStringLiteral("password: none\n")));
    }
    // Eight two-byte characters make exactly 16 bytes, which are accepted and then open the
    // library.
    const QString Longest = QStringLiteral("密码密码密码密码");  // exactly 16 bytes
    ASSERT_EQ(RunTool({QStringLiteral("password"), Library, Longest}).Exit, 0);
    EXPECT_EQ(RunTool({QStringLiteral("--password"), Longest, QStringLiteral("info"), Library}).Exit, 0);
}

// Unlike -5..3, which clamps to 0..3, a range lying wholly below 0 is refused with exit 1, and all
// four images remain.
TEST_F(CliTest, DeleteOfARangeBeforeImageZeroSaysSo)
{
    const QString Library = SmallLibrary(QStringLiteral("c.data"));
    ExpectError(RunTool({QStringLiteral("delete"), Library, QStringLiteral("-5"), QStringLiteral("-3")}), 1, "the range ends before image 0");
    EXPECT_TRUE(RunTool({QStringLiteral("info"), Library}).Out.contains(QStringLiteral("images: 4\n")));
}

// Without its .wzx file, every image of the three-image WZL is reported as one line covering the
// span 0-2.
TEST_F(CliTest, VerifyReportsAMissingWzlIndex)
{
    const QString Library = SmallLibrary(QStringLiteral("n.wzl"));
    ASSERT_TRUE(QFile::remove(Temp.File(QStringLiteral("n.wzx"))));
    const TRun Verify = RunTool({QStringLiteral("verify"), Library});
    EXPECT_EQ(Verify.Exit, 1);
    EXPECT_TRUE(Verify.Out.startsWith(QStringLiteral("0-2: damaged: the index file is missing\n"))) << Verify.Out.toStdString();
}

// 1.bmp and 2.png go into the three-image WZL, making 5 images. The PNG becomes image 4 and lists
// as bmp32, and the summary counts how many PNG pictures were stored that way.
TEST_F(CliTest, PngPicturesGoIntoWzlAs32BitsAndUndecodableOnesFailTheRun)
{
    const QString Folder = Temp.File(QStringLiteral("in"));
    ASSERT_TRUE(QDir().mkpath(Folder));
    PatternBitmap(8, 2, 24, 1)->SaveToFile(Folder + QStringLiteral("/1.bmp"));
    TPNGObject(PatternImage(4, 4, 5)).SaveToFile(Folder + QStringLiteral("/2.png"));
    const QString Wzl = SmallLibrary(QStringLiteral("i.wzl"));
    const TRun Import = RunTool({QStringLiteral("import"), Wzl, Folder});
    EXPECT_EQ(Import.Exit, 0) << Import.Err.toStdString();
    EXPECT_EQ(Import.Out, QStringLiteral("imported 2 entries (PNG pictures stored as 32-bit bitmaps: 1); the library has 5 images\n"));
    EXPECT_TRUE(RunTool({QStringLiteral("list"), Wzl, QStringLiteral("--range"), QStringLiteral("4:4")})
                    .Out.endsWith(QStringLiteral("\tbmp32\n")));

    ASSERT_TRUE(QFile::remove(Folder + QStringLiteral("/2.png")));
    // Five bytes that start like a bitmap cannot be decoded. The run names that file on stderr and
    // exits 1, but 1.bmp and the broken picture are both added, 5 to 7, the broken one as an empty
    // image.
    Temp.Write(QStringLiteral("in/3.bmp"), {'B', 'M', 1, 2, 3});
    const TRun Broken = RunTool({QStringLiteral("import"), Wzl, Folder});
    EXPECT_EQ(Broken.Exit, 1);
    EXPECT_TRUE(Broken.Err.contains(Folder + QStringLiteral("/3.bmp"))) << Broken.Err.toStdString();
    EXPECT_TRUE(RunTool({QStringLiteral("info"), Wzl}).Out.contains(QStringLiteral("images: 7\n"))) << "kept as an empty image";

    const QString Data = SmallLibrary(QStringLiteral("m.data"));  // image 3 is a PNG picture
    // Converting DATA to WZL turns the DATA library's PNG image 3 into a 32-bit bitmap in the same
    // way.
    const TRun Convert = RunTool({QStringLiteral("convert"), Data, Temp.File(QStringLiteral("m.wzl"))});
    EXPECT_EQ(Convert.Exit, 0) << Convert.Err.toStdString();
    EXPECT_TRUE(RunTool({QStringLiteral("list"), Temp.File(QStringLiteral("m.wzl"))}).Out.endsWith(QStringLiteral("\tbmp32\n")));
}

// A sound library reports only the summary line. A damaged one reports a line per damaged image
// before the summary, and list and export also exit 1 on it: list marks the row "damaged", and
// export names the image on stderr.
TEST_F(CliTest, VerifyReportsDamagedEntries)
{
    const TRun Clean = RunTool({QStringLiteral("verify"), SmallLibrary(QStringLiteral("v.wzl"))});
    EXPECT_EQ(Clean.Exit, 0);
    EXPECT_EQ(Clean.Out, QStringLiteral("3 images checked, 0 damaged\n"));

    const QString DamagedLibrary = WriteDamagedWzl(Temp);
    const TRun Damaged = RunTool({QStringLiteral("verify"), DamagedLibrary});
    EXPECT_EQ(Damaged.Exit, 1);
    EXPECT_TRUE(Damaged.Out.startsWith(QStringLiteral("1: damaged: "))) << Damaged.Out.toStdString();
    EXPECT_TRUE(Damaged.Out.endsWith(QStringLiteral("2 images checked, 1 damaged\n")));
    const TRun List = RunTool({QStringLiteral("list"), DamagedLibrary});
    EXPECT_EQ(List.Exit, 1);
    EXPECT_TRUE(List.Out.endsWith(QStringLiteral("\tdamaged\n")));
    const TRun Export = RunTool({QStringLiteral("export"), DamagedLibrary, Temp.File(QStringLiteral("x"))});
    EXPECT_EQ(Export.Exit, 1);
    EXPECT_TRUE(Export.Err.contains(QStringLiteral("image 1"))) << Export.Err.toStdString();
}

// The path comes from the VELKA_EDITOR_PATH macro, which must expand to a string literal for
// QStringLiteral to accept it.
QString EditorPath() { return QStringLiteral(VELKA_EDITOR_PATH); }

// The offscreen platform lets the editor start without a display. Qt's own "-style fusion" option
// must be taken by Qt and not counted as a second library argument.
TEST_F(CliTest, EditorTakesQtsOwnOptionsBesideTheLibrary)
{
    ASSERT_TRUE(QFileInfo(EditorPath()).isExecutable()) << "build velka-editor first";
    const QString Library = SmallLibrary(QStringLiteral("e.wzl"));
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess Editor;
    Editor.setProcessEnvironment(Environment);
    Editor.start(EditorPath(), {QStringLiteral("-style"), QStringLiteral("fusion"), Library});
    ASSERT_TRUE(Editor.waitForStarted());
    // A refused command line would end the process, so still running after two seconds counts as
    // accepted; stderr is printed if it ended.
    EXPECT_FALSE(Editor.waitForFinished(2000)) << "refused: " << Editor.readAllStandardError().toStdString();
    Editor.kill();
    Editor.waitForFinished();

    QProcess Extra;
    Extra.setProcessEnvironment(Environment);
    // Two library arguments beside the Qt option are one too many: the editor exits with 2 and
    // prints its usage on stderr.
    Extra.start(EditorPath(), {QStringLiteral("-style"), QStringLiteral("fusion"), Library, Library});
    ASSERT_TRUE(Extra.waitForFinished(20000));
    EXPECT_EQ(Extra.exitCode(), 2);
    const QByteArray Usage = Extra.readAllStandardError();
    EXPECT_TRUE(Usage.contains("usage: velka-editor")) << Usage.toStdString();
}

}  // namespace
