// The table of formats and conversions: what each format answers, finding formats by file name,
// opening and creating through it, and every readable format converting to every writable one.
#include "library/libraryformats.h"
#include "library/wmimages.h"
#include "support/libraryfixtures.h"
#include "support/tempdir.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <set>

using namespace velka;
using namespace velka::test;

namespace {

using TCap = TFormatCapability;

// Each format is looked up by its lowercase name and checked against the row in Cases that carries
// the same name, so the order of Cases need not match the order of the table.
TEST(LibraryFormats, EachFormatAnswersWhatItIsAndCanDo)
{
    struct TCase {
        const char* Name;
        const char* Extension;
        uint8_t TypeCode;
        TFormatCapabilities Capabilities;
        THeaderCopy HeaderCopy;
    } const Cases[] = {
        {"WIL", ".wil", 0, {}, THeaderCopy::Wil},
        {"WZL", ".wzl", 1, TCap::Writable, THeaderCopy::Wzl},
        {"WIS", ".wis", 2, {}, THeaderCopy::Wil},
        {"DATA", ".data", 3, TCap::Writable | TCap::HoldsPng | TCap::ImagePassword, THeaderCopy::None},
    };
    // The sizes match and each of the four distinct names is found, so the table holds exactly
    // these formats and no others.
    ASSERT_EQ(LibraryFormats().size(), std::size(Cases));
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TLibraryFormat* Format = FormatNamed(QString::fromLatin1(Case.Name).toLower());
        ASSERT_NE(Format, nullptr);
        EXPECT_EQ(Format->ShortName, QLatin1String(Case.Name));
        EXPECT_EQ(Format->Extensions, QStringList{QLatin1String(Case.Extension)});
        EXPECT_EQ(TypeCodeOf(*Format), Case.TypeCode);
        EXPECT_EQ(Format->Capabilities, Case.Capabilities);
        EXPECT_EQ(Format->HeaderCopy, Case.HeaderCopy);
        // Only writable formats have a function that creates an empty file and a non-empty filter
        // for choosing a target, and every writable format has both.
        EXPECT_EQ(bool(Format->CreateEmptyFile), Format->Can(TCap::Writable));
        EXPECT_EQ(Format->TargetFilter.isEmpty(), !Format->Can(TCap::Writable));
        // Found by the extension in any letter case, never by a longer one.
        EXPECT_EQ(FormatOfFile(QStringLiteral("/a.b/Hum") + QString::fromLatin1(Case.Extension).toUpper()), Format);
        // A name such as "Hum.wzlx" only begins with a known extension, so no format matches it.
        EXPECT_EQ(FormatOfFile(QStringLiteral("Hum") + QLatin1String(Case.Extension) + u'x'), nullptr);
        // The main window lists and opens every format.
        EXPECT_TRUE(LibraryFileMask().split(u';').contains(u'*' + QLatin1String(Case.Extension), Qt::CaseInsensitive));
        EXPECT_TRUE(LibraryOpenPatterns().split(u';').contains(u'*' + QLatin1String(Case.Extension), Qt::CaseInsensitive));
    }
    EXPECT_EQ(FormatOfFile(QStringLiteral("Hum.bmp")), nullptr);
    // A bare "data" has no dot, so it is not read as the ".data" extension.
    EXPECT_EQ(FormatOfFile(QStringLiteral("data")), nullptr);
    EXPECT_EQ(FormatNamed(QStringLiteral("BMP")), nullptr);
}

class LibraryFormatFiles : public TempDirTest {};

TEST_F(LibraryFormatFiles, OpenedAndCreatedLibrariesAreOfTheirFormat)
{
    for (const TLibraryFormat& Format : LibraryFormats()) {
        SCOPED_TRACE(Format.ShortName.toStdString());
        // Temp.File only builds a path inside the temporary folder; the file is made by the branch
        // below.
        const QString Name = Temp.File(QStringLiteral("lib") + Format.Extensions.front());
        if (Format.Can(TCap::Writable)) {
            ASSERT_TRUE(NewLibrary(Name));
        } else {
            // A read-only format gets no file, so four zero bytes are written afterwards to give
            // the open call something to read.
            EXPECT_EQ(CreateImageLibrary(Name), nullptr) << "nothing is written for a read-only format";
            EXPECT_FALSE(QFileInfo::exists(Name));
            Temp.Write(QStringLiteral("lib") + Format.Extensions.front(), {0, 0, 0, 0});
        }
        const std::unique_ptr<TWMImages> Library = OpenImageLibrary(Name, true);
        ASSERT_TRUE(Library);
        // FormatOf returns the table's own entry, so the two are compared by address.
        EXPECT_EQ(&FormatOf(*Library), &Format);
        EXPECT_EQ(Library->Capabilities(), Format.Capabilities);
        EXPECT_FALSE(Library->HasImagePassword());
    }
}

TEST_F(LibraryFormatFiles, APasswordIsReportedOnlyOnceTheLibraryWasOpenedWithIt)
{
    const QString Name = WriteSmallLibrary(Temp.File(QStringLiteral("p.data")));
    // The library opened here lives only until the end of this statement; the password it sets
    // must already be stored in the file.
    OpenLibraryFile(Name)->SetPassword(QStringLiteral("密码1"));
    const std::unique_ptr<TWMImages> Right = OpenLibraryFile(Name, QStringLiteral("密码1"));
    EXPECT_TRUE(Right->HasImagePassword());
    EXPECT_EQ(Right->ImagePassword(), QStringLiteral("密码1"));
    const std::unique_ptr<TWMImages> Wrong = OpenLibraryFile(Name, QStringLiteral("nope"));
    EXPECT_TRUE(Wrong->HasImagePassword());
    // A wrong password still shows that the library is protected, but ImagePassword comes back
    // empty.
    EXPECT_EQ(Wrong->ImagePassword(), QString()) << "never given away without the password";
}

TEST(LibraryConversions, EveryReadableFormatConvertsToEveryWritableOneOnce)
{
    std::set<std::pair<QString, QString>> Pairs;
    for (const TLibraryConversion& Conversion : LibraryConversions()) {
        EXPECT_TRUE(Conversion.Target->Can(TCap::Writable)) << Conversion.TypeName().toStdString();
        // The second member of insert's result is false for a pair already in the set, so any
        // repeated source and target pair fails here.
        EXPECT_TRUE(Pairs.insert({Conversion.Source->ShortName, Conversion.Target->ShortName}).second);
        // A conversion is found by its name in upper case too, and the lookup returns the table's
        // own entry.
        EXPECT_EQ(ConversionNamed(Conversion.TypeName().toUpper()), &Conversion);
    }
    size_t Writable = 0;
    for (const TLibraryFormat& Format : LibraryFormats())
        Writable += Format.Can(TCap::Writable) ? 1 : 0;
    // With 4 formats and 2 writable ones, there must be 4 × 2 = 8 distinct pairs, including
    // same-format pairs such as wzl-wzl.
    EXPECT_EQ(Pairs.size(), LibraryFormats().size() * Writable);
    // The converter's long-standing five come first, in their order, with their offset rule.
    EXPECT_EQ(ConversionNames(QStringLiteral(" ")),
              QStringLiteral("wil-data wil-wzl wzl-data wis-data wis-wzl data-wzl wzl-wzl data-data"));
    // Only the first five conversions take their offsets by the source format's header-copy rule;
    // every later one takes them from the source reader.
    for (size_t I = 0; I < LibraryConversions().size(); ++I)
        EXPECT_EQ(LibraryConversions()[I].Offsets,
                  I < 5 ? TOffsetRule::SourceFormatHeaderCopy : TOffsetRule::SourceReader)
            << I;
    // WIL is not writable, so no conversion targets it, and a name without a target finds nothing.
    EXPECT_EQ(ConversionNamed(QStringLiteral("wzl-wil")), nullptr);
    EXPECT_EQ(ConversionNamed(QStringLiteral("wil")), nullptr);
}

}  // namespace
