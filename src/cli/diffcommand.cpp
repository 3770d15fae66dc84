// diff: two libraries compared image by image.
#include "batch/librarydiff.h"
#include "cli/cliargs.h"
#include "cli/commands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <exception>

namespace velka::cli {

namespace {

// Exit statuses of diff. A script can tell "the libraries differ" (1) from "the comparison could
// not run" (2), so errors must not reach main's handler, which would turn them into 1.
constexpr int ExitEqual = 0;
constexpr int ExitDifferent = 1;
constexpr int ExitError = 2;

QString SizeText(const TImageInfo& Info) { return QStringLiteral("%1x%2").arg(Info.Width).arg(Info.Height); }
QString OffsetText(const TImageInfo& Info) { return QStringLiteral("%1,%2").arg(Info.X).arg(Info.Y); }

// Puts the two sides of one field next to each other, with A left of the bar: Pair("size",
// "32x16", "40x16") gives "size 32x16 | 40x16".
QString Pair(const QString& Name, const QString& A, const QString& B)
{
    return QStringLiteral("%1 %2 | %3").arg(Name, A, B);
}

// Turns one name from Difference.Fields into text. For presence and damage only A is looked at: if
// A is present the image is only in A, otherwise only in B, and damage works the same way. Any
// field name not matched here is read as a pixel difference, and a missing PixelsFrom then prints
// as 0,0.
QString FieldText(const QString& Field, const TImageDifference& Difference)
{
    const TPresentedImage& A = Difference.A;
    const TPresentedImage& B = Difference.B;
    if (Field == QLatin1String("presence")) return A.Present ? QStringLiteral("only in A") : QStringLiteral("only in B");
    if (Field == QLatin1String("kind")) return Pair(Field, A.Kind, B.Kind);
    if (Field == QLatin1String("size")) return Pair(Field, SizeText(A.Info), SizeText(B.Info));
    if (Field == QLatin1String("offset")) return Pair(Field, OffsetText(A.Info), OffsetText(B.Info));
    if (Field == QLatin1String("flag")) return Pair(Field, QString::number(A.Info.Flag), QString::number(B.Info.Flag));
    if (Field == QLatin1String("damage")) return A.Damaged ? QStringLiteral("damaged in A") : QStringLiteral("damaged in B");
    const QPoint At = Difference.PixelsFrom.value_or(QPoint());
    return QStringLiteral("pixels differ from %1,%2").arg(At.x()).arg(At.y());
}

// Gives one line per differing image, with its fields joined by "; ", for example "7: size 32x16 |
// 40x16; offset 0,0 | 2,1".
QString DifferenceLine(const TImageDifference& Difference)
{
    QStringList Parts;
    for (const QString& Field : Difference.Fields) Parts.append(FieldText(Field, Difference));
    return QStringLiteral("%1: %2").arg(Difference.Number).arg(Parts.join(QStringLiteral("; ")));
}

QString SummaryLine(const TLibraryDiff& Diff)
{
    // The larger count is the number of images compared, since numbers present in only one library
    // count as well. With CountA 100 and CountB 103 the line speaks of 103 images and adds both
    // counts.
    const int32_t Compared = std::max(Diff.CountA, Diff.CountB);
    if (Diff.Equal()) return QStringLiteral("equal: %1 images").arg(Compared);
    QString Line = QStringLiteral("%1 of %2 images differ").arg(Diff.Differences.size()).arg(Compared);
    if (Diff.CountA != Diff.CountB)
        Line += QStringLiteral(" (A has %1 images, B has %2)").arg(Diff.CountA).arg(Diff.CountB);
    return Line;
}

QJsonObject ImageObject(const TPresentedImage& Image)
{
    // An absent side carries only "present": false, with no size, offset or kind for an image that
    // does not exist.
    if (!Image.Present) return {{QStringLiteral("present"), false}};
    return {{QStringLiteral("present"), true},     {QStringLiteral("kind"), Image.Kind},
            {QStringLiteral("width"), Image.Info.Width}, {QStringLiteral("height"), Image.Info.Height},
            {QStringLiteral("x"), Image.Info.X},         {QStringLiteral("y"), Image.Info.Y},
            {QStringLiteral("flag"), Image.Info.Flag},   {QStringLiteral("damaged"), Image.Damaged}};
}

QString JsonReport(const TLibraryDiff& Diff)
{
    QJsonArray Differences;
    for (const TImageDifference& Difference : Diff.Differences) {
        QJsonObject Entry{{QStringLiteral("number"), Difference.Number},
                          {QStringLiteral("fields"), QJsonArray::fromStringList(Difference.Fields)},
                          {QStringLiteral("a"), ImageObject(Difference.A)},
                          {QStringLiteral("b"), ImageObject(Difference.B)}};
        // The text output prints 0,0 when no pixel position is known, but the JSON leaves the key
        // out.
        if (Difference.PixelsFrom)
            Entry.insert(QStringLiteral("pixels_from"),
                         QJsonObject{{QStringLiteral("x"), Difference.PixelsFrom->x()}, {QStringLiteral("y"), Difference.PixelsFrom->y()}});
        Differences.append(Entry);
    }
    const QJsonObject Report{{QStringLiteral("equal"), Diff.Equal()},
                             {QStringLiteral("images_a"), Diff.CountA},
                             {QStringLiteral("images_b"), Diff.CountB},
                             {QStringLiteral("differences"), Differences}};
    // Indented toJson output ends with a newline, and trimmed drops it.
    return QString::fromUtf8(QJsonDocument(Report).toJson(QJsonDocument::Indented)).trimmed();
}

// Makes a copy of the global options for one library. --password-a or --password-b, when given,
// replaces the global --password for that side only; without it that side keeps the global one.
TGlobalOptions WithPassword(const TGlobalOptions& Options, const TCommandArgs& Args, const char* Flag)
{
    TGlobalOptions Side = Options;
    if (Args.Has(Flag)) Side.Password = Args.Value(Flag);
    return Side;
}

}  // namespace

int RunDiff(const QStringList& Words, const TGlobalOptions& Options)
{
    // Takes exactly two positionals, library A then library B. The password flags take values and
    // --json does not.
    const TCommandArgs Args(Words, {{"--password-a", true}, {"--password-b", true}, {"--json", false}});
    Args.ExpectPositionals(2, 2);
    TLibraryDiff Diff;
    // Any exception from opening or comparing is caught here, which keeps its exit status at 2
    // instead of main's 1, the status that means "different".
    try {
        std::unique_ptr<TWMImages> A = OpenLibrary(Args.Positionals()[0], WithPassword(Options, Args, "--password-a"));
        std::unique_ptr<TWMImages> B = OpenLibrary(Args.Positionals()[1], WithPassword(Options, Args, "--password-b"));
        TProgressLine Progress(Options, QStringLiteral("comparing"));
        Diff = CompareLibraries(*A, *B, Progress.Callback());
    } catch (const std::exception& Error) {
        PrintError(QString::fromUtf8(Error.what()));
        return ExitError;
    }
    // JSON mode prints the report alone. Text mode prints one line per difference and puts the
    // summary last.
    if (Args.Has("--json")) {
        PrintLine(JsonReport(Diff));
    } else {
        for (const TImageDifference& Difference : Diff.Differences) PrintLine(DifferenceLine(Difference));
        PrintLine(SummaryLine(Diff));
    }
    return Diff.Equal() ? ExitEqual : ExitDifferent;
}

}  // namespace velka::cli
