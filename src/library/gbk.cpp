#include "library/gbk.h"

#include "library/platformfiles.h"

#include <string_view>

namespace velka {

namespace {

constexpr const char* CodePage936 = "CP936";

// Length of the UTF-8 sequence that starts at Text (the input is valid UTF-8 from QString).
size_t Utf8SequenceLength(const char* Text, size_t Left)
{
    size_t Length = 1;
    while (Length < Left && (static_cast<unsigned char>(Text[Length]) & 0xC0) == 0x80)
        ++Length;
    return Length;
}

// An undecodable GBK byte is skipped alone, so the next byte gets its own chance.
size_t SingleByte(const char*, size_t) { return 1; }

}  // namespace

std::string ToGBK(const QString& Text)
{
    const QByteArray Utf8 = Text.toUtf8();
    return platform::ConvertText(std::string_view(Utf8.constData(), size_t(Utf8.size())), CodePage936, "UTF-8",
                                 Utf8SequenceLength);
}

QString FromGBK(const std::string& Bytes)
{
    const std::string Utf8 = platform::ConvertText(Bytes, "UTF-8", CodePage936, SingleByte);
    return QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size()));
}

std::string TruncateGBK(const std::string& Bytes, size_t MaxBytes)
{
    size_t Kept = 0;
    while (Kept < Bytes.size()) {
        const auto Lead = static_cast<unsigned char>(Bytes[Kept]);
        const size_t Length = Lead >= 0x81 && Lead <= 0xFE && Kept + 1 < Bytes.size() ? 2 : 1;
        if (Kept + Length > MaxBytes)
            break;
        Kept += Length;
    }
    return Bytes.substr(0, Kept);
}

}  // namespace velka
