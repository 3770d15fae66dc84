// export, import and convert: the batch engines on the command line.
#include "batch/batchexport.h"
#include "batch/batchimport.h"
#include "batch/converter.h"
#include "cli/commands.h"
#include "cli/importreport.h"
#include "cli/imagerange.h"
#include "library/platformfiles.h"

namespace velka::cli {

namespace {

// These are the names --content accepts, given to ParseChoice. The table's order is the order the
// usage error lists them in, so an unknown value such as "both" reports "expected
// all|pictures|offsets|empty".
const std::pair<const char*, TImportContent> ContentChoices[] = {
    {"all", TImportContent::PicturesAndOffsets},
    {"pictures", TImportContent::Pictures},
    {"offsets", TImportContent::Offsets},
    {"empty", TImportContent::EmptyImages},
};

// Returns the found entry's position within LibraryConversions() as the TConversion. The pointer
// subtraction only has meaning when ConversionNamed returns a pointer into that same array; for
// its third entry the result is TConversion(2).
TConversion ParseConversion(const QString& Name)
{
    const TLibraryConversion* Conversion = ConversionNamed(Name);
    // A null result means no conversion has that name; the error then lists every accepted name
    // joined by "|".
    if (!Conversion)
        throw TUsageError(QStringLiteral("--type: expected %1, got '%2'").arg(ConversionNames(QStringLiteral("|")), Name));
    return TConversion(Conversion - LibraryConversions().data());
}

// Everything but the default end number, which needs the library.
TBatchImportOptions ImportOptions(const TCommandArgs& Args)
{
    // The options start from the defaults of TBatchImportOptions, and only the options given on
    // the command line change them.
    TBatchImportOptions Import;
    if (Args.Has("--content")) Import.Content = ParseChoice(Args.Value("--content"), "--content", ContentChoices);
    if (Args.Has("--mode")) Import.Mode = ParseImportMode(Args.Value("--mode"));
    // Positional 0 is the library and positional 1 the folder. RunImport accepts one or two
    // positionals, so the folder is required here only when the content is not empty images.
    if (Import.Content != TImportContent::EmptyImages) {
        if (Args.Positionals().size() < 2) throw TUsageError(QStringLiteral("missing the picture folder DIR"));
        Import.Folder = Args.Positionals()[1];
    }
    // The end number stays unset when --end is absent; RunImport fills it in once the library is
    // open.
    Import.StartNumber = Args.Has("--start") ? ParseNumber(Args.Value("--start"), QStringLiteral("--start")) : 0;
    if (Args.Has("--end")) Import.EndNumber = ParseNumber(Args.Value("--end"), QStringLiteral("--end"));
    // A common offset switches off the placement files; for example, "--offset 3,-4" gives every
    // image the offset (3,-4).
    if (Args.Has("--offset")) {
        const auto [X, Y] = ParsePair(Args.Value("--offset"), QStringLiteral("--offset"));
        Import.OffsetsFromPlacementFiles = false;
        Import.CommonOffset = QPoint(X, Y);
    }
    // One-by-one pictures are turned into empty images unless --keep-1x1 is given.
    Import.OneByOneAsEmpty = !Args.Has("--keep-1x1");
    if (Args.Has("--interleave")) {
        // Options are read from a map, so this check sees --mode wherever it appears on the
        // command line.
        if (Import.Mode != TImportMode::Append) throw TUsageError(QStringLiteral("--interleave needs --mode append"));
        const auto [Every, Count] = ParsePair(Args.Value("--interleave"), QStringLiteral("--interleave"));
        // For example, "--interleave 10,2" means that after every 10 pictures, 2 empty images are
        // added. A zero or a negative value in either place is a usage error.
        if (Every <= 0 || Count <= 0) throw TUsageError(QStringLiteral("--interleave: both numbers must be positive"));
        Import.InterleaveEmpty = true;
        Import.InterleaveEvery = Every;
        Import.InterleaveCount = Count;
    }
    return Import;
}

void PrintConvertLog(const QString& Line)
{
    // A log line that starts with this mark is sent to stderr with the mark cut off; every other
    // line goes to stdout unchanged.
    static const QString FailureMark = QStringLiteral("effor ");
    if (Line.startsWith(FailureMark))
        PrintError(Line.mid(FailureMark.size()));
    else
        PrintLine(Line);
}

// No prompt is shown: every overwrite question gets the same answer, true only with --yes.
TConverterCallbacks ConverterCallbacks(bool Replace, const TProgressCallback& Progress)
{
    TConverterCallbacks Callbacks;
    Callbacks.ImageProgress = Progress;
    // Replace is captured by value, so the callback stays valid after this function returns.
    Callbacks.ConfirmOverwrite = [Replace](const QString&) { return Replace; };
    Callbacks.Log = PrintConvertLog;
    return Callbacks;
}

// " (2 damaged images: 14, 20)" for one damaged file, " (3 damaged images in 2 files)" for more.
QString DamageSummary(const TConvertFolderResult& Result)
{
    // Only converted files are counted; a file that failed does not count toward the damage
    // summary.
    std::vector<const TConvertFileResult*> Damaged;
    for (const TConvertFileResult& File : Result.Files)
        if (File.Converted() && !File.DamagedImages.empty()) Damaged.push_back(&File);
    // The empty string lets the "converted ... files" line end with no parenthesis.
    if (Damaged.empty()) return {};
    if (Damaged.size() == 1)
        return QStringLiteral(" (%1 damaged images: %2)").arg(Result.DamagedImages()).arg(DamagedImageNumbers(*Damaged.front()));
    return QStringLiteral(" (%1 damaged images in %2 files)").arg(Result.DamagedImages()).arg(Damaged.size());
}

// Declined overwrites are the one outcome the engine does not log; without --yes they are errors.
// A file whose damaged images went to the target as blank images is converted, yet the exit
// status tells scripts of them.
int ReportConverted(const TConvertFolderResult& Result)
{
    // Each declined target gets its own error line before the summary.
    bool Declined = false;
    for (const TConvertFileResult& File : Result.Files)
        if (File.Status == TConvertFileResult::TStatus::Declined) {
            PrintError(File.Target + QStringLiteral(" exists (use --yes to replace it)"));
            Declined = true;
        }
    if (Result.Stopped) PrintError(QStringLiteral("stopped"));
    // For example, 3 of 5 files converted, with damage in two of them, prints "converted 3 of 5
    // files (4 damaged images in 2 files)".
    PrintLine(QStringLiteral("converted %1 of %2 files%3")
                  .arg(Result.ConvertedFiles())
                  .arg(Result.Files.size())
                  .arg(DamageSummary(Result)));
    // The exit status is 1 when Result.Ok() is false or any target was declined, even if nothing
    // else failed.
    return Result.Ok() && !Declined ? 0 : 1;
}

// What both kinds of run share: the source's password and whether a copy keeps it.
TConvertOptions ConvertOptions(const TCommandArgs& Args, const TGlobalOptions& Options)
{
    // The source's password answer comes from the global --password option, and the image password
    // is kept unless --drop-password is given.
    TConvertOptions Convert;
    Convert.OnPassword = AnswerPassword(Options.Password);
    Convert.KeepImagePassword = !Args.Has("--drop-password");
    return Convert;
}

// Takes exactly the two positionals SRC and DST. --type is refused because it only has meaning for
// folder runs.
int ConvertOneFile(const TCommandArgs& Args, const TGlobalOptions& Options)
{
    Args.ExpectPositionals(2, 2);
    if (Args.Has("--type")) throw TUsageError(QStringLiteral("--type belongs to --folder runs"));
    const QString Source = Args.Positionals()[0];
    const QString Target = Args.Positionals()[1];
    TConvertOptions Convert = ConvertOptions(Args, Options);
    // This is set only for single-file runs; folder runs leave it at its default.
    Convert.OffsetsBySourceType = true;
    // Progress must outlive the conversion, because its callback captures this object.
    TProgressLine Progress(Options, QStringLiteral("converting"));
    return ReportConverted(
        ConvertSingleFile(Source, Target, Convert, ConverterCallbacks(Args.Has("--yes"), Progress.Callback())));
}

// DSTDIR is the only positional; the source folder is the value of --folder.
int ConvertFolderRun(const TCommandArgs& Args, const TGlobalOptions& Options)
{
    Args.ExpectPositionals(1, 1);
    if (!Args.Has("--type")) throw TUsageError(QStringLiteral("--folder needs --type"));
    const QString SourceFolder = Args.Value("--folder");
    const QString TargetFolder = Args.Positionals()[0];
    TConvertOptions Convert = ConvertOptions(Args, Options);
    Convert.Conversion = ParseConversion(Args.Value("--type"));
    // Both folders are checked before anything is listed or converted.
    if (!platform::FolderExists(SourceFolder)) throw TFailure(SourceFolder + QStringLiteral(": folder not found"));
    if (!platform::FolderExists(TargetFolder)) throw TFailure(TargetFolder + QStringLiteral(": folder not found"));
    QStringList Sources = ListSourceFiles(SourceFolder, Convert.Conversion);
    // Sorting makes the files convert and report in name order, whatever order the listing
    // returned them in.
    Sources.sort();
    TProgressLine Progress(Options, QStringLiteral("converting"));
    const TConvertFolderResult Result =
        ConvertFolder(Sources, TargetFolder, Convert, ConverterCallbacks(Args.Has("--yes"), Progress.Callback()));
    return ReportConverted(Result);
}

}  // namespace

int RunExport(const QStringList& Words, const TGlobalOptions& Options)
{
    // --range is the only option export accepts.
    const TCommandArgs Args(Words, {{"--range", true}});
    Args.ExpectPositionals(2, 2);
    // The range text is parsed before the library is opened, so a malformed range fails without
    // touching the file.
    const std::optional<TImageRange> Requested = RangeOption(Args);
    std::unique_ptr<TWMImages> Library = OpenLibrary(Args.Positionals()[0], Options);
    const TImageRange Range = CheckedRange(Requested, *Library);
    // An empty range counts as success with nothing written, and no progress line is started.
    if (Range.First > Range.Last) {
        PrintLine(QStringLiteral("exported 0 images (the library has none)"));
        return 0;
    }
    TProgressLine Progress(Options, QStringLiteral("exporting"));
    const TBatchExportResult Result =
        BatchExport(*Library, {Args.Positionals()[1], Range.First, Range.Last}, Progress.Callback());
    // Error means the whole run failed and ends the command. Failures for single images are
    // printed one per line, and the run's exit status becomes 1.
    if (!Result.Error.isEmpty()) throw TFailure(Result.Error);
    for (const TExportFailure& Failure : Result.Failures)
        PrintError(QStringLiteral("image %1 (%2): %3").arg(Failure.Number).arg(Failure.FileName, Failure.Reason));
    PrintLine(QStringLiteral("exported %1 of %2 images to %3").arg(Result.Written).arg(Result.Total).arg(Args.Positionals()[1]));
    return Result.Ok() ? 0 : 1;
}

int RunImport(const QStringList& Words, const TGlobalOptions& Options)
{
    // Any other "--" word is a usage error, raised by the TCommandArgs constructor.
    const TCommandArgs Args(Words, {{"--content", true}, {"--mode", true}, {"--start", true}, {"--end", true},
                                    {"--offset", true}, {"--keep-1x1", false}, {"--interleave", true}});
    Args.ExpectPositionals(1, 2);
    // Options are checked before the library is opened and locked, so a usage mistake never
    // touches the library.
    TBatchImportOptions Import = ImportOptions(Args);
    std::unique_ptr<TWMImages> Library = OpenEditableLibrary(Args.Positionals()[0], Options);
    // The default end is the last image number: 119 for 120 images, or -1 for an empty library.
    if (!Args.Has("--end")) Import.EndNumber = Library->ImageCount - 1;
    TProgressLine Progress(Options, QStringLiteral("importing"));
    const TBatchImportResult Result = BatchImport(*Library, Import, Progress.Callback());
    return ReportImport(Result, *Library, QStringLiteral("entries"));
}

int RunConvert(const QStringList& Words, const TGlobalOptions& Options)
{
    const TCommandArgs Args(Words, {{"--folder", true}, {"--type", true}, {"--yes", false}, {"--drop-password", false}});
    // The presence of --folder picks the mode. Each mode refuses the other's options: --type
    // without --folder, or --folder without --type.
    return Args.Has("--folder") ? ConvertFolderRun(Args, Options) : ConvertOneFile(Args, Options);
}

}  // namespace velka::cli
