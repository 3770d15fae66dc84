// The decoding pool: results taken in image order from the library and its reading copies, failures
// and stops at their image, and the library itself used whenever no copy shows what it shows.
#include "batch/decodedimage.h"
#include "batch/decodepool.h"
#include "support/libraryfixtures.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>
#include <stdexcept>

using namespace velka;
using namespace velka::test;

namespace {

// What one call of ReadImage produced: the decoded picture, the X offset read from the image's
// info, the library object it was read through, and the thread that built it.
struct TRead {
    QImage Picture;
    int32_t X = 0;
    const TWMImages* From = nullptr;
    // The default is evaluated when a TRead is constructed, and that happens inside ReadImage. So
    // this records the thread that did the decoding, which the tests compare with the calling
    // thread.
    std::thread::id Thread = std::this_thread::get_id();
};

// This is the read function handed to the pool. Recording &Library in From lets a test tell reads
// through the library object apart from reads through a reading copy.
TRead ReadImage(TWMImages& Library, int32_t N)
{
    TRead Read;
    const TDecodedImage Decoded = DecodeImage(Library, N);
    // Empty images decode with no Graphic and leave Picture as a null QImage. Sequential and
    // pooled runs still compare equal on them.
    if (Decoded.Graphic) Read.Picture = Decoded.Graphic->ToImage();
    Read.X = ReadImageInfo(Library, N).X;
    Read.From = &Library;
    return Read;
}

class DecodePoolTest : public TempDirTest {
protected:
    // Image N: a bitmap at (N, 0); every fifth one empty.
    std::unique_ptr<TWMImages> Images(const QString& Name, int Count)
    {
        // Image N is a 16-bit pattern bitmap (3 + N % 4) wide and 2 high, seeded with N, at offset
        // (N, 0). For example, N = 5 gives a 4×2 bitmap at (5, 0), while N = 4, 9, 14 … are empty.
        auto Library = NewLibrary(Temp.File(Name));
        Library->BeforeSave();
        for (int N = 0; N < Count; ++N)
            AddUpright(*Library, N % 5 == 4 ? nullptr : PatternBitmap(3 + N % 4, 2, 16, N).get(), N, 0);
        // This is saved before the library is returned, so the file on disk holds what the object
        // shows. The last test shows that a reading copy is refused while it does not.
        Library->Save();
        return Library;
    }

    // Runs the pool over First..Last, collecting what Take saw in order.
    static std::vector<std::pair<int32_t, TRead>> Collect(TWMImages& Library, int32_t First, int32_t Last, int Workers,
                                                          int StopAfter = -1)
    {
        std::vector<std::pair<int32_t, TRead>> Taken;
        // Take copies each result in the order it is handed over. It returns false only at
        // StopAfter, and the default of -1 matches no image, so the run goes on to Last.
        TDecodePool<TRead>::Run(Library, First, Last, Workers, ReadImage, [&](int32_t N, TRead& Read) {
            Taken.emplace_back(N, Read);
            return N != StopAfter;
        });
        return Taken;
    }
};

TEST_F(DecodePoolTest, WorkersHandTheImagesBackInOrderFromTheirOwnCopies)
{
    for (const char* Name : {"a.wzl", "a.data"}) {
        SCOPED_TRACE(Name);
        auto Library = Images(QLatin1String(Name), 50);
        const auto Sequential = Collect(*Library, 3, 47, 1);
        const auto Pooled = Collect(*Library, 3, 47, 3);
        // First and Last are both included, so 3..47 is 45 images.
        ASSERT_EQ(Pooled.size(), 45u);
        ASSERT_EQ(Sequential.size(), 45u);
        for (size_t I = 0; I < Pooled.size(); ++I) {
            SCOPED_TRACE(I);
            EXPECT_EQ(Pooled[I].first, int32_t(I) + 3);
            // Images put image N at (N, 0), so X equal to the image number shows that the result
            // belongs to that image.
            EXPECT_EQ(Pooled[I].second.X, Pooled[I].first);
            EXPECT_EQ(Pooled[I].second.Picture, Sequential[I].second.Picture);
            // With one worker, every image is read through the library object itself.
            EXPECT_EQ(Sequential[I].second.From, Library.get());
        }
        // No library object is shared between threads: the calling thread reads from the library
        // itself, each worker from its own copy.
        std::map<std::thread::id, const TWMImages*> ObjectOfThread;
        for (const auto& [N, Read] : Pooled) {
            // A read came through the library object exactly when it ran on the calling thread,
            // and through some other object otherwise.
            EXPECT_EQ(Read.From == Library.get(), Read.Thread == std::this_thread::get_id()) << N;
            // emplace keeps the first object seen for a thread. The check fails if the same thread
            // later read through a different object.
            EXPECT_EQ(ObjectOfThread.emplace(Read.Thread, Read.From).first->second, Read.From) << N;
        }
        std::set<const TWMImages*> Objects;
        for (const auto& [Thread, Object] : ObjectOfThread) Objects.insert(Object);
        // There are as many distinct objects as threads, so no two threads read through the same
        // object.
        EXPECT_EQ(Objects.size(), ObjectOfThread.size());
    }
}

TEST_F(DecodePoolTest, AFailureOrAStopEndsTheRunAtItsImage)
{
    auto Library = Images(QStringLiteral("a.wzl"), 40);
    std::vector<int32_t> Taken;
    const auto FailAt17 = [](TWMImages& From, int32_t N) {
        // The read function throws on image 17. The exception must come out of Run itself.
        if (N == 17) throw std::runtime_error("unreadable");
        return ReadImage(From, N);
    };
    EXPECT_THROW(TDecodePool<TRead>::Run(*Library, 0, 39, 2, FailAt17,
                                         [&](int32_t N, TRead&) {
                                             Taken.push_back(N);
                                             return true;
                                         }),
                 std::runtime_error);
    // Images 0..16 are each handed over and none after them, although the second worker may
    // already have read past 17.
    ASSERT_EQ(Taken.size(), 17u);
    EXPECT_EQ(Taken.back(), 16);

    // Take returns false on image 9, and that image is still counted, so 0..9 makes 10 results.
    const auto Stopped = Collect(*Library, 0, 39, 2, 9);
    ASSERT_EQ(Stopped.size(), 10u);
    EXPECT_EQ(Stopped.back().first, 9);
}

// Work that leaves something behind: after a stop, every image a worker took up is finished and
// handed over in order, and no image beyond them was worked on.
TEST_F(DecodePoolTest, AStopFinishesTheImagesTakenUpWhenAsked)
{
    auto Library = Images(QStringLiteral("a.wzl"), 200);
    // This is atomic because the read function runs on the worker threads.
    std::atomic<int> Worked{0};
    std::vector<int32_t> Taken;
    const bool Completed = TDecodePool<TRead>::Run(
        *Library, 0, 199, 2,
        [&](TWMImages& From, int32_t N) {
            ++Worked;
            return ReadImage(From, N);
        },
        [&](int32_t N, TRead&) {
            Taken.push_back(N);
            // Only image 9 asks to stop. The results handed over after it return true, yet Run
            // still reports that it did not complete.
            return N != 9;
        },
        TReadAhead::Finish);
    EXPECT_FALSE(Completed);
    ASSERT_GE(Taken.size(), 10u);
    EXPECT_LT(Taken.size(), 200u) << "the workers stopped taking up images";
    // The results arrive as 0, 1, 2, … with no gap or reordering, past the stopping image too.
    for (size_t I = 0; I < Taken.size(); ++I) EXPECT_EQ(Taken[I], int32_t(I));
    // Equal counts mean no image was read without its result being handed over.
    EXPECT_EQ(Worked.load(), int(Taken.size())) << "every image worked on was handed over";
}

TEST_F(DecodePoolTest, NoCopyOfALibraryThatShowsWhatIsNotOnTheDisk)
{
    auto Library = Images(QStringLiteral("a.data"), 10);
    EXPECT_TRUE(OpenReadingCopy(*Library));

    Library->BeforeSave();
    // Image 10 exists only in memory, so a copy opened from the file could not show it.
    AddUpright(*Library, PatternBitmap(4, 4, 16, 1).get(), 0, 0);  // appended, not yet saved
    EXPECT_FALSE(OpenReadingCopy(*Library));
    // The range 0..10 includes the unsaved image 10. Its result must still match a direct read, so
    // the pool has to fall back to the library object.
    const auto Taken = Collect(*Library, 0, 10, 2);
    ASSERT_EQ(Taken.size(), 11u);
    EXPECT_EQ(Taken.back().second.From, Library.get()) << "read from the library itself";
    EXPECT_EQ(Taken.back().second.Picture, ReadImage(*Library, 10).Picture);
    Library->Save();

    auto Protected = Images(QStringLiteral("p.data"), 10);
    Protected->SetPassword(QStringLiteral("secret"));
    // The protected library is opened again from its file with its password. The reading copy then
    // has to decode image 3 just as this object does.
    auto Reopened = OpenLibraryFile(Temp.File(QStringLiteral("p.data")), QStringLiteral("secret"));
    const auto Copy = OpenReadingCopy(*Reopened);
    ASSERT_TRUE(Copy) << "opened with the same password";
    EXPECT_EQ(ReadImage(*Copy, 3).Picture, ReadImage(*Reopened, 3).Picture);
}

}  // namespace
