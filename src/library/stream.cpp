/*
 * Implements byte streams behind one interface. TStream's ReadBuffer and CopyFrom are built on the
 * subclasses' Read and WriteBuffer. TFileStream keeps its own position and hands each read or
 * write, with that position, to the native file. TMemoryStream works on a vector that grows as it
 * is written, and every failure is raised as an exception.
 */
#include "library/stream.h"

#include "library/coretext.h"
#include "library/errors.h"

#include <algorithm>
#include <cstring>

namespace velka {

void TStream::ReadBuffer(void* Buffer, size_t Count)
{
    if (Read(Buffer, Count) != Count)
        throw EStreamError(TCoreText::tr("Stream read error"));
}

void TStream::CopyFrom(TStream& Source, int64_t Count)
{
    if (Count < 0)
        throw EStreamError(TCoreText::tr("Stream copy of a negative byte count"));
    constexpr int64_t ChunkSize = 1 << 20;
    // The buffer is sized for the first step only. A 100-byte copy allocates 100 bytes, while 3
    // MiB and 5 bytes take three 1 MiB steps and one 5-byte step; a short source raises from
    // ReadBuffer after the earlier steps are already written.
    std::vector<uint8_t> Chunk(static_cast<size_t>(std::min(Count, ChunkSize)));
    while (Count > 0) {
        const size_t Step = static_cast<size_t>(std::min(Count, ChunkSize));
        Source.ReadBuffer(Chunk.data(), Step);
        WriteBuffer(Chunk.data(), Step);
        Count -= static_cast<int64_t>(Step);
    }
}

platform::TNativeFile::TMode TFileStream::NativeMode(Mode OpenMode)
{
    using TMode = platform::TNativeFile::TMode;
    switch (OpenMode) {
    case Mode::ReadShared: return TMode::Read;
    case Mode::ReadWrite: return TMode::ReadWrite;
    case Mode::Create: return TMode::Create;
    case Mode::CreateNew: return TMode::CreateNew;
    }
    // Reached only by a value outside the enumerators, which then opens for reading.
    return TMode::Read;
}

TFileStream::TFileStream(const QString& FileName, Mode OpenMode) : FileName_(FileName)
{
    QString Error;
    File_ = platform::TNativeFile::Open(FileName, NativeMode(OpenMode), Error);
    if (!File_) {
        const bool Creating = OpenMode == Mode::Create || OpenMode == Mode::CreateNew;
        const QString What =
            Creating ? TCoreText::tr("Cannot create file %1. %2") : TCoreText::tr("Cannot open file %1. %2");
        throw EFOpenError(What.arg(FileName, Error));
    }
}

TFileStream::TFileStream(const QString& FileName, std::unique_ptr<platform::TNativeFile> File)
    : FileName_(FileName), File_(std::move(File))
{
}

std::unique_ptr<TFileStream> TFileStream::TryOpen(const QString& FileName, Mode OpenMode, QString& Error)
{
    std::unique_ptr<platform::TNativeFile> File = platform::TNativeFile::Open(FileName, NativeMode(OpenMode), Error);
    // The constructor taking an open file is private, so std::make_unique cannot reach it and new
    // is used.
    return File ? std::unique_ptr<TFileStream>(new TFileStream(FileName, std::move(File))) : nullptr;
}

TFileStream::~TFileStream() = default;

int64_t TFileStream::Size() const
{
    int64_t Result = 0;
    QString Error;
    if (!File_->Size(Result, Error))
        throw EStreamError(TCoreText::tr("Cannot read the size of %1. %2").arg(FileName_, Error));
    return Result;
}

int64_t TFileStream::Position() const { return Position_; }

void TFileStream::Seek(int64_t Position)
{
    if (Position < 0)
        throw EStreamError(TCoreText::tr("Stream seek error"));
    Position_ = Position;
}

size_t TFileStream::Read(void* Buffer, size_t Count)
{
    size_t Done = 0;
    QString Error;
    const bool Ok = File_->ReadAt(Buffer, Count, Position_, Done, Error);
    // The position advances by what was read even when the read fails, before the error is raised.
    Position_ += int64_t(Done);
    if (!Ok)
        throw EStreamError(TCoreText::tr("Stream read error in %1. %2").arg(FileName_, Error));
    return Done;
}

void TFileStream::WriteBuffer(const void* Buffer, size_t Count)
{
    QString Error;
    if (!File_->WriteAt(Buffer, Count, Position_, Error))
        throw EStreamError(TCoreText::tr("Stream write error in %1. %2").arg(FileName_, Error));
    Position_ += int64_t(Count);
}

void TFileStream::Truncate(int64_t Size)
{
    QString Error;
    if (!File_->Truncate(Size, Error))
        throw EStreamError(TCoreText::tr("Cannot truncate %1. %2").arg(FileName_, Error));
    // A position past the new end is pulled back to it: position 100 after truncating to 40
    // becomes 40.
    Position_ = std::min(Position_, Size);
}

void TFileStream::Flush()
{
    QString Error;
    if (!File_->Sync(Error))
        throw EStreamError(TCoreText::tr("Cannot flush %1. %2").arg(FileName_, Error));
}

void TMemoryStream::Seek(int64_t Position)
{
    if (Position < 0)
        throw EStreamError(TCoreText::tr("Stream seek error"));
    Position_ = Position;
}

size_t TMemoryStream::Read(void* Buffer, size_t Count)
{
    // Seek accepts positions past the end, and reading there gives nothing.
    if (Position_ >= Size())
        return 0;
    const size_t Available = static_cast<size_t>(Size() - Position_);
    const size_t Step = std::min(Count, Available);
    std::memcpy(Buffer, Bytes_.data() + Position_, Step);
    Position_ += static_cast<int64_t>(Step);
    return Step;
}

void TMemoryStream::WriteBuffer(const void* Buffer, size_t Count)
{
    const size_t End = static_cast<size_t>(Position_) + Count;
    // Writing after a seek past the end fills the gap with zeros: size 10, position 20 and 4 bytes
    // give size 24 with bytes 10 to 19 zero.
    if (End > Bytes_.size())
        Bytes_.resize(End);
    if (Count > 0)
        std::memcpy(Bytes_.data() + Position_, Buffer, Count);
    Position_ = static_cast<int64_t>(End);
}

QString StreamName(const TStream& Stream)
{
    // Any stream that is not a TFileStream, a memory stream included, gets the fixed text.
    if (const auto* File = dynamic_cast<const TFileStream*>(&Stream))
        return File->FileName();
    return TCoreText::tr("(memory stream)");
}

}  // namespace velka
