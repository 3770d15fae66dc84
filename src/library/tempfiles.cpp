#include "library/tempfiles.h"

#include "library/coretext.h"
#include "library/errors.h"
#include "library/sidefiles.h"

#include <QDir>

namespace velka {

namespace {

TReplacementFile::FailureHook& Hook()
{
    static TReplacementFile::FailureHook Instance;
    return Instance;
}

// Writes to a replacement pass the test hook first, so tests can break a save in the middle.
class TPartialStream : public TFileStream {
public:
    using TFileStream::TFileStream;
    void WriteBuffer(const void* Buffer, size_t Count) override
    {
        TReplacementFile::RunFailureHook("write");
        TFileStream::WriteBuffer(Buffer, Count);
    }
};

}  // namespace

QString TempDirectory() { return QDir::tempPath(); }

QString NewTempFileName()
{
    for (;;) {
        const QString Name = NewTemporaryName(TempDirectory() + QStringLiteral("/tmp"));
        QString Error;
        if (platform::TNativeFile::Open(Name, platform::TNativeFile::TMode::CreateNew, Error)) return Name;
        if (platform::PathExists(Name)) continue;  // taken by chance: another name
        throw EStreamError(Error);
    }
}

TReplacementFile::TReplacementFile(const QString& Target, const QString& Owner)
    : Target_(Target), Temporary_(NewTemporaryName(Owner)), Live_(std::make_unique<TLiveSideFile>(Temporary_))
{
    Stream_ = std::make_unique<TPartialStream>(Temporary_, TFileStream::Mode::CreateNew);
    platform::CopyPermissions(Target_, Temporary_);
}

TReplacementFile::~TReplacementFile()
{
    Stream_.reset();
    if (Live_) platform::RemoveFile(Temporary_);
}

void TReplacementFile::HandOver() { Live_.reset(); }

TFileStream& TReplacementFile::Stream()
{
    if (!Stream_) throw EStreamError(TCoreText::tr("The replacement of %1 is already finished").arg(Target_));
    return *Stream_;
}

void TReplacementFile::Finish()
{
    RunFailureHook("flush");
    Stream().Flush();
    Stream_.reset();
}

void TReplacementFile::SetFailureHookForTesting(FailureHook NewHook) { Hook() = std::move(NewHook); }

void TReplacementFile::RunFailureHook(const char* Stage)
{
    if (Hook()) Hook()(Stage);
}

}  // namespace velka
