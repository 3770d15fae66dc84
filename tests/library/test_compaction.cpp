// Compaction's copying of entries: the block copy of entries lying back to back gives exactly the
// bytes and positions of copying them one by one, in index order, over gaps, repeats and empty
// positions, and it writes a run of entries in few calls.
#include "library/compaction.h"
#include "library/errors.h"
#include "library/littleendian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace velka {
namespace {

// Test entries: a 4-byte length, then that many payload bytes.
constexpr int32_t LengthBytes = 4;

struct TLibraryBytes {
    std::vector<uint8_t> Bytes = std::vector<uint8_t>(8, 0xEE);  // a file header
    std::vector<int32_t> Stored;                                  // where each entry starts

    void Add(uint32_t Length, uint8_t Seed)
    {
        Stored.push_back(int32_t(Bytes.size()));
        Bytes.resize(Bytes.size() + LengthBytes);
        WriteLE(Bytes.data(), Bytes.size() - LengthBytes, Length);
        for (uint32_t I = 0; I < Length; ++I) Bytes.push_back(uint8_t(Seed + I * 7));
    }
};

int64_t ExtentIn(const TMemoryStream& Source, int32_t Position)
{
    const int64_t Extent = LengthBytes + ReadLE<uint32_t>(Source.Bytes().data(), size_t(Position));
    if (Position + Extent > Source.Size()) throw EStreamError("entry runs past the end");
    return Extent;
}

class TCountingStream : public TMemoryStream {
public:
    void WriteBuffer(const void* Buffer, size_t Count) override
    {
        ++Writes;
        TMemoryStream::WriteBuffer(Buffer, Count);
    }
    int Writes = 0;
};

struct TCopied {
    std::vector<uint8_t> Bytes;
    std::vector<int32_t> Positions;
    int Writes = 0;
};

TCopied CopyInBlocks(const TLibraryBytes& Library, const std::vector<int32_t>& Positions)
{
    TMemoryStream Source(Library.Bytes);
    TCountingStream Output;
    TCopied Copied;
    Copied.Positions = CopyEntriesCompacted(Positions, Source, Output,
                                            [&](int32_t Position) { return ExtentIn(Source, Position); });
    Copied.Bytes = Output.Bytes();
    Copied.Writes = Output.Writes;
    return Copied;
}

TCopied CopyOneByOne(const TLibraryBytes& Library, const std::vector<int32_t>& Positions)
{
    TMemoryStream Source(Library.Bytes);
    TMemoryStream Output;
    TCopied Copied;
    Copied.Positions = CopyEntriesCompacted(Positions, Output, [&](int32_t Position, TStream& To) {
        Source.Seek(Position);
        To.CopyFrom(Source, ExtentIn(Source, Position));
    });
    Copied.Bytes = Output.Bytes();
    return Copied;
}

TEST(Compaction, BlockCopyGivesTheBytesAndPositionsOfCopyingEachEntry)
{
    TLibraryBytes Library;
    const uint32_t Lengths[] = {0, 5, 300, 1, 17, 64, 9 << 20, 3, 0, 40};  // one entry beyond a copy block
    for (size_t I = 0; I < std::size(Lengths); ++I) Library.Add(Lengths[I], uint8_t(I * 31));
    const std::vector<int32_t>& S = Library.Stored;
    struct TCase {
        const char* Name;
        std::vector<int32_t> Positions;
    };
    const TCase Cases[] = {
        {"every entry", S},
        {"one deleted in the middle", {S[0], S[1], S[2], S[4], S[5], S[6], S[7], S[8], S[9]}},
        {"empty positions between", {0, S[1], 0, S[2], S[3], -1, S[4]}},
        {"out of stored order", {S[5], S[6], S[1], S[2], S[9], S[0]}},
        {"one entry twice", {S[2], S[2], S[3], S[2]}},
        {"the large entry alone and in a run", {S[6], S[5], S[6], S[7]}},
        {"nothing kept", {0, 0}},
        {"no images", {}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TCopied Blocks = CopyInBlocks(Library, Case.Positions);
        const TCopied Single = CopyOneByOne(Library, Case.Positions);
        EXPECT_EQ(Blocks.Positions, Single.Positions);
        EXPECT_TRUE(Blocks.Bytes == Single.Bytes);
    }
}

TEST(Compaction, EntriesBackToBackAreWrittenAsOneBlock)
{
    TLibraryBytes Library;
    for (int I = 0; I < 200; ++I) Library.Add(uint32_t(50 + I), uint8_t(I));
    std::vector<int32_t> Kept = Library.Stored;
    Kept.erase(Kept.begin() + 100);  // two runs around the deleted image
    const TCopied Copied = CopyInBlocks(Library, Kept);
    EXPECT_EQ(Copied.Writes, 2);
    EXPECT_EQ(Copied.Positions[100] - Copied.Positions[99], Library.Stored[100] - Library.Stored[99]);
}

TEST(Compaction, AnEntryRunningPastTheEndFailsTheCopy)
{
    TLibraryBytes Library;
    Library.Add(10, 1);
    Library.Add(10, 2);
    Library.Bytes.resize(Library.Bytes.size() - 1);  // the last entry lost its final byte
    EXPECT_THROW(CopyInBlocks(Library, Library.Stored), EStreamError);
}

}  // namespace
}  // namespace velka
