/*
 * Implements the platform calls declared in platformfiles.h in two branches: POSIX calls (open,
 * pread/pwrite, stat, flock, getrandom, iconv) when Q_OS_UNIX is defined, and QFile, QFileInfo,
 * QDir, QLockFile, QRandomGenerator, std::filesystem and Qt's string converters otherwise. In both
 * branches TNativeFile and TNativeLock keep their system object in a private TState, held through
 * a unique_ptr. That state is created only by the static Open and TryAcquire and released in the
 * destructor. Failures come back as false or nullptr with a message from SystemErrorText or Qt,
 * while FillRandom and ConvertText throw EVelkaError. On the POSIX side names pass through
 * EncodeFileName and DecodeFileName.
 */
#include "library/platformfiles.h"

#include "library/coretext.h"
#include "library/errors.h"
#include "library/nativenames.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/random.h>
#include <unistd.h>
#else
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <filesystem>
#endif

namespace velka::platform {

namespace {

// Both ConvertText branches throw this error when the system cannot convert between the two
// encoding names.
EVelkaError NoConverter(const char* From, const char* To)
{
    return EVelkaError(TCoreText::tr("No converter from %1 to %2").arg(QLatin1String(From), QLatin1String(To)));
}

}  // namespace

// EACCES and EPERM share one text, as do EMFILE and ENFILE. Any other code gets strerror's
// wording, decoded from the local 8-bit encoding, so it is not translated with the core texts.
QString SystemErrorText(int Code)
{
    switch (Code) {
    case ENOENT: return TCoreText::tr("No such file or folder");
    case EACCES:
    case EPERM: return TCoreText::tr("Permission denied");
    case ENOSPC: return TCoreText::tr("No space left on the disk");
#ifdef EDQUOT
    case EDQUOT: return TCoreText::tr("Disk quota exceeded");
#endif
    case EROFS: return TCoreText::tr("The disk is read-only");
    case EEXIST: return TCoreText::tr("The file already exists");
    case EISDIR: return TCoreText::tr("It is a folder, not a file");
    case ENOTDIR: return TCoreText::tr("A part of the path is not a folder");
    case EIO: return TCoreText::tr("Input/output error");
    case EMFILE:
    case ENFILE: return TCoreText::tr("Too many open files");
    case ENAMETOOLONG: return TCoreText::tr("The file name is too long");
    case EBUSY: return TCoreText::tr("The file is in use");
    default: return QString::fromLocal8Bit(std::strerror(Code));
    }
}

#ifdef Q_OS_UNIX

namespace {

QByteArray NativeName(const QString& Name) { return EncodeFileName(Name); }

// On POSIX a file is identified by its device and inode numbers, so two hard links to one file
// have equal identities.
TFileIdentity IdentityOf(const struct stat& Info) { return {uint64_t(Info.st_dev), uint64_t(Info.st_ino)}; }

bool StatName(const QString& Name, struct stat& Info)
{
    // An empty name counts as absent without calling stat. Because stat follows links, a link
    // reports what it points to.
    return !Name.isEmpty() && ::stat(NativeName(Name).constData(), &Info) == 0;
}

bool IsFolderEntry(const QString& Folder, const dirent& Entry)
{
    // The d_type from the listing is used when it settles the question. For a link, or on a file
    // system that reports DT_UNKNOWN, the full path is checked with stat, so a link to a folder
    // counts as a folder and a dangling link does not.
    if (Entry.d_type == DT_DIR) return true;
    if (Entry.d_type != DT_LNK && Entry.d_type != DT_UNKNOWN) return false;
    return FolderExists(Folder + u'/' + DecodeFileName(QByteArray(Entry.d_name)));
}

// The process a lock file names. Its holder writes the number right after taking the lock, so a
// file still empty is read again for a moment.
int64_t ReadHolder(int Handle)
{
    // There are up to 20 reads 5 ms apart, giving the holder about 100 ms to write its number. A
    // read counts only once a newline is present, so a half-written number is not taken. Text has
    // 32 bytes and at most 31 are read, so it stays zero-terminated for strtoll. pread leaves the
    // descriptor's position alone. A result of 0 means the holder is unknown.
    for (int Attempt = 0; Attempt < 20; ++Attempt) {
        char Text[32] = {};
        const ssize_t Got = ::pread(Handle, Text, sizeof Text - 1, 0);
        if (Got > 0 && std::memchr(Text, '\n', size_t(Got)))
            return std::strtoll(Text, nullptr, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

}  // namespace

struct TNativeFile::TState {
    // The state is just the descriptor, which stays -1 only until Open stores the one it opened.
    int Handle = -1;
};

std::unique_ptr<TNativeFile> TNativeFile::Open(const QString& Name, TMode Mode, QString& Error)
{
    // O_CLOEXEC keeps the descriptor out of any program started with exec. The 0644 mode matters
    // only when O_CREAT creates the file, and the process umask still reduces it.
    int Flags = O_CLOEXEC;
    switch (Mode) {
    case TMode::Read: Flags |= O_RDONLY; break;
    case TMode::ReadWrite: Flags |= O_RDWR; break;
    case TMode::Create: Flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    // With O_EXCL the open fails with EEXIST whenever the name exists, even as a dangling link.
    case TMode::CreateNew: Flags |= O_RDWR | O_CREAT | O_EXCL; break;
    }
    const int Handle = ::open(NativeName(Name).constData(), Flags, 0644);
    if (Handle < 0) {
        // errno is read straight after the failing call, before anything else can change it.
        Error = SystemErrorText(errno);
        return nullptr;
    }
    // Opening a folder for writing fails by itself (EISDIR); only one opened for reading needs the look.
    struct stat Info {};
    if (Mode == TMode::Read && ::fstat(Handle, &Info) == 0 && S_ISDIR(Info.st_mode)) {
        ::close(Handle);
        Error = SystemErrorText(EISDIR);
        return nullptr;
    }
    auto State = std::make_unique<TState>();
    State->Handle = Handle;
    // The constructor is private, so make_unique cannot reach it and new is used here instead.
    return std::unique_ptr<TNativeFile>(new TNativeFile(std::move(State)));
}

// The result of close is not checked. A caller that needs to know the data reached the disk calls
// Sync first.
TNativeFile::~TNativeFile() { ::close(State_->Handle); }

bool TNativeFile::Size(int64_t& Size, QString& Error) const
{
    struct stat Info {};
    if (::fstat(State_->Handle, &Info) != 0) {
        Error = SystemErrorText(errno);
        return false;
    }
    Size = Info.st_size;
    return true;
}

// pread may return fewer bytes than asked, so the loop reads again from Position plus Done. For
// example, a 10-byte request answered with 6 and then 4 bytes reads at P and then at P+6. EINTR
// retries the read. A zero return means end of file and is the only way Done ends short with true.
// Positioned reads never move the descriptor's offset.
bool TNativeFile::ReadAt(void* Buffer, size_t Count, int64_t Position, size_t& Done, QString& Error)
{
    Done = 0;
    auto* Bytes = static_cast<uint8_t*>(Buffer);
    while (Done < Count) {
        const ssize_t Got = ::pread(State_->Handle, Bytes + Done, Count - Done, off_t(Position + int64_t(Done)));
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0) {
            Error = SystemErrorText(errno);
            return false;
        }
        if (Got == 0)
            break;
        Done += size_t(Got);
    }
    return true;
}

// This uses the same loop as ReadAt. Writing at a Position past the end extends the file, and the
// gap between the old end and Position reads back as zeros.
bool TNativeFile::WriteAt(const void* Buffer, size_t Count, int64_t Position, QString& Error)
{
    size_t Done = 0;
    const auto* Bytes = static_cast<const uint8_t*>(Buffer);
    while (Done < Count) {
        const ssize_t Put = ::pwrite(State_->Handle, Bytes + Done, Count - Done, off_t(Position + int64_t(Done)));
        if (Put < 0 && errno == EINTR)
            continue;
        if (Put < 0) {
            Error = SystemErrorText(errno);
            return false;
        }
        Done += size_t(Put);
    }
    return true;
}

bool TNativeFile::Truncate(int64_t Size, QString& Error)
{
    // Shrinking discards the bytes past Size, and growing extends the file with zeros.
    if (::ftruncate(State_->Handle, off_t(Size)) == 0)
        return true;
    Error = SystemErrorText(errno);
    return false;
}

bool TNativeFile::Sync(QString& Error)
{
    if (::fsync(State_->Handle) == 0)
        return true;
    Error = SystemErrorText(errno);
    return false;
}

// On Linux, sync_file_range with SYNC_FILE_RANGE_WRITE queues the range for writing and returns
// without waiting. Its result is ignored because the call is only a hint.
void TNativeFile::StartWriteBack(int64_t Offset, int64_t Length)
{
#ifdef Q_OS_LINUX
    ::sync_file_range(State_->Handle, off64_t(Offset), off64_t(Length), SYNC_FILE_RANGE_WRITE);
#else
    (void)Offset;
    (void)Length;
#endif
}

TFileIdentity TNativeFile::Identity() const
{
    struct stat Info {};
    // If fstat fails, the default identity is returned.
    return ::fstat(State_->Handle, &Info) == 0 ? IdentityOf(Info) : TFileIdentity{};
}

TFileIdentity FileIdentity(const QString& Name)
{
    struct stat Info {};
    // stat follows links, so a link's identity is that of its target. A missing name gives the
    // default identity.
    return ::stat(NativeName(Name).constData(), &Info) == 0 ? IdentityOf(Info) : TFileIdentity{};
}

bool FileExists(const QString& Path)
{
    struct stat Info {};
    return StatName(Path, Info) && S_ISREG(Info.st_mode);
}

bool FolderExists(const QString& Path)
{
    struct stat Info {};
    return StatName(Path, Info) && S_ISDIR(Info.st_mode);
}

bool PathExists(const QString& Path)
{
    struct stat Info {};
    // lstat does not follow a final link, so a dangling link still exists here, unlike in
    // FileExists and FolderExists.
    return !Path.isEmpty() && ::lstat(NativeName(Path).constData(), &Info) == 0;
}

int64_t FileSizeOf(const QString& Path)
{
    struct stat Info {};
    // The result is -1 for a missing path, a folder or any other non-regular file, and 0 for an
    // empty file.
    return StatName(Path, Info) && S_ISREG(Info.st_mode) ? int64_t(Info.st_size) : -1;
}

bool SameFile(const QString& A, const QString& B)
{
    struct stat InfoA {}, InfoB {};
    // Both names must stat, and links resolve to their targets, so a link and the file it points
    // to compare as the same file.
    return StatName(A, InfoA) && StatName(B, InfoB) && IdentityOf(InfoA) == IdentityOf(InfoB);
}

// access checks the process's real user and group IDs, not the effective ones, and it fails for a
// missing path.
bool CanWrite(const QString& Path) { return ::access(NativeName(Path).constData(), W_OK) == 0; }

std::vector<TFolderEntry> ListFolder(const QString& Folder)
{
    std::vector<TFolderEntry> Entries;
    DIR* Handle = ::opendir(NativeName(Folder).constData());
    // A missing or unreadable folder yields an empty list, which looks the same as an empty
    // folder. The entries come in readdir's order, unsorted.
    if (!Handle) return Entries;
    while (const dirent* Entry = ::readdir(Handle)) {
        if (std::strcmp(Entry->d_name, ".") == 0 || std::strcmp(Entry->d_name, "..") == 0) continue;
        Entries.push_back({DecodeFileName(QByteArray(Entry->d_name)), IsFolderEntry(Folder, *Entry)});
    }
    ::closedir(Handle);
    return Entries;
}

bool MakeFolderPath(const QString& Folder)
{
    if (Folder.isEmpty()) return false;
    // The comment's "common case" is a folder that already exists, which returns at once without
    // any mkdir.
    if (FolderExists(Folder)) return true;  // the common case of a run writing into one folder
    // Every ancestor in turn (the text up to each '/'), then the folder; existing ones stay.
    for (qsizetype Slash = Folder.indexOf(u'/', 1); Slash > 0; Slash = Folder.indexOf(u'/', Slash + 1))
        ::mkdir(NativeName(Folder.left(Slash)).constData(), 0777);
    ::mkdir(NativeName(Folder).constData(), 0777);
    return FolderExists(Folder);
}

// errno is tested only when unlink failed, so a file that was already absent counts as removed.
// unlink does not remove folders.
bool RemoveFile(const QString& Path) { return ::unlink(NativeName(Path).constData()) == 0 || errno == ENOENT; }

void CopyPermissions(const QString& From, const QString& To)
{
    struct stat Info {};
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    // Nothing happens if From cannot be stat'ed, and a failing chmod is ignored.
    if (StatName(From, Info)) ::chmod(NativeName(To).constData(), Info.st_mode & 07777);
}

bool ReplaceFile(const QString& From, const QString& To, QString& Error)
{
    // rename replaces an existing To in one step within one file system. A move across file
    // systems fails, and the failure is reported through SystemErrorText.
    if (::rename(NativeName(From).constData(), NativeName(To).constData()) == 0)
        return true;
    Error = SystemErrorText(errno);
    return false;
}

void SyncFolder(const QString& Folder)
{
    // fsync on the folder itself flushes its entries. O_DIRECTORY makes the open fail for anything
    // that is not a folder, and a failed open is ignored.
    const int Handle = ::open(NativeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Handle < 0)
        return;
    ::fsync(Handle);
    ::close(Handle);
}

struct TNativeLock::TState {
    // The path is stored in native bytes so the destructor can unlink it without converting again.
    QByteArray Path;
    int Handle = -1;
};

std::unique_ptr<TNativeLock> TNativeLock::TryAcquire(const QString& LockFile, int64_t& Holder, QString& Error)
{
    const QByteArray Path = NativeName(LockFile);
    Holder = 0;
    // Each attempt opens or creates the file, then tries a non-blocking exclusive flock.
    // EWOULDBLOCK means another process holds the lock, so its number is read. Any other flock
    // error sets Holder to -1. If all 20 attempts find the file replaced, Holder stays 0.
    for (int Attempt = 0; Attempt < 20; ++Attempt) {
        const int Handle = ::open(Path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (Handle < 0) {
            Error = SystemErrorText(errno);
            Holder = -1;
            return nullptr;
        }
        // A flock lock belongs to the open file description, so closing Handle releases it, and so
        // does the process ending.
        if (::flock(Handle, LOCK_EX | LOCK_NB) != 0) {
            const int Code = errno;
            Error = SystemErrorText(Code);
            Holder = Code == EWOULDBLOCK ? ReadHolder(Handle) : -1;
            ::close(Handle);
            return nullptr;
        }
        // A holder releasing removes the file before it lets go: the lock counts only on the file
        // the name still names, else this is the removed one and the attempt starts again.
        struct stat Opened {}, Named {};
        // Example: A holds the lock and its destructor unlinks the file and then closes it. B,
        // blocked on the old inode, gets the lock only after A closes, but stat now fails or names
        // a different inode, so B closes and tries again. The lock is kept only once fstat and
        // stat agree.
        if (::fstat(Handle, &Opened) == 0 && ::stat(Path.constData(), &Named) == 0 &&
            IdentityOf(Opened) == IdentityOf(Named)) {
            // Not emptied first: ext4 pushes a file truncated to nothing to the disk when it is
            // closed. Whatever an earlier holder left behind the newline is never read.
            const std::string Pid = std::to_string(::getpid()) + "\n";
            // The holder's number and a newline are written at offset 0, and anything left beyond
            // them is never read. For example, "123\n" over an older "45678\n" leaves "123\n8\n",
            // and ReadHolder stops at the first newline. If the write fails, the file is unlinked
            // while the lock is still held, just as the destructor does, and then closed.
            if (::pwrite(Handle, Pid.data(), Pid.size(), 0) != ssize_t(Pid.size())) {
                Error = SystemErrorText(errno);
                Holder = -1;
                ::unlink(Path.constData());
                ::close(Handle);
                return nullptr;
            }
            auto State = std::make_unique<TState>();
            State->Path = Path;
            State->Handle = Handle;
            return std::unique_ptr<TNativeLock>(new TNativeLock(std::move(State)));
        }
        ::close(Handle);
    }
    Error = TCoreText::tr("the lock file keeps being replaced");
    return nullptr;
}

// The file is unlinked before it is closed, so the name is gone before the lock is released. A
// process that wins the lock next finds the identities differ and retries on a fresh file.
TNativeLock::~TNativeLock()
{
    ::unlink(State_->Path.constData());
    ::close(State_->Handle);
}

// Either the whole buffer is filled or an exception is thrown, and a Count of 0 does nothing.
void FillRandom(void* Buffer, size_t Count)
{
    auto* Bytes = static_cast<uint8_t*>(Buffer);
    size_t Done = 0;
#ifdef Q_OS_LINUX
    while (Done < Count) {
        // With flags 0, getrandom blocks until the system pool is ready and may return fewer bytes
        // than asked, hence the loop. EINTR retries the call.
        const ssize_t Got = ::getrandom(Bytes + Done, Count - Done, 0);
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0)
            throw EVelkaError(TCoreText::tr("No random bytes from the system: %1").arg(SystemErrorText(errno)));
        Done += size_t(Got);
    }
#else
    // getentropy hands out at most 256 bytes per call.
    while (Done < Count) {
        // For example, 600 bytes are filled in steps of 256, 256 and 88.
        const size_t Step = std::min<size_t>(Count - Done, 256);
        if (::getentropy(Bytes + Done, Step) != 0)
            throw EVelkaError(TCoreText::tr("No random bytes from the system: %1").arg(SystemErrorText(errno)));
        Done += Step;
    }
#endif
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

// The output comes out in 256-byte chunks. E2BIG only means Buffer filled up, so its bytes are
// appended and iconv continues from where it stopped.
std::string ConvertText(std::string_view Text, const char* To, const char* From, const TSkipLength& Skip)
{
    // One descriptor per call: an iconv descriptor may not be shared between threads.
    const iconv_t Handle = iconv_open(To, From);
    if (Handle == reinterpret_cast<iconv_t>(-1))
        throw NoConverter(From, To);
    std::string Output;
    char Buffer[256];
    // iconv's signature takes a non-const input pointer, but it only reads through it.
    char* In = const_cast<char*>(Text.data());
    size_t InLeft = Text.size();
    while (InLeft > 0) {
        char* Out = Buffer;
        size_t OutLeft = sizeof(Buffer);
        const size_t Result = iconv(Handle, &In, &InLeft, &Out, &OutLeft);
        Output.append(Buffer, static_cast<size_t>(Out - Buffer));
        if (Result != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // EILSEQ, or EINVAL for a sequence cut off at the end of the input.
        const size_t Skipped = std::min(InLeft, std::max<size_t>(1, Skip(In, InLeft)));
        Output.push_back('?');
        In += Skipped;
        InLeft -= Skipped;
        // This resets the descriptor's shift state, so conversion after the '?' starts from the
        // initial state.
        iconv(Handle, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(Handle);
    return Output;
}

#else  // Qt and the standard library

namespace {

QString Message(const QFileDevice& File) { return File.errorString(); }

TFileIdentity IdentityOf(int64_t Size, const QDateTime& Modified)
{
    // Without file numbers, the size goes into Device and the modification time in milliseconds
    // into Node. For example, a 1200-byte file last changed at epoch millisecond 5000 gives {1200,
    // 5000}.
    return {uint64_t(Size), uint64_t(Modified.toMSecsSinceEpoch())};
}

// The name goes through a wide string, so std::filesystem receives it without a narrow-encoding
// conversion.
std::filesystem::path NativePath(const QString& Name) { return std::filesystem::path(Name.toStdWString()); }

}  // namespace

struct TNativeFile::TState {
    QFile File;
};

std::unique_ptr<TNativeFile> TNativeFile::Open(const QString& Name, TMode Mode, QString& Error)
{
    auto State = std::make_unique<TState>();
    State->File.setFileName(Name);
    // ExistingOnly matches the POSIX branch's open without O_CREAT, and NewOnly matches O_EXCL.
    // Truncate empties an existing file for Create.
    QIODevice::OpenMode Flags = QIODevice::ReadOnly | QIODevice::ExistingOnly;
    switch (Mode) {
    case TMode::Read: break;
    case TMode::ReadWrite: Flags = QIODevice::ReadWrite | QIODevice::ExistingOnly; break;
    case TMode::Create: Flags = QIODevice::ReadWrite | QIODevice::Truncate; break;
    case TMode::CreateNew: Flags = QIODevice::ReadWrite | QIODevice::NewOnly; break;
    }
    if (!State->File.open(Flags)) {
        Error = Message(State->File);
        return nullptr;
    }
    return std::unique_ptr<TNativeFile>(new TNativeFile(std::move(State)));
}

TNativeFile::~TNativeFile() = default;

// QFile::size reports no failure here, so Error is never set and the call always succeeds.
bool TNativeFile::Size(int64_t& Size, QString&) const
{
    Size = State_->File.size();
    return true;
}

bool TNativeFile::ReadAt(void* Buffer, size_t Count, int64_t Position, size_t& Done, QString& Error)
{
    Done = 0;
    // Unlike pread, the seek and the reads that follow move the file's own position, so each call
    // sets it again before reading.
    if (!State_->File.seek(Position)) {
        Error = Message(State_->File);
        return false;
    }
    while (Done < Count) {
        const qint64 Got = State_->File.read(static_cast<char*>(Buffer) + Done, qint64(Count - Done));
        if (Got < 0) {
            Error = Message(State_->File);
            return false;
        }
        if (Got == 0)
            break;
        Done += size_t(Got);
    }
    return true;
}

bool TNativeFile::WriteAt(const void* Buffer, size_t Count, int64_t Position, QString& Error)
{
    if (!State_->File.seek(Position)) {
        Error = Message(State_->File);
        return false;
    }
    size_t Done = 0;
    while (Done < Count) {
        const qint64 Put = State_->File.write(static_cast<const char*>(Buffer) + Done, qint64(Count - Done));
        // A write returning 0 would never advance Done, so it counts as a failure along with
        // negative results.
        if (Put <= 0) {
            Error = Message(State_->File);
            return false;
        }
        Done += size_t(Put);
    }
    return true;
}

bool TNativeFile::Truncate(int64_t Size, QString& Error)
{
    if (State_->File.resize(Size))
        return true;
    Error = Message(State_->File);
    return false;
}

bool TNativeFile::Sync(QString& Error)
{
    // Qt offers no way past the system's write cache: the bytes reach the system, not the disk.
    if (State_->File.flush())
        return true;
    Error = Message(State_->File);
    return false;
}

void TNativeFile::StartWriteBack(int64_t, int64_t) {}

TFileIdentity TNativeFile::Identity() const
{
    // The open file's size and modification time make up its identity.
    return IdentityOf(State_->File.size(), State_->File.fileTime(QFileDevice::FileModificationTime));
}

TFileIdentity FileIdentity(const QString& Name)
{
    const QFileInfo Info(Name);
    // A name that does not exist gives the default identity.
    return Info.exists() ? IdentityOf(Info.size(), Info.lastModified()) : TFileIdentity{};
}

bool FileExists(const QString& Path) { return !Path.isEmpty() && QFileInfo(Path).isFile(); }

bool FolderExists(const QString& Path) { return !Path.isEmpty() && QFileInfo(Path).isDir(); }

bool PathExists(const QString& Path)
{
    // QFileInfo::exists follows links, so a dangling link is caught only by isSymLink.
    return !Path.isEmpty() && (QFileInfo::exists(Path) || QFileInfo(Path).isSymLink());
}

int64_t FileSizeOf(const QString& Path)
{
    const QFileInfo Info(Path);
    return Info.isFile() ? Info.size() : -1;
}

bool SameFile(const QString& A, const QString& B)
{
    // canonicalFilePath resolves links and relative parts and is empty for a missing file, so a
    // missing A never matches anything, not even a missing B.
    const QString Canonical = QFileInfo(A).canonicalFilePath();
    return !Canonical.isEmpty() && Canonical == QFileInfo(B).canonicalFilePath();
}

bool CanWrite(const QString& Path) { return QFileInfo(Path).isWritable(); }

std::vector<TFolderEntry> ListFolder(const QString& Folder)
{
    std::vector<TFolderEntry> Entries;
    // Hidden and System keep entries that a plain listing would skip, and NoDotAndDotDot drops "."
    // and "..". Unsorted keeps the system's order.
    const QDir::Filters Every = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo& Entry : QDir(Folder).entryInfoList(Every, QDir::Unsorted))
        Entries.push_back({Entry.fileName(), Entry.isDir()});
    return Entries;
}

// mkpath also returns true when the folder already exists.
bool MakeFolderPath(const QString& Folder) { return !Folder.isEmpty() && QDir().mkpath(Folder); }

// A failed remove still counts as success if nothing exists at Path afterwards.
bool RemoveFile(const QString& Path) { return QFile::remove(Path) || !PathExists(Path); }

void CopyPermissions(const QString& From, const QString& To)
{
    if (QFileInfo::exists(From)) QFile::setPermissions(To, QFile::permissions(From));
}

bool ReplaceFile(const QString& From, const QString& To, QString& Error)
{
    std::error_code Code;
    // The error_code overload reports a failure in Code instead of throwing, and an existing To is
    // replaced.
    std::filesystem::rename(NativePath(From), NativePath(To), Code);
    if (!Code)
        return true;
    Error = QString::fromStdString(Code.message());
    return false;
}

// Qt has no call to sync a folder, so this does nothing.
void SyncFolder(const QString&) {}

struct TNativeLock::TState {
    explicit TState(const QString& Path) : File(Path) {}
    QLockFile File;
};

std::unique_ptr<TNativeLock> TNativeLock::TryAcquire(const QString& LockFile, int64_t& Holder, QString& Error)
{
    auto State = std::make_unique<TState>(LockFile);
    // A lock is stale only when its process is gone, however long an editor keeps it.
    State->File.setStaleLockTime(0);
    // A timeout of 0 makes tryLock return at once instead of waiting.
    if (State->File.tryLock(0))
        return std::unique_ptr<TNativeLock>(new TNativeLock(std::move(State)));
    Holder = -1;
    Error = TCoreText::tr("the lock file cannot be created");
    if (State->File.error() == QLockFile::LockFailedError) {
        qint64 Pid = 0;
        QString Host, Application;
        // getLockInfo reads the holder's process number from the lock file, and a file that cannot
        // be read gives 0.
        Holder = State->File.getLockInfo(&Pid, &Host, &Application) ? Pid : 0;
        Error = TCoreText::tr("the lock is held");
    }
    return nullptr;
}

// unlock also removes the lock file.
TNativeLock::~TNativeLock() { State_->File.unlock(); }

void FillRandom(void* Buffer, size_t Count)
{
    auto* Bytes = static_cast<uint8_t*>(Buffer);
    // Each call to the system generator gives four bytes, and the last memcpy copies only what
    // remains. For example, a Count of 10 copies 4, 4 and then 2 bytes.
    for (size_t Done = 0; Done < Count; Done += sizeof(quint32)) {
        const quint32 Word = QRandomGenerator::system()->generate();
        std::memcpy(Bytes + Done, &Word, std::min(sizeof Word, Count - Done));
    }
}

// This is always false here, so progress lines are never drawn.
bool StandardErrorIsTerminal() { return false; }

std::string ConvertText(std::string_view Text, const char* To, const char* From, const TSkipLength&)
{
    // Qt's converters (ICU where Qt has it) mark what they cannot convert themselves.
    if (std::string_view(To) == "UTF-8") {
        QStringDecoder Decoder(From);
        if (!Decoder.isValid()) throw NoConverter(From, To);
        QString Decoded = Decoder(QByteArrayView(Text.data(), qsizetype(Text.size())));
        // The decoder marks undecodable input with U+FFFD, which becomes '?'. Skip is not used,
        // and a U+FFFD already present in the input becomes '?' too.
        Decoded.replace(QChar::ReplacementCharacter, u'?');
        return Decoded.toUtf8().toStdString();
    }
    QStringEncoder Encoder(To);
    if (!Encoder.isValid()) throw NoConverter(From, To);
    // In this direction the input is read as UTF-8, and the encoder's own handling decides what
    // unencodable characters become.
    const QByteArray Encoded = Encoder(QString::fromUtf8(Text.data(), qsizetype(Text.size())));
    return Encoded.toStdString();
}

#endif

// Only Open calls this constructor.
TNativeFile::TNativeFile(std::unique_ptr<TState> State) : State_(std::move(State)) {}

TNativeLock::TNativeLock(std::unique_ptr<TState> State) : State_(std::move(State)) {}

}  // namespace velka::platform
