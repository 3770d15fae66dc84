#pragma once
// Saves that change a library's files as one unit: after a crash at any point the next open sees
// exactly the old library or exactly the new one.
//
// A save collects its changes here: new versions of whole files (written beside the library
// under temporary names and renamed over their targets), bytes to write in place (entry headers,
// a file header), files to remove, and the lengths of files it appends to in place. Commit then
//   1. pushes every new and appended byte to the disk;
//   2. writes the commit record "F.journal" beside the data file F (written under a temporary
//      name, pushed to the disk and renamed into place, so it is complete or absent), naming
//      every rename, removal and in-place write; from here on the save has happened;
//   3. carries the record out (renames, removals, in-place writes, each pushed to the disk);
//   4. removes the record.
// Every step of a record can be carried out again with the same result, so an open that finds a
// record (Recover, under the library's lock) simply carries it out once more: it rolls forward.
// Before a save appends to a file in place (new entries behind the stored ones), an undo record
// with the file's length is written first, and the appended bytes are only referred to by the
// commit record; an open that finds an undo record cuts the files back to those lengths, so
// bytes of an interrupted append never stay behind. A save with exactly one rename and nothing
// else needs no record: one rename is atomic by itself.

#include "library/stream.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace velka {

class TLiveSideFile;
class TReplacementFile;

class TLibraryCommit {
public:
    // DataFile: the library's data file, beside which the record is kept; the caller holds the
    // library's lock. A record left by an earlier commit that could not be carried out is
    // completed first.
    explicit TLibraryCommit(QString DataFile);
    // Discard, unless committed.
    ~TLibraryCommit();
    TLibraryCommit(const TLibraryCommit&) = delete;
    TLibraryCommit& operator=(const TLibraryCommit&) = delete;

    // Before File grows in place: Length is what an interruption returns it to. The first call
    // for a file writes the undo record to the disk before returning.
    void ProtectLength(const QString& File, int64_t Length);
    // The stream of a new version of Target (the data file or a file beside it).
    TFileStream& Replace(const QString& Target);
    // Renames the finished file From (beside the library) over Target.
    void RenameOver(const QString& From, const QString& Target);
    void Remove(const QString& File);
    // Writes Bytes at Offset of File (an existing file) in place.
    void Patch(const QString& File, int64_t Offset, const std::vector<uint8_t>& Bytes);

    // Makes every change above, as one unit; raises when one step fails. Before the record is on
    // the disk a failure leaves everything as it was; after it, the next open completes the save.
    void Commit();
    // Gives the changes up: appended files are cut back, new files and the undo record removed.
    void Discard();
    // The commit record reached the disk: the save has happened, even if carrying it out failed.
    bool Decided() const { return Decided_; }

    // The changes staged so far go; the protection of the appends stays.
    void DropChanges();

    // Writes files that belong together (a new library, a sprite sheet and its description) as
    // one commit under DataFile's lock: takes the lock, settles what an interrupted earlier
    // write left, has Stage fill the new files (Replace) and commits them. Raises ELockedError
    // while another program holds the lock.
    static void CommitLocked(const QString& DataFile, const std::function<void(TLibraryCommit&)>& Stage);

    // Completes or undoes what an interrupted save of the library left; the caller holds its lock.
    // A record another commit object of this process is still working with is left alone.
    static void Recover(const QString& DataFile);
    // Recover, then remove the temporary files and partial targets other processes left.
    static void Settle(const QString& DataFile);
    // A commit record of the library is waiting to be carried out.
    static bool InProgress(const QString& DataFile);

    struct TStep {
        enum class TKind { Length, Rename, Remove, Patch };
        TKind Kind = TKind::Length;
        QString File;    // the file it concerns (for Rename: the new version)
        QString Target;  // Rename: the name the file takes
        int64_t Offset = 0;  // Length: the length to return to; Patch: where the bytes go
        std::vector<uint8_t> Bytes;
    };

private:
    bool Protected(const QString& File) const;
    bool NeedsRecord(const std::vector<TStep>& Changes) const;
    void PushToDisk();
    void WriteRecord(bool Committing, const std::vector<TStep>& Steps) const;

    QString DataFile_;
    std::vector<TStep> Steps_;
    std::vector<std::unique_ptr<TReplacementFile>> Replacements_;
    std::unique_ptr<TLiveSideFile> RecordInUse_;  // while an undo record of this object is on the disk
    bool UndoRecorded_ = false;  // an undo record is on the disk
    bool Decided_ = false;       // the commit record is on the disk
    bool Committed_ = false;
};

}  // namespace velka
