/*
 * Sizes, captures and restores runs of library images so an edit can be undone.
 * EstimatedRecordBytes prices a run before it is recorded, and RecordBytes prices it after.
 * RecordImages decodes the run into a TImageRecord, and PutImages writes such a record back
 * through the library's replace, insert and delete operations, followed by one save. RecordOffsets
 * captures only the offsets of the named images.
 */
#include "ui/main/editrecord.h"

#include "batch/decodedimage.h"
#include "library/dib.h"
#include "library/errors.h"
#include "library/pngobject.h"
#include "library/wmimages.h"

#include <QCoreApplication>

namespace velka::ui {

namespace {

// What a recorded image costs beyond its pixels (the record, a bitmap's colour table).
constexpr qint64 ImageOverhead = qint64(sizeof(TRecordedImage)) + qint64(sizeof(TDIB));

// A copy of Picture the way the library writers take it: a bitmap upside down (the WZL writer
// turns the bitmap it is given), a PNG picture as it is.
std::unique_ptr<TGraphic> CopyForLibrary(const TGraphic* Picture)
{
    // The bitmap is copied and flipped, so the picture held in the record stays unchanged and can
    // be put back more than once. A picture that is neither a bitmap nor a PNG picture gives null,
    // so an empty recorded image is passed on as a null picture.
    if (const auto* Bitmap = dynamic_cast<const TDIB*>(Picture)) {
        auto Copy = std::make_unique<TDIB>(*Bitmap);
        Copy->FlipVertical();
        return Copy;
    }
    if (const auto* Png = dynamic_cast<const TPNGObject*>(Picture)) return std::make_unique<TPNGObject>(*Png);
    return nullptr;
}

[[noreturn]] void Refused(int32_t Number)
{
    throw EVelkaError(QCoreApplication::translate("velka::ui::EditRecord", "图片库不接受图片 %1").arg(Number));
}

}  // namespace

qint64 EstimatedRecordBytes(TWMImages& Library, int32_t First, int32_t Count)
{
    qint64 Bytes = 0;
    for (int32_t N = First; N < First + Count; ++N) {
        int32_t Width = 0, Height = 0, X = 0, Y = 0;
        Library.GetImageInfo(N, Width, Height, X, Y);
        // Negative stored sizes count as zero; for example, a 100 x 50 image adds 20000 bytes plus
        // ImageOverhead.
        Bytes += ImageOverhead + qint64(std::max(Width, 0)) * qint64(std::max(Height, 0)) * 4;
    }
    return Bytes;
}

qint64 RecordBytes(const TImageRecord& Record)
{
    qint64 Bytes = 0;
    for (const TRecordedImage& Image : Record) {
        Bytes += ImageOverhead;
        if (const auto* Bitmap = dynamic_cast<const TDIB*>(Image.Picture.get()))
            Bytes += qint64(Bitmap->PixelBytes());
        else if (const auto* Png = dynamic_cast<const TPNGObject*>(Image.Picture.get()))
            Bytes += Png->Image().sizeInBytes() + Png->PngBytes().size();
    }
    return Bytes;
}

bool RecordImages(TWMImages& Library, int32_t First, int32_t Count, TImageRecord& Record,
                  const TProgressCallback& Progress)
{
    Record.clear();
    Record.reserve(size_t(std::max(Count, 0)));
    for (int32_t K = 0; K < Count; ++K) {
        // Progress is asked before each image, so a stop leaves Record holding the K images
        // already decoded; the final call reports completion.
        if (!ReportProgress(Progress, K, Count)) return false;
        const TImageInfo Info = ReadImageInfo(Library, First + K);
        TRecordedImage Image;
        Image.Picture = DecodeImage(Library, First + K).Graphic;
        Image.X = Info.X;
        Image.Y = Info.Y;
        Image.Flag = Info.Flag;
        Record.push_back(std::move(Image));
    }
    return ReportProgress(Progress, Count, Count);
}

void PutImages(TWMImages& Library, int32_t First, int32_t Length, const TImageRecord& Record)
{
    const int32_t Count = int32_t(Record.size());
    Library.BeforeSave();
    for (int32_t K = 0; K < Count; ++K) {
        const TRecordedImage& Image = Record[size_t(K)];
        std::unique_ptr<TGraphic> Picture = CopyForLibrary(Image.Picture.get());
        const int32_t Number = First + K;
        // The first Length numbers overwrite existing images and the rest are inserted after them;
        // for example, with First 10 and Length 2, three recorded images replace 10 and 11 and
        // insert 12.
        const bool Taken = K < Length ? Library.ReplaceImage(Number, Picture.get(), Image.X, Image.Y, Image.Flag)
                                      : Library.InsertImage(Number, Picture.get(), Image.X, Image.Y, Image.Flag);
        if (!Taken) Refused(Number);
    }
    // When the record is shorter, the leftover old images are deleted; for example, with First 10
    // and Length 5, three recorded images delete 13 to 14.
    if (Length > Count && !Library.DeleteImages(First + Count, First + Length - 1)) Refused(First + Count);
    Library.Save();
    // The writers of some formats take no flag with a picture; it goes into the stored entry.
    for (int32_t K = 0; K < Count; ++K) {
        // This runs after Save, so flags are read from the saved library and rewritten only where
        // they differ.
        const uint8_t Flag = Record[size_t(K)].Flag;
        if (ReadImageInfo(Library, First + K).Flag != Flag) Library.SetImageFlag(First + K, Flag);
    }
}

std::vector<TRecordedOffset> RecordOffsets(TWMImages& Library, const std::vector<int32_t>& Indexes)
{
    std::vector<TRecordedOffset> Offsets;
    Offsets.reserve(Indexes.size());
    for (const int32_t Index : Indexes) {
        const TImageInfo Info = ReadImageInfo(Library, Index);
        Offsets.push_back({Index, Info.X, Info.Y});
    }
    return Offsets;
}

}  // namespace velka::ui
