// Repairing damaged indexes: every readable image keeps its number and its picture, the others
// are dropped and named, and a repair that cannot be done writes nothing.
#include "batch/libraryrepair.h"
#include "library/packageimages.h"
#include "library/packagelayout.h"
#include "support/libraryfixtures.h"
#include "support/tempdir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace velka;
using namespace velka::test;

namespace {

using TBytesOf = std::vector<uint8_t>;

// A run of dropped image numbers, First..Last inclusive, without its description. The defaulted ==
// lets EXPECT_EQ compare whole vectors.
struct TDroppedRun {
    int32_t First;
    int32_t Last;
    bool operator==(const TDroppedRun&) const = default;
};

// This keeps only the ranges of the damage, so tests can compare numbers while checking the What
// text separately.
std::vector<TDroppedRun> RunsOf(const std::vector<TIndexDamage>& Damage)
{
    std::vector<TDroppedRun> Runs;
    for (const TIndexDamage& Run : Damage) Runs.push_back({Run.First, Run.Last});
    return Runs;
}

// gtest uses this to print a run as First..Last in failure messages.
void PrintTo(const TDroppedRun& Run, std::ostream* Out) { *Out << Run.First << ".." << Run.Last; }

class RepairTest : public TempDirTest {
protected:
    static constexpr int32_t Images = 10;

    // Images 0..9, image 4 empty (no entry at all), every other one a bitmap with its own pixels
    // and offset.
    QString TenImages(const QString& Name)
    {
        auto Library = NewLibrary(Temp.File(Name));
        Library->BeforeSave();
        for (int I = 0; I < Images; ++I)
            if (I == 4)
                AddUpright(*Library, nullptr, 0, 0);
            else
                AddUpright(*Library, PatternBitmap(5 + I, 3, 16, I).get(), I, -I);
        Library->Save();
        // These are the stored positions of the entries, taken after saving. Tests use them to
        // patch bytes inside a chosen image.
        Positions = Library->IndexList;
        // This is what each image looked like before any damage, used by ExpectKept as the
        // reference.
        Before = ViewLibrary(*Library);
        return Temp.File(Name);
    }

    static std::unique_ptr<TWMImages> OpenForRepair(const QString& FileName, const QString& Password = QString())
    {
        // The password handler and RepairingIndex are set before Initialize, so they are in force
        // while the file is loaded.
        std::unique_ptr<TWMImages> Library = OpenImageLibrary(FileName, true);
        // This answers every password request with Password, which is empty unless a test passes
        // one.
        Library->OnPassword = [Password](TWMImages&, QString& Entered) { Entered = Password; };
        Library->RepairingIndex = true;
        Library->Initialize();
        return Library;
    }

    static void Patch(const QString& FileName, const std::function<void(TBytesOf&)>& Change)
    {
        // The whole file is read, changed in memory and written back.
        TBytesOf Bytes = ReadFileBytes(FileName);
        Change(Bytes);
        WriteFileBytes(FileName, Bytes);
    }

    // The images the repaired library shows, against those it showed before: Dropped numbers
    // inside it are empty, all others unchanged.
    void ExpectKept(const QString& FileName, int32_t Count, const std::vector<int32_t>& Emptied)
    {
        auto Repaired = OpenLibraryFile(FileName);
        // A repaired library must open with no remaining index damage, and as editable.
        EXPECT_TRUE(Repaired->IndexDamage.empty());
        EXPECT_TRUE(Repaired->Editable);
        ASSERT_EQ(Repaired->ImageCount, Count);
        for (int32_t N = 0; N < Count; ++N) {
            SCOPED_TRACE("image " + std::to_string(N));
            const bool Dropped = std::find(Emptied.begin(), Emptied.end(), N) != Emptied.end();
            // A dropped number must now show the default, empty view; every other image must match
            // Before.
            EXPECT_EQ(ViewImage(*Repaired, N), Dropped ? TImageView() : Before[size_t(N)]);
        }
    }

    std::vector<int32_t> Positions;
    std::vector<TImageView> Before;
};

TEST_F(RepairTest, ASoundLibraryIsLeftAsItIs)
{
    for (const char* Name : {"sound.wzl", "sound.data"}) {
        SCOPED_TRACE(Name);
        const QString FileName = TenImages(QLatin1String(Name));
        const TBytesOf Stored = ReadFileBytes(FileName);
        const TRepairResult Result = RepairLibrary(*OpenForRepair(FileName));
        EXPECT_EQ(Result.Status, TRepairResult::TStatus::Sound);
        EXPECT_EQ(ReadFileBytes(FileName), Stored);
    }
}

TEST_F(RepairTest, ATruncatedWzlKeepsTheImagesBeforeTheCut)
{
    const QString FileName = TenImages(QStringLiteral("cut.wzl"));
    // The file is cut 19 bytes into image 7's entry. Image 7 is left partial, and images 8 and 9
    // lie wholly past the end.
    Patch(FileName, [&](TBytesOf& Bytes) { Bytes.resize(size_t(Positions[7]) + 16 + 3); });
    // Before the repair, the truncated library opens read-only.
    ASSERT_FALSE(OpenLibraryFile(FileName)->Editable);
    const TRepairResult Result = RepairLibrary(*OpenForRepair(FileName));
    ASSERT_EQ(Result.Status, TRepairResult::TStatus::Repaired) << Result.Error.toStdString();
    // The two runs carry different reasons: the cut entry is damaged, and the rest are past the
    // end.
    EXPECT_EQ(RunsOf(Result.Dropped), (std::vector<TDroppedRun>{{7, 7}, {8, 9}}));
    EXPECT_TRUE(Result.Dropped[0].What.contains(QStringLiteral("damaged")));
    EXPECT_TRUE(Result.Dropped[1].What.contains(QStringLiteral("past the end")));
    // Dropped images at the end are removed rather than emptied, so the count shrinks from 10 to
    // 7.
    EXPECT_EQ(Result.Images, 7);
    ExpectKept(FileName, 7, {});
}

TEST_F(RepairTest, AnImageWhoseChecksumFailsBecomesEmptyUnderItsNumber)
{
    for (const char* Name : {"sum.wzl", "sum.data"}) {
        SCOPED_TRACE(Name);
        const QString FileName = TenImages(QLatin1String(Name));
        // Image 4 has no entry: the byte before image 5's is the last of image 3's zlib checksum.
        Patch(FileName, [&](TBytesOf& Bytes) { Bytes[size_t(Positions[5]) - 1] ^= 0x40; });
        const TRepairResult Result = RepairLibrary(*OpenForRepair(FileName));
        ASSERT_EQ(Result.Status, TRepairResult::TStatus::Repaired) << Result.Error.toStdString();
        // Only image 3 is dropped. The count stays 10, so images 4..9 keep their numbers.
        EXPECT_EQ(RunsOf(Result.Dropped), (std::vector<TDroppedRun>{{3, 3}}));
        ExpectKept(FileName, Images, {3});
    }
}

TEST_F(RepairTest, ACountTheIndexCannotHoldIsRewrittenFromThePositions)
{
    // A .wzx count of -1 hides every image; its positions are all there.
    const QString Wzl = TenImages(QStringLiteral("minus.wzl"));
    Patch(Temp.File(QStringLiteral("minus.wzx")), [](TBytesOf& Bytes) { Bytes[44] = Bytes[45] = Bytes[46] = Bytes[47] = 0xFF; });
    TRepairResult Result = RepairLibrary(*OpenForRepair(Wzl));
    ASSERT_EQ(Result.Status, TRepairResult::TStatus::Repaired) << Result.Error.toStdString();
    // Nothing is dropped, and exactly one correction, the count, is recorded in Fixed.
    EXPECT_TRUE(Result.Dropped.empty());
    ASSERT_EQ(Result.Fixed.size(), 1u);
    ExpectKept(Wzl, Images, {});

    // A DATA header that announces more images than its index holds.
    const QString Data = TenImages(QStringLiteral("more.data"));
    Patch(Data, [](TBytesOf& Bytes) {
        DataHeader Header = LoadDataHeader(Bytes.data());
        // The header now claims 14 images, four more than the index holds.
        Header.Count = Images + 4;
        const TBytesOf Stored = StoreDataHeader(Header);
        std::copy(Stored.begin(), Stored.end(), Bytes.begin());
    });
    Result = RepairLibrary(*OpenForRepair(Data));
    ASSERT_EQ(Result.Status, TRepairResult::TStatus::Repaired) << Result.Error.toStdString();
    // The four numbers with no index entry, 10..13, are dropped, and the count returns to 10.
    EXPECT_EQ(RunsOf(Result.Dropped), (std::vector<TDroppedRun>{{10, 13}}));
    ExpectKept(Data, Images, {});
}

TEST_F(RepairTest, APositionInsideTheHeaderIsDroppedAndTheNumbersStay)
{
    const QString FileName = TenImages(QStringLiteral("inside.data"));
    Patch(FileName, [](TBytesOf& Bytes) {
        const DataHeader Header = LoadDataHeader(Bytes.data());
        Bytes[size_t(Header.IndexOffset) + 2 * 4] = 40;  // image 2 at 40 (low byte of a position < 256)
        // The position's upper three bytes are zeroed, so the four bytes read as 40 whatever they
        // held before.
        for (int I = 1; I < 4; ++I) Bytes[size_t(Header.IndexOffset) + 2 * 4 + size_t(I)] = 0;
    });
    const TRepairResult Result = RepairLibrary(*OpenForRepair(FileName));
    ASSERT_EQ(Result.Status, TRepairResult::TStatus::Repaired) << Result.Error.toStdString();
    // Only image 2 is dropped, and images 3..9 keep their numbers.
    EXPECT_EQ(RunsOf(Result.Dropped), (std::vector<TDroppedRun>{{2, 2}}));
    ExpectKept(FileName, Images, {2});
}

TEST_F(RepairTest, ARepairThatCannotBeDoneWritesNothing)
{
    // Without its index no image of a WZL library can be numbered.
    const QString Wzl = TenImages(QStringLiteral("lost.wzl"));
    ASSERT_TRUE(QFile::remove(Temp.File(QStringLiteral("lost.wzx"))));
    const TBytesOf Stored = ReadFileBytes(Wzl);
    TRepairResult Result = RepairLibrary(*OpenForRepair(Wzl));
    EXPECT_EQ(Result.Status, TRepairResult::TStatus::Failed);
    // The failed repair leaves the library file byte-for-byte as it was.
    EXPECT_EQ(ReadFileBytes(Wzl), Stored);
    // The failed repair does not create an index either.
    EXPECT_FALSE(QFile::exists(Temp.File(QStringLiteral("lost.wzx"))));

    // A protected library opened without its password stays read-only, repair or not.
    const QString Data = TenImages(QStringLiteral("locked.data"));
    // The password is set through an object opened only for this, changing the file on disk.
    OpenLibraryFile(Data)->SetPassword(QStringLiteral("pw"));
    const TBytesOf Locked = ReadFileBytes(Data);
    // A wrong password leaves the library read-only. The repair must fail with an error that says
    // so, and the file must be left unchanged.
    Result = RepairLibrary(*OpenForRepair(Data, QStringLiteral("wrong")));
    EXPECT_EQ(Result.Status, TRepairResult::TStatus::Failed);
    EXPECT_TRUE(Result.Error.contains(QStringLiteral("read-only"))) << Result.Error.toStdString();
    EXPECT_EQ(ReadFileBytes(Data), Locked);
}

}  // namespace
