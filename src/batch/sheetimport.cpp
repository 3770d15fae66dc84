/*
 * Imports the frames of a sprite-sheet description into a library. ImportSheet runs one
 * TSheetImportRun, which first asks ImportRefusal, then reads and parses the description and loads
 * the sheet picture it names. It then checks that every frame lies inside that picture and that
 * insert and overwrite numbers fit the library, all before ImportAndSave runs the store loop. Each
 * frame is cut out by FramePicture as a PNG picture or a 24-bit bitmap and stored under the next
 * number. A refusal at any check sets status Failed with its reason and stores nothing.
 */
#include "batch/sheetimport.h"

#include "batch/librarypicture.h"
#include "batch/spritesheet.h"
#include "library/dib.h"
#include "library/coretext.h"
#include "library/errors.h"
#include "library/nativenames.h"
#include "library/picturefile.h"
#include "library/platformfiles.h"
#include "library/pngobject.h"
#include "library/wmimages.h"

#include <algorithm>
#include <exception>

namespace velka {

namespace {

// No sprite-sheet description comes near this; a larger file is not one.
constexpr qint64 MaxDescriptionBytes = qint64(64) << 20;

// True when every pixel's alpha is 255. Each row is read as QRgb values, so this expects a 32-bit
// format such as the Format_ARGB32 image that FramePicture builds. An image with no rows counts as
// opaque.
bool Opaque(const QImage& Pixels)
{
    for (int Y = 0; Y < Pixels.height(); ++Y) {
        const auto* Row = reinterpret_cast<const QRgb*>(Pixels.constScanLine(Y));
        if (!std::all_of(Row, Row + Pixels.width(), [](QRgb Pixel) { return qAlpha(Pixel) == 255; })) return false;
    }
    return true;
}

class TSheetImportRun {
public:
    TSheetImportRun(TWMImages& Library, const TSheetImportOptions& Options, const TProgressCallback& Progress)
        : Library_(Library), Options_(Options), Progress_(Progress)
    {
    }

    // The order matters. Nothing is read when the library refuses, and nothing is stored until the
    // description, the picture and every frame have passed. Any std::exception from reading, such
    // as an unreadable file or a bad description, becomes a refusal.
    TBatchImportResult Run()
    {
        const QString Refusal = ImportRefusal(Library_);
        if (!Refusal.isEmpty()) return Refused(Refusal);
        try {
            ReadSheet();
        } catch (const std::exception& Error) {
            return Refused(QString::fromUtf8(Error.what()));
        }
        if (!FramesFit()) return Result_;
        Result_.Total = int(Description_.Frames.size());
        ReportProgress(Progress_, 0, Result_.Total);
        ImportAndSave(Library_, Result_, CurrentFrame_, [this] { ImportFrames(); });
        // After a stop, this reports only the frames stored before it.
        ReportProgress(Progress_, Result_.Imported, Result_.Total);
        return Result_;
    }

private:
    // The result has no refused status of its own, so a refusal is reported as Failed with its
    // reason.
    TBatchImportResult Refused(const QString& Reason)
    {
        Result_.Status = TBatchImportResult::TStatus::Failed;
        Result_.Error = Reason;
        return Result_;
    }

    void ReadSheet()
    {
        const QByteArray Text = ReadSheetDescriptionFile(Options_.Description);
        try {
            Description_ = ParseSheetDescription(Text);
        } catch (const EFormatError& Error) {
            // Prefixes the parse message with the description's path, so the user sees which file
            // is wrong.
            throw EFormatError(TCoreText::tr("%1: %2").arg(Options_.Description, QString::fromUtf8(Error.what())));
        }
        // The picture is loaded only after parsing, because its file name comes from meta.image.
        TPNGObject Picture;
        Picture.LoadFromFile(SheetPictureFile());
        Sheet_ = Picture.Image();
    }

    // The picture the description names beside it. A sheet exported under a name the system
    // cannot decode is named there in printable form: its picture is the description's twin.
    QString SheetPictureFile() const
    {
        // The twin is used only when meta.image names no existing file and equals the printable
        // form of the twin's name. Otherwise Named is returned even when it is missing, and
        // loading it then fails as a refusal.
        const QString Named = FolderOfPath(Options_.Description) + u'/' + Description_.Image;
        const QString Twin = ChangeFileExt(Options_.Description, QStringLiteral(".png"));
        return !platform::FileExists(Named) && PrintableName(FileNameOfPath(Twin)) == Description_.Image ? Twin : Named;
    }

    // Empty frames are skipped because they take no pixels. Counts are int64_t so that Start +
    // Count cannot overflow. Insert may go at any number from 0 to the image count. Overwrite must
    // end within the library: with 10 images and 3 frames, Start 7 writes 7 to 9, while Start 8 is
    // refused.
    bool FramesFit()
    {
        const QRect Whole = Sheet_.rect();
        for (const TSheetFrame& Frame : Description_.Frames)
            if (!Frame.Empty() && !Whole.contains(Frame.Frame))
                return Fail(TCoreText::tr("frame \"%1\" lies outside the %2 x %3 sheet")
                                .arg(Frame.Name)
                                .arg(Whole.width())
                                .arg(Whole.height()));
        const int64_t Count = int64_t(Description_.Frames.size());
        const int64_t Images = Library_.ImageCount;
        if (Options_.Mode == TImportMode::Insert && (Options_.Start < 0 || Options_.Start > Images))
            return Fail(TCoreText::tr("cannot insert at %1: the library has images 0 to %2").arg(Options_.Start).arg(Images - 1));
        if (Options_.Mode == TImportMode::Overwrite && (Options_.Start < 0 || Options_.Start + Count > Images))
            return Fail(TCoreText::tr("cannot overwrite %1 images from %2: the library has images 0 to %3")
                            .arg(Count)
                            .arg(Options_.Start)
                            .arg(Images - 1));
        return true;
    }

    bool Fail(const QString& Reason)
    {
        Refused(Reason);
        return false;
    }

    // BeforeSave is called once, before the first store. Progress is asked before each frame with
    // the count already stored, so a stop keeps the frames stored up to then.
    void ImportFrames()
    {
        Library_.BeforeSave();
        for (size_t K = 0; K < Description_.Frames.size(); ++K) {
            if (!ReportProgress(Progress_, int(K), Result_.Total)) {
                Result_.Status = TBatchImportResult::TStatus::Stopped;
                return;
            }
            const TSheetFrame& Frame = Description_.Frames[K];
            // Kept current so that a throw while storing still names this frame. It is cleared
            // only after the last frame.
            CurrentFrame_ = Frame.Name;
            uint8_t Kind = 0;
            std::unique_ptr<TGraphic> Picture = FramePicture(Sheet_, Frame, Kind);
            PrepareForLibrary(Picture, false);
            // Checked before StoreImport, so a picture the library cannot take throws before
            // anything is written for this frame.
            if (Picture && !Library_.CanStore(Picture.get())) throw EVelkaError(TCoreText::tr("the library cannot store this picture"));
            const bool Converted = Picture && Library_.ConvertsOnStore(Picture.get());
            StoreImport(Library_, Options_.Mode, Options_.Start + int32_t(K), Picture.get(), Frame.DrawingOffset(), Kind);
            // An empty frame stores a null picture and still counts as imported.
            ++Result_.Imported;
            if (Converted) ++Result_.ConvertedPng;
        }
        CurrentFrame_.clear();
    }

    // These are references: the library, options and callback must outlive the run, as they do
    // inside ImportSheet.
    TWMImages& Library_;
    const TSheetImportOptions& Options_;
    const TProgressCallback& Progress_;
    TBatchImportResult Result_;
    TSheetDescription Description_;
    QImage Sheet_;
    QString CurrentFrame_;
};

}  // namespace

// Kind takes the flag even for an empty frame. A trimmed frame is copied at SourcePosition into a
// transparent image of SourceSize, so any uncovered border makes it non-opaque and it becomes a
// PNG picture. For example, a 10 x 10 source with an 8 x 8 frame at 1,1 keeps a transparent
// one-pixel edge. Only fully opaque pixels without the PNG flag become a 24-bit bitmap, so
// dropping alpha loses nothing.
std::unique_ptr<TGraphic> FramePicture(const QImage& Sheet, const TSheetFrame& Frame, uint8_t& Kind)
{
    Kind = Frame.Flag.value_or(0);
    if (Frame.Empty()) return nullptr;
    QImage Pixels(Frame.SourceSize, QImage::Format_ARGB32);
    // A null image here means the allocation failed.
    if (Pixels.isNull()) throw EVelkaError(TCoreText::tr("not enough memory for the frame %1").arg(Frame.Name));
    Pixels.fill(0);
    CopyPixels(Sheet.copy(Frame.Frame), Pixels, Frame.SourcePosition);
    if (Kind == KindPNG || !Opaque(Pixels)) {
        Kind = KindPNG;
        return std::make_unique<TPNGObject>(Pixels);
    }
    auto Bitmap = std::make_unique<TDIB>();
    Bitmap->SetBitCount(24);
    Bitmap->SetSize(Pixels.width(), Pixels.height());
    Bitmap->Draw(Pixels, 0, 0);
    return Bitmap;
}

// The size is checked before the buffer is allocated, so an oversized file is refused without
// being read.
QByteArray ReadSheetDescriptionFile(const QString& Description)
{
    TFileStream File(Description, TFileStream::Mode::ReadShared);
    if (File.Size() > MaxDescriptionBytes)
        throw EFormatError(TCoreText::tr("%1: too large for a sprite-sheet description").arg(Description));
    QByteArray Text(qsizetype(File.Size()), '\0');
    File.ReadBuffer(Text.data(), size_t(Text.size()));
    return Text;
}

TBatchImportResult ImportSheet(TWMImages& Library, const TSheetImportOptions& Options, const TProgressCallback& Progress)
{
    return TSheetImportRun(Library, Options, Progress).Run();
}

}  // namespace velka
