#pragma once
// The format-independent part of compacting a library: the stored entries that the index still
// refers to are copied one after another into a new file, which then takes the library's place
// through a commit (librarycommit.h), so a failed or interrupted compaction leaves the old library
// or the new one, never a mix.

#include "library/stream.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace velka {

// The bytes the stored entry at Position occupies (header and payload); raises EStreamError when
// the entry runs past the end of the library.
using TEntryExtent = std::function<int64_t(int32_t Position)>;

// Copies the entry of every position greater than 0 in Positions, in image-number order, from
// Source to Output's current position on, byte for byte, and returns the positions the entries
// got there; positions of 0 or less are kept and copy nothing. Entries that lie back to back in
// Source are copied as one block, a few large reads and writes instead of several calls per
// entry. Positions itself is left alone, so a caller takes the new list over only once the new
// file replaced the old one. Raises EStreamError when an entry would start beyond the reach of a
// 32-bit position.
std::vector<int32_t> CopyEntriesCompacted(const std::vector<int32_t>& Positions, TStream& Source, TStream& Output,
                                          const TEntryExtent& ExtentOf);

// Copies the stored entry at Position of the library to Output's current position in a new
// form (its header rewritten); raises the stream's read error when the entry runs past the end.
using TEntryCopier = std::function<void(int32_t Position, TStream& Output)>;

// As above, for entries that change on the way: each one goes through CopyEntry.
std::vector<int32_t> CopyEntriesCompacted(const std::vector<int32_t>& Positions, TStream& Output,
                                          const TEntryCopier& CopyEntry);

}  // namespace velka
