#pragma once
// What the core and the command line ask of the operating system, in one place: POSIX calls
// where Q_OS_UNIX is defined, Qt and standard-library equivalents elsewhere, so everything else
// builds unchanged on every platform Qt runs on.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velka::platform {

// Which file a name or an open file is: equal identities are the same file. Where the system
// has no file numbers it is the size and modification time, which tells most replacements apart.
struct TFileIdentity {
    uint64_t Device = 0;
    uint64_t Node = 0;
    bool operator==(const TFileIdentity&) const = default;
};

// An open file read and written at explicit positions. Every failing call returns false (or
// nullptr) and leaves the system's message in Error.
class TNativeFile {
public:
    enum class TMode {
        Read,       // an existing file, reading only
        ReadWrite,  // an existing file
        Create,     // created, or emptied when it exists
        CreateNew,  // created; fails when the name exists
    };
    static std::unique_ptr<TNativeFile> Open(const QString& Name, TMode Mode, QString& Error);
    ~TNativeFile();
    TNativeFile(const TNativeFile&) = delete;
    TNativeFile& operator=(const TNativeFile&) = delete;

    bool Size(int64_t& Size, QString& Error) const;
    // Done is short only at the end of the file.
    bool ReadAt(void* Buffer, size_t Count, int64_t Position, size_t& Done, QString& Error);
    bool WriteAt(const void* Buffer, size_t Count, int64_t Position, QString& Error);
    bool Truncate(int64_t Size, QString& Error);
    // Pushes what was written to the disk.
    bool Sync(QString& Error);
    // Asks the system to start writing Length bytes from Offset to the disk without waiting for
    // them, so that the Sync which follows finds less left to do. Only a hint: it does nothing
    // where the system has no such call, and Sync reports any failure.
    void StartWriteBack(int64_t Offset, int64_t Length);
    TFileIdentity Identity() const;

private:
    struct TState;
    explicit TNativeFile(std::unique_ptr<TState> State);
    std::unique_ptr<TState> State_;
};

// The identity of the file Name names now; a default identity when there is none.
TFileIdentity FileIdentity(const QString& Name);

// Names are taken byte-exact (nativenames.h) wherever the system stores bytes.
bool FileExists(const QString& Path);    // a regular file (or a link to one)
bool FolderExists(const QString& Path);  // a folder (or a link to one)
bool PathExists(const QString& Path);    // anything, a dangling link included
// Size of a regular file; -1 when there is none.
int64_t FileSizeOf(const QString& Path);
// Both paths name the same existing file (through links, relative paths or other spellings).
bool SameFile(const QString& A, const QString& B);
// Whether this process may write the file or folder Path.
bool CanWrite(const QString& Path);

struct TFolderEntry {
    QString Name;  // without the folder
    bool Folder = false;
};
// The entries of Folder without "." and "..", in the system's order; none when it cannot be read.
std::vector<TFolderEntry> ListFolder(const QString& Folder);

// Creates Folder and its missing parents; true when it exists as a folder afterwards.
bool MakeFolderPath(const QString& Folder);
// Removes a file; true when it is gone afterwards.
bool RemoveFile(const QString& Path);
// Gives To the permission bits of From (a new version of a file keeps the old one's).
void CopyPermissions(const QString& From, const QString& To);

// Renames From over To in one step (an existing To is replaced).
bool ReplaceFile(const QString& From, const QString& To, QString& Error);

// Makes the renames and removals in Folder durable; a folder that cannot be synced is left so.
void SyncFolder(const QString& Folder);

// An advisory lock held through a lock file, released by the system when the process dies.
class TNativeLock {
public:
    // The lock, or nullptr with Error set: Holder is the process holding it (0 when unknown), or
    // -1 when the lock file could not be made at all.
    static std::unique_ptr<TNativeLock> TryAcquire(const QString& LockFile, int64_t& Holder, QString& Error);
    // Removes the lock file and releases the lock.
    ~TNativeLock();
    TNativeLock(const TNativeLock&) = delete;
    TNativeLock& operator=(const TNativeLock&) = delete;

private:
    struct TState;
    explicit TNativeLock(std::unique_ptr<TState> State);
    std::unique_ptr<TState> State_;
};

// Text converted from the encoding From to To ("UTF-8", "CP936"). A sequence that cannot be
// converted becomes '?' and spans Skip(rest of the input, its length) input bytes. Raises
// EVelkaError when the system has no such converter.
using TSkipLength = std::function<size_t(const char* Rest, size_t Left)>;
std::string ConvertText(std::string_view Text, const char* To, const char* From, const TSkipLength& Skip);

// The reason for a failed call with the system's error number Code (errno) as a core text: the
// common reasons are written here, and so translated with the other texts; the rest as the system
// words them.
QString SystemErrorText(int Code);

// Unpredictable bytes (initialisation vectors, unique names); raises EVelkaError when the system
// gives none.
void FillRandom(void* Buffer, size_t Count);

// Whether the standard error stream is a terminal (progress lines are drawn only there).
bool StandardErrorIsTerminal();

}  // namespace velka::platform
