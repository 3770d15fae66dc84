/*
 * Converts between sprite-sheet descriptions and the frames that the importer and exporter use,
 * and lays frames out on a sheet. WriteSheetDescription emits the hash layout.
 * ParseSheetDescription accepts either layout and reads every frame through TFrameReader, which
 * checks each number's type and range and raises every problem as EFormatError through Fail.
 * LayOutFrames places sizes in rows and refuses sheets beyond MaxSheetPixelBytes. DrawingOffset
 * and PivotOf convert between pivot and offset, and CopyPixels moves rows of pixels between
 * images.
 */
#include "batch/spritesheet.h"

#include "batch/filelists.h"
#include "library/coretext.h"
#include "library/errors.h"
#include "library/wmimages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velka {

namespace {

// Written as meta.app and meta.format; the reader checks neither.
const QString AppName = QStringLiteral("Velka library editor");
const QString PixelFormat = QStringLiteral("RGBA8888");
// No sheet within the budget is wider or taller than this, and a frame's right and bottom edge
// computed from it still fit an int.
constexpr int64_t MaxPosition = MaxSheetPixelBytes / 4;
// A drawing offset must fit a signed 16-bit value, -32768 to 32767.
constexpr int OffsetMin = std::numeric_limits<int16_t>::min();
constexpr int OffsetMax = std::numeric_limits<int16_t>::max();

// Because it is noreturn, a call can end a path that returns nothing.
[[noreturn]] void Fail(const QString& Message) { throw EFormatError(Message); }

QJsonObject Rect(const QRect& Rectangle)
{
    return {{QStringLiteral("x"), Rectangle.x()},
            {QStringLiteral("y"), Rectangle.y()},
            {QStringLiteral("w"), Rectangle.width()},
            {QStringLiteral("h"), Rectangle.height()}};
}

QJsonObject Size(const QSize& Extent) { return {{QStringLiteral("w"), Extent.width()}, {QStringLiteral("h"), Extent.height()}}; }

QJsonObject Point(double X, double Y) { return {{QStringLiteral("x"), X}, {QStringLiteral("y"), Y}}; }

// rotated and trimmed are always written as false, and spriteSourceSize takes the frame's size at
// SourcePosition. offset and flag are written only when set, so a frame without them reads back
// with its offset derived from the pivot.
QJsonObject FrameObject(const TSheetFrame& Frame)
{
    QJsonObject Object{{QStringLiteral("frame"), Rect(Frame.Frame)},
                       {QStringLiteral("rotated"), false},
                       {QStringLiteral("trimmed"), false},
                       {QStringLiteral("spriteSourceSize"), Rect(QRect(Frame.SourcePosition, Frame.Frame.size()))},
                       {QStringLiteral("sourceSize"), Size(Frame.SourceSize)},
                       {QStringLiteral("pivot"), Point(Frame.Pivot.x(), Frame.Pivot.y())}};
    if (Frame.Offset) Object.insert(QStringLiteral("offset"), Point(Frame.Offset->x(), Frame.Offset->y()));
    if (Frame.Flag) Object.insert(QStringLiteral("flag"), int(*Frame.Flag));
    return Object;
}

// Reads the fields of one frame; Where names it in messages.
class TFrameReader {
public:
    // Object_ is kept by reference, so the object must outlive the reader. Both callers hold it in
    // a local for the whole Read.
    TFrameReader(const QJsonObject& Object, QString Where) : Object_(Object), Where_(std::move(Where)) {}

    // Checks run in order: rotation, the sheet rectangle, the source, then the optional pivot,
    // offset and flag. The drawing offset comes last because it depends on all of them. A missing
    // pivot stays at 0,0.
    TSheetFrame Read(const QString& Name) const
    {
        TSheetFrame Frame;
        Frame.Name = Name;
        if (Object_.value(QStringLiteral("rotated")).toBool())
            Fail(TCoreText::tr("%1: rotated frames are not supported").arg(Where_));
        const QJsonObject Rectangle = Member(Object_, "frame");
        // x and y stay within the widest sheet the budget allows, and w and h within a library
        // side, so x + w still fits an int. A width or height of 0 makes the frame empty.
        Frame.Frame = QRect(int(Integer(Rectangle, "frame", "x", 0, MaxPosition)),
                            int(Integer(Rectangle, "frame", "y", 0, MaxPosition)),
                            int(Integer(Rectangle, "frame", "w", 0, MaxFrameSide)),
                            int(Integer(Rectangle, "frame", "h", 0, MaxFrameSide)));
        ReadSource(Frame);
        if (Object_.contains(QStringLiteral("pivot"))) {
            const QJsonObject Pivot = Member(Object_, "pivot");
            Frame.Pivot = QPointF(Number(Pivot, "pivot", "x"), Number(Pivot, "pivot", "y"));
        }
        if (Object_.contains(QStringLiteral("offset"))) {
            const QJsonObject Offset = Member(Object_, "offset");
            Frame.Offset = QPoint(int(Integer(Offset, "offset", "x", OffsetMin, OffsetMax)),
                                  int(Integer(Offset, "offset", "y", OffsetMin, OffsetMax)));
        }
        // With no parent, messages name the field as the plain key.
        if (Object_.contains(QStringLiteral("flag"))) Frame.Flag = uint8_t(Integer(Object_, nullptr, "flag", 0, 255));
        // An explicit offset is already in range, so this check catches pivots. Pivot.x 0.5 on a
        // 32767-wide image gives -16384 and is accepted; pivot.x -2 on a 20000-wide image gives
        // 40000 and is refused.
        const QPoint Offset = Frame.DrawingOffset();
        if (Offset.x() < OffsetMin || Offset.x() > OffsetMax || Offset.y() < OffsetMin || Offset.y() > OffsetMax)
            Fail(TCoreText::tr("%1: the pivot stands for an offset beyond -32768..32767").arg(Where_));
        return Frame;
    }

private:
    // Untrimmed frames are the whole image; trimmed ones lie at spriteSourceSize inside sourceSize.
    void ReadSource(TSheetFrame& Frame) const
    {
        // An empty frame has no source, and its sourceSize and spriteSourceSize are ignored. A
        // frame without sourceSize is its own whole image, placed at 0,0.
        Frame.SourceSize = Frame.Empty() ? QSize(0, 0) : Frame.Frame.size();
        if (Frame.Empty() || !Object_.contains(QStringLiteral("sourceSize"))) return;
        const QJsonObject Source = Member(Object_, "sourceSize");
        Frame.SourceSize = QSize(int(Integer(Source, "sourceSize", "w", 1, MaxFrameSide)),
                                 int(Integer(Source, "sourceSize", "h", 1, MaxFrameSide)));
        // Only x and y are read; the placed size is the frame's own.
        if (Object_.contains(QStringLiteral("spriteSourceSize"))) {
            const QJsonObject Placed = Member(Object_, "spriteSourceSize");
            Frame.SourcePosition = QPoint(int(Integer(Placed, "spriteSourceSize", "x", 0, MaxFrameSide)),
                                          int(Integer(Placed, "spriteSourceSize", "y", 0, MaxFrameSide)));
        }
        // For example, sourceSize 10 x 10 with an 8 x 8 frame at 3,0 reaches x 11 and is refused.
        if (!QRect(QPoint(0, 0), Frame.SourceSize).contains(QRect(Frame.SourcePosition, Frame.Frame.size())))
            Fail(TCoreText::tr("%1: the frame does not fit its sourceSize").arg(Where_));
        // Sides of up to 32767 could hold about 4 GB. 8192 x 8192 x 4 is exactly the 256 MB budget
        // and passes; 8193 x 8192 does not.
        if (int64_t(Frame.SourceSize.width()) * Frame.SourceSize.height() * 4 > MaxSheetPixelBytes)
            Fail(TCoreText::tr("%1: its sourceSize holds more pixels than a sheet may").arg(Where_));
    }

    QJsonObject Member(const QJsonObject& Parent, const char* Key) const
    {
        // A missing key and a non-object value fail the same way.
        const QJsonValue Value = Parent.value(QLatin1String(Key));
        if (!Value.isObject()) Fail(TCoreText::tr("%1: no object \"%2\"").arg(Where_, QLatin1String(Key)));
        return Value.toObject();
    }

    QString FieldName(const char* Parent, const char* Key) const
    {
        return Parent ? QStringLiteral("%1.%2").arg(QLatin1String(Parent), QLatin1String(Key)) : QLatin1String(Key);
    }

    double Number(const QJsonObject& Parent, const char* ParentName, const char* Key) const
    {
        const QJsonValue Value = Parent.value(QLatin1String(Key));
        // Strings, booleans and nulls fail here, so a number written as text is refused.
        if (!Value.isDouble() || !std::isfinite(Value.toDouble()))
            Fail(TCoreText::tr("%1: %2 is not a number").arg(Where_, FieldName(ParentName, Key)));
        return Value.toDouble();
    }

    int64_t Integer(const QJsonObject& Parent, const char* ParentName, const char* Key, int64_t Min, int64_t Max) const
    {
        const double Value = Number(Parent, ParentName, Key);
        // For example, 3.5 fails the whole-number test and 1e12 fails the range. The cast below
        // runs only after both pass, so it cannot overflow.
        if (Value != std::floor(Value) || Value < double(Min) || Value > double(Max))
            Fail(TCoreText::tr("%1: %2 must be a whole number from %3 to %4")
                     .arg(Where_, FieldName(ParentName, Key))
                     .arg(Min)
                     .arg(Max));
        return int64_t(Value);
    }

    const QJsonObject& Object_;
    QString Where_;
};

QString FrameWhere(const QString& Name) { return TCoreText::tr("frame \"%1\"").arg(Name); }

// QJsonObject returns its keys sorted as strings; the reorder below decides the frame order, which
// is the import order.
std::vector<TSheetFrame> ReadHashFrames(const QJsonObject& Frames)
{
    QStringList Names = Frames.keys();
    SortByFileNumber(Names);  // image numbers ascending ("00012"), other names as they come
    std::vector<TSheetFrame> Result;
    for (const QString& Name : Names) {
        const QJsonValue Value = Frames.value(Name);
        if (!Value.isObject()) Fail(TCoreText::tr("%1 is not an object").arg(FrameWhere(Name)));
        const QJsonObject Object = Value.toObject();
        Result.push_back(TFrameReader(Object, FrameWhere(Name)).Read(Name));
    }
    return Result;
}

std::vector<TSheetFrame> ReadArrayFrames(const QJsonArray& Frames)
{
    std::vector<TSheetFrame> Result;
    for (qsizetype I = 0; I < Frames.size(); ++I) {
        if (!Frames[I].isObject()) Fail(TCoreText::tr("frame %1 is not an object").arg(I));
        const QJsonObject Object = Frames[I].toObject();
        // A frame without a string filename is named by its index, so the frame at index 2 becomes
        // "2". Array order is kept.
        const QString Name = Object.value(QStringLiteral("filename")).toString(QString::number(I));
        Result.push_back(TFrameReader(Object, FrameWhere(Name)).Read(Name));
    }
    return Result;
}

}  // namespace

// The value is clamped to ±1e9 before rounding, so the int conversion cannot overflow. Halves
// round away from zero: pivot 0.5,1 on a 31 x 20 image gives -15.5, -20, which rounds to -16, -20.
QPoint TSheetFrame::DrawingOffset() const
{
    if (Offset) return *Offset;
    return QPoint(int(std::lround(std::clamp(-Pivot.x() * SourceSize.width(), -1e9, 1e9))),
                  int(std::lround(std::clamp(-Pivot.y() * SourceSize.height(), -1e9, 1e9))));
}

QPointF PivotOf(QPoint Offset, QSize Size)
{
    // This is the inverse of DrawingOffset up to rounding: offset -16,-20 on a 32 x 20 image gives
    // 0.5, 1.0.
    const auto Fraction = [](int OffsetPart, int Side) { return Side > 0 ? double(-OffsetPart) / Side : 0.0; };
    return QPointF(Fraction(Offset.x(), Size.width()), Fraction(Offset.y(), Size.height()));
}

TSheetLayout LayOutFrames(const std::vector<QSize>& Sizes, int Columns, int Padding)
{
    const int64_t Placed = std::count_if(Sizes.begin(), Sizes.end(), [](const QSize& S) { return !S.isEmpty(); });
    // Without Columns, this takes the ceiling of the square root of the placed count, at least 1.
    // For example, 10 pictures give 4 per row and 3 rows.
    const int64_t PerRow = Columns > 0 ? Columns : std::max<int64_t>(1, int64_t(std::ceil(std::sqrt(double(Placed)))));
    // Negative padding counts as none.
    const int64_t Pad = std::max(0, Padding);
    struct TSpot {
        int64_t X, Y;
    };
    // Empty sizes keep 0,0 here and get an empty rectangle below.
    std::vector<TSpot> Spots(Sizes.size(), TSpot{0, 0});
    int64_t X = Pad, Y = Pad, RowHeight = 0, Width = 0, InRow = 0;
    for (size_t I = 0; I < Sizes.size(); ++I) {
        if (Sizes[I].isEmpty()) continue;
        // A row is closed only when the next picture would exceed PerRow, so the last row may be
        // short.
        if (InRow == PerRow) {
            Y += RowHeight + Pad;
            X = Pad;
            RowHeight = InRow = 0;
        }
        Spots[I] = {X, Y};
        // X includes the padding after each picture, so Width ends with the right border. With
        // Padding 1 and two 10 x 10 pictures, the first goes at 1,1 and the second at 12,1, giving
        // Width 23 and Height 1 + 10 + 1 = 12.
        X += Sizes[I].width() + Pad;
        Width = std::max(Width, X);
        RowHeight = std::max<int64_t>(RowHeight, Sizes[I].height());
        ++InRow;
    }
    // With nothing placed, the height is 0, and the size below becomes 1 x 1.
    const int64_t Height = Placed > 0 ? Y + RowHeight + Pad : 0;
    // The budget is checked in int64_t, before any size is narrowed to int.
    if (Width * Height * 4 > MaxSheetPixelBytes)
        Fail(TCoreText::tr("the sheet would be %1 x %2 pixels, more than the %3 MB of pixels a sheet may hold")
                 .arg(Width)
                 .arg(Height)
                 .arg(MaxSheetPixelBytes >> 20));
    TSheetLayout Layout;
    Layout.Size = QSize(int(std::max<int64_t>(1, Width)), int(std::max<int64_t>(1, Height)));
    for (size_t I = 0; I < Sizes.size(); ++I)
        Layout.Frames.push_back(Sizes[I].isEmpty() ? QRect(0, 0, 0, 0) : QRect(QPoint(int(Spots[I].X), int(Spots[I].Y)), Sizes[I]));
    return Layout;
}

QByteArray WriteSheetDescription(const TSheetDescription& Description)
{
    QJsonObject Frames;
    // QJsonObject keys are unique, so a later frame with a Name already used replaces the earlier
    // one. The frames are written in the object's sorted key order.
    for (const TSheetFrame& Frame : Description.Frames) Frames.insert(Frame.Name, FrameObject(Frame));
    const QJsonObject Meta{{QStringLiteral("app"), AppName},
                           {QStringLiteral("image"), Description.Image},
                           {QStringLiteral("size"), Size(Description.Size)},
                           {QStringLiteral("format"), PixelFormat}};
    return QJsonDocument(QJsonObject{{QStringLiteral("frames"), Frames}, {QStringLiteral("meta"), Meta}})
        .toJson(QJsonDocument::Indented);
}

// meta.size is not read. A root that is not an object yields an empty object, which then fails for
// lacking meta.image.
TSheetDescription ParseSheetDescription(const QByteArray& Json)
{
    QJsonParseError Error{};
    const QJsonDocument Document = QJsonDocument::fromJson(Json, &Error);
    if (Document.isNull()) Fail(TCoreText::tr("not a JSON sprite-sheet description: %1").arg(Error.errorString()));
    const QJsonObject Root = Document.object();
    TSheetDescription Description;
    const QJsonObject Meta = Root.value(QStringLiteral("meta")).toObject();
    Description.Image = Meta.value(QStringLiteral("image")).toString();
    if (Description.Image.isEmpty()) Fail(TCoreText::tr("the description names no sheet picture (meta.image)"));
    const QJsonValue Frames = Root.value(QStringLiteral("frames"));
    // An object means the hash layout and an array the array layout. Anything else, including a
    // missing key, is refused.
    if (Frames.isObject())
        Description.Frames = ReadHashFrames(Frames.toObject());
    else if (Frames.isArray())
        Description.Frames = ReadArrayFrames(Frames.toArray());
    else
        Fail(TCoreText::tr("the description holds no frames"));
    return Description;
}

// From is converted to To's format so that both have the same bytes per pixel, then each row is
// copied as raw bytes. Nothing is blended or clipped, so From placed at At must lie inside To. In
// Format_ARGB32, an At.x of 3 skips 12 bytes of each row.
void CopyPixels(const QImage& From, QImage& To, QPoint At)
{
    const QImage Source = From.convertToFormat(To.format());
    const qsizetype RowBytes = qsizetype(Source.width()) * Source.depth() / 8;
    const qsizetype Skip = qsizetype(At.x()) * To.depth() / 8;
    for (int Y = 0; Y < Source.height(); ++Y)
        std::copy_n(Source.constScanLine(Y), RowBytes, To.scanLine(At.y() + Y) + Skip);
}

QString DescriptionFileName(const QString& SheetFile) { return ChangeFileExt(SheetFile, QStringLiteral(".json")); }

}  // namespace velka
