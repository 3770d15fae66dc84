#pragma once
// Repairing a library whose index is damaged: every image that can still be read keeps its
// number, the others are dropped (emptied; cut off where they end the library), and the library's
// own compacting save writes the index anew.

#include "batch/progress.h"
#include "library/wmimages.h"

#include <QString>

#include <vector>

namespace velka {

struct TRepairResult {
    enum class TStatus {
        Repaired,  // the library was saved with a sound index
        Sound,     // nothing was damaged: nothing was written
        Failed,    // nothing was written; Error says why
    };
    TStatus Status = TStatus::Sound;
    std::vector<TIndexDamage> Dropped;  // image numbers dropped, with why
    std::vector<TIndexDamage> Fixed;    // index damage mended without dropping an image
    int32_t Images = 0;                 // images of the repaired library
    QString Error;
};

// Library must have been opened with RepairingIndex set before Initialize. Decodes every image
// (Progress counts them), then drops the unreadable ones and saves.
TRepairResult RepairLibrary(TWMImages& Library, const TProgressCallback& Progress = {});

}  // namespace velka
