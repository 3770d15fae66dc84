// info, list and verify: commands that only read a library.
#include "batch/decodedimage.h"
#include "cli/commands.h"
#include "cli/imagerange.h"

namespace velka::cli {

namespace {

// Holds one row of list or verify, filled by DescribeImage.
struct TListedImage {
    int32_t Number = 0;
    TImageInfo Info;
    QString Kind;
    QString Damage;  // why the image could not be decoded; empty when it could
};

// Reads the stored info and also decodes the image, so listing costs one decode per image. A
// failed decode replaces the kind with "damaged".
TListedImage DescribeImage(TWMImages& Library, int32_t Number)
{
    TListedImage Image;
    Image.Number = Number;
    Image.Info = ReadImageInfo(Library, Number);
    const TDecodedImage Decoded = DecodeImage(Library, Number);
    Image.Damage = Decoded.Damage;
    Image.Kind = Image.Damage.isEmpty() ? KindName(Decoded.Graphic.get()) : QStringLiteral("damaged");
    return Image;
}

// Pattern with %1 to %7 replaced by number, width, height, x, y, flag and kind.
QString FillFields(const QString& Pattern, const TListedImage& Image)
{
    const TImageInfo& Info = Image.Info;
    // Each chained arg fills the lowest-numbered placeholder still left, so the order of the calls
    // fixes which value lands in %1 to %7.
    return Pattern.arg(Image.Number).arg(Info.Width).arg(Info.Height).arg(Info.X).arg(Info.Y).arg(Info.Flag).arg(Image.Kind);
}

QString TabLine(const TListedImage& Image) { return FillFields(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7"), Image); }

QString JsonObject(const TListedImage& Image)
{
    return FillFields(
        QStringLiteral(R"({"number": %1, "width": %2, "height": %3, "x": %4, "y": %5, "flag": %6, "kind": "%7"})"), Image);
}

QString YesNo(bool Value) { return Value ? QStringLiteral("yes") : QStringLiteral("no"); }

}  // namespace

int RunInfo(const QStringList& Words, const TGlobalOptions& Options)
{
    const TCommandArgs Args(Words, {});
    Args.ExpectPositionals(1, 1);
    std::unique_ptr<TWMImages> Library = OpenLibrary(Args.Positionals()[0], Options);
    PrintLine(QStringLiteral("format: ") + Library->ShortName());
    PrintLine(QStringLiteral("images: %1").arg(Library->ImageCount));
    PrintLine(QStringLiteral("index entries: %1").arg(Library->IndexList.size()));
    // Opened for reading only: it is editable when nothing but that stands in the way.
    const bool Editable = Library->Editable || Library->ReadOnlyCause == TReadOnlyCause::ReadingOnly;
    // The reason is printed only for a library that is not editable.
    const QString Why = Editable ? QString() : QStringLiteral(" (%1)").arg(Library->ReadOnlyReason);
    PrintLine(QStringLiteral("editable: ") + YesNo(Editable) + Why);
    // Only formats that support an image password get this line.
    if (Library->Capabilities().testFlag(TFormatCapability::ImagePassword))
        PrintLine(QStringLiteral("password: ") +
                  (Library->HasImagePassword() ? QStringLiteral("protected") : QStringLiteral("none")));
    return 0;
}

int RunList(const QStringList& Words, const TGlobalOptions& Options)
{
    const TCommandArgs Args(Words, {{"--range", true}, {"--json", false}});
    Args.ExpectPositionals(1, 1);
    const std::optional<TImageRange> Requested = RangeOption(Args);
    std::unique_ptr<TWMImages> Library = OpenLibrary(Args.Positionals()[0], Options);
    const TImageRange Range = CheckedRange(Requested, *Library);
    const bool Json = Args.Has("--json");
    int Damaged = 0;
    // The array is printed one image per line. Every element but the last gets a comma, and an
    // empty range prints just "[" and "]".
    if (Json) PrintLine(QStringLiteral("["));
    for (int32_t N = Range.First; N <= Range.Last; ++N) {
        const TListedImage Image = DescribeImage(*Library, N);
        if (!Image.Damage.isEmpty()) ++Damaged;
        if (Json)
            PrintLine(QStringLiteral("  ") + JsonObject(Image) + (N < Range.Last ? QStringLiteral(",") : QString()));
        else
            PrintLine(TabLine(Image));
    }
    if (Json) PrintLine(QStringLiteral("]"));
    // Every image is still printed; exit 1 only tells that some could not be decoded.
    if (Damaged == 0) return 0;
    PrintError(QStringLiteral("%1 images could not be decoded (see 'velka-tool verify')").arg(Damaged));
    return 1;
}

int RunVerify(const QStringList& Words, const TGlobalOptions& Options)
{
    const TCommandArgs Args(Words, {});
    Args.ExpectPositionals(1, 1);
    std::unique_ptr<TWMImages> Library = OpenLibrary(Args.Positionals()[0], Options);
    // Image numbers the index cannot lead to read as empty, so decoding alone would pass them.
    int64_t Damaged = 0;
    // The first pass covers damage found in the index, counted by the image numbers it covers.
    // Damage that covers no images adds nothing to the count but still makes the exit status 1.
    for (const TIndexDamage& Damage : Library->IndexDamage) {
        PrintLine(DamagedNumbers(Damage) + QStringLiteral(": damaged: ") + Damage.What);
        if (Damage.HasImages()) Damaged += int64_t(Damage.Last) - Damage.First + 1;
    }
    TProgressLine Progress(Options, QStringLiteral("verifying"));
    const TProgressCallback Report = Progress.Callback();
    for (int32_t N = 0; N < Library->ImageCount; ++N) {
        // These images were counted in the first pass and are not decoded again, and they report
        // no progress.
        if (Library->DamageOf(N)) continue;  // reported above
        const TListedImage Image = DescribeImage(*Library, N);
        if (!Image.Damage.isEmpty()) {
            ++Damaged;
            PrintLine(QStringLiteral("%1: damaged: %2").arg(N).arg(Image.Damage));
        }
        ReportProgress(Report, N + 1, Library->ImageCount);
    }
    PrintLine(QStringLiteral("%1 images checked, %2 damaged").arg(Library->ImageCount).arg(Damaged));
    // Exit 0 needs both conditions: no image failed to decode and the index has no damage.
    return Damaged == 0 && Library->IndexDamage.empty() ? 0 : 1;
}

}  // namespace velka::cli
