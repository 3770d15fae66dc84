/*
 * Maps the --mode text onto an import mode through a three-entry table of names, and turns a batch
 * import result into output and an exit status. Each undecodable picture is warned about first, a
 * failed run becomes a TFailure, and a finished run prints its counts.
 */
#include "cli/importreport.h"

#include "cli/cliargs.h"
#include "cli/clisupport.h"
#include "library/wmimages.h"

namespace velka::cli {

namespace {

const std::pair<const char*, TImportMode> ModeChoices[] = {
    {"append", TImportMode::Append},
    {"insert", TImportMode::Insert},
    {"overwrite", TImportMode::Overwrite},
};

}  // namespace

TImportMode ParseImportMode(const QString& Text) { return ParseChoice(Text, "--mode", ModeChoices); }

int ReportImport(const TBatchImportResult& Result, const TWMImages& Library, const QString& Entries)
{
    for (const QString& Picture : Result.Undecodable)
        PrintError(Picture + QStringLiteral(": not a decodable BMP or PNG picture, imported as an empty image"));
    if (!Result.Ok()) {
        QString Message = Result.FailedPicture.isEmpty() ? QStringLiteral("import failed: ")
                                                         : QStringLiteral("import failed at %1: ").arg(Result.FailedPicture);
        Message += Result.Error;
        // When Saved is set, the message adds how many entries from before the failure were kept.
        if (Result.Saved) Message += QStringLiteral(" (the %1 %2 before it were saved)").arg(Result.Imported).arg(Entries);
        throw TFailure(Message);
    }
    const QString Converted = Result.ConvertedPng == 0
                                  ? QString()
                                  : QStringLiteral(" (PNG pictures stored as 32-bit bitmaps: %1)").arg(Result.ConvertedPng);
    PrintLine(QStringLiteral("imported %1 %2%3; the library has %4 images")
                  .arg(Result.Imported)
                  .arg(Entries, Converted)
                  .arg(Library.ImageCount));
    // A finished run that is not Clean still exits 1.
    return Result.Clean() ? 0 : 1;
}

}  // namespace velka::cli
