#pragma once
// The files a library's writers keep beside its data file F for a while. Every one of them is
// named F followed by a dot, so a folder listing shows them next to the library they belong to,
// and nothing of another library ever matches:
//   F.lock                        the lock of the process editing the library
//   F.journal                     the record of a save in progress (see librarycommit.h)
//   F.<pid>-<random>.tmp          a new version of the data file or its index, before its rename
//   F.journal.<pid>-<random>.tmp  a journal being written
//   F.partial-<pid><ext>          a converter's target under construction (and its own side files)
// The process number tells whose file it is: once the library's lock is held, every such file
// of another process is left over from one that was killed, and so is every file of this
// process that no TLiveSideFile claims.

#include <QString>
#include <QStringList>

namespace velka {

QString LockFileName(const QString& DataFile);
QString JournalFileName(const QString& DataFile);
// A name for a new temporary file beside DataFile (Owner: DataFile or its journal); not created.
QString NewTemporaryName(const QString& Owner);
// The name a converter builds DataFile under: "F.partial-<pid>" and F's extension, so the library
// class chosen by extension is the target's.
QString PartialLibraryName(const QString& DataFile);

// While it lives, the files whose path starts with Prefix are this process's work in progress.
class TLiveSideFile {
public:
    explicit TLiveSideFile(QString Prefix);
    ~TLiveSideFile();
    TLiveSideFile(const TLiveSideFile&) = delete;
    TLiveSideFile& operator=(const TLiveSideFile&) = delete;

private:
    QString Prefix_;
};

// Whether a TLiveSideFile of this process claims Path.
bool IsLiveSideFile(const QString& Path);

// The temporary files and partial targets beside DataFile that no process is working on.
QStringList StraySideFiles(const QString& DataFile);
// Removes them; the caller holds the library's lock, so none of them is still being written.
void RemoveStraySideFiles(const QString& DataFile);

}  // namespace velka
