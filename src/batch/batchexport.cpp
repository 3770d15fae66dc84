#include "batch/batchexport.h"

#include "batch/decodedimage.h"
#include "batch/decodepool.h"
#include "batch/filelists.h"
#include "batch/placement.h"
#include "library/coretext.h"
#include "library/dib.h"
#include "library/errors.h"
#include "library/platformfiles.h"
#include "library/pngobject.h"
#include "library/wmimages.h"

#include <exception>
#include <mutex>
#include <optional>

namespace velka {

namespace {

// Stands for an empty image, so that the folder keeps one picture per image number.
void WriteEmptyPicture(const QString& FileName)
{
    TDIB Bitmap;
    Bitmap.SetWidth(1);
    Bitmap.SetHeight(1);
    Bitmap.SaveToFile(FileName);
}

class TExportRun {
public:
    TExportRun(TWMImages& Library, const TBatchExportOptions& Options, const TProgressCallback& Progress)
        : Library_(Library), Options_(Options), Progress_(Progress)
    {
    }

    TBatchExportResult Run()
    {
        if (!PrepareFolder()) return Result_;
        if (Options_.First > Options_.Last || Options_.First < 0 || Options_.Last >= Library_.ImageCount) {
            Result_.Status = TBatchExportResult::TStatus::InvalidRange;
            Result_.Error = TCoreText::tr("the range %1 to %2 is outside the images 0 to %3")
                                .arg(Options_.First)
                                .arg(Options_.Last)
                                .arg(Library_.ImageCount - 1);
            return Result_;
        }
        Result_.Total = Options_.Last - Options_.First + 1;
        ReportProgress(Progress_, 0, Result_.Total);
        // Each worker reads, decodes and writes the images it takes up, in ascending order; the
        // outcomes are counted here in order. A stop lets the images already taken up finish, so
        // the folder holds the images of an unbroken range from First and none beyond it.
        bool StopAsked = false;
        const bool Completed = TDecodePool<TOutcome>::Run(
            Library_, Options_.First, Options_.Last, Options_.WorkerCount,
            [this](TWMImages& Library, int32_t N) { return ExportImage(Library, N); },
            [&](int32_t N, TOutcome& Outcome) {
                Count(Outcome);
                if (!StopAsked) StopAsked = !ReportProgress(Progress_, N - Options_.First + 1, Result_.Total);
                return !StopAsked;
            },
            TReadAhead::Finish);
        const bool AllTaken = Result_.Written + int(Result_.Failures.size()) == Result_.Total;
        if (!Completed && !AllTaken)  // a stop that came while the last images were finishing
            Result_.Status = TBatchExportResult::TStatus::Stopped;
        else if (!Result_.Failures.empty())
            Result_.Status = TBatchExportResult::TStatus::Incomplete;
        return Result_;
    }

private:
    struct TOutcome {
        std::optional<TExportFailure> Failure;
    };

    bool PrepareFolder()
    {
        const QString Folder = TrimBlanks(Options_.Folder);
        if (Folder.isEmpty()) return FolderFailed(TCoreText::tr("no target folder given"));
        if (!platform::MakeFolderPath(Folder))
            return FolderFailed(TCoreText::tr("Unable to create directory %1").arg(Folder));
        Folder_ = WithTrailingSeparator(Folder);
        return true;
    }

    bool FolderFailed(const QString& Reason)
    {
        Result_.Status = TBatchExportResult::TStatus::FolderError;
        Result_.Error = Reason;
        return false;
    }

    void Count(TOutcome& Outcome)
    {
        if (Outcome.Failure)
            Result_.Failures.push_back(std::move(*Outcome.Failure));
        else
            ++Result_.Written;
    }

    // Runs on a worker: only the folder names and the placement folder's once-flag are shared.
    TOutcome ExportImage(TWMImages& Library, int32_t N)
    {
        QString FileName = ExportFileName(Folder_, N, QStringLiteral(".BMP"));
        const auto Failed = [&](const QString& Reason) { return TOutcome{TExportFailure{N, FileName, Reason}}; };
        const TDecodedImage Decoded = DecodeImage(Library, N);
        try {
            const TImageInfo Info = ReadImageInfo(Library, N);
            if (Decoded.Graphic) {
                FileName = ExportFileName(Folder_, N, PictureExtension(*Decoded.Graphic));
                WritePicture(FileName, *Decoded.Graphic, Info);
            } else {
                ExportEmptyImage(FileName, Info);
            }
        } catch (const std::exception& Error) {
            return Failed(QString::fromUtf8(Error.what()));
        }
        // Written all the same (blank, or as an empty image) so the folder keeps its numbering.
        if (!Decoded.Damage.isEmpty()) return Failed(Decoded.Damage);
        return {};
    }

    // The placement file goes first: a picture whose placement cannot be written is not written.
    void WritePicture(const QString& FileName, const TGraphic& Picture, const TImageInfo& Info)
    {
        Place(FileName, Info);
        if (!SavePictureFile(Picture, FileName))
            throw EVelkaError(TCoreText::tr("the image is neither a bitmap nor a PNG picture"));
    }

    // An empty image becomes a 1 x 1 picture. One whose entry still records an offset or flag
    // (a DATA entry that only keeps offsets) gets its placement file too, so a re-import keeps them.
    void ExportEmptyImage(const QString& FileName, const TImageInfo& Info)
    {
        WriteEmptyPicture(FileName);
        if (Info.X != 0 || Info.Y != 0 || Info.Flag != 0) Place(FileName, Info);
    }

    // The placement folder is made once per run rather than looked up again for every picture
    // (and tried again by the next picture if making it failed).
    void Place(const QString& PictureFile, const TImageInfo& Info)
    {
        std::call_once(PlacementFolderMade_, [&] { MakePlacementFolder(PictureFile); });
        WritePlacementFile(PictureFile, QPoint(Info.X, Info.Y), Info.Flag);
    }

    TWMImages& Library_;
    const TBatchExportOptions& Options_;
    const TProgressCallback& Progress_;
    TBatchExportResult Result_;
    QString Folder_;
    std::once_flag PlacementFolderMade_;
};

}  // namespace

QString ExportFileName(const QString& Folder, int32_t Number, const QString& Extension)
{
    return WithTrailingSeparator(Folder) + QString::asprintf("%.5d", Number) + Extension;
}

QString PictureExtension(const TGraphic& Picture)
{
    return dynamic_cast<const TPNGObject*>(&Picture) ? QStringLiteral(".PNG") : QStringLiteral(".BMP");
}

bool SavePictureFile(const TGraphic& Picture, const QString& FileName)
{
    if (const auto* Png = dynamic_cast<const TPNGObject*>(&Picture))
        Png->SaveToFile(FileName);
    else if (const auto* Bitmap = dynamic_cast<const TDIB*>(&Picture))
        Bitmap->SaveToFile(FileName);
    else
        return false;
    return true;
}

TBatchExportResult BatchExport(TWMImages& Library, const TBatchExportOptions& Options,
                               const TProgressCallback& Progress)
{
    return TExportRun(Library, Options, Progress).Run();
}

}  // namespace velka
