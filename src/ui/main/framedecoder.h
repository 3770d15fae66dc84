#pragma once
// Decodes animation frames off the GUI thread. A library object is not thread-safe (one file
// stream, one image cache), so the decoder reads through an instance of its own, opened for
// reading only, and never touches the window's library. One worker task at a time may use it.

#include <QImage>
#include <QString>

#include <memory>

namespace velka {
class TWMImages;
}

namespace velka::ui {

class TFrameDecoder {
public:
    // Password answers a protected DATA library's question (the one the user entered).
    TFrameDecoder(QString FileName, QString Password);
    ~TFrameDecoder();
    TFrameDecoder(const TFrameDecoder&) = delete;
    TFrameDecoder& operator=(const TFrameDecoder&) = delete;

    // The picture of image Index: ARGB32 for a PNG image, RGB32 for a bitmap; null for an empty
    // image, one that cannot be read, or when the library cannot be opened. Never raises. Opens
    // the library on first use.
    QImage Decode(int Index);

private:
    bool Open();

    QString FileName_;
    QString Password_;
    std::unique_ptr<TWMImages> Library_;
    bool OpenFailed_ = false;
};

}  // namespace velka::ui
