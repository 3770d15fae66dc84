// Crash consistency: the real velka-tool is killed (strace injects SIGKILL) at every rename and
// fsync and at a spread of writes of each editing command, on small WZL and DATA libraries. The
// next open must show exactly the old library or exactly the new one, image by image, and leave
// nothing but the library's own files in its folder.
//   build/tests/cli_test_crash            runs them all (each command is its own test)
#include "library/packagelayout.h"
#include "support/foldersnapshot.h"
#include "support/libraryfixtures.h"
#include "support/librarycontent.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace velka::test {
namespace {

// The calls to kill at, as strace sets. Renames reach the system as rename, renameat or renameat2
// depending on the machine; the program makes only one kind, so the counter strace keeps per call
// counts the renames.
const QString Renames = QStringLiteral("/^rename");
const QString Syncs = QStringLiteral("/^f(data)?sync$");
const QString Writes = QStringLiteral("pwrite64");

QString KindOf(const QString& Call)
{
    if (Call.startsWith(QStringLiteral("rename"))) return Renames;
    if (Call == QStringLiteral("fsync") || Call == QStringLiteral("fdatasync")) return Syncs;
    return Call == Writes ? Writes : QString();
}

struct TPaths {
    QString Work;      // the folder of the library being changed
    QString Sources;   // libraries to convert from
    QString Pictures;  // pictures to import
};

struct TCrashCase {
    const char* Name;
    const char* Library;  // the file the command changes, in the work folder
    QStringList (*Arguments)(const TPaths& Paths);
};

QString In(const QString& Folder, const QString& Name) { return QDir(Folder).filePath(Name); }

const TCrashCase Cases[] = {
    {"WzlImport", "a.wzl", [](const TPaths& P) { return QStringList{"import", In(P.Work, "a.wzl"), P.Pictures}; }},
    {"WzlDelete", "a.wzl", [](const TPaths& P) { return QStringList{"delete", In(P.Work, "a.wzl"), "2", "5"}; }},
    {"WzlOffsetRange", "a.wzl",
     [](const TPaths& P) { return QStringList{"offset", In(P.Work, "a.wzl"), "--range", "0:9", "--set", "7,7"}; }},
    {"WzlConvertOverTarget", "a.wzl",
     [](const TPaths& P) { return QStringList{"convert", In(P.Sources, "src.data"), In(P.Work, "a.wzl"), "--yes"}; }},
    {"WzlCreate", "n.wzl", [](const TPaths& P) { return QStringList{"create", In(P.Work, "n.wzl")}; }},
    {"WzlRepair", "cut.wzl", [](const TPaths& P) { return QStringList{"repair", In(P.Work, "cut.wzl")}; }},
    {"DataImport", "a.data", [](const TPaths& P) { return QStringList{"import", In(P.Work, "a.data"), P.Pictures}; }},
    {"DataDelete", "a.data", [](const TPaths& P) { return QStringList{"delete", In(P.Work, "a.data"), "2", "5"}; }},
    {"DataOffsetRange", "a.data",
     [](const TPaths& P) { return QStringList{"offset", In(P.Work, "a.data"), "--range", "0:10", "--add", "3,-3"}; }},
    {"DataPassword", "a.data", [](const TPaths& P) { return QStringList{"password", In(P.Work, "a.data"), "pw"}; }},
    {"DataConvertOverTarget", "a.data",
     [](const TPaths& P) { return QStringList{"convert", In(P.Sources, "src.wzl"), In(P.Work, "a.data"), "--yes"}; }},
    {"DataCreate", "n.data", [](const TPaths& P) { return QStringList{"create", In(P.Work, "n.data")}; }},
    {"DataRepair", "cut.data", [](const TPaths& P) { return QStringList{"repair", In(P.Work, "cut.data")}; }},
};

void PrintTo(const TCrashCase& Case, std::ostream* Out) { *Out << Case.Name; }

// Text that compares and prints readably.
std::string Text(const QStringList& Lines) { return Lines.join(u'\n').toStdString(); }

// Bitmaps of each depth, an empty image and one that keeps only offsets; and a PNG picture.
void WriteFixtureLibrary(const QString& FileName, int Images, bool WithPng)
{
    auto Library = NewLibrary(FileName);
    Library->BeforeSave();
    const int Depths[] = {16, 24, 8, 32};
    for (int I = 0; I < Images; ++I) {
        if (I == 3) AddUpright(*Library, nullptr, 0, 0);
        else if (I == 6) AddUpright(*Library, nullptr, -5, 9);
        else AddUpright(*Library, PatternBitmap(5 + I, 3 + I % 4, Depths[I % 4], I).get(), I, -I);
    }
    if (WithPng) {
        const TPNGObject Png(PatternImage(6, 5, 3));
        AddUpright(*Library, &Png, 2, 2, 2);
    }
    Library->Save();
}

// Damaged indexes for the repairs: a WZL library cut short inside image 8, and a DATA library
// whose header counts three images more than its index holds.
void WriteDamagedLibraries(const QString& Folder)
{
    const QString Wzl = In(Folder, "cut.wzl");
    WriteFixtureLibrary(Wzl, 10, false);
    std::vector<uint8_t> Bytes = ReadFileBytes(Wzl);
    Bytes.resize(size_t(OpenLibraryFile(Wzl)->PositionOf(8) + 20));
    WriteFileBytes(Wzl, Bytes);

    const QString Data = In(Folder, "cut.data");
    WriteFixtureLibrary(Data, 10, true);
    Bytes = ReadFileBytes(Data);
    DataHeader Header = LoadDataHeader(Bytes.data());
    Header.Count += 3;
    const std::vector<uint8_t> Stored = StoreDataHeader(Header);
    std::copy(Stored.begin(), Stored.end(), Bytes.begin());
    WriteFileBytes(Data, Bytes);
}

bool CanKillWithStrace(QString& Why)
{
    const QString Strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (Strace.isEmpty()) {
        Why = QStringLiteral("strace is not installed (scripts/setup.sh installs it)");
        return false;
    }
    const TRun Probe = RunProgram(Strace, {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("true")});
    if (Probe.Killed || Probe.Exit != 0) {
        Why = QStringLiteral("strace cannot trace here (ptrace is not allowed): ") + Probe.Err.trimmed();
        return false;
    }
    return true;
}

class CrashTest : public TempDirTest, public ::testing::WithParamInterface<TCrashCase> {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        QString Why;
        if (!CanKillWithStrace(Why)) GTEST_SKIP() << Why.toStdString();
        Strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        Paths = {Temp.File("work"), Temp.File("sources"), Temp.File("pictures")};
        for (const QString& Folder : {Paths.Work, Paths.Sources, Paths.Pictures, Temp.File("fixture")})
            ASSERT_TRUE(QDir().mkpath(Folder));
        for (int I = 0; I < 5; ++I)
            ASSERT_TRUE(PatternImage(7 + I, 4 + I, I).convertToFormat(QImage::Format_RGB888)
                            .save(QDir(Paths.Pictures).filePath(QString::asprintf("%05d.bmp", I))));
        WriteFixtureLibrary(In(Temp.File("fixture"), "a.wzl"), 10, false);
        WriteFixtureLibrary(In(Temp.File("fixture"), "a.data"), 10, true);
        WriteDamagedLibraries(Temp.File("fixture"));
        WriteFixtureLibrary(In(Paths.Sources, "src.data"), 6, false);  // a WZL library holds no PNG
        WriteFixtureLibrary(In(Paths.Sources, "src.wzl"), 6, false);
        Fixture = std::make_unique<TFolderSnapshot>(Temp.File("fixture"));
    }

    // The work folder as the fixture left it.
    void Restore() const
    {
        QDir(Paths.Work).removeRecursively();
        QDir().mkpath(Paths.Work);
        for (const QString& Name : Fixture->Names()) QFile::copy(In(Temp.File("fixture"), Name), In(Paths.Work, Name));
    }

    QString Library() const { return In(Paths.Work, QString::fromLatin1(GetParam().Library)); }

    // Runs the command under strace; Inject: the calls to kill at, When: at their Nth call.
    TRun RunTraced(const QStringList& Trace, const QString& Inject = QString(), int When = 0) const
    {
        QStringList Arguments = {QStringLiteral("-f"), QStringLiteral("-qq")};
        Arguments += Trace;
        if (!Inject.isEmpty())
            Arguments += {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                          QStringLiteral("trace=") + Inject, QStringLiteral("-e"),
                          QStringLiteral("inject=%1:signal=SIGKILL:when=%2").arg(Inject).arg(When)};
        Arguments += {QStringLiteral("--"), QStringLiteral(VELKA_TOOL_PATH)};
        Arguments += GetParam().Arguments(Paths);
        return RunProgram(Strace, Arguments);
    }

    // How many calls of each kind an undisturbed run makes.
    std::map<QString, int> CountCalls() const
    {
        const QString Log = Temp.File("calls.log");
        const TRun Run = RunTraced({QStringLiteral("-o"), Log, QStringLiteral("-e"), QStringLiteral("trace=/^rename|^f(data)?sync$|^pwrite64$")});
        EXPECT_EQ(Run.Exit, 0) << Run.Err.toStdString();
        std::map<QString, int> Counts;
        QFile File(Log);
        EXPECT_TRUE(File.open(QIODevice::ReadOnly));
        while (!File.atEnd()) {
            const QString Line = QString::fromUtf8(File.readLine());
            const QString Call = Line.section(u' ', 1, 1, QString::SectionSkipEmpty).section(u'(', 0, 0);
            const QString Kind = KindOf(Call);
            if (!Kind.isEmpty()) ++Counts[Kind];
        }
        return Counts;
    }

    QString Strace;
    TPaths Paths;
    std::unique_ptr<TFolderSnapshot> Fixture;
};

TEST_P(CrashTest, EveryKillLeavesTheOldOrTheNewLibraryAndNoDebris)
{
    Restore();
    const std::string Old = Text(LibraryContent(Library(), QStringLiteral("pw")));
    const std::string OldFiles = Text(FolderEntries(Paths.Work));
    const std::map<QString, int> Calls = CountCalls();
    const std::string New = Text(LibraryContent(Library(), QStringLiteral("pw")));
    const std::string NewFiles = Text(FolderEntries(Paths.Work));
    ASSERT_NE(Old, New) << "the command changed nothing";

    // Every rename and fsync, and a spread of the writes.
    std::vector<std::pair<QString, int>> Points;
    for (const QString& Kind : {Renames, Syncs})
        for (int N = 1; N <= (Calls.count(Kind) ? Calls.at(Kind) : 0); ++N) Points.emplace_back(Kind, N);
    const int WriteCount = Calls.count(Writes) ? Calls.at(Writes) : 0;
    for (int N : std::set<int>{1, WriteCount / 3, 2 * WriteCount / 3, WriteCount})
        if (N > 0) Points.emplace_back(Writes, N);
    ASSERT_GE(Points.size(), 4u);

    int SawOld = 0, SawNew = 0;
    for (const auto& [Kind, N] : Points) {
        SCOPED_TRACE(QStringLiteral("killed at %1 call %2").arg(Kind).arg(N).toStdString());
        Restore();
        const TRun Run = RunTraced({}, Kind, N);
        EXPECT_TRUE(Run.Killed || Run.Exit == 128 + 9) << "exit " << Run.Exit << ": " << Run.Err.toStdString();
        // The next open: a reader, as any command that looks at the library.
        const std::string After = Text(LibraryContent(Library(), QStringLiteral("pw")));
        const bool IsOld = After == Old, IsNew = After == New;
        SawOld += IsOld;
        SawNew += IsNew;
        EXPECT_TRUE(IsOld || IsNew) << After;
        if (IsOld && !QFileInfo::exists(Library())) {
            // A library that was never made is not opened; the next try to make it cleans up.
            EXPECT_EQ(RunTool(GetParam().Arguments(Paths)).Exit, 0);
            EXPECT_EQ(Text(FolderEntries(Paths.Work)), NewFiles);
        } else if (IsOld || IsNew) {
            EXPECT_EQ(Text(FolderEntries(Paths.Work)), IsOld ? OldFiles : NewFiles);
        }
    }
    EXPECT_GT(SawOld, 0);
    EXPECT_GT(SawNew, 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, CrashTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TCrashCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace velka::test
