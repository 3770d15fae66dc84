#include "ui/main/framedecoder.h"

#include "batch/decodedimage.h"
#include "library/stream.h"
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
        // A stream opened for reading only, given before Initialize opens one for writing.
        Library->Stream = std::make_unique<TFileStream>(FileName_, TFileStream::Mode::ReadShared);
        const QString Password = Password_;
        Library->OnPassword = [Password](TWMImages&, QString& Entered) { Entered = Password; };
        Library->Initialize();
        Library->RefuseEdits(QStringLiteral("it is the animation player's reading copy"));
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
