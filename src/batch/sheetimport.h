#pragma once
// Imports the frames of a sprite sheet (see spritesheet.h) into a library, in the order of the
// description, the way the batch import takes a folder of pictures.

#include "batch/batchimport.h"

#include <QImage>

#include <cstdint>
#include <memory>

namespace velka {

class TGraphic;
struct TSheetFrame;

// The text of a sprite-sheet description file, read by its name's bytes. Raises EFOpenError when
// it cannot be read and EFormatError when it is too large to be one.
QByteArray ReadSheetDescriptionFile(const QString& Description);

struct TSheetImportOptions {
    QString Description;  // SHEET.json; its meta.image names the sheet picture beside it
    TImportMode Mode = TImportMode::Append;
    int32_t Start = 0;  // insert and overwrite: the number the first frame goes to
};

// Everything is checked before anything is written: the description, the sheet picture, every
// frame inside it, and for insert and overwrite that the frames fit the library (overwriting
// never reaches past its last image). A refused run changes nothing (Status Failed, Imported 0,
// Saved false). Frames are counted in Total and Imported; FailedPicture names a failing frame.
TBatchImportResult ImportSheet(TWMImages& Library, const TSheetImportOptions& Options,
                               const TProgressCallback& Progress = {});

// The picture Frame stands for, cut from Sheet (placed inside its whole image when trimmed):
// nullptr for an empty frame; a PNG picture (Kind 2) when its flag is 2 (the PNG kind) or any
// pixel is not opaque; else a 24-bit bitmap the right way up, Kind its flag (default 0).
std::unique_ptr<TGraphic> FramePicture(const QImage& Sheet, const TSheetFrame& Frame, uint8_t& Kind);

}  // namespace velka
