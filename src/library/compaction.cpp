#include "library/compaction.h"

#include "library/coretext.h"
#include "library/errors.h"

#include <algorithm>
#include <limits>

namespace velka {

namespace {

// Few calls per megabyte copied, and small enough that the buffer stays in the processor's cache
// between the read that fills it and the write that empties it (8 MB copied measurably slower).
constexpr int64_t BlockBytes = int64_t(1) << 20;

int32_t RequireAddressable(int64_t Target)
{
    if (Target > std::numeric_limits<int32_t>::max())
        throw EStreamError(
            TCoreText::tr("The compacted library would grow past the 2 GB its positions can address"));
    return static_cast<int32_t>(Target);
}

// Copies runs of bytes from Source to the end of what was written to Output, through one buffer.
class TRunCopier {
public:
    TRunCopier(TStream& Source, TStream& Output) : Source_(Source), Output_(Output) {}

    void Copy(int64_t Start, int64_t Count)
    {
        if (Count == 0)
            return;
        Source_.Seek(Start);
        while (Count > 0) {
            const size_t Step = size_t(std::min(Count, BlockBytes));
            if (Buffer_.size() < Step) Buffer_.resize(Step);
            Source_.ReadBuffer(Buffer_.data(), Step);
            Output_.WriteBuffer(Buffer_.data(), Step);
            Count -= int64_t(Step);
        }
    }

private:
    TStream& Source_;
    TStream& Output_;
    std::vector<uint8_t> Buffer_;
};

}  // namespace

std::vector<int32_t> CopyEntriesCompacted(const std::vector<int32_t>& Positions, TStream& Source, TStream& Output,
                                          const TEntryExtent& ExtentOf)
{
    std::vector<int32_t> NewPositions(Positions);
    TRunCopier Copier(Source, Output);
    // The run of entries found back to back in Source and not yet copied.
    int64_t RunStart = 0, RunEnd = 0;
    for (int32_t& Position : NewPositions) {
        if (Position <= 0)
            continue;
        const int64_t Extent = ExtentOf(Position);
        if (Position != RunEnd) {
            Copier.Copy(RunStart, RunEnd - RunStart);
            RunStart = RunEnd = Position;
        }
        const int64_t Target = Output.Position() + (RunEnd - RunStart);
        RunEnd += Extent;
        Position = RequireAddressable(Target);
    }
    Copier.Copy(RunStart, RunEnd - RunStart);
    return NewPositions;
}

std::vector<int32_t> CopyEntriesCompacted(const std::vector<int32_t>& Positions, TStream& Output,
                                          const TEntryCopier& CopyEntry)
{
    std::vector<int32_t> NewPositions(Positions);
    for (int32_t& Position : NewPositions) {
        if (Position <= 0)
            continue;
        const int32_t Target = RequireAddressable(Output.Position());
        CopyEntry(Position, Output);
        Position = Target;
    }
    return NewPositions;
}

}  // namespace velka
