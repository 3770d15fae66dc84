/*
 * Exports a range of library images as one PNG sheet plus a JSON description of its frames.
 * TSheetRun checks the options, then decodes the range on worker threads while taking the images
 * in number order. It lays out their sizes, copies each picture into the sheet and writes both
 * files in one commit. Format errors, the pixel budget among them, give a refused result, other
 * exceptions a failed one, and a stop from the progress callback a stopped one with nothing
 * written. SheetPixels turns any decoded picture into ARGB32 pixels, keeping a 32-bit bitmap's
 * alpha only when some alpha byte is nonzero.
 */
#include "batch/sheetexport.h"

#include "batch/decodepool.h"
#include "batch/spritesheet.h"
#include "library/dib.h"
#include "library/coretext.h"
#include "library/errors.h"
#include "library/librarycommit.h"
#include "library/nativenames.h"
#include "library/platformfiles.h"
#include "library/pngobject.h"
#include "library/wmimages.h"


#include <exception>

namespace velka {

namespace {

QImage BitmapPixels(const TDIB& Bitmap)
{
    QImage Pixels = Bitmap.ToImage().convertToFormat(QImage::Format_ARGB32);  // opaque colours
    // Bitmaps below 32 bits carry no alpha of their own and stay opaque.
    if (Bitmap.BitCount() != 32) return Pixels;
    bool UsesAlpha = false;
    for (int Y = 0; Y < Bitmap.Height() && !UsesAlpha; ++Y)
        for (int X = 0; X < Bitmap.Width() && !UsesAlpha; ++X) UsesAlpha = Bitmap.ScanLine(Y)[X * 4 + 3] != 0;
    if (!UsesAlpha) return Pixels;
    for (int Y = 0; Y < Bitmap.Height(); ++Y) {
        const uint8_t* From = Bitmap.ScanLine(Y);
        auto* To = reinterpret_cast<QRgb*>(Pixels.scanLine(Y));
        // Byte 3 of each 4-byte pixel is its alpha; only the top byte of the converted colour is
        // replaced: alpha 0x80 over 0xFF112233 gives 0x80112233.
        for (int X = 0; X < Bitmap.Width(); ++X) To[X] = (To[X] & 0x00FFFFFFu) | (QRgb(From[X * 4 + 3]) << 24);
    }
    return Pixels;
}

void MakeBlackTransparent(QImage& Pixels)
{
    for (int Y = 0; Y < Pixels.height(); ++Y) {
        auto* Row = reinterpret_cast<QRgb*>(Pixels.scanLine(Y));
        for (int X = 0; X < Pixels.width(); ++X)
            if ((Row[X] & 0x00FFFFFFu) == 0) Row[X] = 0;
    }
}

class TSheetRun {
public:
    TSheetRun(TWMImages& Library, const TSheetExportOptions& Options, const TProgressCallback& Progress)
        : Library_(Library), Options_(Options), Progress_(Progress)
    {
    }

    TSheetExportResult Run()
    {
        // Invalid options end the run before any progress is reported or anything is decoded.
        if (!CheckOptions()) return Result_;
        // Inclusive range: First 10 and Last 14 give 5.
        Result_.Total = Options_.Last - Options_.First + 1;
        ReportProgress(Progress_, 0, Result_.Total);
        try {
            // A stop from the callback has already set Status to Stopped; no file is written.
            if (!DecodeImages()) return Result_;
            // Sizes gives one entry per image in number order, so Layout.Frames and Images_ line
            // up by index.
            const TSheetLayout Layout = LayOutFrames(Sizes(), Options_.Columns, Options_.Padding);
            WriteFiles(Layout);
        } catch (const EFormatError& Error) {
            // Also catches the pixel-budget error thrown while images are taken, turning it into a
            // refusal.
            Refuse(QString::fromUtf8(Error.what()));
        } catch (const std::exception& Error) {
            Result_.Status = TSheetExportResult::TStatus::Failed;
            Result_.Error = QString::fromUtf8(Error.what());
        }
        return Result_;
    }

private:
    struct TImage {
        QImage Pixels;  // null for an empty image
        TImageInfo Info;
    };

    bool CheckOptions()
    {
        // UpperExtension makes any letter case of ".png" pass.
        if (UpperExtension(Options_.SheetFile) != QStringLiteral(".PNG"))
            return Refuse(TCoreText::tr("the sheet must be a .png file: %1").arg(Options_.SheetFile));
        if (Options_.Columns < 0 || Options_.Padding < 0)
            return Refuse(TCoreText::tr("the columns and the padding cannot be negative"));
        // For an empty library any range fails here, and the message reads "0 to -1".
        if (Options_.First > Options_.Last || Options_.First < 0 || Options_.Last >= Library_.ImageCount)
            return Refuse(TCoreText::tr("the range %1 to %2 is outside the images 0 to %3")
                              .arg(Options_.First)
                              .arg(Options_.Last)
                              .arg(Library_.ImageCount - 1));
        // Set only once the options pass, so a refused result names no files.
        Result_.SheetFile = Options_.SheetFile;
        Result_.DescriptionFile = DescriptionFileName(Options_.SheetFile);
        return true;
    }

    bool Refuse(const QString& Reason)
    {
        Result_.Status = TSheetExportResult::TStatus::Refused;
        Result_.Error = Reason;
        // Returns false so a bool check can return Refuse(...) directly.
        return false;
    }

    struct TReadImage {
        TImage Image;
        QString Damage;
    };

    // Decodes the range on workers, taking the images in order and keeping only their sheet pixels.
    bool DecodeImages()
    {
        int64_t PixelBytes = 0;
        // The decoding lambda runs on workers and captures only this copied bool, so it reads no
        // member of the run.
        const bool TransparentBlack = Options_.TransparentBlack;
        const bool Completed = TDecodePool<TReadImage>::Run(
            Library_, Options_.First, Options_.Last, Options_.WorkerCount,
            [TransparentBlack](TWMImages& Library, int32_t N) { return ReadForSheet(Library, N, TransparentBlack); },
            [&](int32_t N, TReadImage& Read) {
                // Damage is recorded but the image still goes on the sheet; it does not stop the
                // export.
                if (!Read.Damage.isEmpty()) Result_.Damaged.push_back({N, Read.Damage});
                PixelBytes += Read.Image.Pixels.sizeInBytes();
                // The sum is checked after each image, so the error names the number whose pixels
                // crossed the limit; an empty image adds no bytes.
                if (PixelBytes > MaxSheetPixelBytes)
                    throw EFormatError(TCoreText::tr("the images from %1 to %2 hold more than the %3 MB of pixels a sheet may hold")
                                           .arg(Options_.First)
                                           .arg(N)
                                           .arg(MaxSheetPixelBytes >> 20));
                Images_.push_back(std::move(Read.Image));
                // The progress result is handed back to the pool, so the callback can stop
                // decoding; it counts from 1 at First.
                return ReportProgress(Progress_, N - Options_.First + 1, Result_.Total);
            });
        if (!Completed) Result_.Status = TSheetExportResult::TStatus::Stopped;
        return Completed;
    }

    static TReadImage ReadForSheet(TWMImages& Library, int32_t N, bool TransparentBlack)
    {
        TReadImage Read;
        TDecodedImage Decoded = DecodeImage(Library, N);
        Read.Damage = Decoded.Damage;
        Read.Image.Info = ReadImageInfo(Library, N);
        // An empty image keeps null Pixels, which Sizes turns into a 0 by 0 frame.
        if (Decoded.Graphic && !Decoded.Graphic->Empty())
            Read.Image.Pixels = SheetPixels(*Decoded.Graphic, TransparentBlack);
        return Read;
    }

    std::vector<QSize> Sizes() const
    {
        std::vector<QSize> Result;
        for (const TImage& Image : Images_) Result.push_back(Image.Pixels.isNull() ? QSize(0, 0) : Image.Pixels.size());
        return Result;
    }

    void WriteFiles(const TSheetLayout& Layout)
    {
        QImage Sheet(Layout.Size, QImage::Format_ARGB32);
        // A null QImage right after construction is taken as a failed allocation.
        if (Sheet.isNull()) throw EVelkaError(TCoreText::tr("not enough memory for the sheet"));
        // Zero fills the sheet with transparent black where no frame covers it, padding included.
        Sheet.fill(0);
        TSheetDescription Description;
        // Text for the description: a name the system cannot decode goes in printable, and the
        // import finds the picture as the description's twin (SheetPictureFile).
        Description.Image = PrintableName(FileNameOfPath(Options_.SheetFile));
        Description.Size = Layout.Size;
        for (size_t I = 0; I < Images_.size(); ++I) {
            TImage& Image = Images_[I];
            if (!Image.Pixels.isNull()) {
                // An empty image still gets a frame in the description but no pixels, and is not
                // counted in Placed.
                CopyPixels(Image.Pixels, Sheet, Layout.Frames[I].topLeft());
                ++Result_.Placed;
            }
            Description.Frames.push_back(FrameOf(Options_.First + int32_t(I), Image, Layout.Frames[I]));
            // Each picture's pixels are freed once copied, so they are not held beside the sheet
            // until the end.
            Image.Pixels = QImage();
        }
        platform::MakeFolderPath(FolderOfPath(Options_.SheetFile));
        // Both byte arrays are built before the commit, so a failure while encoding leaves both
        // files as they were.
        const QByteArray Png = TPNGObject(Sheet).PngBytes();
        const QByteArray Json = WriteSheetDescription(Description);
        // Both files or neither, also after a crash: the next export onto the sheet completes what
        // an interrupted one left.
        TLibraryCommit::CommitLocked(Options_.SheetFile, [&](TLibraryCommit& Files) {
            Files.Replace(Options_.SheetFile).WriteBuffer(Png.constData(), size_t(Png.size()));
            Files.Replace(Result_.DescriptionFile).WriteBuffer(Json.constData(), size_t(Json.size()));
        });
        Result_.SheetSize = Layout.Size;
    }

    static TSheetFrame FrameOf(int32_t Number, const TImage& Image, const QRect& Frame)
    {
        TSheetFrame Result;
        // "%.5d" pads to at least five digits: image 42 becomes "00042", while 123456 stays as it
        // is.
        Result.Name = QString::asprintf("%.5d", Number);
        Result.Frame = Frame;
        Result.SourceSize = Frame.size();
        Result.Offset = QPoint(Image.Info.X, Image.Info.Y);
        Result.Pivot = PivotOf(*Result.Offset, Result.SourceSize);
        Result.Flag = Image.Info.Flag;
        return Result;
    }

    TWMImages& Library_;
    const TSheetExportOptions& Options_;
    const TProgressCallback& Progress_;
    TSheetExportResult Result_;
    std::vector<TImage> Images_;
};

}  // namespace

QImage SheetPixels(const TGraphic& Picture, bool TransparentBlack)
{
    const auto* Bitmap = dynamic_cast<const TDIB*>(&Picture);
    // Non-bitmap pictures, PNG among them, keep whatever alpha the conversion to ARGB32 gives
    // them.
    QImage Pixels = Bitmap ? BitmapPixels(*Bitmap) : Picture.ToImage().convertToFormat(QImage::Format_ARGB32);
    if (TransparentBlack) MakeBlackTransparent(Pixels);
    return Pixels;
}

TSheetExportResult ExportSheet(TWMImages& Library, const TSheetExportOptions& Options, const TProgressCallback& Progress)
{
    // A fresh TSheetRun per call, so no result state carries over from an earlier export.
    return TSheetRun(Library, Options, Progress).Run();
}

}  // namespace velka
