/*
 * Carries out a batch import into an open library. A run object first checks that the library
 * takes imports and fixes the start number, then either stores a run of empty images or lists a
 * folder's pictures, sorts them by file number and hands them to the library in that order.
 * Pool.Run is given a decoding step and a storing step; the storing step receives the images in
 * run order and stores each at Number, which moves on except when appending. Every change goes
 * through ImportAndSave, which saves the library afterwards even when a step failed or the
 * progress callback stopped the run, and records the failure in the result. The free functions are
 * the steps shared with other imports.
 */
#include "batch/batchimport.h"

#include "batch/filelists.h"
#include "batch/inttext.h"
#include "batch/librarypicture.h"
#include "batch/placement.h"
#include "library/coretext.h"
#include "library/errors.h"
#include "library/picturefile.h"
#include "library/platformfiles.h"
#include "library/stream.h"
#include "library/wmimages.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace velka {

namespace {

// Holds references to the library, options and callback, so it must not outlive the BatchImport
// call; Result_ is filled step by step and returned whole.
class TImportRun {
public:
    TImportRun(TWMImages& Library, const TBatchImportOptions& Options, const TProgressCallback& Progress)
        : Library_(Library), Options_(Options), Progress_(Progress)
    {
    }

    TBatchImportResult Run()
    {
        const QString Refusal = ImportRefusal(Library_);
        if (!Refusal.isEmpty()) return Refused(Refusal);
        // Start is at most the last image number and at most the end number.
        Start_ = std::min({Options_.StartNumber, Library_.ImageCount - 1, Options_.EndNumber});
        if (Options_.Content == TImportContent::EmptyImages)
            ImportEmptyImages();
        else
            ImportPictures();
        return Result_;
    }

private:
    // A run that does not start: nothing is changed or saved.
    TBatchImportResult Refused(const QString& Reason)
    {
        Result_.Status = TBatchImportResult::TStatus::Failed;
        Result_.Error = Reason;
        return Result_;
    }

    QPoint CommonOffset() const
    {
        // With placement files the offset starts at (0,0), and it stays there for Pictures
        // content, since ReadPlacement is then not called.
        return Options_.OffsetsFromPlacementFiles ? QPoint(0, 0) : Options_.CommonOffset;
    }

    void ImportEmptyImages()
    {
        int32_t End = Options_.EndNumber;
        // Overwriting can only replace existing images: with 8 images, StartNumber 3 and EndNumber
        // 20, End becomes 7 and Total 5.
        if (Options_.Mode == TImportMode::Overwrite) {
            End = std::min(Options_.EndNumber, Library_.ImageCount - 1);
            Start_ = std::min(Start_, End);
        }
        // Worked out in 64 bits and floored at 0, so an End below Start_ gives no entries rather
        // than a negative count.
        Result_.Total = static_cast<int>(std::max<int64_t>(0, int64_t(End) - Start_ + 1));
        // Empty images have no placement files: they always take the common offset.
        const QPoint Offset = Options_.CommonOffset;
        ImportAndSave(Library_, Result_, CurrentPicture_, [&] {
            Library_.BeforeSave();
            for (int K = 0; K < Result_.Total; ++K) {
                // Progress reports K entries done before entry K is stored, so a stop leaves
                // exactly the first K entries, which ImportAndSave still saves.
                if (!KeepGoing(K)) return;
                // Append ignores the number; Insert and Overwrite use consecutive numbers from
                // Start_.
                Store(Start_ + K, nullptr, Offset, 0);
                ++Result_.Imported;
            }
        });
        // Sent after the save as well, so the callback sees the final count even after a failure
        // or a stop.
        ReportProgress(Progress_, Result_.Imported, Result_.Total);
    }

    void ImportPictures()
    {
        const QString Folder = TrimBlanks(Options_.Folder);
        if (Folder.isEmpty()) {
            // Refused only fills Result_; returning leaves the library unchanged and unsaved, and
            // Run returns that result.
            Refused(TCoreText::tr("no picture folder given"));
            return;
        }
        if (!platform::FolderExists(Folder)) {
            Refused(TCoreText::tr("picture folder not found: %1").arg(Folder));
            return;
        }
        QStringList Pictures;
        ListPictureFiles(WithTrailingSeparator(Folder), Pictures);
        // The sorted order is the run order: K indexes into it everywhere below, including
        // FailedIndex.
        SortByFileNumber(Pictures);
        int64_t Total = Pictures.size();
        if (Options_.Mode == TImportMode::Overwrite) {
            // Overwriting stops at the last existing image.
            const int64_t Last = std::min<int64_t>(Library_.ImageCount - 1, int64_t(Start_) + Total - 1);
            // With 10 images, Start_ 7 and 5 pictures, Last = min(9, 11) = 9 and Total = 3; the
            // last two pictures are left out.
            Total = std::min<int64_t>(Last - Start_ + 1, Library_.ImageCount);
        }
        Result_.Total = static_cast<int>(std::max<int64_t>(0, Total));
        ReportProgress(Progress_, 0, Result_.Total);
        // Returning before ImportAndSave means an empty run does not save the library.
        if (Result_.Total == 0) return;
        // A refusal here comes before BeforeSave and before any store, so nothing is written or
        // saved.
        if (!CheckStorable(Pictures)) return;
        ImportAndSave(Library_, Result_, CurrentPicture_, [&] {
            Library_.BeforeSave();
            // Pictures are decoded in order here, compressed on the pool and stored in order, so
            // the files are those of a run that stores each picture before decoding the next.
            TEncodePool Pool(Library_, Options_.WorkerCount);
            // Each note is filled by the decoding step for picture K and read when picture K is
            // stored.
            std::vector<TPictureNote> Notes(size_t(Result_.Total));
            int32_t Number = Start_;
            // ImportAndSave holds CurrentPicture_ by reference, so a failure names whatever it
            // holds when the exception is caught.
            CurrentPicture_ = Pictures[0];
            Pool.Run(
                Result_.Total, [&](int32_t K) { return DecodePicture(Pictures[K], Notes[size_t(K)]); },
                [&](int32_t K, const TPreparedImage& Image) {
                    if (!KeepGoing(K)) return false;
                    StorePrepared(Number, Image, Notes[size_t(K)]);
                    ++Result_.Imported;
                    // Insert places the pictures at Start_, Start_ + 1, and so on, and Overwrite
                    // replaces them in turn.
                    if (Options_.Mode != TImportMode::Append) ++Number;
                    // Cleared while empty images are interleaved, so a failure there names no
                    // picture.
                    CurrentPicture_.clear();
                    InterleaveEmptyImages(K);
                    // A failure names the picture to be stored next, whichever step raises it.
                    if (K + 1 < Result_.Total) CurrentPicture_ = Pictures[K + 1];
                    return true;
                });
        });
        ReportProgress(Progress_, Result_.Imported, Result_.Total);
    }

    std::unique_ptr<TGraphic> LoadPicture(const QString& Name, uint8_t& Kind) const
    {
        std::unique_ptr<TGraphic> Picture = LoadPictureFile(Name, Kind);
        PrepareForLibrary(Picture, Options_.OneByOneAsEmpty);
        return Picture;
    }

    // Only PNG pictures may be refused by a library, so only they are decoded ahead of the run;
    // the first one the library takes shows that it takes them all.
    bool CheckStorable(const QStringList& Pictures)
    {
        // Offsets content loads no pictures, so the library is never asked to take one.
        if (Options_.Content == TImportContent::Offsets) return true;
        for (int K = 0; K < Result_.Total; ++K) {
            // Other pictures are skipped without decoding.
            if (!HasPngSignature(Pictures[K])) continue;
            uint8_t Kind = 0;
            std::unique_ptr<TGraphic> Picture;
            try {
                Picture = LoadPicture(Pictures[K], Kind);
            } catch (const std::exception&) {
                continue;  // the run reports it at its place
            }
            // Undecodable and empty pictures go in as empty images, so they prove nothing about
            // what the library takes.
            if (!Picture || Picture->Empty()) continue;
            if (Library_.CanStore(Picture.get())) return true;
            Refused(NotStorable());
            // FailedIndex is the picture's place in the sorted run order.
            Result_.FailedPicture = Pictures[K];
            Result_.FailedIndex = K;
            return false;
        }
        return true;
    }

    static bool HasPngSignature(const QString& Name)
    {
        static const QByteArray Signature("\x89PNG\r\n\x1a\n", 8);
        try {
            TFileStream File(Name, TFileStream::Mode::ReadShared);
            QByteArray Start(Signature.size(), '\0');
            // A file shorter than eight bytes fails the read length check; one that cannot be
            // opened counts as no PNG picture.
            return File.Read(Start.data(), size_t(Start.size())) == size_t(Start.size()) && Start == Signature;
        } catch (const EVelkaError&) {
            return false;
        }
    }

    static QString NotStorable() { return TCoreText::tr("the library cannot store this picture"); }

    // What the run reports of a picture once it is stored.
    struct TPictureNote {
        QString Undecodable;  // the picture's name when it went in as an empty image
        bool ConvertedPng = false;
    };

    TEncodeInput DecodePicture(const QString& Name, TPictureNote& Note) const
    {
        TEncodeInput Input;
        QPoint Offset = CommonOffset();
        if (Options_.Content != TImportContent::Offsets) {
            Input.Graphic = LoadPictureFile(Name, Input.Kind);
            // A picture that does not decode goes on as a null graphic, which is stored as an
            // empty image so that the numbering is kept.
            if (!Input.Graphic) Note.Undecodable = Name;
            PrepareForLibrary(Input.Graphic, Options_.OneByOneAsEmpty);
            // Raised on the decoding step, this fails the run at this picture; the pictures before
            // it are still saved.
            if (Input.Graphic && !Library_.CanStore(Input.Graphic.get())) throw EVelkaError(NotStorable());
        }
        if (Options_.Content != TImportContent::Pictures && Options_.OffsetsFromPlacementFiles)
            ReadPlacement(Name, Offset, Input.Kind);
        // Noted now but counted only once the picture is stored.
        Note.ConvertedPng = Input.Graphic && Library_.ConvertsOnStore(Input.Graphic.get());
        Input.X = Offset.x();
        Input.Y = Offset.y();
        return Input;
    }

    void StorePrepared(int32_t Number, const TPreparedImage& Image, const TPictureNote& Note)
    {
        StorePreparedImport(Library_, Options_.Mode, Number, Image);
        // Applied after the store succeeds, so a refused picture is never reported as undecodable
        // or converted.
        if (!Note.Undecodable.isEmpty()) Result_.Undecodable.append(Note.Undecodable);
        if (Note.ConvertedPng) ++Result_.ConvertedPng;
    }

    void InterleaveEmptyImages(int K)
    {
        if (!Options_.InterleaveEmpty || Options_.Mode != TImportMode::Append) return;
        if (Options_.InterleaveEvery <= 0 || Options_.InterleaveCount <= 0) return;
        // With Every 3 and Count 2, two empty images follow the 3rd, 6th, 9th… picture; they are
        // not counted in Imported or Total.
        if ((K + 1) % Options_.InterleaveEvery != 0) return;
        for (int I = 0; I < Options_.InterleaveCount; ++I) Store(0, nullptr, QPoint(0, 0), 0);
    }

    void Store(int32_t Number, TGraphic* Picture, QPoint Offset, uint8_t Flag)
    {
        // The picture is prepared here on the calling thread rather than on the pool.
        StoreImport(Library_, Options_.Mode, Number, Picture, Offset, Flag);
    }

    bool KeepGoing(int Done)
    {
        if (ReportProgress(Progress_, Done, Result_.Total)) return true;
        // The caller returns at once, and ImportAndSave then saves what was stored.
        Result_.Status = TBatchImportResult::TStatus::Stopped;
        return false;
    }

    TWMImages& Library_;
    const TBatchImportOptions& Options_;
    const TProgressCallback& Progress_;
    TBatchImportResult Result_;
    int32_t Start_ = 0;
    QString CurrentPicture_;
};

}  // namespace

QString ImportRefusal(const TWMImages& Library)
{
    // The password is checked first, so a locked library reports that even when it is also
    // read-only.
    if (!Library.PasswordOK) return TCoreText::tr("wrong password: the library is locked");
    try {
        Library.RequireEditable();
    } catch (const EReadOnlyError& Error) {
        // Only a read-only error becomes a refusal; any other exception passes to the caller.
        return QString::fromUtf8(Error.what());
    }
    return {};
}

void StoreImport(TWMImages& Library, TImportMode Mode, int32_t Number, TGraphic* Picture, QPoint Offset, uint8_t Flag)
{
    StorePreparedImport(Library, Mode, Number, Library.PrepareImage(Picture, Offset.x(), Offset.y(), Flag));
}

void StorePreparedImport(TWMImages& Library, TImportMode Mode, int32_t Number, const TPreparedImage& Image)
{
    bool Taken = false;
    switch (Mode) {
    case TImportMode::Append: Taken = Library.AddPreparedImage(Image); break;
    case TImportMode::Insert: Taken = Library.InsertPreparedImage(Number, Image); break;
    case TImportMode::Overwrite: Taken = Library.ReplacePreparedImage(Number, Image); break;
    }
    // Raised so that ImportAndSave records the failure at the current picture.
    if (!Taken) throw EVelkaError(TCoreText::tr("the library refused the image"));
}

void ImportAndSave(TWMImages& Library, TBatchImportResult& Result, const QString& CurrentItem,
                   const std::function<void()>& Changes)
{
    try {
        Changes();
    } catch (const std::exception& Error) {
        Result.Status = TBatchImportResult::TStatus::Failed;
        Result.FailedPicture = CurrentItem;
        // Entries before this index were handed over and stay in the saved library.
        Result.FailedIndex = Result.Imported;
        Result.Error = QString::fromUtf8(Error.what());
    }
    try {
        // Attempted even after a failure or a stop, so the entries already handed over are kept.
        Library.Save();
        Result.Saved = true;
    } catch (const std::exception& Error) {
        Result.Status = TBatchImportResult::TStatus::Failed;
        Result.Saved = false;
        const QString Reason = TCoreText::tr("the library could not be saved: %1").arg(QString::fromUtf8(Error.what()));
        // When both steps fail, the step's error comes first and the save's follows after "; ".
        Result.Error = Result.Error.isEmpty() ? Reason : Result.Error + QStringLiteral("; ") + Reason;
    }
}

QPoint ParseCommonOffset(const QString& Text)
{
    QString XText;
    QString YText;
    const QString Rest = SplitFirstToken(TrimBlanks(Text), XText, QStringLiteral(","));
    SplitFirstToken(Rest, YText, QStringLiteral(","));
    return QPoint(IntText(XText), IntText(YText));
}

TBatchImportResult BatchImport(TWMImages& Library, const TBatchImportOptions& Options,
                               const TProgressCallback& Progress)
{
    return TImportRun(Library, Options, Progress).Run();
}

}  // namespace velka
