#pragma once
// Temporary files, and replacement files: new versions of a library's files written beside it.

#include "library/sidefiles.h"
#include "library/stream.h"

#include <QString>

#include <functional>
#include <memory>

namespace velka {

// The system's temporary directory.
QString TempDirectory();
// Creates a new empty, uniquely named file "tmp…" in TempDirectory() and returns its path;
// raises EStreamError with the system's message on failure.
QString NewTempFileName();

// A new version of Target, written under a temporary name beside the library it belongs to
// (sidefiles.h names it after the library's data file Owner), with Target's permission bits.
// Nothing touches Target: a TLibraryCommit renames the finished file over it. Destroying a
// replacement that was not handed over deletes its file.
class TReplacementFile {
public:
    // Raises EFOpenError when the folder does not take a new file.
    TReplacementFile(const QString& Target, const QString& Owner);
    ~TReplacementFile();
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    TFileStream& Stream();
    const QString& Target() const { return Target_; }
    const QString& Temporary() const { return Temporary_; }
    // Pushes the new version to the disk and closes it; raises EStreamError when that fails.
    void Finish();
    // From now on the file belongs to a commit record, which renames it (or the next open does).
    void HandOver();

    // Tests make a stage fail ("write": every write to Stream(), "flush": Finish, "record": each
    // commit or undo record a commit writes, "rename": each rename of a commit) by throwing from
    // this hook. An empty hook switches it off.
    using FailureHook = std::function<void(const char* Stage)>;
    static void SetFailureHookForTesting(FailureHook Hook);
    static void RunFailureHook(const char* Stage);

private:
    QString Target_;
    QString Temporary_;
    std::unique_ptr<TFileStream> Stream_;
    std::unique_ptr<TLiveSideFile> Live_;
};

}  // namespace velka
