#pragma once
// The byte layout of WZL libraries: the data file's header, the entry headers and the index file
// (.wzx), independent of any open library.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace velka {

#pragma pack(push, 1)
struct WzlHeader {
    std::array<uint8_t, 44> Title{};
    int32_t Count = 0;
    std::array<uint8_t, 16> Reserved{};
};
struct WzxHeader {
    std::array<uint8_t, 44> Title{};
    int32_t Count = 0;
};
struct WzlEntryHeader {
    uint8_t Format = 0;
    uint8_t Flag = 0;
    uint16_t Reserved = 0;
    int16_t Width = 0;
    int16_t Height = 0;
    int16_t OffsetX = 0;
    int16_t OffsetY = 0;
    uint32_t Length = 0;
};
#pragma pack(pop)
static_assert(sizeof(WzlHeader) == 64 && sizeof(WzxHeader) == 48 && sizeof(WzlEntryHeader) == 16);

namespace wzl {

inline constexpr size_t FileHeaderSize = 64;
inline constexpr size_t IndexHeaderSize = 48;
inline constexpr size_t EntryHeaderSize = 16;
inline constexpr size_t TitleSize = 44;
inline constexpr size_t CountOffset = 44;  // of the image count, in both files' headers
inline constexpr uint8_t MaxIndexTitleLength = 43;
inline constexpr int MaxSide = std::numeric_limits<int16_t>::max();
inline constexpr uint8_t FlagSet = 9;
inline constexpr uint8_t FlagCleared = 1;

using TEntryBytes = std::array<uint8_t, EntryHeaderSize>;
using THeaderBytes = std::array<uint8_t, FileHeaderSize>;

struct TPixelFormat {
    int Bits;
    uint8_t BytesPerPixel;
    uint32_t RedMask, GreenMask, BlueMask;
};

// What the reader builds for a format code; every unknown code reads as 16-bit 5-6-5.
TPixelFormat FormatOfCode(uint8_t Code);
// The format code of a bitmap depth; 0 for a depth without one.
uint8_t CodeOfBits(int Bits);
// The low 16 bits of Value, as the entry header stores sizes and offsets.
inline int16_t Low16(int32_t Value) { return static_cast<int16_t>(static_cast<uint16_t>(Value)); }

WzlEntryHeader DecodeEntry(const uint8_t* Bytes);
TEntryBytes EncodeEntry(const WzlEntryHeader& Entry);
THeaderBytes EncodeFileHeader(const WzlHeader& Header);
WzlHeader DecodeFileHeader(const THeaderBytes& Bytes);
// The index file: the data file's title as a length-prefixed text, the count, the positions.
std::vector<uint8_t> EncodeIndex(const WzlHeader& DataHeader, const std::vector<int32_t>& Positions);
// Bytes of raw pixels behind an entry whose Length is 0; none for an entry that keeps offsets only.
int64_t RawPixelBytes(const WzlEntryHeader& Entry);

}  // namespace wzl

}  // namespace velka
