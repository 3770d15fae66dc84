// Commits of several file changes as one unit: complete or not at all after a failure, and after
// a crash at any step the next open (Recover) finishes the save or undoes it; appends of an
// interrupted save are cut off again, and nothing stays beside the library.
#include "library/errors.h"
#include "library/librarycommit.h"
#include "library/nativenames.h"
#include "library/platformfiles.h"
#include "library/sidefiles.h"
#include "library/tempfiles.h"

#include "support/foldersnapshot.h"
#include "support/tempdir.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velka {
namespace {

using namespace velka::test;

const std::vector<uint8_t> OldData = {'o', 'l', 'd', ' ', 'd', 'a', 't', 'a'};
const std::vector<uint8_t> OldIndex = {'o', 'l', 'd', 'x'};
const std::vector<uint8_t> NewData = {'n', 'e', 'w', ' ', 'd', 'a', 't', 'a', '!'};
const std::vector<uint8_t> NewIndex = {'n', 'e', 'w', 'x'};

class LibraryCommitTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        Data = Temp.Write("lib.wzl", OldData);
        Index = Temp.Write("lib.wzx", OldIndex);
    }
    void TearDown() override { TReplacementFile::SetFailureHookForTesting({}); }

    // Replaces both files and then writes "NEW" over the start of the new data file.
    void ReplaceBoth(TLibraryCommit& Commit) const
    {
        Commit.Replace(Data).WriteBuffer(NewData.data(), NewData.size());
        Commit.Replace(Index).WriteBuffer(NewIndex.data(), NewIndex.size());
        Commit.Patch(Data, 0, {'N', 'E', 'W'});
    }

    // Bytes appended in place, as a save appends entries.
    void Append(const char* Bytes) const
    {
        QFile File(Data);
        ASSERT_TRUE(File.open(QIODevice::Append));
        File.write(Bytes);
    }

    bool IsOld() const { return ReadFileBytes(Data) == OldData && ReadFileBytes(Index) == OldIndex; }
    bool IsNew() const
    {
        std::vector<uint8_t> Patched = NewData;
        std::copy_n("NEW", 3, Patched.begin());
        return ReadFileBytes(Data) == Patched && ReadFileBytes(Index) == NewIndex;
    }
    QStringList Entries() const { return FolderEntries(Temp.Path()); }
    static QStringList LibraryFiles() { return {"lib.wzl", "lib.wzx"}; }

    // Calls Visit at every stage the commit passes (writes, flushes, renames), counting from 1.
    static void AtEveryStage(std::function<void(const std::string& Stage, int Nth)> Visit)
    {
        auto Count = std::make_shared<int>(0);
        TReplacementFile::SetFailureHookForTesting([Visit, Count](const char* Stage) { Visit(Stage, ++*Count); });
    }

    QString Data;
    QString Index;
};

TEST_F(LibraryCommitTest, ACommitChangesEveryFileAndLeavesNothingBeside)
{
    TLibraryCommit Commit(Data);
    ReplaceBoth(Commit);
    EXPECT_TRUE(IsOld());
    Commit.Commit();
    EXPECT_TRUE(IsNew());
    EXPECT_EQ(Entries(), LibraryFiles());
}

TEST_F(LibraryCommitTest, AFailureBeforeTheRecordLeavesTheOldFiles)
{
    for (const char* Failing : {"write", "flush"}) {
        SCOPED_TRACE(Failing);
        AtEveryStage([Failing](const std::string& Stage, int) {
            if (Stage == Failing) throw EStreamError("simulated failure");
        });
        {
            TLibraryCommit Commit(Data);
            EXPECT_THROW(ReplaceBoth(Commit); Commit.Commit(), EStreamError);
        }
        EXPECT_TRUE(IsOld());
        EXPECT_EQ(Entries(), LibraryFiles());
    }
}

TEST_F(LibraryCommitTest, AFailureAfterTheRecordIsCompletedByTheNextOpen)
{
    for (int FailingRename : {1, 2}) {
        SCOPED_TRACE(FailingRename);
        Temp.Write("lib.wzl", OldData);
        Temp.Write("lib.wzx", OldIndex);
        auto Renames = std::make_shared<int>(0);
        AtEveryStage([FailingRename, Renames](const std::string& Stage, int) {
            if (Stage == "rename" && ++*Renames == FailingRename) throw EStreamError("simulated failure");
        });
        {
            TLibraryCommit Commit(Data);
            ReplaceBoth(Commit);
            EXPECT_THROW(Commit.Commit(), EStreamError);
            EXPECT_TRUE(Commit.Decided());
        }
        EXPECT_TRUE(TLibraryCommit::InProgress(Data));
        TReplacementFile::SetFailureHookForTesting({});
        TLibraryCommit::Settle(Data);
        EXPECT_TRUE(IsNew());
        EXPECT_EQ(Entries(), LibraryFiles());
    }
}

TEST_F(LibraryCommitTest, ACrashAtAnyStageEndsWithTheOldOrTheNewFiles)
{
    // The disk as it is at each stage, then opened again: no mix of old and new, no debris.
    std::vector<TFolderSnapshot> Crashes;
    AtEveryStage([&](const std::string&, int) { Crashes.emplace_back(Temp.Path()); });
    {
        TLibraryCommit Commit(Data);
        ReplaceBoth(Commit);
        Commit.Commit();
    }
    TReplacementFile::SetFailureHookForTesting({});
    ASSERT_GE(Crashes.size(), 5u);
    bool SawOld = false, SawNew = false;
    for (size_t I = 0; I < Crashes.size(); ++I) {
        SCOPED_TRACE(I);
        Crashes[I].Restore();
        TLibraryCommit::Settle(Data);
        SawOld |= IsOld();
        SawNew |= IsNew();
        EXPECT_TRUE(IsOld() || IsNew());
        EXPECT_EQ(Entries(), LibraryFiles());
    }
    EXPECT_TRUE(SawOld && SawNew);
}

TEST_F(LibraryCommitTest, AppendsOfAnInterruptedSaveAreCutOff)
{
    std::unique_ptr<TFolderSnapshot> Crash;
    {
        TLibraryCommit Commit(Data);
        Commit.ProtectLength(Data, int64_t(OldData.size()));
        Append("appended entries");
        Crash = std::make_unique<TFolderSnapshot>(Temp.Path());
        EXPECT_EQ(Crash->Names().size(), 3);  // the undo record beside the library
    }
    // Given up in the process...
    EXPECT_TRUE(IsOld());
    EXPECT_EQ(Entries(), LibraryFiles());
    // ...or killed: the next open cuts the file back.
    Crash->Restore();
    EXPECT_FALSE(TLibraryCommit::InProgress(Data));  // an undo record keeps no reader waiting
    TLibraryCommit::Settle(Data);
    EXPECT_TRUE(IsOld());
    EXPECT_EQ(Entries(), LibraryFiles());
}

TEST_F(LibraryCommitTest, CommittedAppendsStay)
{
    TLibraryCommit Commit(Data);
    Commit.ProtectLength(Data, int64_t(OldData.size()));
    Append("+");
    Commit.Patch(Data, 0, {'O'});
    Commit.Commit();
    EXPECT_EQ(ReadFileBytes(Data), (std::vector<uint8_t>{'O', 'l', 'd', ' ', 'd', 'a', 't', 'a', '+'}));
    EXPECT_EQ(Entries(), LibraryFiles());
}

TEST_F(LibraryCommitTest, ADamagedRecordIsDroppedWithoutTouchingTheLibrary)
{
    Temp.Write("lib.wzl.journal", {'v', 'e', 'l', 'k', 'a', '\n'});
    TLibraryCommit::Settle(Data);
    EXPECT_TRUE(IsOld());
    EXPECT_EQ(Entries(), LibraryFiles());
}

TEST_F(LibraryCommitTest, OnlyTheSideFilesOfThisLibraryThatNobodyWorksOnGo)
{
    const QString Own = QString::number(QCoreApplication::applicationPid());
    const QStringList Stray = {"lib.wzl.99999-abcdef.tmp", "lib.wzl.journal.99999-Zz09Aa.tmp",
                               "lib.wzl.partial-99999.wzl", "lib.wzl.partial-99999.wzx",
                               "lib.wzl.partial-99999.wzl.lock", "lib.wzl." + Own + "-abcdef.tmp"};
    const QStringList Kept = {"lib.wzl." + Own + "-claim1.tmp",  // this process works on it
                              "lib.wzl.99999-abc.tmp",           // not a name of ours
                              "lib.wzl2.99999-abcdef.tmp", "xlib.wzl.99999-abcdef.tmp", "lib.data.partial-99999.data"};
    for (const QString& Name : Stray + Kept) Temp.Write(Name, {1});
    const TLiveSideFile Claimed(Temp.File("lib.wzl." + Own + "-claim1.tmp"));
    TLibraryCommit::Settle(Data);
    QStringList Expected = Kept + LibraryFiles();
    Expected.sort();
    EXPECT_EQ(Entries(), Expected);
}

// Content of a file named by its bytes.
std::vector<uint8_t> ReadNative(const QString& File)
{
    TFileStream Stream(File, TFileStream::Mode::ReadShared);
    std::vector<uint8_t> Bytes(size_t(Stream.Size()));
    Stream.ReadBuffer(Bytes.data(), Bytes.size());
    return Bytes;
}

void WriteNative(const QString& File, const std::vector<uint8_t>& Bytes)
{
    TFileStream(File, TFileStream::Mode::Create).WriteBuffer(Bytes.data(), Bytes.size());
}

TEST_F(LibraryCommitTest, ALibraryNamedInBytesQtCannotDecodeIsCompletedByItsRecord)
{
    // 中文 in GBK: the record names the files by their bytes, so the next open finds them.
    const QString Folder = DecodeFileName(QFile::encodeName(Temp.Path()));
    const QString GbkData = Folder + DecodeFileName("/\xD6\xD0\xCE\xC4.wzl");
    const QString GbkIndex = Folder + DecodeFileName("/\xD6\xD0\xCE\xC4.wzx");
    WriteNative(GbkData, OldData);
    WriteNative(GbkIndex, OldIndex);
    AtEveryStage([](const std::string& Stage, int) {
        if (Stage == "rename") throw EStreamError("simulated failure");
    });
    {
        TLibraryCommit Commit(GbkData);
        Commit.Replace(GbkData).WriteBuffer(NewData.data(), NewData.size());
        Commit.Replace(GbkIndex).WriteBuffer(NewIndex.data(), NewIndex.size());
        EXPECT_THROW(Commit.Commit(), EStreamError);
        EXPECT_TRUE(Commit.Decided());
    }
    TReplacementFile::SetFailureHookForTesting({});
    EXPECT_TRUE(TLibraryCommit::InProgress(GbkData));
    TLibraryCommit::Settle(GbkData);
    EXPECT_EQ(ReadNative(GbkData), NewData);
    EXPECT_EQ(ReadNative(GbkIndex), NewIndex);
    EXPECT_EQ(platform::ListFolder(Folder).size(), 4u);  // the two of SetUp and these two, nothing beside
}

}  // namespace
}  // namespace velka
