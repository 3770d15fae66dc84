#include "ui/main/framedecoder.h"

#include "batch/decodedimage.h"
#include "library/wmimages.h"

#include <utility>

namespace velka::ui {

TFrameDecoder::TFrameDecoder(QString FileName, QString Password)
    : FileName_(std::move(FileName)), Password_(std::move(Password))
{
}

TFrameDecoder::~TFrameDecoder() = default;

bool TFrameDecoder::Open()
{
    if (Library_) return true;
    if (OpenFailed_) return false;
    // Until another source replaces this one, every frame of a library that cannot be opened
    // is empty; the window's library tells the user what is wrong with it.
    OpenFailed_ = true;
    try {
        std::unique_ptr<TWMImages> Library = OpenImageLibrary(FileName_, true);
        if (!Library) return false;
        // A reading copy: no lock (the window's library holds it), no write access.
        Library->Access = TOpenAccess::Read;
        const QString Password = Password_;
        Library->OnPassword = [Password](TWMImages&, QString& Entered) { Entered = Password; };
        Library->Initialize();
        Library_ = std::move(Library);
        OpenFailed_ = false;
        return true;
    } catch (...) {
        return false;
    }
}

QImage TFrameDecoder::Decode(int Index)
{
    if (!Open()) return QImage();
    try {
        const TDecodedImage Decoded = DecodeImage(*Library_, Index);
        return Decoded.Graphic ? Decoded.Graphic->ToImage() : QImage();
    } catch (...) {
        return QImage();
    }
}

}  // namespace velka::ui
