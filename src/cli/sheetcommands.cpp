// sheet and import-sheet: sprite sheets for game engines, out of a library and back in.
#include "batch/sheetexport.h"
#include "batch/sheetimport.h"
#include "cli/cliargs.h"
#include "cli/commands.h"
#include "cli/imagerange.h"
#include "cli/importreport.h"

namespace velka::cli {

namespace {

// An absent option gives 0, the same as typing 0. A negative value, for example "--padding -2", is
// a usage error.
int NonNegativeOption(const TCommandArgs& Args, const char* Flag)
{
    if (!Args.Has(Flag)) return 0;
    const int32_t Value = ParseNumber(Args.Value(Flag), QLatin1String(Flag));
    if (Value < 0) throw TUsageError(QStringLiteral("%1 cannot be negative").arg(QLatin1String(Flag)));
    return Value;
}

}  // namespace

int RunSheet(const QStringList& Words, const TGlobalOptions& Options)
{
    const TCommandArgs Args(Words, {{"--range", true}, {"--columns", true}, {"--padding", true}, {"--transparent-black", false}});
    Args.ExpectPositionals(2, 2);
    const std::optional<TImageRange> Requested = RangeOption(Args);
    TSheetExportOptions Sheet;
    Sheet.SheetFile = Args.Positionals()[1];
    Sheet.Columns = NonNegativeOption(Args, "--columns");
    Sheet.Padding = NonNegativeOption(Args, "--padding");
    Sheet.TransparentBlack = Args.Has("--transparent-black");
    // The sheet name is checked case-insensitively before the library is opened, so "OUT.PNG"
    // passes.
    if (!Sheet.SheetFile.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        throw TUsageError(QStringLiteral("the sheet must be a .png file: ") + Sheet.SheetFile);
    std::unique_ptr<TWMImages> Library = OpenLibrary(Args.Positionals()[0], Options);
    const TImageRange Range = CheckedRange(Requested, *Library);
    // An empty checked range means the library holds no images.
    if (Range.First > Range.Last) throw TFailure(QStringLiteral("the library has no images: no sheet written"));
    Sheet.First = Range.First;
    Sheet.Last = Range.Last;
    TProgressLine Progress(Options, QStringLiteral("packing"));
    const TSheetExportResult Result = ExportSheet(*Library, Sheet, Progress.Callback());
    // Only a status other than Exported stops the command. Damaged images are still placed and
    // only warned about.
    if (Result.Status != TSheetExportResult::TStatus::Exported) throw TFailure(Result.Error);
    for (const TImageFailure& Damaged : Result.Damaged)
        PrintError(QStringLiteral("image %1: %2 (placed as it decoded)").arg(Damaged.Number).arg(Damaged.Reason));
    PrintLine(QStringLiteral("wrote %1 (%2 x %3 pixels, %4 of %5 images; the others are empty) and %6")
                  .arg(Result.SheetFile)
                  .arg(Result.SheetSize.width())
                  .arg(Result.SheetSize.height())
                  .arg(Result.Placed)
                  .arg(Result.Total)
                  .arg(Result.DescriptionFile));
    // Exits 1 when the result is not Ok, even though the sheet has been written.
    return Result.Ok() ? 0 : 1;
}

int RunImportSheet(const QStringList& Words, const TGlobalOptions& Options)
{
    const TCommandArgs Args(Words, {{"--mode", true}, {"--start", true}});
    Args.ExpectPositionals(2, 2);
    TSheetImportOptions Import;
    Import.Description = Args.Positionals()[1];
    // --mode and --start change TSheetImportOptions only when given; otherwise its defaults apply.
    if (Args.Has("--mode")) Import.Mode = ParseImportMode(Args.Value("--mode"));
    if (Args.Has("--start")) Import.Start = ParseNumber(Args.Value("--start"), QStringLiteral("--start"));
    std::unique_ptr<TWMImages> Library = OpenEditableLibrary(Args.Positionals()[0], Options);
    TProgressLine Progress(Options, QStringLiteral("importing"));
    const TBatchImportResult Result = ImportSheet(*Library, Import, Progress.Callback());
    // The report counts frames.
    return ReportImport(Result, *Library, QStringLiteral("frames"));
}

}  // namespace velka::cli
