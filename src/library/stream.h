#pragma once
// Byte streams: a file stream on the operating system's file API and a growable memory stream.

#include "library/platformfiles.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velka {

class TStream {
public:
    virtual ~TStream() = default;
    virtual int64_t Size() const = 0;
    virtual int64_t Position() const = 0;
    virtual void Seek(int64_t Position) = 0;
    // Reads up to Count bytes, returns how many were read (short at the end of the stream).
    virtual size_t Read(void* Buffer, size_t Count) = 0;
    // Writes all Count bytes or raises EStreamError.
    virtual void WriteBuffer(const void* Buffer, size_t Count) = 0;

    // Reads exactly Count bytes or raises EStreamError ("Stream read error").
    void ReadBuffer(void* Buffer, size_t Count);
    // Copies Count bytes from Source's current position to this stream's current position.
    void CopyFrom(TStream& Source, int64_t Count);
};

class TFileStream : public TStream {
public:
    // CreateNew fails when the name exists already.
    enum class Mode { ReadShared, ReadWrite, Create, CreateNew };
    // Raises EFOpenError naming the file when it cannot be opened or created.
    TFileStream(const QString& FileName, Mode OpenMode);
    // nullptr with the system's message in Error instead of raising.
    static std::unique_ptr<TFileStream> TryOpen(const QString& FileName, Mode OpenMode, QString& Error);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Size() const override;
    int64_t Position() const override;
    void Seek(int64_t Position) override;
    size_t Read(void* Buffer, size_t Count) override;
    void WriteBuffer(const void* Buffer, size_t Count) override;

    void Truncate(int64_t Size);
    // Pushes the written bytes to the disk (fsync), so a rename after it is durable.
    void Flush();
    // Starts writing Length bytes from Offset to the disk without waiting (a hint, see
    // platform::TNativeFile::StartWriteBack).
    void StartWriteBack(int64_t Offset, int64_t Length) { File_->StartWriteBack(Offset, Length); }
    const QString& FileName() const { return FileName_; }
    platform::TFileIdentity Identity() const { return File_->Identity(); }

private:
    TFileStream(const QString& FileName, std::unique_ptr<platform::TNativeFile> File);
    static platform::TNativeFile::TMode NativeMode(Mode OpenMode);

    QString FileName_;
    std::unique_ptr<platform::TNativeFile> File_;
    int64_t Position_ = 0;
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> Bytes) : Bytes_(std::move(Bytes)) {}

    int64_t Size() const override { return static_cast<int64_t>(Bytes_.size()); }
    int64_t Position() const override { return Position_; }
    void Seek(int64_t Position) override;
    size_t Read(void* Buffer, size_t Count) override;
    void WriteBuffer(const void* Buffer, size_t Count) override;

    const std::vector<uint8_t>& Bytes() const { return Bytes_; }
    std::vector<uint8_t> TakeBytes() { Position_ = 0; return std::move(Bytes_); }

private:
    std::vector<uint8_t> Bytes_;
    int64_t Position_ = 0;
};

// The file behind Stream for messages: its file name, or "(memory stream)".
QString StreamName(const TStream& Stream);

}  // namespace velka
