/*
 * Checks a whole BMP file held in memory before it is decoded, returns what the decoder needs in
 * TBmpInfo, and throws EFormatError at the first problem. ReadBmpInfo copies the first 66 bytes
 * into a zero-filled buffer, checks the file header and the info header size, then runs ReadSizes,
 * ReadFormat, ReadPalette and CheckPixelData in that order. Each step reads fields the step before
 * filled in: Bits and TopDown for the compression checks, RedMask for where the palette starts,
 * and PixelOffset and PaletteColors for the pixel checks. TRleChecker walks compressed pixels code
 * by code, and every index of uncompressed palette pixels is checked.
 */
#include "library/bmpheader.h"

#include "library/dib.h"
#include "library/errors.h"
#include "library/littleendian.h"
#include "library/nativenames.h"
#include "library/zbuffers.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>

namespace velka {

namespace {

// File header (14 bytes).
constexpr size_t FileTypeOffset = 0;
constexpr size_t FileSizeOffset = 2;
constexpr size_t PixelOffsetOffset = 10;
constexpr size_t FileHeaderSize = 14;
// Info header, from offset 14; its first field is its own size.
constexpr size_t InfoSizeOffset = 14;
constexpr size_t CoreWidthOffset = 18;  // 16-bit fields of the 12-byte header
constexpr size_t CoreHeightOffset = 20;
constexpr size_t CorePlanesOffset = 22;
constexpr size_t CoreBitsOffset = 24;
constexpr size_t WidthOffset = 18;  // 32-bit fields of the longer headers
constexpr size_t HeightOffset = 22;
constexpr size_t PlanesOffset = 26;
constexpr size_t BitsOffset = 28;
constexpr size_t CompressionOffset = 30;
constexpr size_t ImageSizeOffset = 34;
constexpr size_t XDensityOffset = 38;
constexpr size_t YDensityOffset = 42;
constexpr size_t ColorsUsedOffset = 46;
// The masks sit here whether they belong to the info header (52 bytes and more) or follow a
// 40-byte one.
constexpr size_t RedMaskOffset = 54;
constexpr size_t GreenMaskOffset = 58;
constexpr size_t BlueMaskOffset = 62;
// The 66 bytes up to the end of the blue mask hold every field this file reads from the head.
constexpr size_t HeadBytes = BlueMaskOffset + 4;

constexpr uint32_t CoreHeaderSize = 12;        // BITMAPCOREHEADER
// The OS/2 range also takes in the 40-byte BITMAPINFOHEADER and its 52- and 56-byte extensions, so
// every size from 16 to 64 is accepted.
constexpr uint32_t Os2MinHeaderSize = 16;      // OS/2 2.x headers run from 16 to 64 bytes
constexpr uint32_t Os2MaxHeaderSize = 64;
constexpr uint32_t InfoHeaderSize = 40;        // BITMAPINFOHEADER
constexpr uint32_t V4HeaderSize = 108;         // BITMAPV4HEADER
constexpr uint32_t V5HeaderSize = 124;         // BITMAPV5HEADER
constexpr uint32_t MaskBytes = 12;

// Densities are not used, but a value beyond 1,000,000 pixels per metre (25400 dpi) only comes
// from a damaged header.
constexpr int32_t MaxDensity = 1'000'000;
// Pictures of more than 8 bits per pixel may carry an optional palette; more than 256 colours is
// not a palette.
constexpr uint32_t MaxOptionalPaletteColors = 256;

// Every failed check ends here, with the picture name formatted by NameForMessage.
[[noreturn]] void Fail(const QString& Name, const std::string& Reason)
{
    throw EFormatError("Invalid BMP picture " + NameForMessage(Name) + ": " + Reason);
}

bool KnownInfoSize(uint32_t Size)
{
    return Size == CoreHeaderSize || (Size >= Os2MinHeaderSize && Size <= Os2MaxHeaderSize) ||
           Size == V4HeaderSize || Size == V5HeaderSize;
}

// A header field exists when the info header is long enough to hold it.
bool HasField(uint32_t InfoSize, size_t Offset, size_t FieldSize)
{
    // The field's end, counted from the file start, must lie within the header's end. A 40-byte
    // header ends at 54 and holds ColorsUsed (46 + 4 = 50). A 16-byte header ends at 30 and has no
    // compression field (30 + 4 = 34).
    return InfoSizeOffset + InfoSize >= Offset + FieldSize;
}

bool SeparateChannels(uint32_t Red, uint32_t Green, uint32_t Blue, int Bits)
{
    // Computed in 64 bits so that 32-bit pixels give 2^32 without overflow. Each mask must be
    // non-zero and lie within the pixel's bits.
    const uint64_t Limit = uint64_t(1) << Bits;
    for (const uint32_t Mask : {Red, Green, Blue}) {
        if (Mask == 0 || Mask >= Limit)
            return false;
        // Shifting out the trailing zeros leaves 2^k - 1 for one run of bits, and only such a
        // value shares no bit with its successor. 0x7C00 gives 0x1F, and 0x1F & 0x20 = 0; 0x0505
        // stays 0x505, and 0x505 & 0x506 = 0x504.
        const uint32_t Low = Mask >> std::countr_zero(Mask);
        if ((Low & (Low + 1)) != 0)  // not one run of bits
            return false;
    }
    // The three channels may not share a bit.
    return (Red & Green) == 0 && (Red & Blue) == 0 && (Green & Blue) == 0;
}

// RLE8 needs 8 bits, RLE4 needs 4 bits, and bit fields need 16 or 32 bits. Uncompressed data fits
// any depth, and an unknown compression fits none.
bool CompressionFits(uint32_t Compression, int Bits)
{
    switch (Compression) {
    case BmpCompressionNone: return true;
    case BmpCompressionRle8: return Bits == 8;
    case BmpCompressionRle4: return Bits == 4;
    case BmpCompressionBitFields:
    case BmpCompressionAlphaBitFields: return Bits == 16 || Bits == 32;
    default: return false;
    }
}

// Walks RLE8/RLE4 codes, refusing runs, literal blocks and moves that leave the picture and
// indices outside the palette. Codes that end early leave the rest of the picture blank.
class TRleChecker {
public:
    TRleChecker(const TBmpInfo& Info, const QString& Name) : Info_(Info), Name_(Name) {}

    void Check(const uint8_t* Data, size_t Size)
    {
        size_t At = 0;
        // Codes come in byte pairs, and a lone last byte is ignored.
        while (At + 2 <= Size) {
            const uint8_t Count = Data[At], Value = Data[At + 1];
            At += 2;
            // An encoded run is Count pixels of one value. In RLE4 the byte holds two indices used
            // in turn, high nibble first, so the low one appears only when Count > 1. In RLE8 the
            // shift is 0 and the whole byte is the index.
            if (Count > 0) {
                Run(Count);
                CheckIndex(Value >> (Info_.Bits == 4 ? 4 : 0));
                if (Info_.Bits == 4 && Count > 1)
                    CheckIndex(Value & 15);
                continue;
            }
            // Escapes: 0 ends the line, 1 ends the picture, 2 moves by the next two bytes, and 3
            // to 255 start a literal block of that many pixels.
            if (Value == 0) {
                X_ = 0;
                ++Y_;
            } else if (Value == 1) {
                return;
            } else if (Value == 2) {
                // A move whose two bytes are missing ends the walk, like any code that ends early.
                if (At + 2 > Size)
                    return;
                X_ += Data[At];
                Y_ += Data[At + 1];
                At += 2;
                // Reaching exactly the right or bottom edge is allowed; a run drawn there then
                // fails in Run.
                if (X_ > Info_.Width || Y_ > Info_.Height)
                    Fail(Name_, "RLE move outside the picture");
            } else {
                At = Literal(Data, Size, At, Value);
            }
        }
    }

private:
    // X_ and Y_ are 64-bit, so a long sequence of moves or line ends cannot wrap them. A run of 3
    // pixels at X_ 8 in a picture 10 wide would end at 11 and fails.
    void Run(int64_t Count)
    {
        if (Y_ >= Info_.Height || X_ + Count > Info_.Width)
            Fail(Name_, "RLE run outside the picture");
        X_ += Count;
    }

    size_t Literal(const uint8_t* Data, size_t Size, size_t At, uint8_t Count)
    {
        Run(Count);
        const bool Nibbles = Info_.Bits == 4;
        // RLE4 packs two pixels per byte, so a block of 5 pixels takes 3 bytes.
        const size_t Bytes = Nibbles ? (size_t(Count) + 1) / 2 : Count;
        for (size_t I = 0; I < Count; ++I) {
            const size_t ByteAt = At + (Nibbles ? I / 2 : I);
            // Indices past the end of the data are not checked. The returned position then lies
            // past Size, and the walk stops.
            if (ByteAt >= Size)
                break;
            const uint8_t Byte = Data[ByteAt];
            CheckIndex(Nibbles ? (I % 2 == 0 ? Byte >> 4 : Byte & 15) : Byte);
        }
        // With 3 bytes in the block, the next code starts 4 bytes after it.
        return At + Bytes + (Bytes & 1);  // literal blocks are padded to 16 bits
    }

    void CheckIndex(uint32_t Index) const
    {
        if (Index >= Info_.PaletteColors)
            Fail(Name_, "palette index outside the palette");
    }

    // Holds references to the caller's info and name, so the checker must not outlive them;
    // CheckPixelData keeps this by using it only as a temporary.
    const TBmpInfo& Info_;
    const QString& Name_;
    int64_t X_ = 0;
    int64_t Y_ = 0;
};

void CheckUncompressedIndices(const uint8_t* Pixels, const TBmpInfo& Info, const QString& Name)
{
    // When the palette has every colour the depth allows, any index is valid, so an 8-bit picture
    // with 256 colours skips the scan. This is called only for 8 bits or fewer, so the shift stays
    // small.
    if (Info.PaletteColors >= (1u << Info.Bits))
        return;
    // Rows are stepped by their padded length. Their order does not matter here, only the values.
    const int64_t Row = WidthBytes(int32_t(Info.Width), Info.Bits);
    for (int64_t Y = 0; Y < Info.Height; ++Y) {
        const uint8_t* Line = Pixels + Y * Row;
        for (int64_t X = 0; X < Info.Width; ++X) {
            const int64_t Bit = X * Info.Bits;
            // Pixels are packed from the high bits down. At 4 bits, pixel 0 is shifted by 4 (the
            // high nibble) and pixel 1 by 0; at 1 bit, pixel 3 is shifted by 4.
            const uint32_t Index = (Line[Bit / 8] >> (8 - Info.Bits - Bit % 8)) & ((1u << Info.Bits) - 1);
            if (Index >= Info.PaletteColors)
                Fail(Name, "palette index outside the palette");
        }
    }
}

void ReadSizes(const uint8_t* Head, TBmpInfo& Info, const QString& Name)
{
    int Planes = 0;
    // The 12-byte header holds unsigned 16-bit sizes, so only the longer headers can give a
    // negative height.
    if (Info.InfoSize == CoreHeaderSize) {
        Info.Width = ReadLE<uint16_t>(Head, CoreWidthOffset);
        Info.Height = ReadLE<uint16_t>(Head, CoreHeightOffset);
        Planes = ReadLE<uint16_t>(Head, CorePlanesOffset);
        Info.Bits = ReadLE<uint16_t>(Head, CoreBitsOffset);
    } else {
        Info.Width = ReadLE<int32_t>(Head, WidthOffset);
        Info.Height = ReadLE<int32_t>(Head, HeightOffset);
        Planes = ReadLE<uint16_t>(Head, PlanesOffset);
        Info.Bits = ReadLE<uint16_t>(Head, BitsOffset);
    }
    // A negative height marks rows stored top to bottom; from here on Height is kept positive.
    if (Info.Height < 0) {
        Info.TopDown = true;
        Info.Height = -Info.Height;
    }
    if (Planes != 1)
        Fail(Name, "plane count " + std::to_string(Planes));
    if (Info.Bits != 1 && Info.Bits != 4 && Info.Bits != 8 && Info.Bits != 16 && Info.Bits != 24 && Info.Bits != 32)
        Fail(Name, "unsupported depth of " + std::to_string(Info.Bits) + " bits");
    // Decoding works in 32 bits per pixel, so that is the size that must stay within budget.
    if (Info.Width <= 0 || Info.Height <= 0 || !TDIB::SizeAllowed(Info.Width, Info.Height, 32))
        Fail(Name, "picture size " + std::to_string(Info.Width) + " x " + std::to_string(Info.Height) + " out of range");
}

void ReadFormat(const uint8_t* Head, TBmpInfo& Info, const QString& Name)
{
    const uint32_t Size = Info.InfoSize;
    // A header too short to hold the compression field leaves the TBmpInfo default in place.
    if (HasField(Size, CompressionOffset, 4))
        Info.Compression = ReadLE<uint32_t>(Head, CompressionOffset);
    if (!CompressionFits(Info.Compression, Info.Bits))
        Fail(Name, "compression " + std::to_string(Info.Compression) + " with " + std::to_string(Info.Bits) + " bits");
    // Top-down rows with RLE compression are refused outright.
    if (Info.TopDown && (Info.Compression == BmpCompressionRle8 || Info.Compression == BmpCompressionRle4))
        Fail(Name, "top-down rows with RLE compression");
    // Densities are checked only when the header reaches the y density.
    if (HasField(Size, YDensityOffset, 4)) {
        const int32_t X = ReadLE<int32_t>(Head, XDensityOffset), Y = ReadLE<int32_t>(Head, YDensityOffset);
        if (X < 0 || Y < 0 || X > MaxDensity || Y > MaxDensity)
            Fail(Name, "absurd pixel density");
    }
    // Masks are read only for bit fields, from offsets 54 to 65 whatever the header size, and must
    // form three separate colour channels.
    if (Info.Compression == BmpCompressionBitFields || Info.Compression == BmpCompressionAlphaBitFields) {
        Info.RedMask = ReadLE<uint32_t>(Head, RedMaskOffset);
        Info.GreenMask = ReadLE<uint32_t>(Head, GreenMaskOffset);
        Info.BlueMask = ReadLE<uint32_t>(Head, BlueMaskOffset);
        if (!SeparateChannels(Info.RedMask, Info.GreenMask, Info.BlueMask, Info.Bits))
            Fail(Name, "colour masks do not describe three colour channels");
    }
}

void ReadPalette(const uint8_t* Head, size_t FileSize, TBmpInfo& Info, const QString& Name)
{
    const uint32_t Size = Info.InfoSize;
    // A missing ColorsUsed field counts as 0, which means the full palette for the depth.
    const uint32_t Used = HasField(Size, ColorsUsedOffset, 4) ? ReadLE<uint32_t>(Head, ColorsUsedOffset) : 0;
    // Only a 40-byte header with bit fields has its masks after it, which moves the palette 12
    // bytes on: 14 + 40 + 12 = 66. RedMask is non-zero only when ReadFormat read masks that
    // passed.
    const bool MasksFollow = Size == InfoHeaderSize && Info.RedMask != 0;
    const uint64_t PaletteStart = FileHeaderSize + Size + (MasksFollow ? MaskBytes : 0);
    Info.PixelOffset = ReadLE<uint32_t>(Head, PixelOffsetOffset);
    // The pixel data must start at or after the palette start and inside the file. This leaves
    // CheckPixelData at least one byte and keeps its subtraction from wrapping.
    if (Info.PixelOffset < PaletteStart || Info.PixelOffset >= FileSize)
        Fail(Name, "pixel data offset outside the file");
    // Above 8 bits a palette is optional and unused. Only its declared size is bounded, and
    // PaletteColors is not set.
    if (Info.Bits > 8) {
        if (Used > MaxOptionalPaletteColors)
            Fail(Name, "palette of " + std::to_string(Used) + " colours");
        return;
    }
    const uint32_t Full = 1u << Info.Bits;
    if (Used > Full)
        Fail(Name, "palette of " + std::to_string(Used) + " colours for " + std::to_string(Info.Bits) + " bits");
    // 4 bits with ColorsUsed 0 give 16 colours; ColorsUsed 5 gives 5.
    Info.PaletteColors = Used == 0 ? Full : Used;
    // Core headers use 3-byte entries and the others use 4. An 8-bit picture with a 40-byte header
    // and 256 colours needs PixelOffset of at least 54 + 1024 = 1078.
    const uint64_t EntrySize = Size == CoreHeaderSize ? 3 : 4;
    if (PaletteStart + EntrySize * Info.PaletteColors > Info.PixelOffset)
        Fail(Name, "palette overlaps the pixel data");
}

void CheckPixelData(const uint8_t* File, size_t Size, const uint8_t* Head, const TBmpInfo& Info, const QString& Name)
{
    const size_t Available = Size - Info.PixelOffset;
    // A stored image size beyond the bytes left is refused, although the size itself is not used
    // further.
    if (HasField(Info.InfoSize, ImageSizeOffset, 4) && ReadLE<uint32_t>(Head, ImageSizeOffset) > Available)
        Fail(Name, "image size beyond the end of the file");
    const uint8_t* Pixels = File + Info.PixelOffset;
    // The padded size of uncompressed rows: what an uncompressed picture must supply, and what RLE
    // bytes are measured against.
    const uint64_t Needed = uint64_t(WidthBytes(int32_t(Info.Width), Info.Bits)) * uint64_t(Info.Height);
    if (Info.Compression == BmpCompressionRle8 || Info.Compression == BmpCompressionRle4) {
        // Codes that end early leave the rest blank, so a few bytes could otherwise announce a
        // picture of millions of pixels; the budget of the compressed library entries applies.
        if (!PayloadCouldFill(int64_t(Available), size_t(Needed)))
            Fail(Name, "RLE data far too short for the picture size");
        TRleChecker(Info, Name).Check(Pixels, Available);
        return;
    }
    // Uncompressed data must cover every row; extra bytes beyond that are allowed.
    if (Needed > Available)
        Fail(Name, "pixel data cut short");
    // Only palette depths need their indices checked, since above 8 bits every pixel value is a
    // colour.
    if (Info.Bits <= 8)
        CheckUncompressedIndices(Pixels, Info, Name);
}

}  // namespace

TBmpInfo ReadBmpInfo(const uint8_t* File, size_t Size, const QString& Name)
{
    std::array<uint8_t, HeadBytes> Head{};  // header bytes past the end of a short file read as 0
    // At most 66 bytes are copied, and fewer from a short file.
    std::memcpy(Head.data(), File, std::min(Head.size(), Size));
    // The file must start with "BM" and hold at least the 14-byte file header and the 4-byte info
    // size.
    if (Size < FileHeaderSize + 4 || Head[FileTypeOffset] != 'B' || Head[FileTypeOffset + 1] != 'M')
        Fail(Name, "no BMP file header");
    const uint32_t FileSize = ReadLE<uint32_t>(Head.data(), FileSizeOffset);
    // The declared file size may be smaller than the buffer but not larger; later checks use the
    // buffer size.
    if (FileSize > Size)
        Fail(Name, "the file is shorter than its header says");
    TBmpInfo Info;
    Info.InfoSize = ReadLE<uint32_t>(Head.data(), InfoSizeOffset);
    if (!KnownInfoSize(Info.InfoSize))
        Fail(Name, "unknown info header size " + std::to_string(Info.InfoSize));
    // The whole info header must lie within the buffer before any field of it is read.
    if (FileHeaderSize + Info.InfoSize > Size)
        Fail(Name, "the file ends inside its header");
    ReadSizes(Head.data(), Info, Name);
    ReadFormat(Head.data(), Info, Name);
    ReadPalette(Head.data(), Size, Info, Name);
    CheckPixelData(File, Size, Head.data(), Info, Name);
    return Info;
}

}  // namespace velka
