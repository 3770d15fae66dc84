// Temporary files, and replacement files: new versions written beside a library under names of
// its own, with the target's permissions, gone again unless handed over.
#include "library/errors.h"
#include "library/platformfiles.h"
#include "library/tempfiles.h"

#include "support/foldersnapshot.h"
#include "support/tempdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

namespace velka {
namespace {

using test::FolderEntries;
using test::ReadFileBytes;

const std::vector<uint8_t> OldBytes = {'o', 'l', 'd'};
const std::vector<uint8_t> NewBytes = {'n', 'e', 'w'};

class ReplacementFileTest : public test::TempDirTest {};

TEST(TempFiles, NewTempFileNameCreatesDistinctEmptyFilesInTheTempDirectory)
{
    const QString First = NewTempFileName();
    const QString Second = NewTempFileName();
    EXPECT_NE(First, Second);
    for (const QString& Name : {First, Second}) {
        const QFileInfo Info(Name);
        EXPECT_TRUE(Info.exists());
        EXPECT_EQ(Info.size(), 0);
        EXPECT_TRUE(Info.fileName().startsWith("tmp"));
        EXPECT_EQ(Info.absolutePath(), QDir(TempDirectory()).absolutePath());
        QFile::remove(Name);
    }
}

TEST_F(ReplacementFileTest, NewTempFileNameReportsTheSystemMessage)
{
    // A temporary "directory" that is a plain file makes the system refuse the new file.
    const QString NotAFolder = Temp.Write("plain", OldBytes);
    const QByteArray Saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(NotAFolder));
    try {
        NewTempFileName();
        ADD_FAILURE() << "no error raised";
    } catch (const EStreamError& Error) {
        EXPECT_EQ(QString::fromUtf8(Error.what()), platform::SystemErrorText(ENOTDIR));
        EXPECT_EQ(platform::SystemErrorText(ENOTDIR), QStringLiteral("A part of the path is not a folder"));
    }
    if (Saved.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", Saved);
}

TEST_F(ReplacementFileTest, TheNewVersionLivesBesideTheLibraryWithTheTargetsPermissions)
{
    const QString Library = Temp.Write("lib.wzl", OldBytes);
    const QString Target = Temp.Write("lib.wzx", OldBytes);
    const auto Permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(Target, Permissions));
    TReplacementFile File(Target, Library);
    File.Stream().WriteBuffer(NewBytes.data(), NewBytes.size());
    File.Finish();
    // Named after the library's data file, whichever file it replaces, with this process's number.
    const QString Name = QFileInfo(File.Temporary()).fileName();
    EXPECT_TRUE(Name.startsWith(QStringLiteral("lib.wzl.%1-").arg(QCoreApplication::applicationPid()))) << Name.toStdString();
    EXPECT_TRUE(Name.endsWith(".tmp"));
    EXPECT_EQ(ReadFileBytes(File.Temporary()), NewBytes);
    EXPECT_EQ(ReadFileBytes(Target), OldBytes);
    const int OwnerGroupOther = 0x7077;  // the user bits only repeat the owner's for the owner
    EXPECT_EQ(int(QFile::permissions(File.Temporary())) & OwnerGroupOther, int(Permissions) & OwnerGroupOther);
}

TEST_F(ReplacementFileTest, OnlyAHandedOverFileOutlivesItsReplacement)
{
    const QString Library = Temp.Write("lib.wzl", OldBytes);
    QString Kept;
    {
        TReplacementFile Dropped(Library, Library);
        TReplacementFile Handed(Library, Library);
        Handed.HandOver();
        Kept = Handed.Temporary();
    }
    EXPECT_EQ(FolderEntries(Temp.Path()), (QStringList{"lib.wzl", QFileInfo(Kept).fileName()}));
}

TEST_F(ReplacementFileTest, AMissingFolderIsAnOpenError)
{
    const QString Missing = Temp.File("no/such/folder/lib.wzl");
    EXPECT_THROW(TReplacementFile(Missing, Missing), EFOpenError);
}

// Written in uneven pieces past the sizes at which the write-back is started early, with a
// piece rewritten behind it, a large new version holds exactly what was written.
TEST_F(ReplacementFileTest, ALargeNewVersionIsWholeAfterItsEarlyWriteBack)
{
    const QString Library = Temp.Write("lib.wzl", OldBytes);
    std::vector<uint8_t> Expected(size_t(21) << 20);
    for (size_t I = 0; I < Expected.size(); ++I) Expected[I] = uint8_t(I * 7 + (I >> 16));
    TReplacementFile File(Library, Library);
    TFileStream& Stream = File.Stream();
    for (size_t Done = 0, Piece = 3 << 20; Done < Expected.size(); Done += Piece, Piece = Piece * 5 / 7 + 4093) {
        Piece = std::min(Piece, Expected.size() - Done);
        Stream.WriteBuffer(Expected.data() + Done, Piece);
    }
    std::fill_n(Expected.begin() + 100, 64, uint8_t(0xEE));  // a header patched once the rest is there
    Stream.Seek(100);
    Stream.WriteBuffer(Expected.data() + 100, 64);
    File.Finish();
    EXPECT_TRUE(ReadFileBytes(File.Temporary()) == Expected);
}

}  // namespace
}  // namespace velka

