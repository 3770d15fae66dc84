/*
 * Converts library images to and from clipboard and drag data. ImagesMimeData writes a versioned
 * binary stream through PictureBytes and adds the first non-empty picture as a plain image.
 * ReadOwnFormat reverses that stream through PictureOf and rejects malformed data with
 * EFormatError. ImagesFromMimeData prefers that format, then picture files named by URLs, then a
 * plain image, each giving a TImageRecord.
 */
#include "ui/main/imagetransfer.h"

#include "batch/decodedimage.h"
#include "batch/filelists.h"
#include "batch/placement.h"
#include "batch/sheetimport.h"
#include "batch/spritesheet.h"
#include "library/dib.h"
#include "library/errors.h"
#include "library/nativenames.h"
#include "library/picturefile.h"
#include "library/platformfiles.h"
#include "library/pngobject.h"
#include "library/stream.h"
#include "library/wmimages.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace velka::ui {

namespace {

// "VLKI" and the layout's version: count, then per image kind, X, Y, flag and the picture's
// file bytes (a BMP or PNG file).
constexpr quint32 Magic = 0x564C4B49;
constexpr quint16 Version = 1;
// The numeric values are what the stream carries, so renumbering them would misread data already
// written; ReadOwnFormat rejects any value above Png.
enum class TPictureKind : quint8 { Empty = 0, Bitmap = 1, Png = 2 };

QString DamagedText()
{
    return QCoreApplication::translate("velka::ui::ImageTransfer", "剪贴板中的图片数据已损坏");
}

QByteArray PictureBytes(const TGraphic* Picture, TPictureKind& Kind)
{
    Kind = TPictureKind::Empty;
    // A null or empty picture gets kind Empty and no bytes, while the caller still writes its
    // offsets and flag.
    if (!Picture || Picture->Empty()) return {};  // an empty image (that may keep offsets)
    if (const auto* Png = dynamic_cast<const TPNGObject*>(Picture)) {
        Kind = TPictureKind::Png;
        return Png->PngBytes();
    }
    if (const auto* Bitmap = dynamic_cast<const TDIB*>(Picture)) {
        Kind = TPictureKind::Bitmap;
        TMemoryStream File;
        // The bitmap is saved as a whole BMP file in memory, so PictureOf can reload it with
        // LoadBitmapStream.
        Bitmap->SaveToStream(File);
        const std::vector<uint8_t>& Bytes = File.Bytes();
        return QByteArray(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size()));
    }
    Kind = TPictureKind::Empty;
    return {};
}

std::unique_ptr<TGraphic> PictureOf(TPictureKind Kind, const QByteArray& Bytes)
{
    switch (Kind) {
    case TPictureKind::Empty: return nullptr;
    case TPictureKind::Png: {
        auto Png = std::make_unique<TPNGObject>();
        Png->LoadFromBytes(Bytes);
        return Png;
    }
    case TPictureKind::Bitmap: {
        TMemoryStream File(std::vector<uint8_t>(Bytes.begin(), Bytes.end()));
        std::unique_ptr<TDIB> Bitmap;
        LoadBitmapStream(File, Bitmap);
        return Bitmap;
    }
    }
    // This is reached only when Kind holds a value outside the enum.
    throw EFormatError(DamagedText());
}

TImageRecord ReadOwnFormat(const QByteArray& Bytes)
{
    QDataStream In(Bytes);
    // The stream version must match the one ImagesMimeData writes with, or the fields would be
    // read in another encoding.
    In.setVersion(QDataStream::Qt_6_0);
    quint32 Found = 0;
    quint16 FoundVersion = 0;
    quint32 Count = 0;
    In >> Found >> FoundVersion >> Count;
    // Every image takes at least a few bytes: a count beyond that is damage.
    if (In.status() != QDataStream::Ok || Found != Magic || FoundVersion != Version || Count > quint32(Bytes.size()))
        throw EFormatError(DamagedText());
    TImageRecord Images;
    for (quint32 I = 0; I < Count; ++I) {
        quint8 Kind = 0;
        TRecordedImage Image;
        QByteArray Picture;
        In >> Kind >> Image.X >> Image.Y >> Image.Flag >> Picture;
        // Checked after each image, so a truncated stream stops at the first bad entry instead of
        // yielding zeroed fields.
        if (In.status() != QDataStream::Ok || Kind > quint8(TPictureKind::Png)) throw EFormatError(DamagedText());
        Image.Picture = PictureOf(TPictureKind(Kind), Picture);
        Images.push_back(std::move(Image));
    }
    return Images;
}

}  // namespace

std::unique_ptr<QMimeData> ImagesMimeData(TWMImages& Library, int First, int Last)
{
    QByteArray Bytes;
    QDataStream Out(&Bytes, QIODevice::WriteOnly);
    Out.setVersion(QDataStream::Qt_6_0);
    // A reversed range (Last < First) writes a count of 0, and the loop adds nothing.
    Out << Magic << Version << quint32(std::max(0, Last - First + 1));
    QImage Plain;
    for (int N = First; N <= Last; ++N) {
        const TDecodedImage Decoded = DecodeImage(Library, N);
        const TImageInfo Info = ReadImageInfo(Library, N);
        TPictureKind Kind = TPictureKind::Empty;
        const QByteArray Picture = PictureBytes(Decoded.Graphic.get(), Kind);
        Out << quint8(Kind) << Info.X << Info.Y << Info.Flag << Picture;
        // Only the first image with a picture becomes the plain image; empty images before it are
        // skipped.
        if (Plain.isNull() && Decoded.Graphic) Plain = Decoded.Graphic->ToImage();
    }
    auto Data = std::make_unique<QMimeData>();
    Data->setData(QLatin1String(ImagesMimeType), Bytes);
    if (!Plain.isNull()) Data->setImageData(Plain);
    return Data;
}

QStringList LocalFiles(const QMimeData& Data)
{
    QStringList Files;
    for (const QUrl& Url : Data.urls()) {
        const QString File = FileNameOfUrl(Url);
        // URLs for which FileNameOfUrl gives an empty name are dropped.
        if (!File.isEmpty()) Files.append(File);
    }
    return Files;
}

QStringList PictureFiles(const QStringList& Files)
{
    QStringList Pictures;
    for (const QString& File : Files)
        if (IsPictureFile({FileNameOfPath(File), platform::FolderExists(File)})) Pictures.append(File);
    // Sorting happens after filtering, so the import order follows file numbers rather than the
    // order the files were dropped or copied in.
    SortByFileNumber(Pictures);
    return Pictures;
}

TImageRecord ImagesFromMimeData(const QMimeData& Data)
{
    // The editor's own format wins even when the data also names files or carries a plain image,
    // and damage in it raises rather than falling back.
    if (Data.hasFormat(QLatin1String(ImagesMimeType))) return ReadOwnFormat(Data.data(QLatin1String(ImagesMimeType)));
    const QStringList Pictures = PictureFiles(LocalFiles(Data));
    if (!Pictures.isEmpty()) return ImagesFromFiles(Pictures);
    TImageRecord Images;
    if (Data.hasImage()) {
        const QImage Picture = qvariant_cast<QImage>(Data.imageData());
        if (!Picture.isNull()) Images.push_back(ImageFromPicture(Picture));
    }
    return Images;
}

TRecordedImage ImageFromPicture(const QImage& Picture)
{
    // The sprite-sheet import's rule for a picture cut from a sheet, with the whole picture as
    // the one frame.
    TSheetFrame Whole;
    Whole.Frame = QRect(QPoint(), Picture.size());
    Whole.SourceSize = Picture.size();
    TRecordedImage Image;
    // Converting to ARGB32 gives FramePicture one pixel format whatever the source, and Image.Flag
    // is passed for it to fill.
    Image.Picture = FramePicture(Picture.convertToFormat(QImage::Format_ARGB32), Whole, Image.Flag);
    return Image;
}

TImageRecord ImagesFromFiles(const QStringList& Files)
{
    TImageRecord Images;
    for (const QString& File : Files) {
        TRecordedImage Image;
        Image.Picture = LoadPictureFile(File, Image.Flag);
        if (!Image.Picture)
            throw EFormatError(QCoreApplication::translate("velka::ui::ImageTransfer", "不是可导入的 BMP 或 PNG 图片: %1").arg(File));
        // A 1 x 1 picture is dropped, so the image is recorded empty, yet its placement offset
        // below still applies.
        if (Image.Picture->Width() == 1 && Image.Picture->Height() == 1) Image.Picture.reset();
        QPoint Offset;
        ReadPlacement(File, Offset, Image.Flag);
        Image.X = Offset.x();
        Image.Y = Offset.y();
        Images.push_back(std::move(Image));
    }
    return Images;
}

}  // namespace velka::ui
