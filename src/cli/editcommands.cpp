// create, delete, offset and password: single edits of a library.
#include "batch/decodedimage.h"
#include "batch/deleterange.h"
#include "batch/libraryrepair.h"
#include "batch/passwordtext.h"
#include "cli/commands.h"
#include "cli/imagerange.h"
#include "library/platformfiles.h"

#include <cstdint>

namespace velka::cli {

namespace {

// Offsets are stored as 16-bit values: anything else would come back as another number.
bool FitsOffset(int64_t Value) { return Value >= INT16_MIN && Value <= INT16_MAX; }

// Checks offsets typed on the command line as a usage error, before any library is opened: 40000,0
// is refused and -32768,32767 passes.
void CheckTypedOffset(int32_t X, int32_t Y)
{
    if (!FitsOffset(X) || !FitsOffset(Y))
        throw TUsageError(QStringLiteral("offset %1,%2: offsets must lie in -32768..32767").arg(X).arg(Y));
}

// An empty image has no stored entry to hold an offset.
bool HasStoredImage(const TWMImages& Library, int32_t N) { return Library.PositionOf(N) > 0; }

// Outcome of SetOffsets: each image of the range is counted in exactly one of the three fields.
struct TOffsetRun {
    int Changed = 0;
    int Empty = 0;
    int OutOfRange = 0;
};

// All offsets of the range change as one edit: an interrupted run leaves none of them changed.
TOffsetRun SetOffsets(TWMImages& Library, const TImageRange& Range, int32_t X, int32_t Y, bool Add)
{
    TOffsetRun Run;
    std::vector<TOffsetChange> Changes;
    for (int32_t N = Range.First; N <= Range.Last; ++N) {
        int32_t Width = 0, Height = 0, OldX = 0, OldY = 0;
        // An image without a stored entry, or whose info cannot be read, counts as empty and is
        // passed over.
        if (!HasStoredImage(Library, N) || !Library.GetImageInfo(N, Width, Height, OldX, OldY)) {
            ++Run.Empty;
            continue;
        }
        // The sum is formed in 64 bits so it cannot wrap. An old x of 32000 with --add 1000,0
        // gives 33000, which is reported and skipped. With --set the typed value is used as it is,
        // since RunOffset has already checked it.
        const int64_t NewX = Add ? int64_t(OldX) + X : X;
        const int64_t NewY = Add ? int64_t(OldY) + Y : Y;
        if (!FitsOffset(NewX) || !FitsOffset(NewY)) {
            PrintError(QStringLiteral("image %1: offset %2,%3 would leave -32768..32767; left at %4,%5")
                           .arg(N).arg(NewX).arg(NewY).arg(OldX).arg(OldY));
            ++Run.OutOfRange;
            continue;
        }
        Changes.push_back({N, int32_t(NewX), int32_t(NewY)});
        ++Run.Changed;
    }
    // Images counted as empty or out of range are simply absent from Changes, so they keep their
    // offsets.
    Library.SetImageOffsets(Changes);
    return Run;
}

// The library keeps 16 GBK bytes: a password that does not fit as typed would never open it.
void CheckPassword(const QString& Password)
{
    switch (CheckPasswordText(Password)) {
    case TPasswordProblem::None: return;
    case TPasswordProblem::NotGBK:
        throw TUsageError(QStringLiteral("NEW: the password holds characters GBK cannot represent"));
    case TPasswordProblem::TooLong:
        throw TUsageError(QStringLiteral("NEW: the password is longer than %1 GBK bytes").arg(MaxPasswordBytes));
    }
}

}  // namespace

// Creates a new, empty library whose format is chosen by the file name and must be writable. An
// existing file is refused, so create never overwrites.
int RunCreate(const QStringList& Words, const TGlobalOptions&)
{
    const TCommandArgs Args(Words, {});
    Args.ExpectPositionals(1, 1);
    const QString FileName = Args.Positionals()[0];
    const TLibraryFormat* Format = FormatOfFile(FileName);
    // FormatOfFile gives null for a name that no format claims.
    if (!Format || !Format->Can(TFormatCapability::Writable))
        throw TFailure(FileName + QStringLiteral(": only .wzl and .data libraries can be created"));
    if (platform::PathExists(FileName)) throw TFailure(FileName + QStringLiteral(": file exists"));
    if (!CreateImageLibrary(FileName)) throw TFailure(FileName + QStringLiteral(": cannot create the library"));
    PrintLine(QStringLiteral("created ") + FileName);
    return 0;
}

int RunDelete(const QStringList& Words, const TGlobalOptions& Options)
{
    const TCommandArgs Args(Words, {{"--blank", false}});
    Args.ExpectPositionals(3, 3);
    // Both bounds are parsed before the library is opened, so a bad number never touches the file.
    const int32_t First = ParseNumber(Args.Positionals()[1], QStringLiteral("A"));
    const int32_t Last = ParseNumber(Args.Positionals()[2], QStringLiteral("B"));
    std::unique_ptr<TWMImages> Library = OpenEditableLibrary(Args.Positionals()[0], Options);
    // The editor's delete dialog clamps the range by the same rule.
    const std::optional<TDeleteRange> Range = ClampDeleteRange(First, Last, Library->ImageCount);
    // No range means nothing to delete. The message tells an empty library apart from a range that
    // ends before image 0.
    if (!Range)
        throw TFailure(Library->ImageCount == 0 ? QStringLiteral("nothing to delete: the library has no images")
                                                : QStringLiteral("nothing to delete: the range ends before image 0"));
    const bool Blank = Args.Has("--blank");
    // BeforeSave comes before the change, and Save only after the change succeeded; a refused
    // change throws before Save.
    Library->BeforeSave();
    // --blank calls BlankImages instead of DeleteImages on the same clamped range, and the final
    // line reports the image count after either one.
    const bool Done = Blank ? Library->BlankImages(Range->First, Range->Last) : Library->DeleteImages(Range->First, Range->Last);
    if (!Done) throw TFailure(QStringLiteral("the library refused to change images %1 to %2").arg(Range->First).arg(Range->Last));
    Library->Save();
    PrintLine(QStringLiteral("%1 images %2 to %3; the library has %4 images")
                  .arg(Blank ? QStringLiteral("blanked") : QStringLiteral("deleted"))
                  .arg(Range->First)
                  .arg(Range->Last)
                  .arg(Library->ImageCount));
    return 0;
}

// Has two forms. Without --range it takes LIBRARY N X Y and sets the offset of one image. With
// --range it takes only LIBRARY plus exactly one of --set X,Y or --add DX,DY, applied to every
// image of the range.
int RunOffset(const QStringList& Words, const TGlobalOptions& Options)
{
    const TCommandArgs Args(Words, {{"--range", true}, {"--set", true}, {"--add", true}});
    if (!Args.Has("--range")) {
        if (Args.Has("--set") || Args.Has("--add")) throw TUsageError(QStringLiteral("--set and --add need --range"));
        Args.ExpectPositionals(4, 4);
        const int32_t N = ParseNumber(Args.Positionals()[1], QStringLiteral("N"));
        const int32_t X = ParseNumber(Args.Positionals()[2], QStringLiteral("X"));
        const int32_t Y = ParseNumber(Args.Positionals()[3], QStringLiteral("Y"));
        CheckTypedOffset(X, Y);
        std::unique_ptr<TWMImages> Library = OpenEditableLibrary(Args.Positionals()[0], Options);
        // With an empty library the message reads "0 to -1".
        if (N < 0 || N >= Library->ImageCount)
            throw TFailure(QStringLiteral("image %1 is outside the library's images 0 to %2").arg(N).arg(Library->ImageCount - 1));
        if (!HasStoredImage(*Library, N)) throw TFailure(QStringLiteral("image %1 is empty").arg(N));
        Library->SetImageOffset(N, X, Y);
        PrintLine(QStringLiteral("image %1: offset %2,%3").arg(N).arg(X).arg(Y));
        return 0;
    }
    Args.ExpectPositionals(1, 1);
    // Equal answers mean both flags were given or neither was.
    if (Args.Has("--set") == Args.Has("--add")) throw TUsageError(QStringLiteral("give exactly one of --set and --add"));
    const bool Add = Args.Has("--add");
    const auto [X, Y] = ParsePair(Add ? Args.Value("--add") : Args.Value("--set"), Add ? QStringLiteral("--add") : QStringLiteral("--set"));
    // Only a --set value is checked here. For --add only the sums matter and SetOffsets checks
    // each one, so --add -5,0 is accepted, and images already at x = -32768 are then counted out
    // of range.
    if (!Add) CheckTypedOffset(X, Y);
    // The range is parsed before the library is opened, and CheckedRange then fits it to the
    // library.
    const std::optional<TImageRange> Requested = RangeOption(Args);
    std::unique_ptr<TWMImages> Library = OpenEditableLibrary(Args.Positionals()[0], Options);
    const TImageRange Range = CheckedRange(Requested, *Library);
    const TOffsetRun Run = SetOffsets(*Library, Range, X, Y, Add);
    PrintLine(QStringLiteral("images %1 to %2: offsets of %3 images %4; %5 empty images skipped")
                  .arg(Range.First)
                  .arg(Range.Last)
                  .arg(Run.Changed)
                  .arg(Add ? QStringLiteral("moved") : QStringLiteral("set"))
                  .arg(Run.Empty));
    // Exits 1 when some images could not move, even though the others were changed.
    if (Run.OutOfRange == 0) return 0;
    PrintError(QStringLiteral("%1 images left unchanged: their offsets would leave -32768..32767").arg(Run.OutOfRange));
    return 1;
}

int RunPassword(const QStringList& Words, const TGlobalOptions& Options)
{
    const TCommandArgs Args(Words, {});
    Args.ExpectPositionals(2, 2);
    std::unique_ptr<TWMImages> Library = OpenEditableLibrary(Args.Positionals()[0], Options);
    // The capability is checked before the password text, so a library without image passwords is
    // refused whatever was typed.
    if (!Library->Capabilities().testFlag(TFormatCapability::ImagePassword))
        throw TFailure(Args.Positionals()[0] + QStringLiteral(": only DATA libraries have an image password"));
    const QString Password = Args.Positionals()[1];
    CheckPassword(Password);
    Library->SetPassword(Password);
    // An empty password text removes the password.
    PrintLine(Password.isEmpty() ? QStringLiteral("password removed") : QStringLiteral("password set"));
    return 0;
}

int RunRepair(const QStringList& Words, const TGlobalOptions& Options)
{
    const TCommandArgs Args(Words, {});
    Args.ExpectPositionals(1, 1);
    const QString FileName = Args.Positionals()[0];
    std::unique_ptr<TWMImages> Library = OpenLibraryForRepair(FileName, Options);
    TProgressLine Progress(Options, QStringLiteral("checking"));
    const TRepairResult Result = RepairLibrary(*Library, Progress.Callback());
    // Failed throws, and Sound means nothing needed repair. Any other status reports what was
    // fixed and what was dropped.
    if (Result.Status == TRepairResult::TStatus::Failed)
        throw TFailure(FileName + QStringLiteral(": not repaired: ") + Result.Error);
    if (Result.Status == TRepairResult::TStatus::Sound) {
        PrintLine(FileName + QStringLiteral(": nothing to repair"));
        return 0;
    }
    for (const TIndexDamage& Fixed : Result.Fixed) PrintLine(QStringLiteral("index: fixed: ") + Fixed.What);
    int64_t Dropped = 0;
    for (const TIndexDamage& Run : Result.Dropped) {
        PrintLine(DamagedNumbers(Run) + QStringLiteral(": dropped: ") + Run.What);
        // Runs are inclusive and summed in 64 bits: First 10 and Last 14 drop 5 images.
        Dropped += int64_t(Run.Last) - Run.First + 1;
    }
    PrintLine(QStringLiteral("repaired %1: %2 images dropped; the library has %3 images")
                  .arg(FileName)
                  .arg(Dropped)
                  .arg(Result.Images));
    return 0;
}

}  // namespace velka::cli
