#pragma once
// What an edit of the open library changes, recorded before it runs, and how a recorded state
// is put back through the library's own operations (so it also works after a compacting save,
// and every save stays one that leaves the library exactly old or exactly new).

#include "batch/progress.h"
#include "library/graphic.h"

#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <vector>

namespace velka {
class TWMImages;
}

namespace velka::ui {

// One image as the library holds it: its decoded picture (none for an empty image) with its
// offset and flag byte.
struct TRecordedImage {
    std::unique_ptr<TGraphic> Picture;
    int32_t X = 0;
    int32_t Y = 0;
    uint8_t Flag = 0;
};
using TImageRecord = std::vector<TRecordedImage>;

// One image's offset.
struct TRecordedOffset {
    int32_t Index = 0;
    int32_t X = 0;
    int32_t Y = 0;
};

// The memory Count images from First would take once recorded, from their stored sizes (an
// upper bound: every pixel counted at 32 bits), read without decoding anything.
qint64 EstimatedRecordBytes(TWMImages& Library, int32_t First, int32_t Count);
// The memory a record holds.
qint64 RecordBytes(const TImageRecord& Record);

// Decodes the images First..First+Count-1 with their offsets and flags, reporting each image to
// Progress; false (Record left partial) when Progress asks to stop.
bool RecordImages(TWMImages& Library, int32_t First, int32_t Count, TImageRecord& Record,
                  const TProgressCallback& Progress = {});

// Replaces the Length images from First by the recorded ones (replacing, inserting or deleting
// as the lengths differ), saves, and gives every image its recorded flag back. Raises what the
// library raises; a failed save leaves the file as it was.
void PutImages(TWMImages& Library, int32_t First, int32_t Length, const TImageRecord& Record);

// The current offsets of the images Indexes names.
std::vector<TRecordedOffset> RecordOffsets(TWMImages& Library, const std::vector<int32_t>& Indexes);

}  // namespace velka::ui
