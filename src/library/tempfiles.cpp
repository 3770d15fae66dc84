#include "library/tempfiles.h"

#include "library/coretext.h"
#include "library/errors.h"
#include "library/sidefiles.h"

#include <QDir>

#include <algorithm>

namespace velka {

namespace {

TReplacementFile::FailureHook& Hook()
{
    static TReplacementFile::FailureHook Instance;
    return Instance;
}

// Writes to a replacement pass the test hook first, so tests can break a save in the middle.
// A replacement is pushed to the disk when it is finished: every few megabytes written, the
// system is asked to start writing them out already, so that the disk works while the rest is
// copied instead of all at once in the final flush.
class TPartialStream : public TFileStream {
public:
    using TFileStream::TFileStream;
    void WriteBuffer(const void* Buffer, size_t Count) override
    {
        TReplacementFile::RunFailureHook("write");
        TFileStream::WriteBuffer(Buffer, Count);
        Written_ = std::max(Written_, Position());
        if (Written_ - PushedUpTo_ >= WriteBehindBytes) {
            StartWriteBack(PushedUpTo_, Written_ - PushedUpTo_);
            PushedUpTo_ = Written_;
        }
    }

private:
    static constexpr int64_t WriteBehindBytes = int64_t(8) << 20;
    int64_t Written_ = 0;     // the end of what was written
    int64_t PushedUpTo_ = 0;  // bytes before it were handed to the system's write-back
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
