// What velka-tool does when another program edits a library (refused at once, nothing written),
// when two edit at the same moment, when a killed program left its lock, when the library
// cannot be written (read, not refused) and when the disk fills up (a whole library, no debris).
#include "library/packagelayout.h"
#include "library/sidefiles.h"
#include "support/bytes.h"
#include "support/foldersnapshot.h"
#include "support/libraryfixtures.h"
#include "support/otherprograms.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace velka::test {
namespace {

// Runs velka-tool as a separate process against small libraries built in the test's temporary
// folder, once per format given by the test parameter, and checks exit codes, error text and the
// bytes of the library's folder. The fixture builds libraries and picture folders, takes a
// byte-for-byte picture of a library's folder, reads the image count from the info output and
// computes where committed data ends. Lock cases hold the lock with a helper or pause a real
// import under strace. Disk cases run inside small mounted or sealed folders and skip when those
// cannot be set up. BeingEdited is the refusal text, with %1 filled by the lock holder's process
// id.
const char* const BeingEdited = "the library is being edited by another program (process %1)";

class LibraryAccessTest : public TempDirTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The parameter, ".wzl" or ".data"; tests branch on it because a .wzl library keeps a .wzx
    // index beside it.
    QString Extension() const { return QString::fromLatin1(GetParam()); }

    // Four images of a new library Name (in Folder, default the test's folder).
    QString SmallLibrary(const QString& Name, const QString& Folder = QString())
    {
        const QString File = QDir(Folder.isEmpty() ? Temp.Path() : Folder).filePath(Name);
        // Folder may not exist yet (the "other" folder in the first test), so the library's folder
        // is created first.
        QDir().mkpath(QFileInfo(File).absolutePath());
        auto Library = NewLibrary(File);
        Library->BeforeSave();
        for (int I = 0; I < 4; ++I) AddUpright(*Library, PatternBitmap(6 + I, 4, 24, I).get(), I, -I);
        Library->Save();
        return File;
    }

    // Count BMP pictures of Side x Side pixels; Noise makes them incompressible.
    QString Pictures(int Count, int Side, bool Noise = false) const
    {
        // The folder is named by Side, e.g. pictures8, so two calls with the same Side write into
        // one folder and overwrite pictures of the same index.
        const QString Folder = Temp.File(QStringLiteral("pictures%1").arg(Side));
        QDir().mkpath(Folder);
        for (int I = 0; I < Count; ++I) {
            QImage Picture = PatternImage(Side, Side, I).convertToFormat(QImage::Format_RGB888);
            if (Noise)
                for (int Y = 0; Y < Side; ++Y)
                    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(Picture.scanLine(Y)), Side * 3 / 4);
            // Five-digit zero-padded names such as 00007.bmp, so that name order is creation
            // order.
            EXPECT_TRUE(Picture.save(QDir(Folder).filePath(QString::asprintf("%05d.bmp", I))));
        }
        return Folder;
    }

    // The library's files with their bytes.
    static std::map<QString, std::vector<uint8_t>> FilesOf(const QString& Library)
    {
        std::map<QString, std::vector<uint8_t>> Files;
        // Every entry of the library's folder is taken, so any added, removed or changed file
        // beside the library also makes two results differ.
        for (const QString& Name : FolderEntries(QFileInfo(Library).absolutePath()))
            Files[Name] = ReadFileBytes(QFileInfo(Library).absoluteDir().filePath(Name));
        return Files;
    }

    static int ImageCount(const QString& Library)
    {
        const TRun Info = RunTool({QStringLiteral("info"), Library});
        // Takes the text after the first "images: " up to the line's end, so "images: 9\n" gives
        // 9. Missing or non-numeric text gives 0.
        return Info.Out.section(QStringLiteral("images: "), 1).section(u'\n', 0, 0).toInt();
    }

    // Where the last byte a saved library refers to ends: nothing may follow it.
    static int64_t CommittedEnd(const QString& Library)
    {
        const std::vector<uint8_t> Data = ReadFileBytes(Library);
        if (Library.endsWith(QStringLiteral(".data"))) {
            const DataHeader Header = LoadDataHeader(Data.data());
            // When IndexOffset equals FirstEntryPosition, the data ends there. Otherwise Count
            // 4-byte index entries follow IndexOffset: IndexOffset 1000 with Count 3 ends at 1012.
            return Header.IndexOffset == FirstEntryPosition ? FirstEntryPosition
                                                            : int64_t(Header.IndexOffset) + 4 * int64_t(Header.Count);
        }
        const std::vector<uint8_t> Index = ReadFileBytes(ChangeFileExt(Library, QStringLiteral(".wzx")));
        int64_t End = 64;
        // Index positions start at byte 48 of the .wzx. Each positive one ends at position + 16 +
        // the length stored 12 bytes in, so position 64 with length 100 ends at 180. The largest
        // end counts, and the result is never below 64.
        for (size_t At = 48; At + 4 <= Index.size(); At += 4) {
            const int32_t Position = I32At(Index, At);
            if (Position > 0) End = std::max<int64_t>(End, Position + 16 + U32At(Data, size_t(Position) + 12));
        }
        return End;
    }
};

TEST_P(LibraryAccessTest, ASecondWriterIsRefusedAtOnceAndWritesNothing)
{
    const QString Library = SmallLibrary(QStringLiteral("a") + Extension());
    const QString Source = SmallLibrary(QStringLiteral("src.data"), Temp.File(QStringLiteral("other")));
    const QString Folder = Pictures(3, 8);
    const QString Sheet = Temp.File(QStringLiteral("other/sheet.png"));
    ASSERT_EQ(RunTool({"sheet", Source, Sheet}).Exit, 0);
    TOtherProgramLock Other(Library);
    ASSERT_TRUE(Other.Holding());
    const auto Before = FilesOf(Library);

    // The locked library is the target of every edit, including convert, which writes Source into
    // it.
    const QList<QStringList> Edits = {
        {"import", Library, Folder},
        {"delete", Library, "0", "0"},
        {"offset", Library, "0", "1", "1"},
        {"offset", Library, "--range", "0:3", "--add", "1,1"},
        {"password", Library, "pw"},
        {"convert", Source, Library, "--yes"},
        {"import-sheet", Library, ChangeFileExt(Sheet, QStringLiteral(".json"))},
        {"repair", Library},  // an edit like any other, also of a sound library
    };
    for (const QStringList& Edit : Edits) {
        // Password edits are skipped for .wzl and run only for .data.
        if (Edit[0] == QStringLiteral("password") && Extension() != QStringLiteral(".data")) continue;
        SCOPED_TRACE(Edit.join(u' ').toStdString());
        const TRun Run = RunTool(Edit);
        EXPECT_EQ(Run.Exit, 1);
        EXPECT_TRUE(Run.Err.contains(QString::fromLatin1(BeingEdited).arg(Other.Pid()))) << Run.Err.toStdString();
        // The folder must be byte for byte as before each refused edit.
        EXPECT_EQ(FilesOf(Library), Before);
    }
    // Readers need no lock.
    for (const char* Reader : {"info", "list", "verify"}) EXPECT_EQ(RunTool({Reader, Library}).Exit, 0) << Reader;
    EXPECT_EQ(RunTool({"export", Library, Temp.File(QStringLiteral("out"))}).Exit, 0);
    EXPECT_EQ(RunTool({"sheet", Library, Temp.File(QStringLiteral("out/sheet.png"))}).Exit, 0);
    // Exit 0 because Source was made by SmallLibrary with the same four images.
    EXPECT_EQ(RunTool({"diff", Library, Source}).Exit, 0);  // the same four images

    Other.Release();
    // Once the lock is released the same delete succeeds. "0 0" removes one image, 4 → 3, as "1 2"
    // removes two in the killed-lock case.
    EXPECT_EQ(RunTool({"delete", Library, "0", "0"}).Exit, 0);
    EXPECT_EQ(ImageCount(Library), 3);
}

TEST_P(LibraryAccessTest, OfTwoImportsAtOnceOneIsRefused)
{
    const QString Strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    // Skips unless strace exists and can trace a trivial program.
    if (Strace.isEmpty() || RunProgram(Strace, {"-o", "/dev/null", "true"}).Exit != 0)
        GTEST_SKIP() << "needs strace with ptrace allowed, to hold the first import inside its save";
    const QString Library = SmallLibrary(QStringLiteral("a") + Extension());
    const QString Folder = Pictures(5, 8);
    // The first import stops for a moment at its first fsync, with the lock held.
    QProcess First;
    // -f follows child processes. The inject rule delays only the first fsync or fdatasync by
    // 1500000 µs (1.5 s), so the first import sits inside its save with the lock held.
    First.start(Strace, {"-f", "-qq", "-o", "/dev/null", "-e", "trace=/^f(data)?sync$", "-e",
                         "inject=/^f(data)?sync$:delay_enter=1500000:when=1", "--", VELKA_TOOL_PATH, "import", Library, Folder});
    QString Holder;
    // Polls every 10 ms, at most 1000 times (about 10 s), until the lock file can be opened. Its
    // first trimmed line is the holder's id, which the refusal must name.
    for (int Wait = 0; Wait < 1000 && Holder.isEmpty(); ++Wait) {
        QThread::msleep(10);
        QFile Lock(LockFileName(Library));
        if (Lock.open(QIODevice::ReadOnly)) Holder = QString::fromLatin1(Lock.readLine()).trimmed();
    }
    ASSERT_FALSE(Holder.isEmpty());
    const TRun Second = RunTool({"import", Library, Folder});
    EXPECT_EQ(Second.Exit, 1);
    EXPECT_TRUE(Second.Err.contains(QString::fromLatin1(BeingEdited).arg(Holder))) << Second.Err.toStdString();
    ASSERT_TRUE(First.waitForFinished(60000));
    EXPECT_EQ(First.exitCode(), 0) << First.readAllStandardError().toStdString();
    // Both runs imported the same five pictures, but only the first one counts: 4 + 5.
    EXPECT_EQ(ImageCount(Library), 4 + 5);
    EXPECT_EQ(RunTool({"verify", Library}).Exit, 0);
}

TEST_P(LibraryAccessTest, TheLockOfAKilledProgramIsTakenOver)
{
    const QString Library = SmallLibrary(QStringLiteral("a") + Extension());
    TOtherProgramLock Other(Library);
    ASSERT_TRUE(Other.Holding());
    Other.Kill();
    // Kill leaves the lock file on disk, so the delete must take over a lock whose holder is gone
    // and then remove it.
    ASSERT_TRUE(QFileInfo::exists(LockFileName(Library)));
    const TRun Run = RunTool({"delete", Library, "1", "2"});
    EXPECT_EQ(Run.Exit, 0) << Run.Err.toStdString();
    EXPECT_EQ(ImageCount(Library), 2);
    EXPECT_FALSE(QFileInfo::exists(LockFileName(Library)));
}

TEST_P(LibraryAccessTest, AReadOnlyLibraryIsReadAndEveryEditRefused)
{
    TReadOnlyFolder Disc(Temp.File(QStringLiteral("disc")));
    if (!Disc.Ready()) GTEST_SKIP() << Disc.Skip.toStdString();
    const QString Made = SmallLibrary(QStringLiteral("a") + Extension());
    const QString Library = Disc.Put(Made);
    // A .wzl library is unreadable without its .wzx, so the index is copied onto the sealed folder
    // too.
    if (Extension() == QStringLiteral(".wzl")) Disc.Put(ChangeFileExt(Made, QStringLiteral(".wzx")));
    if (!Disc.Seal()) GTEST_SKIP() << Disc.Skip.toStdString();
    const auto Before = FilesOf(Library);

    const TRun Info = RunTool({"info", Library});
    EXPECT_EQ(Info.Exit, 0);
    // info still succeeds and reports why editing is not possible.
    EXPECT_TRUE(Info.Out.contains(QStringLiteral("editable: no (the file or its folder cannot be written)"))) << Info.Out.toStdString();
    for (const char* Reader : {"list", "verify"}) EXPECT_EQ(RunTool({Reader, Library}).Exit, 0) << Reader;
    EXPECT_EQ(RunTool({"export", Library, Temp.File(QStringLiteral("out"))}).Exit, 0);
    // Converting out of a read-only library is a read; the copy goes to the writable temp folder.
    const TRun Convert = RunTool({"convert", Library, Temp.File(QStringLiteral("copy.data"))});
    EXPECT_EQ(Convert.Exit, 0) << Convert.Err.toStdString();
    EXPECT_EQ(ImageCount(Temp.File(QStringLiteral("copy.data"))), 4);

    const QList<QStringList> Edits = {
        {"import", Library, Pictures(2, 8)}, {"delete", Library, "0", "0"}, {"offset", Library, "0", "1", "1"},
        {"password", Library, "pw"},
    };
    for (const QStringList& Edit : Edits) {
        SCOPED_TRACE(Edit.join(u' ').toStdString());
        const TRun Run = RunTool(Edit);
        EXPECT_EQ(Run.Exit, 1);
        EXPECT_TRUE(Run.Err.contains(QStringLiteral("the library is read-only"))) << Run.Err.toStdString();
    }
    // Checked once, after all the refused edits.
    EXPECT_EQ(FilesOf(Library), Before);
}

TEST_P(LibraryAccessTest, AFullDiskFailsTheImportAndLeavesAWholeLibraryWithoutDebris)
{
    TMountedFolder Disk(Temp.File(QStringLiteral("disk")), QStringLiteral("200k"));
    if (!Disk.Ready()) GTEST_SKIP() << Disk.Skip.toStdString();
    const QString Library = Disk.File(QStringLiteral("a") + Extension());
    ASSERT_EQ(RunTool({"create", Library}).Exit, 0);
    // Forty random 48x48 RGB pictures carry 40 × 6912 = 276480 pixel bytes, more than the 200k
    // disk can take, so the import must run out of room.
    const TRun Import = RunTool({"import", Library, Pictures(40, 48, true)});
    EXPECT_EQ(Import.Exit, 1);
    EXPECT_TRUE(Import.Err.contains(QStringLiteral("No space left on the disk"))) << Import.Err.toStdString();
    // The entries before the failure were saved, or none were: either way a whole library.
    const TRun Verify = RunTool({"verify", Library});
    EXPECT_EQ(Verify.Exit, 0) << Verify.Out.toStdString();
    EXPECT_LT(ImageCount(Library), 40);
    // Equal to CommittedEnd means no partly written entry bytes follow the last committed entry.
    EXPECT_EQ(QFileInfo(Library).size(), CommittedEnd(Library));
    QStringList Expected = {QFileInfo(Library).fileName()};
    if (Extension() == QStringLiteral(".wzl")) Expected.append(QStringLiteral("a.wzx"));
    // Only the library, plus a.wzx for .wzl, may remain: no lock, temporary or record file.
    EXPECT_EQ(FolderEntries(QFileInfo(Library).absolutePath()), Expected);
}

TEST_P(LibraryAccessTest, CreateOnAFullDiskLeavesNoFile)
{
    TMountedFolder Disk(Temp.File(QStringLiteral("disk")), QStringLiteral("64k"));
    if (!Disk.Ready()) GTEST_SKIP() << Disk.Skip.toStdString();
    QFile Filler(Disk.File(QStringLiteral("filler")));
    ASSERT_TRUE(Filler.open(QIODevice::WriteOnly));
    const QByteArray Block(4096, 'x');
    // Fills the 64k disk in 4096-byte blocks until a write comes up short or a flush fails.
    while (Filler.write(Block) == Block.size() && Filler.flush()) {
    }
    Filler.close();
    const QString Library = Disk.File(QStringLiteral("new") + Extension());
    const TRun Create = RunTool({"create", Library});
    EXPECT_EQ(Create.Exit, 1);
    EXPECT_EQ(FolderEntries(QFileInfo(Library).absolutePath()), QStringList{QStringLiteral("filler")});
    // With room again, the same command works.
    QFile::remove(Disk.File(QStringLiteral("filler")));
    EXPECT_EQ(RunTool({"create", Library}).Exit, 0);
    EXPECT_EQ(ImageCount(Library), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, LibraryAccessTest, ::testing::Values(".wzl", ".data"),
                         [](const ::testing::TestParamInfo<const char*>& Info) { return std::string(Info.param + 1); });

}  // namespace
}  // namespace velka::test
