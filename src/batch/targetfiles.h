#pragma once
// A conversion target built under a temporary name beside it and put in the target's place only
// when complete, so a failed, stopped or killed conversion leaves no half-written library (and
// an existing target untouched). The target's lock is held from the start: a library another
// program is editing is not converted onto.

#include <QString>

#include <memory>

namespace velka {

class TLibraryLock;
class TLiveSideFile;

class TTargetFiles {
public:
    // Raises ELockedError when another program edits Target. Completes or removes what earlier,
    // interrupted conversions onto Target left beside it.
    explicit TTargetFiles(const QString& Target);
    // Deletes the partial files unless committed.
    ~TTargetFiles();
    TTargetFiles(const TTargetFiles&) = delete;
    TTargetFiles& operator=(const TTargetFiles&) = delete;

    // The name to build the library under (sidefiles.h: "T.partial-<pid>" and T's extension).
    const QString& Partial() const { return Partial_; }

    // Puts the partial data file (and a WZL index beside it) in place of the target's files, as
    // one commit: after a crash the target is the old library or the new one.
    void Commit();

private:
    QString Target_;
    QString Partial_;
    std::shared_ptr<TLibraryLock> Lock_;
    std::unique_ptr<TLiveSideFile> Live_;
    bool Committed_ = false;
};

}  // namespace velka
