// Saving WZL libraries: the header and index rewrite after appends, the compaction after
// deletes, and saves that fail or are interrupted, which must leave the library as it was.
#include "library/dib.h"
#include "library/errors.h"
#include "library/tempfiles.h"
#include "library/wzlimages.h"

#include "support/wzlfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace velka {
namespace {

using namespace velka::test;

class WzlSaveTest : public WzlLibraryTest {
protected:
    // Clears the failure hook after each test, so a test that stops mid-case cannot leave a
    // throwing hook for the tests that follow.
    void TearDown() override { TReplacementFile::SetFailureHookForTesting({}); }

    QStringList Entries() const
    {
        // Lists every file in the temporary folder, hidden ones included and sorted by name, so
        // files a save leaves behind show up in comparisons.
        return QDir(Temp.Path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The pair and the lock of the library object that has it open: nothing else.
    static QStringList OpenLibraryFiles() { return {"lib.wzl", "lib.wzl.lock", "lib.wzx"}; }

    // Four images: 24-bit, empty, an offsets-only entry, 8-bit; returns their pixels (empty
    // for the images without any).
    std::vector<std::vector<uint8_t>> AddFourImages(TWZLImages& Library)
    {
        auto A = PatternDIB(24, 3, 2, 1), D = PatternDIB(8, 6, 5, 4);
        std::vector<std::vector<uint8_t>> Pixels;
        // The expected pixels are taken before the flip; ExpectPixels later compares the bitmap
        // read back with these unflipped bytes.
        Pixels.push_back(PixelsOf(*A));
        A->FlipVertical();
        Library.AddImage(A.get(), 1, 2, 0);
        Pixels.emplace_back();
        // Two entries without a bitmap: one with zero offsets, one with offsets -4 and 9, which
        // the delete test reads back after compaction.
        Library.AddImage(nullptr, 0, 0, 0);
        Pixels.emplace_back();
        Library.AddImage(nullptr, -4, 9, 0);
        Pixels.push_back(PixelsOf(*D));
        D->FlipVertical();
        Library.AddImage(D.get(), 0, 0, 0);
        return Pixels;
    }

    static void ExpectPixels(TWZLImages& Library, int32_t Index, const std::vector<uint8_t>& Pixels)
    {
        SCOPED_TRACE(Index);
        const TGraphic* Graphic = Library.GetGraphic(Index);
        // An image added without pixels may come back as no graphic or as an empty one; either
        // passes.
        if (Pixels.empty()) {
            EXPECT_TRUE(!Graphic || Graphic->Empty());
            return;
        }
        const TDIB* DIB = Library.GetDIB(Index);
        ASSERT_NE(DIB, nullptr);
        EXPECT_EQ(PixelsOf(*DIB), Pixels);
    }

    // Entry i starts where entry i - 1 ends, the first at 64, and the file ends with the last.
    void ExpectContiguousEntries(const TWZLImages& Library) const
    {
        const std::vector<uint8_t> Data = DataBytes();
        int64_t Next = 64;
        for (int32_t Position : Library.IndexList) {
            // Zero marks an empty image, and negative positions are left as found, so neither
            // takes space in the file.
            if (Position <= 0)
                continue;
            EXPECT_EQ(Position, Next);
            const uint32_t Length = U32At(Data, size_t(Position) + 12);
            const int16_t Width = I16At(Data, size_t(Position) + 4), Height = I16At(Data, size_t(Position) + 6);
            // A zero length means raw pixels of Width * Height * 2 bytes after the header. For the
            // raw 4 x 2 entry of the compaction test that is 16, which puts the next entry at 64 +
            // 16 + 16 = 96.
            const int64_t Raw = Length == 0 && Width > 0 && Height > 0 ? int64_t(Width) * Height * 2 : 0;
            Next = Position + 16 + int64_t(Length) + Raw;
        }
        // The data file must end exactly where the last entry does, with no bytes left over from
        // before a compaction.
        EXPECT_EQ(int64_t(Data.size()), Next);
    }
};

TEST_F(WzlSaveTest, SaveAfterAppendsRewritesOnlyTheHeaderAndTheIndex)
{
    auto Library = CreateAndOpen();
    const std::vector<std::vector<uint8_t>> Pixels = AddFourImages(*Library);
    const std::vector<int32_t> Positions = Library->IndexList;
    const std::vector<uint8_t> Before = DataBytes();
    Library->Save();

    const std::vector<uint8_t> Data = DataBytes(), Index = IndexBytes();
    // The appends already wrote the entries, so the save leaves the file the same size and
    // rewrites only the header's count.
    ASSERT_EQ(Data.size(), Before.size());
    EXPECT_TRUE(std::equal(Data.begin() + 64, Data.end(), Before.begin() + 64));  // entries untouched
    EXPECT_EQ(I32At(Data, 44), 4);                                              // Header.Count
    EXPECT_TRUE(std::equal(Data.begin(), Data.begin() + 44, Before.begin()));   // title as it was

    ASSERT_EQ(Index.size(), 48u + 4 * 4);
    // The index title's length byte is capped at 43, and the data title's first byte is above 43,
    // so the copy reads 43; bytes 1 to 43 follow the data title.
    EXPECT_EQ(Index[0], 43);
    EXPECT_TRUE(std::equal(Index.begin() + 1, Index.begin() + 44, Data.begin() + 1));
    EXPECT_EQ(I32At(Index, 44), 4);
    for (size_t I = 0; I < Positions.size(); ++I)
        EXPECT_EQ(I32At(Index, 48 + 4 * I), Positions[I]);

    EXPECT_EQ(Library->IndexList, Positions);
    EXPECT_EQ(Library->ImageCount, 4);
    // Modified clears once both files are written.
    EXPECT_FALSE(Library->Modified);
    for (int32_t I = 0; I < 4; ++I)
        ExpectPixels(*Library, I, Pixels[I]);
}

TEST_F(WzlSaveTest, TheIndexTitleIsTheDataTitleReadAsALengthPrefixedText)
{
    struct Case {
        const char* Name;
        std::string Title;
        std::vector<uint8_t> Expected;  // the index file's first 44 bytes
    };
    // Long is a full 43-character title whose length byte is already 43.
    std::vector<uint8_t> Long(44, 0);
    Long[0] = 43;
    for (int I = 1; I < 44; ++I)
        Long[size_t(I)] = uint8_t('A' + I % 26);
    std::vector<uint8_t> Short(44, 0);
    Short[0] = 3;
    Short[1] = 'a', Short[2] = 'b', Short[3] = 'c';
    // A length byte of 3 copies three characters and zeros the rest, 200 (0xC8) keeps only 43, and
    // 0 gives an all-zero title.
    const Case Cases[] = {
        {"length byte 3", std::string("\x03" "abcdef", 7), Short},
        {"length byte 200 is cut to 43", std::string("\xC8") + std::string(Long.begin() + 1, Long.end()), Long},
        {"length byte 0", std::string("\0xyz", 4), std::vector<uint8_t>(44, 0)},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TWzlBuilder Builder(0, C.Title);
        WriteLibrary(Builder.Data(), {});
        auto Library = Open();
        Library->Save();
        const std::vector<uint8_t> Index = IndexBytes();
        ASSERT_EQ(Index.size(), 48u);
        EXPECT_EQ(std::vector<uint8_t>(Index.begin(), Index.begin() + 44), C.Expected);
    }
}

TEST_F(WzlSaveTest, SaveAfterDeleteCompactsTheDataFile)
{
    auto Library = CreateAndOpen();
    // Unwanted goes in first, so deleting it leaves a gap at the front for the compaction to
    // close.
    auto Unwanted = PatternDIB(32, 7, 7, 9);
    Library->AddImage(Unwanted.get(), 0, 0, 0);
    const std::vector<std::vector<uint8_t>> Pixels = AddFourImages(*Library);
    Library->Header.Reserved[3] = 0xAB;  // kept as read
    Library->Save();
    const int32_t CountBefore = Library->Header.Count;
    EXPECT_EQ(CountBefore, 5);

    // After a delete, the save compacts the data file instead of only rewriting the header and the
    // index.
    ASSERT_TRUE(Library->DeleteImages(0, 0));
    Library->AddImage(nullptr, 0, 0, 0);  // counted, so the compaction must reset the count
    Library->Save();

    ASSERT_EQ(Library->ImageCount, 5);
    // The 24-bit image moves to 64, straight behind the header, and the image without a bitmap
    // keeps position 0.
    EXPECT_EQ(Library->IndexList[0], 64);
    EXPECT_EQ(Library->IndexList[1], 0);
    ExpectContiguousEntries(*Library);
    const std::vector<uint8_t> Data = DataBytes();
    EXPECT_EQ(I32At(Data, 44), 5);
    EXPECT_EQ(Library->Header.Count, 5);
    // Reserved[3] sits at data byte 48 + 3 and survives the rewrite.
    EXPECT_EQ(Data[48 + 3], 0xAB);
    const std::vector<uint8_t> Index = IndexBytes();
    ASSERT_EQ(Index.size(), 48u + 5 * 4);
    for (size_t I = 0; I < 5; ++I)
        EXPECT_EQ(I32At(Index, 48 + 4 * I), Library->IndexList[I]);
    for (int32_t I = 0; I < 4; ++I)
        ExpectPixels(*Library, I, Pixels[size_t(I)]);
    int32_t W, H, X, Y;
    ASSERT_TRUE(Library->GetImageInfo(2, W, H, X, Y));
    EXPECT_EQ(X, -4);
    EXPECT_EQ(Y, 9);
    EXPECT_EQ(Entries(), OpenLibraryFiles());
    // While the object is open, a lock file sits next to the pair; releasing the object removes
    // it.
    Library.reset();
    EXPECT_EQ(Entries(), (QStringList{"lib.wzl", "lib.wzx"}));
}

// The old data file a compacting save replaced is closed off the saving thread: it must be
// closed all the same, not left open (and its blocks held) for the life of the library.
TEST_F(WzlSaveTest, TheDataFileACompactionReplacedIsClosed)
{
    // On Linux each entry of /proc/self/fd links to an open file, and one whose file was deleted
    // or replaced shows a target ending in " (deleted)".
    const auto OpenDeletedFiles = [] {
        QStringList Found;
        for (const QFileInfo& Link : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
            if (Link.symLinkTarget().endsWith(QStringLiteral(" (deleted)"))) Found << Link.symLinkTarget();
        return Found;
    };
    if (!QFileInfo::exists(QStringLiteral("/proc/self/fd"))) GTEST_SKIP() << "no /proc/self/fd to look at";
    auto Library = CreateAndOpen();
    AddFourImages(*Library);
    Library->Save();
    ASSERT_TRUE(Library->DeleteImages(0, 0));
    Library->Save();
    // Waits for the pool thread that closes the replaced file before looking at the open
    // descriptors.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(OpenDeletedFiles(), QStringList());
    EXPECT_EQ(Library->ImageCount, 3);
    EXPECT_EQ(Entries(), OpenLibraryFiles());
}

TEST_F(WzlSaveTest, CompactionKeepsRawEntriesWithTheirPixels)
{
    const std::vector<uint8_t> Raw = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    TWzlBuilder Builder(3);
    // Dropped is blanked, so the raw entry behind it has to move to 64, and its Width * Height * 2
    // pixel bytes, which the zero length does not count, must move with it.
    const int32_t Dropped = Builder.Add(CompressedEntry(6, 2, 2, std::vector<uint8_t>(16, 7)));
    const int32_t RawEntry = Builder.Add({5, 9, 4, 2, 3, 4, 0, Raw});
    const int32_t Offsets = Builder.Add({0, 0, 0, 0, 5, 6, 0, {}});
    // -12 is a negative position, which the compaction leaves unchanged.
    WriteLibrary(Builder.Data(), {Dropped, RawEntry, -12, Offsets});
    auto Library = Open();
    // BlankImages empties image 0 but keeps its number, so four images remain, unlike DeleteImages
    // in the other tests.
    ASSERT_TRUE(Library->BlankImages(0, 0));
    Library->Save();

    // 0 for the blank image, 64 for the raw entry, -12 as before, and 96 for the offsets entry
    // behind the raw one's 16-byte header and 16 pixel bytes.
    EXPECT_EQ(Library->IndexList, (std::vector<int32_t>{0, 64, -12, 64 + 16 + 16}));
    ExpectContiguousEntries(*Library);
    ExpectPixels(*Library, 1, Raw);
    EXPECT_EQ(Library->GetImageKind(1), 1);  // the flag byte travels with the entry
    int32_t W, H, X, Y;
    ASSERT_TRUE(Library->GetImageInfo(3, W, H, X, Y));
    EXPECT_EQ(X, 5);
    EXPECT_EQ(Y, 6);
}

TEST_F(WzlSaveTest, ASaveThatFailsPartWayLeavesEverythingAsItWas)
{
    TWzlBuilder Builder(3);
    const int32_t First = Builder.Add(CompressedEntry(6, 1, 1, {1, 2, 3, 0}));
    const int32_t Second = Builder.Add(CompressedEntry(6, 1, 1, {4, 5, 6, 0}));
    // The last entry claims more payload than the file holds.
    const int32_t Broken = Builder.Add({6, 0, 1, 1, 0, 0, 1000, {1, 2, 3}});
    WriteLibrary(Builder.Data(), {First, Second, Broken});
    const std::vector<uint8_t> Data = DataBytes(), Index = IndexBytes();
    auto Library = Open();
    // The delete makes the save compact, so it copies entries and reaches the broken one, which
    // throws.
    ASSERT_TRUE(Library->DeleteImages(0, 0));
    const std::vector<int32_t> Positions = Library->IndexList;

    EXPECT_THROW(Library->Save(), EStreamError);
    // Neither file changes, the in-memory index is kept, and the library still counts as modified.
    EXPECT_EQ(DataBytes(), Data);
    EXPECT_EQ(IndexBytes(), Index);
    EXPECT_EQ(Library->IndexList, Positions);
    EXPECT_TRUE(Library->Modified);
    EXPECT_EQ(Entries(), OpenLibraryFiles());
    // Still open and readable.
    ExpectPixels(*Library, 0, {4, 5, 6, 0});
}

TEST_F(WzlSaveTest, AnInterruptedCompactionEndsAsTheOldOrTheNewLibrary)
{
    struct Case {
        const char* Stage;
        int Nth;
        bool New;  // failed after the commit record: the next open completes the save
    };
    // Each case throws the Nth time the save reaches that stage; only the rename failures come
    // after the commit record.
    const Case Cases[] = {{"write", 1, false}, {"write", 2, false}, {"write", 3, false}, {"flush", 1, false},
                          {"flush", 2, false}, {"rename", 1, true},  {"rename", 2, true}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Stage) + " " + std::to_string(C.Nth));
        std::vector<std::vector<uint8_t>> Pixels;
        {
            auto Library = CreateAndOpen();
            Pixels = AddFourImages(*Library);
            Library->Save();
        }
        const std::vector<uint8_t> Data = DataBytes(), Index = IndexBytes();
        auto Library = Open();
        ASSERT_TRUE(Library->DeleteImages(1, 1));
        const std::vector<int32_t> Positions = Library->IndexList;

        // The counter lives behind a shared_ptr, so every copy of the hook counts on the same
        // value.
        auto Seen = std::make_shared<int>(0);
        TReplacementFile::SetFailureHookForTesting([C, Seen](const char* Stage) {
            if (std::string(Stage) == C.Stage && ++*Seen == C.Nth)
                throw EStreamError("simulated failure");
        });
        EXPECT_THROW(Library->Save(), EStreamError);
        // The hook is cleared before any check, so the reopen and the retry below run without
        // failures.
        TReplacementFile::SetFailureHookForTesting({});
        EXPECT_EQ(Library->IndexList, Positions);
        if (!C.New) {
            EXPECT_EQ(DataBytes(), Data);
            EXPECT_EQ(IndexBytes(), Index);
            EXPECT_EQ(Entries(), OpenLibraryFiles());
        }

        // When the reopen completes the save, image 1 is gone and the images behind it move up one
        // number.
        const std::vector<std::vector<uint8_t>> Expected =
            C.New ? std::vector<std::vector<uint8_t>>{Pixels[0], Pixels[2], Pixels[3]} : Pixels;
        auto Reopened = Open();
        ASSERT_EQ(Reopened->ImageCount, int32_t(Expected.size()));
        for (int32_t I = 0; I < Reopened->ImageCount; ++I)
            ExpectPixels(*Reopened, I, Expected[size_t(I)]);
        EXPECT_EQ(Entries(), OpenLibraryFiles());
        // The failed save can simply be tried again.
        Library->Save();
        EXPECT_EQ(Library->ImageCount, 3);
        ExpectPixels(*Library, 2, Pixels[3]);
    }
}

TEST_F(WzlSaveTest, AnInterruptedSaveAfterAppendsEndsAsTheOldOrTheNewLibrary)
{
    for (const char* Failing : {"flush", "rename"}) {
        SCOPED_TRACE(Failing);
        const bool New = std::string(Failing) == "rename";  // after the commit record
        auto Library = CreateAndOpen();
        AddFourImages(*Library);
        Library->Save();
        auto Extra = PatternDIB(24, 2, 2, 5);
        Library->AddImage(Extra.get(), 0, 0, 0);
        // Data is captured after AddImage, so it already holds the appended entry's bytes; only
        // the header and the index are still pending.
        const std::vector<uint8_t> Data = DataBytes(), Index = IndexBytes();

        TReplacementFile::SetFailureHookForTesting([Failing](const char* Stage) {
            if (std::string(Stage) == Failing)
                throw EStreamError("simulated failure");
        });
        EXPECT_THROW(Library->Save(), EStreamError);
        TReplacementFile::SetFailureHookForTesting({});
        EXPECT_EQ(DataBytes(), Data);  // the header is rewritten after the renames
        EXPECT_EQ(IndexBytes(), Index);
        // After a rename failure, a fresh open counts the fifth image; after a flush failure, the
        // old four remain.
        EXPECT_EQ(Open()->ImageCount, New ? 5 : 4);
        if (!New) {
            // The appended entry stays pending for another try, and goes when it is given up.
            Library.reset();
            EXPECT_EQ(Open()->ImageCount, 4);
            EXPECT_LT(DataBytes().size(), Data.size());
        }
    }
}

TEST_F(WzlSaveTest, SaveWritesTheIndexFileThatWasRead)
{
    TWzlBuilder Builder(1);
    const int32_t Position = Builder.Add(CompressedEntry(6, 1, 1, {1, 2, 3, 0}));
    Temp.Write("lib.wzl", Builder.Data());
    // The index exists only under an upper-case extension.
    Temp.Write("lib.WZX", WzxBytes({Position}));
    auto Library = Open();
    Library->AddImage(nullptr, 0, 0, 0);
    Library->Save();
    // The save writes back to lib.WZX rather than creating a second, lower-case index file.
    EXPECT_EQ(Entries(), (QStringList{"lib.WZX", "lib.wzl", "lib.wzl.lock"}));
    EXPECT_EQ(Library->IndexList, (std::vector<int32_t>{Position, 0}));
}

TEST_F(WzlSaveTest, AppendsToAFileShorterThanItsHeaderLandBehindTheHeader)
{
    // Three bytes, shorter than the 64-byte header.
    Temp.Write("lib.wzl", {'a', 'b', 'c'});
    auto Library = Open();
    auto DIB = PatternDIB(24, 2, 2, 1);
    const std::vector<uint8_t> Pixels = PixelsOf(*DIB);
    DIB->FlipVertical();
    Library->AddImage(DIB.get(), 0, 0, 0);
    // The first entry goes at 64, after a full header, not at the file's current end of 3 bytes.
    EXPECT_EQ(Library->IndexList, std::vector<int32_t>{64});
    Library->Save();
    ExpectPixels(*Library, 0, Pixels);
}

}  // namespace
}  // namespace velka
