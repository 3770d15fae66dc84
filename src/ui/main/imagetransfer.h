#pragma once
// Images leaving or entering the editor through the clipboard and drag and drop: a MIME type of
// its own that carries every image's picture with its offset and flag (between editor windows),
// a plain picture beside it for other programs, and picture files with their placement files.

#include "ui/main/editrecord.h"

#include <QString>
#include <QStringList>

#include <memory>

class QImage;
class QMimeData;

namespace velka {
class TWMImages;
}

namespace velka::ui {

// The editor's own clipboard format.
inline constexpr char ImagesMimeType[] = "application/x-velka-images";

// Images First..Last of Library as clipboard data: the editor's format, and the first image as
// a plain picture. Raises what decoding raises.
std::unique_ptr<QMimeData> ImagesMimeData(TWMImages& Library, int First, int Last);

// The local files Data names (dropped, or copied in a file manager), their names' bytes kept.
QStringList LocalFiles(const QMimeData& Data);
// The picture files among Files, in the order a batch import takes a folder.
QStringList PictureFiles(const QStringList& Files);

// The images Data carries: the editor's format when present, else the picture files it names
// (with their placement files), else a plain picture (at offset 0,0); empty when it carries none
// of them. Raises EFormatError for damaged data, and what ImagesFromFiles raises.
TImageRecord ImagesFromMimeData(const QMimeData& Data);

// A picture from another program as the library takes it: a 24-bit bitmap when every pixel is
// opaque, else a PNG picture (flag 2).
TRecordedImage ImageFromPicture(const QImage& Picture);

// Picture files (BMP or PNG) with the offset and flag of their placement files when they have
// one; a 1 x 1 picture is an empty image (other tools export empty images as such). Raises
// when a file cannot be read or is no picture.
TImageRecord ImagesFromFiles(const QStringList& Files);

}  // namespace velka::ui
