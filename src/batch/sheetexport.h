#pragma once
// Exports a range of a library as a sprite sheet: one PNG picture of all its images and the
// JSON description beside it (see spritesheet.h).

#include "batch/decodedimage.h"
#include "batch/encodepool.h"
#include "batch/progress.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace velka {

class TGraphic;
class TWMImages;

struct TSheetExportOptions {
    QString SheetFile;  // OUT.png (its folder is created); the description goes to OUT.json
    int32_t First = 0;
    int32_t Last = 0;
    int Columns = 0;  // images per row; 0: about as many columns as rows
    int Padding = 0;  // transparent pixels around every image
    bool TransparentBlack = false;  // pure black pixels become transparent
    int WorkerCount = DefaultWorkerCount();  // decoding threads (the sheet is the same for any count)
};

struct TSheetExportResult {
    enum class TStatus {
        Exported,  // both files were written (damaged images went in as they decoded)
        Refused,   // nothing was written: a bad range or option, or a sheet beyond the budget
        Failed,    // the files could not be written; whatever stood there before is unchanged
        Stopped,   // the progress callback asked to stop; nothing was written
    };
    TStatus Status = TStatus::Exported;
    int Total = 0;   // images in the range
    int Placed = 0;  // images with pixels, placed on the sheet
    QSize SheetSize;
    QString SheetFile;
    QString DescriptionFile;
    std::vector<TImageFailure> Damaged;  // images that could not be read as stored
    QString Error;
    bool Ok() const { return Status == TStatus::Exported && Damaged.empty(); }
};

TSheetExportResult ExportSheet(TWMImages& Library, const TSheetExportOptions& Options,
                               const TProgressCallback& Progress = {});

// An image's pixels as the sheet holds them (straight RGBA): PNG pictures as they are, 32-bit
// bitmaps with their fourth byte as alpha (opaque when that byte is 0 in every pixel, as in a
// bitmap that never used it), 8-, 16- and 24-bit bitmaps opaque. With TransparentBlack, pure
// black pixels become transparent.
QImage SheetPixels(const TGraphic& Picture, bool TransparentBlack);

}  // namespace velka
