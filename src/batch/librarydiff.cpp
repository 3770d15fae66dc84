/*
 * Compares two libraries number by number. Each side's image is decoded into a presented record,
 * the two records are compared field by field, and only images with at least one differing field
 * are kept. Pixels are compared through the bitmaps' bytes or colour tables when both sides are
 * bitmaps of one bit depth, and as 32-bit ARGB images otherwise. A progress callback may stop the
 * walk, which marks the result incomplete.
 */
#include "batch/librarydiff.h"

#include "library/dib.h"
#include "library/wmimages.h"

#include <algorithm>

namespace velka {

namespace {

struct TSide {
    TPresentedImage Image;
    std::unique_ptr<TGraphic> Graphic;
};

TSide Present(TWMImages& Library, int32_t Number)
{
    TSide Side;
    // Past the library's end the side stays not present and without a graphic, so the other
    // library's image differs in "presence".
    if (Number >= Library.ImageCount) return Side;
    TDecodedImage Decoded = DecodeImage(Library, Number);
    Side.Image.Present = true;
    Side.Image.Kind = KindName(Decoded.Graphic.get());
    Side.Image.Info = ReadImageInfo(Library, Number);
    // Only whether the decoder reported damage is compared, not the damage text.
    Side.Image.Damaged = !Decoded.Damage.isEmpty();
    Side.Graphic = std::move(Decoded.Graphic);
    return Side;
}

QRgb PresentedColor(const TDIB& Bitmap, const uint8_t* Row, int X)
{
    // 8-bit pixels index the colour table, so two bitmaps that hold the same colour at different
    // indexes compare equal; the table entry's reserved byte is ignored.
    const TRGBQuad& Entry = Bitmap.ColorTable()[Row[X]];
    return qRgb(Entry.rgbRed, Entry.rgbGreen, Entry.rgbBlue);
}

std::optional<QPoint> FirstBitmapDifference(const TDIB& A, const TDIB& B)
{
    // Only called for bitmaps of equal size and bit count, so A's values serve for both; 24 bits
    // give 3 bytes per pixel.
    const int BytesPerPixel = A.BitCount() / 8;
    for (int Y = 0; Y < A.Height(); ++Y) {
        const uint8_t* RowA = A.ScanLine(Y);
        const uint8_t* RowB = B.ScanLine(Y);
        for (int X = 0; X < A.Width(); ++X) {
            const bool Same = A.BitCount() == 8
                                  ? PresentedColor(A, RowA, X) == PresentedColor(B, RowB, X)
                                  : std::equal(RowA + X * BytesPerPixel, RowA + (X + 1) * BytesPerPixel, RowB + X * BytesPerPixel);
            if (!Same) return QPoint(X, Y);
        }
    }
    return std::nullopt;
}

std::optional<QPoint> FirstImageDifference(const QImage& A, const QImage& B)
{
    for (int Y = 0; Y < A.height(); ++Y) {
        // Both images were converted to ARGB32, so each scan line is an array of QRgb and alpha is
        // compared along with colour.
        const auto* RowA = reinterpret_cast<const QRgb*>(A.constScanLine(Y));
        const auto* RowB = reinterpret_cast<const QRgb*>(B.constScanLine(Y));
        for (int X = 0; X < A.width(); ++X)
            if (RowA[X] != RowB[X]) return QPoint(X, Y);
    }
    return std::nullopt;
}

// The fields in which two presented images differ; pixels are compared only between pictures of
// one kind and size.
TImageDifference Compare(int32_t Number, TSide& A, TSide& B)
{
    TImageDifference Difference;
    Difference.Number = Number;
    Difference.A = A.Image;
    Difference.B = B.Image;
    QStringList& Fields = Difference.Fields;
    // With only one side present, the other fields would compare a real image against defaults, so
    // presence alone is reported.
    if (A.Image.Present != B.Image.Present) {
        Fields.append(QStringLiteral("presence"));
        return Difference;
    }
    const TImageInfo& InfoA = A.Image.Info;
    const TImageInfo& InfoB = B.Image.Info;
    if (A.Image.Kind != B.Image.Kind) Fields.append(QStringLiteral("kind"));
    if (InfoA.Width != InfoB.Width || InfoA.Height != InfoB.Height) Fields.append(QStringLiteral("size"));
    if (InfoA.X != InfoB.X || InfoA.Y != InfoB.Y) Fields.append(QStringLiteral("offset"));
    if (InfoA.Flag != InfoB.Flag) Fields.append(QStringLiteral("flag"));
    if (A.Image.Damaged != B.Image.Damaged) Fields.append(QStringLiteral("damage"));
    // A kind or decoded-size mismatch is reported by its own field and skips pixel comparison, so
    // "pixels" never appears alongside it.
    const bool Comparable = A.Graphic && B.Graphic && A.Image.Kind == B.Image.Kind &&
                            A.Graphic->Width() == B.Graphic->Width() && A.Graphic->Height() == B.Graphic->Height();
    if (Comparable) {
        Difference.PixelsFrom = FirstPixelDifference(*A.Graphic, *B.Graphic);
        if (Difference.PixelsFrom) Fields.append(QStringLiteral("pixels"));
    }
    return Difference;
}

}  // namespace

std::optional<QPoint> FirstPixelDifference(const TGraphic& A, const TGraphic& B)
{
    if (A.Width() != B.Width() || A.Height() != B.Height()) return QPoint(0, 0);
    const auto* BitmapA = dynamic_cast<const TDIB*>(&A);
    const auto* BitmapB = dynamic_cast<const TDIB*>(&B);
    // A bitmap against a PNG, or bitmaps of different bit depths, fall through to the ARGB32
    // comparison.
    if (BitmapA && BitmapB && BitmapA->BitCount() == BitmapB->BitCount())
        return FirstBitmapDifference(*BitmapA, *BitmapB);
    return FirstImageDifference(A.ToImage().convertToFormat(QImage::Format_ARGB32),
                                B.ToImage().convertToFormat(QImage::Format_ARGB32));
}

TLibraryDiff CompareLibraries(TWMImages& A, TWMImages& B, const TProgressCallback& Progress)
{
    TLibraryDiff Diff;
    Diff.CountA = A.ImageCount;
    Diff.CountB = B.ImageCount;
    // The larger count, so numbers only the longer library holds are visited and differ in
    // "presence".
    const int32_t Total = std::max(Diff.CountA, Diff.CountB);
    ReportProgress(Progress, 0, Total);
    for (int32_t Number = 0; Number < Total; ++Number) {
        TSide SideA = Present(A, Number);
        TSide SideB = Present(B, Number);
        TImageDifference Difference = Compare(Number, SideA, SideB);
        if (!Difference.Fields.isEmpty()) Diff.Differences.push_back(std::move(Difference));
        // Stopping after image N leaves Differences for 0..N only and sets Stopped, which makes
        // Equal false.
        if (!ReportProgress(Progress, Number + 1, Total)) {
            Diff.Stopped = true;
            break;
        }
    }
    return Diff;
}

}  // namespace velka
