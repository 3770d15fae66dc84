/*
 * Converts WZL headers to and from their little-endian byte form and maps format codes to bit
 * depths and colour masks. The data file header is a 44-byte title, the image count at offset 44
 * and 16 reserved bytes, 64 in all. The index file holds a length-prefixed title and the count in
 * 48 bytes, then one 4-byte position per image.
 */
#include "library/wzllayout.h"

#include "library/littleendian.h"

#include <algorithm>

namespace velka::wzl {

TPixelFormat FormatOfCode(uint8_t Code)
{
    switch (Code) {
    case 3: return {8, 1, 0xFF0000, 0x00FF00, 0x0000FF};
    case 6: return {24, 3, 0xFF0000, 0x00FF00, 0x0000FF};
    case 7: return {32, 4, 0xFF0000, 0x00FF00, 0x0000FF};
    // Every other code, 5 included, reads as 16-bit 5-6-5, so CodeOfBits(16) = 5 comes back as 16
    // bits.
    default: return {16, 2, 0xF800, 0x07E0, 0x001F};
    }
}

uint8_t CodeOfBits(int Bits)
{
    switch (Bits) {
    case 8: return 3;
    case 16: return 5;
    case 24: return 6;
    case 32: return 7;
    default: return 0;
    }
}

// Bytes must hold at least EntryHeaderSize (16) bytes; the fields lie at offsets 0, 1, 2, 4, 6, 8,
// 10 and 12.
WzlEntryHeader DecodeEntry(const uint8_t* Bytes)
{
    WzlEntryHeader Entry;
    Entry.Format = Bytes[0];
    Entry.Flag = Bytes[1];
    Entry.Reserved = ReadLE<uint16_t>(Bytes, 2);
    Entry.Width = ReadLE<int16_t>(Bytes, 4);
    Entry.Height = ReadLE<int16_t>(Bytes, 6);
    Entry.OffsetX = ReadLE<int16_t>(Bytes, 8);
    Entry.OffsetY = ReadLE<int16_t>(Bytes, 10);
    Entry.Length = ReadLE<uint32_t>(Bytes, 12);
    return Entry;
}

TEntryBytes EncodeEntry(const WzlEntryHeader& Entry)
{
    TEntryBytes Bytes{};
    Bytes[0] = Entry.Format;
    Bytes[1] = Entry.Flag;
    WriteLE(Bytes.data(), 2, Entry.Reserved);
    WriteLE(Bytes.data(), 4, Entry.Width);
    WriteLE(Bytes.data(), 6, Entry.Height);
    WriteLE(Bytes.data(), 8, Entry.OffsetX);
    WriteLE(Bytes.data(), 10, Entry.OffsetY);
    WriteLE(Bytes.data(), 12, Entry.Length);
    return Bytes;
}

THeaderBytes EncodeFileHeader(const WzlHeader& Header)
{
    THeaderBytes Bytes{};
    std::copy(Header.Title.begin(), Header.Title.end(), Bytes.begin());
    WriteLE(Bytes.data(), CountOffset, Header.Count);
    std::copy(Header.Reserved.begin(), Header.Reserved.end(), Bytes.begin() + CountOffset + 4);
    return Bytes;
}

WzlHeader DecodeFileHeader(const THeaderBytes& Bytes)
{
    WzlHeader Header;
    std::copy_n(Bytes.begin(), TitleSize, Header.Title.begin());
    Header.Count = ReadLE<int32_t>(Bytes.data(), CountOffset);
    std::copy_n(Bytes.begin() + CountOffset + 4, Header.Reserved.size(), Header.Reserved.begin());
    return Header;
}

std::vector<uint8_t> EncodeIndex(const WzlHeader& DataHeader, const std::vector<int32_t>& Positions)
{
    std::vector<uint8_t> Bytes(IndexHeaderSize + 4 * Positions.size(), 0);
    // Title[0] is the title's length. It is capped at 43 so the text ends before the count at
    // offset 44; a length byte of 50 copies 43 bytes into bytes 1 to 43.
    const uint8_t TitleLength = std::min(MaxIndexTitleLength, DataHeader.Title[0]);
    Bytes[0] = TitleLength;
    std::copy_n(DataHeader.Title.begin() + 1, TitleLength, Bytes.begin() + 1);
    WriteLE(Bytes.data(), CountOffset, static_cast<int32_t>(Positions.size()));
    for (size_t I = 0; I < Positions.size(); ++I)
        WriteLE(Bytes.data(), IndexHeaderSize + 4 * I, Positions[I]);
    return Bytes;
}

int64_t RawPixelBytes(const WzlEntryHeader& Entry)
{
    // A side of zero or less means no pixels. The product is taken in 64 bits because 32767 ×
    // 32767 × 4 does not fit in int32.
    if (Entry.Width <= 0 || Entry.Height <= 0)
        return 0;
    return int64_t(Entry.Width) * Entry.Height * FormatOfCode(Entry.Format).BytesPerPixel;
}

}  // namespace velka::wzl
