#pragma once
// Sprite sheets as game engines read them: one PNG picture holding many frames, and a JSON
// description beside it in the widely used "JSON hash" layout (frames keyed by name) or its
// "JSON array" variant (frames in order, each with its filename). Ours are keyed by the
// five-digit image number and carry each image's offset and flag byte besides the pivot.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace velka {

// The largest sheet written or read, in bytes of RGBA pixels (the decoders' budget).
constexpr int64_t MaxSheetPixelBytes = int64_t(256) << 20;
// The largest side of a frame taken into a library (a WZL entry's signed 16-bit sides).
constexpr int MaxFrameSide = 32767;

struct TSheetFrame {
    QString Name;          // the hash key or the array's "filename": "00012" in our sheets
    QRect Frame;           // where the pixels lie in the sheet; w = h = 0 for an empty image
    QPoint SourcePosition; // where the frame lies inside the whole image (trimmed sheets)
    QSize SourceSize;      // the whole image
    QPointF Pivot;         // the anchor inside the image, 0..1 of its width and height
    std::optional<QPoint> Offset;  // our drawing offset; when absent it follows from the pivot
    std::optional<uint8_t> Flag;   // our flag byte
    bool Empty() const { return Frame.width() == 0 || Frame.height() == 0; }
    // The drawing offset: Offset, else the one the pivot stands for (x = -pivot.x * width).
    QPoint DrawingOffset() const;
};

struct TSheetDescription {
    QString Image;  // meta.image: the sheet picture's file name, relative to the description
    QSize Size;     // meta.size, written only: a reader takes the picture's own size
    std::vector<TSheetFrame> Frames;  // in image order
};

// The pivot of an image of Size drawn at Offset: (-offset x / width, -offset y / height); 0 on
// a side of no length.
QPointF PivotOf(QPoint Offset, QSize Size);

struct TSheetLayout {
    std::vector<QRect> Frames;  // one per size given; empty sizes get an empty rectangle at 0,0
    QSize Size;                 // at least 1 x 1
};

// Places pictures of the given sizes in rows of Columns (0: about as many columns as rows),
// left to right, each row as high as its tallest picture, with Padding transparent pixels
// around every picture. Empty sizes take no place.
TSheetLayout LayOutFrames(const std::vector<QSize>& Sizes, int Columns, int Padding);

// The description in the "JSON hash" layout, meta.app naming this program.
QByteArray WriteSheetDescription(const TSheetDescription& Description);

// Reads either layout. Raises EFormatError naming what is wrong (not JSON, no frames, a frame
// without a valid rectangle, a rotated frame, a frame or offset out of range).
TSheetDescription ParseSheetDescription(const QByteArray& Json);

// Copies the pixels of From into To with From's top-left corner at At (inside To), unblended.
void CopyPixels(const QImage& From, QImage& To, QPoint At);

// The description file beside a sheet picture: SheetFile with ".json" for its extension.
QString DescriptionFileName(const QString& SheetFile);

}  // namespace velka
