/*
 * Builds the table of library formats and the table of conversions between them. Describe makes
 * each format entry from a default-constructed instance of its class, plus dialog filter texts.
 * Lookups by file extension, short name or open library scan that table in order and return
 * pointers into it. These pointers stay valid because the vector is a function-local static built
 * once. Each conversion row names two formats by short name, resolved to those pointers on first
 * use.
 */
#include "library/libraryformats.h"

#include "library/packageimages.h"
#include "library/wilimages.h"
#include "library/wzlimages.h"

namespace velka {

namespace {

struct TDialogTexts {
    const char* Extension;
    const char* SourceFilter;
    const char* TargetFilter;
};

// A format is described by its own class, whose prototype answers what it is and can do, and by
// the texts the dialogs show for it.
template <class TFormat>
TLibraryFormat Describe(const TDialogTexts& Texts)
{
    const TFormat Prototype;
    TLibraryFormat Format;
    Format.ShortName = Prototype.ShortName();
    Format.Extensions = Prototype.Extensions();
    Format.DialogExtension = QString::fromLatin1(Texts.Extension);
    Format.SourceFilter = QString::fromLatin1(Texts.SourceFilter);
    Format.TargetFilter = QString::fromLatin1(Texts.TargetFilter);
    Format.Capabilities = Prototype.Capabilities();
    Format.HeaderCopy = Prototype.HeaderCopy();
    // Make returns a new empty library of this format as the base TWMImages type.
    Format.Make = [] { return std::unique_ptr<TWMImages>(std::make_unique<TFormat>()); };
    // Only formats that report Writable get CreateEmptyFile; for the others it stays empty.
    if (Format.Can(TFormatCapability::Writable))
        Format.CreateEmptyFile = [](const QString& FileName) { TFormat::CreateEmptyFile(FileName); };
    return Format;
}

struct TConversionRow {
    const char* Source;
    const char* Target;
    TOffsetRule Offsets;
};

// In the order the converter offers them; every readable format converts to every writable one.
constexpr TConversionRow ConversionRows[] = {
    {"WIL", "DATA", TOffsetRule::SourceFormatHeaderCopy},
    {"WIL", "WZL", TOffsetRule::SourceFormatHeaderCopy},
    {"WZL", "DATA", TOffsetRule::SourceFormatHeaderCopy},
    {"WIS", "DATA", TOffsetRule::SourceFormatHeaderCopy},
    {"WIS", "WZL", TOffsetRule::SourceFormatHeaderCopy},
    {"DATA", "WZL", TOffsetRule::SourceReader},
    {"WZL", "WZL", TOffsetRule::SourceReader},
    {"DATA", "DATA", TOffsetRule::SourceReader},
};

}  // namespace

// UpperExtension gives the file's extension, which is compared case-insensitively with each of the
// format's own extensions.
bool TLibraryFormat::Matches(const QString& FileName) const
{
    const QString Extension = UpperExtension(FileName);
    for (const QString& Own : Extensions)
        if (Extension.compare(Own, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Extensions must not be empty: the first one, in upper case, names files this format writes.
QString TLibraryFormat::TargetExtension() const { return Extensions.front().toUpper(); }

const std::vector<TLibraryFormat>& LibraryFormats()
{
    // The order here is the type code TypeCodeOf returns, so WIL is 0, WZL 1, WIS 2 and DATA 3.
    // Reordering changes the codes.
    static const std::vector<TLibraryFormat> Formats = {
        // A WIS source is offered the WIL filter, as the converter always did.
        Describe<TWILImages>({".Wil", "Velka2 Library File|*.WIL;*.WZL", ""}),
        Describe<TWZLImages>(
            {".Wzl", "Velka2 Library ZIP File|*.WZL", "Velka2 Library ZIP File (*.WZL)|*.WZL"}),
        Describe<TWISImages>({".Wis", "Velka2 Library File|*.WIL;*.WZL", ""}),
        Describe<TWMPackageImages>({".Data", "Velka2 Data File|*.Data", "Velka2 Data File (*.Data)|*.Data"}),
    };
    return Formats;
}

// The first format in table order whose extensions match wins; nullptr when none match.
const TLibraryFormat* FormatOfFile(const QString& FileName)
{
    for (const TLibraryFormat& Format : LibraryFormats())
        if (Format.Matches(FileName))
            return &Format;
    return nullptr;
}

const TLibraryFormat* FormatNamed(const QString& ShortName)
{
    for (const TLibraryFormat& Format : LibraryFormats())
        if (Format.ShortName.compare(ShortName, Qt::CaseInsensitive) == 0)
            return &Format;
    return nullptr;
}

// A library whose short name matches no format gets a shared default-constructed entry.
const TLibraryFormat& FormatOf(const TWMImages& Library)
{
    static const TLibraryFormat Unknown;
    const TLibraryFormat* Format = FormatNamed(Library.ShortName());
    return Format ? *Format : Unknown;
}

// The index of Format in LibraryFormats(). Format must be an element of that vector, so the
// Unknown entry of FormatOf has no code.
uint8_t TypeCodeOf(const TLibraryFormat& Format)
{
    return static_cast<uint8_t>(&Format - LibraryFormats().data());
}

QString LibraryFileMask() { return QStringLiteral("*.wil;*.wzl;*.data;*.wis"); }

QString LibraryOpenPatterns() { return QStringLiteral("*.Data;*.Wil;*.Wis;*.wzl"); }

// Source's and Target's type names joined with '-'; ConversionNamed matches against this text.
QString TLibraryConversion::TypeName() const { return Source->TypeName() + u'-' + Target->TypeName(); }

const std::vector<TLibraryConversion>& LibraryConversions()
{
    // The rows are resolved once, on first use, into pointers to entries of LibraryFormats().
    static const std::vector<TLibraryConversion> Conversions = [] {
        std::vector<TLibraryConversion> Rows;
        for (const TConversionRow& Row : ConversionRows)
            Rows.push_back({FormatNamed(QString::fromLatin1(Row.Source)), FormatNamed(QString::fromLatin1(Row.Target)),
                            Row.Offsets});
        return Rows;
    }();
    return Conversions;
}

// Case-insensitive match on the joined type name; nullptr when none matches.
const TLibraryConversion* ConversionNamed(const QString& TypeName)
{
    for (const TLibraryConversion& Conversion : LibraryConversions())
        if (Conversion.TypeName().compare(TypeName, Qt::CaseInsensitive) == 0)
            return &Conversion;
    return nullptr;
}

// The names appear in the order of ConversionRows, which is the order the converter offers them.
QString ConversionNames(const QString& Separator)
{
    QStringList Names;
    for (const TLibraryConversion& Conversion : LibraryConversions())
        Names.append(Conversion.TypeName());
    return Names.join(Separator);
}

}  // namespace velka
