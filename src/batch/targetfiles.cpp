#include "batch/targetfiles.h"

#include "library/librarycommit.h"
#include "library/librarylock.h"
#include "library/platformfiles.h"
#include "library/sidefiles.h"
#include "library/wmimages.h"

namespace velka {

namespace {

// The index files a WZL library may keep beside its data file (the name's case varies).
const QString IndexExtensions[] = {QStringLiteral(".wzx"), QStringLiteral(".WZX")};

}  // namespace

TTargetFiles::TTargetFiles(const QString& Target)
    : Target_(Target), Partial_(PartialLibraryName(Target)), Lock_(TLibraryLock::Acquire(Target))
{
    TLibraryCommit::Settle(Target_);
    // The partial library and everything its own saves keep beside it.
    Live_ = std::make_unique<TLiveSideFile>(ChangeFileExt(Partial_, QStringLiteral(".")));
}

TTargetFiles::~TTargetFiles()
{
    if (Committed_) return;
    platform::RemoveFile(Partial_);
    for (const QString& Extension : IndexExtensions) platform::RemoveFile(ChangeFileExt(Partial_, Extension));
}

void TTargetFiles::Commit()
{
    TLibraryCommit Files(Target_);
    for (const QString& Extension : IndexExtensions) {
        const QString PartialIndex = ChangeFileExt(Partial_, Extension);
        if (!platform::PathExists(PartialIndex)) continue;
        // A stale index of the old target under another letter case would shadow the new one; an
        // index that belongs to another library (named like the target but for case) stays.
        const QString NewIndex = ChangeFileExt(Target_, Extension);
        const QString Stale = CompanionFileName(Target_, Extension);
        if (Stale.compare(NewIndex, Qt::CaseSensitive) != 0 && platform::PathExists(Stale) &&
            !platform::SameFile(Stale, NewIndex))
            Files.Remove(Stale);
        Files.RenameOver(PartialIndex, NewIndex);
    }
    Files.RenameOver(Partial_, Target_);
    Files.Commit();
    Committed_ = true;
}

}  // namespace velka
