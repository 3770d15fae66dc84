#pragma once
// The library formats the program knows and the conversions between them: one table that
// opening and creating libraries, the file dialogs, the converter and velka-tool read, so that
// a format or a conversion is added here and nowhere else.

#include <QFlags>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace velka {

class TWMImages;

// What a format can do.
enum class TFormatCapability : unsigned {
    Writable = 0x1,       // takes edits, and new libraries of it can be created
    HoldsPng = 0x2,       // keeps PNG pictures as they are (the others store their pixels)
    ImagePassword = 0x4,  // a library may carry an image password
};
Q_DECLARE_FLAGS(TFormatCapabilities, TFormatCapability)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFormatCapabilities)

// Which copy of the entry header it decoded last a format's reader keeps (TWMImages::LastWilHeader,
// LastWzlHeader): the conversions from WIL, WIS and WZL read each image's offset there.
enum class THeaderCopy { None, Wil, Wzl };

struct TLibraryFormat {
    QString ShortName;        // "WZL"
    QStringList Extensions;   // lower case with the dot; the first is the one new files get
    // The extension as the editor's dialogs spell it (".Wzl"), and the converter's filters for a
    // source and a target of the format, in the "Description|patterns" form of the file dialogs.
    QString DialogExtension;
    QString SourceFilter;
    QString TargetFilter;     // empty for a format that cannot be written
    TFormatCapabilities Capabilities;
    THeaderCopy HeaderCopy = THeaderCopy::None;
    std::function<std::unique_ptr<TWMImages>()> Make;
    // Writes a new empty library; set for writable formats only.
    std::function<void(const QString& FileName)> CreateEmptyFile;

    bool Can(TFormatCapability Capability) const { return Capabilities.testFlag(Capability); }
    // By the extension, in any letter case.
    bool Matches(const QString& FileName) const;
    // ".WZL": the extension of a converted target's name.
    QString TargetExtension() const;
    // "wzl": the name command lines use.
    QString TypeName() const { return ShortName.toLower(); }
};

// Every format, in the order of their type codes: WIL 0, WZL 1, WIS 2, DATA 3.
const std::vector<TLibraryFormat>& LibraryFormats();
// The format of a file by its extension; nullptr for none.
const TLibraryFormat* FormatOfFile(const QString& FileName);
// The format of that short name, in any letter case; nullptr for none.
const TLibraryFormat* FormatNamed(const QString& ShortName);
// The format an open library is of.
const TLibraryFormat& FormatOf(const TWMImages& Library);
// Its position in LibraryFormats().
uint8_t TypeCodeOf(const TLibraryFormat& Format);
// The patterns of every format as the main window's file list and open dialog have always
// spelt and ordered them: "*.wil;*.wzl;*.data;*.wis" and "*.Data;*.Wil;*.Wis;*.wzl".
QString LibraryFileMask();
QString LibraryOpenPatterns();

// Where a conversion takes each image's offset from.
enum class TOffsetRule {
    // The header copy of the conversion's source format's reader, whatever the file read is.
    SourceFormatHeaderCopy,
    // What the source file's own reader says of the image.
    SourceReader,
};

struct TLibraryConversion {
    const TLibraryFormat* Source = nullptr;
    const TLibraryFormat* Target = nullptr;
    TOffsetRule Offsets = TOffsetRule::SourceReader;
    // "wil-data": the name command lines use.
    QString TypeName() const;
};

// Every conversion, in the order the converter offers them.
const std::vector<TLibraryConversion>& LibraryConversions();
// The conversion of that name ("wil-data"), in any letter case; nullptr for none.
const TLibraryConversion* ConversionNamed(const QString& TypeName);
// Every conversion's name joined by Separator.
QString ConversionNames(const QString& Separator);

}  // namespace velka
