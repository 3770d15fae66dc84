#pragma once
// TWMImages: the in-memory model of an open image library, shared by every format class.

#include "library/graphic.h"
#include "library/libraryformats.h"
#include "library/platformfiles.h"
#include "library/stream.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace velka {

class TDIB;
class TLibraryCommit;
class TLibraryLock;
class TWMImages;

// How Initialize opens a library: for editing (the default: the process takes the library's lock
// and opens the data file for writing) or for reading only (no lock, no write access, every edit
// refused), which is what commands that only look at a library use.
enum class TOpenAccess { Edit, Read };

// Why a library takes no edits, for callers that word it in their own language.
enum class TReadOnlyCause {
    None,
    Format,        // WIL and WIS libraries are never written
    Password,      // a protected library opened without its image password
    WriteAccess,   // the file, or its folder, cannot be written
    Locked,        // another program is editing it (LockHolder)
    ReadingOnly,   // opened with TOpenAccess::Read (any other reason found later replaces it)
    DamagedIndex,  // the index is damaged (IndexDamage); only a repair may rewrite it
    Other,         // ReadOnlyReason says it
};

// One offset change of SetImageOffsets.
struct TOffsetChange {
    int32_t Index = 0;
    int32_t X = 0;
    int32_t Y = 0;
};

// An image encoded for a library ahead of time (compressed on a worker thread), appended later
// in order with AddPreparedImage; AddImage is PrepareImage followed by AddPreparedImage.
struct TPreparedImage {
    enum class Action {
        Ignore,  // the format does not take this graphic: nothing is written, the index is unchanged
        Empty,   // no bytes are written; the index position is 0
        Store,   // Bytes (stored entry header and payload) are written behind the stored entries
    };
    Action What = Action::Ignore;
    std::vector<uint8_t> Bytes;
};

struct ImageCacheEntry {
    std::unique_ptr<TGraphic> Graphic;
    uint32_t LastAccess = 0;
};

// Damage found in a library's index (or in the header that locates it) while opening it.
// First..Last are the image numbers it leaves unreadable; First > Last when it leaves none
// unreadable (a count that was wrong, with the positions read all the same).
struct TIndexDamage {
    int32_t First = 0;
    int32_t Last = -1;
    QString What;
    bool HasImages() const { return First <= Last; }
};

// Asks the user for a library's password; Password is empty on entry, empty on cancel.
using TPasswordEvent = std::function<void(TWMImages& Sender, QString& Password)>;
// Millisecond tick counter of the image cache (injectable so tests never sleep).
using TTickSource = std::function<uint32_t()>;

// No real library holds more images; a larger count read from a file is damage or hostile input,
// and trusting it would allocate a cache of gigabytes.
constexpr int32_t MaxPlausibleImageCount = 4'000'000;

// Cached graphics idle for more than this many milliseconds are freed by PurgeCache.
constexpr uint32_t CacheIdleMilliseconds = 5000;

class TWMImages {
public:
    TWMImages();
    virtual ~TWMImages();
    TWMImages(const TWMImages&) = delete;
    TWMImages& operator=(const TWMImages&) = delete;

    // Fields, in declaration order.
    uint8_t Version = 0;
    uint8_t PixelFormat = 0;
    uint8_t BytesPerPixel = 0;
    uint8_t BitCount = 0;
    QString FileName;
    int32_t ImageCount = 0;
    std::vector<ImageCacheEntry> ImageCache;
    std::vector<int32_t> IndexList;
    std::unique_ptr<TFileStream> Stream;
    bool Modified = false;
    bool Editable = true;
    bool PasswordOK = true;
    // Set before Initialize.
    TOpenAccess Access = TOpenAccess::Edit;
    // Why this library takes no edits although its format could (opened without its image
    // password, without write access, while another program edits it, with a damaged index);
    // empty while edits are allowed. Editable is false whenever it is set. Initialize finds the
    // reasons anew, except the format's.
    QString ReadOnlyReason;
    TReadOnlyCause ReadOnlyCause = TReadOnlyCause::None;
    int64_t LockHolder = 0;  // the process editing the library (cause Locked; 0 when unknown)
    TPasswordEvent OnPassword;
    std::array<uint8_t, 16> LastWilHeader{};
    std::array<uint8_t, 16> LastWzlHeader{};
    std::array<uint8_t, 1024> Palette{};
    // Set by the format's LoadDIBAt and LoadPNGAt (cleared at their start) when the stored
    // image was damaged: its pixels did not fit the file or did not inflate, so the graphic it
    // gave is blank or partial. Verify, export and the converter report such images.
    bool LastDecodeDamaged = false;
    // What Initialize found wrong with the index, ordered by image number; empty for a sound one.
    // A library with a damaged index refuses edits (cause DamagedIndex: their save would write the
    // damage back as the new index), unless RepairingIndex was set before Initialize: a repair
    // is an edit that rewrites it on purpose, under the lock and through a commit like any save.
    std::vector<TIndexDamage> IndexDamage;
    bool RepairingIndex = false;

    // Virtual operations, in slot order. Positions are absolute byte offsets in the data file.
    virtual void Idle();
    virtual void LoadDIBAt(int32_t Position, std::unique_ptr<TGraphic>& Graphic);
    virtual void ReadImageSize(int32_t Position, int32_t& Width, int32_t& Height);
    virtual void ReadImageInfo(int32_t Position, int32_t& Width, int32_t& Height, int32_t& X, int32_t& Y);
    virtual void ReadImageInfoEx(int32_t Position, int32_t& Width, int32_t& Height, int32_t& X, int32_t& Y,
                                 uint8_t& Flag);
    virtual uint8_t GetImageKind(int32_t Index);
    virtual void SetImageFlag(int32_t Index, uint8_t Flag);
    virtual void LoadPNGAt(int32_t Position, std::unique_ptr<TGraphic>& Graphic);
    // CreateEmptyFile is class-level: a static member of each format class.
    virtual void Initialize();
    virtual void Finalize();
    virtual void SetPassword(const QString& Password);
    virtual void SetImageOffset(int32_t Index, int32_t X, int32_t Y);
    // Several offset edits as one change: after a crash the library holds all of them or none.
    // Empty images are left alone as SetImageOffset leaves them. Refused unless editable.
    void SetImageOffsets(const std::vector<TOffsetChange>& Offsets);
    virtual void BeforeSave();
    virtual void Save();
    // Graphic: a TDIB, a TPNGObject or nullptr (an empty image); it stays the caller's.
    virtual bool AddImage(TGraphic* Graphic, int32_t X, int32_t Y, uint8_t Kind);
    virtual bool InsertImage(int32_t Index, TGraphic* Graphic, int32_t X, int32_t Y, uint8_t Kind);
    virtual bool ReplaceImage(int32_t Index, TGraphic* Graphic, int32_t X, int32_t Y, uint8_t Kind);
    virtual bool DeleteImages(int32_t First, int32_t Last);
    virtual bool BlankImages(int32_t First, int32_t Last);

    // Encodes Graphic as AddImage would store it, without touching the library's state, so it may
    // run on worker threads while one thread uses the library. May flip a TDIB in place exactly as
    // AddImage does. Base: Ignore.
    virtual TPreparedImage PrepareImage(TGraphic* Graphic, int32_t X, int32_t Y, uint8_t Kind) const;
    // Appends a prepared image exactly as AddImage would have. Base: false.
    virtual bool AddPreparedImage(const TPreparedImage& Image);
    // Puts a prepared image at Index exactly as InsertImage / ReplaceImage would have. Base: false.
    virtual bool InsertPreparedImage(int32_t Index, const TPreparedImage& Image);
    virtual bool ReplacePreparedImage(int32_t Index, const TPreparedImage& Image);
    // True when the writers store Graphic (nullptr and empty graphics ask for an empty image);
    // false when they would pass over it, so callers can say so instead of reporting success.
    // Base: false.
    virtual bool CanStore(const TGraphic* Graphic) const;
    // True when the writers store Graphic in another form than its own (a PNG picture kept as a
    // 32-bit bitmap), so callers can say how many pictures were converted. Base: false.
    virtual bool ConvertsOnStore(const TGraphic* Graphic) const;

    // What the format is and can do; the format registry (libraryformats.h) is built from these.
    virtual QString ShortName() const;         // "WIL", "WIS", "WZL", "DATA"; base: empty
    virtual QStringList Extensions() const;    // lower case with the dot (".wzl")
    virtual TFormatCapabilities Capabilities() const;
    virtual THeaderCopy HeaderCopy() const;
    // True when this library carries an image password. Base: false.
    virtual bool HasImagePassword() const;
    // The image password, when the library was opened with it; empty otherwise. Base: empty.
    virtual QString ImagePassword() const;

    // Non-virtual operations.
    void SetFileName(const QString& Name);
    // Editable := false with Reason, unless a reason is already set (the first one stays).
    void RefuseEdits(const QString& Reason, TReadOnlyCause Cause = TReadOnlyCause::Other);
    // Raises EReadOnlyError ("FILE: the library is read-only: reason") unless the library takes
    // edits; ELockedError ("FILE: the library is being edited by another program (process N)")
    // when another program holds its lock. Every writer of every format asks this first.
    void RequireEditable() const;
    TGraphic* GetGraphic(int32_t Index);
    // Raises EInvalidCast when the cached graphic is a PNG picture.
    TDIB* GetDIB(int32_t Index);
    bool GetImageInfo(int32_t Index, int32_t& Width, int32_t& Height, int32_t& X, int32_t& Y);
    bool GetImageInfoEx(int32_t Index, int32_t& Width, int32_t& Height, int32_t& X, int32_t& Y, uint8_t& Flag);
    void PurgeCache();
    // Hands the cached graphic of Index to the caller and clears the entry (the converter's
    // one-image-at-a-time rule); nullptr when nothing is cached.
    std::unique_ptr<TGraphic> TakeGraphic(int32_t Index);

    void SetTickSource(TTickSource Source);
    uint32_t CurrentTick() const;

    // The position of image Index, or 0 when Index lies past the end of IndexList.
    int32_t PositionOf(int32_t Index) const;
    // The index damage that leaves image Number unreadable, or nullptr.
    const TIndexDamage* DamageOf(int32_t Number) const;

protected:
    // Allocates ImageCache with ImageCount zeroed entries (ImageCount must be sane already).
    void AllocateCache();
    void ReleaseCache();
    // Closes Stream; the old data file a save replaced is closed on a worker thread.
    void CloseStream();

    // Opens Stream for Initialize of a format that writes. Editing: takes the library's lock
    // (kept until the object is destroyed, so saves re-initialise under it), completes or undoes
    // what an interrupted save left, removes stray temporary files and opens the data file for
    // writing; without the lock or without write access the file is opened for reading and the
    // reason set. Reading: waits while another program commits a save, then opens for reading.
    void OpenDataFile();
    bool HoldsLock() const { return Lock_ != nullptr; }

    // A reader without the lock may read while another program commits a save. It stamps the
    // files before reading (Companion: the index file, or empty) and asks afterwards whether the
    // stamp still holds; if not, it reads again.
    struct TReadStamp {
        platform::TFileIdentity Companion;
        std::vector<uint8_t> Header;
    };
    TReadStamp StampBeforeReading(const QString& Companion, size_t HeaderSize) const;
    bool ReadIsCurrent(const QString& Companion, const TReadStamp& Stamp) const;
    static constexpr int ReadAttempts = 20;

    // Raises EListError unless 0 <= Index < Limit.
    void RequireIndex(int32_t Index, size_t Limit) const;

    // Stages the new offset of one image for SetImageOffsets (an in-place write of its entry
    // header); empty images have none. Base: nothing.
    virtual void StageImageOffset(const TOffsetChange& Change);

    // The changes of this edit session, made by the next CommitChanges as one unit.
    TLibraryCommit& Changes();
    // Writes Bytes at Position, at or behind the end of the data file, so that the stored library
    // stays whole until the commit: an interruption cuts the file back to its length before the
    // session's first append, and a failed write (a full disk) at once to its length before this.
    void AppendInPlace(int64_t Position, const std::vector<uint8_t>& Bytes);
    // Stages a save's changes with Stage and commits them with the session's appends. A failure
    // before the commit record drops what Stage staged and leaves the files as they were (the
    // appends stay pending, so the save may be tried again).
    void CommitChanges(const std::function<void()>& Stage);
    // Gives the uncommitted changes up (appended bytes are cut off again); Finalize does it.
    void DiscardChanges();
    // Index damage, noted by the formats' Initialize.
    void NoteIndexDamage(int32_t First, int32_t Last, const QString& What);
    // Notes every run of image numbers whose position (> 0) cannot start an entry: one before
    // FirstEntry (inside the file header) as Inside, one after LastEntry (its entry header would
    // run past the end of the file) as Past. A plain loop: it runs over every image at open.
    void NoteUnreadablePositions(int64_t FirstEntry, int64_t LastEntry, const QString& Inside, const QString& Past);
    // Image numbers ImageCount announces beyond the positions the index holds: Held..ImageCount-1.
    void NoteMissingPositions(int64_t Held, const QString& What);
    // Ends an Initialize: orders IndexDamage by image number, and a damaged index makes a library
    // that would take edits refuse them (unless repairing).
    void SettleIndexDamage();

private:
    void TakeLock();
    std::vector<uint8_t> FirstBytes(size_t Count) const;

    TTickSource Tick_;
    std::shared_ptr<TLibraryLock> Lock_;
    std::unique_ptr<TLibraryCommit> Changes_;  // destroyed before the lock
};

// Chooses the format class by extension (any case, from the format registry) and sets FileName;
// nullptr for a missing file or an unknown extension. Does not call Initialize.
std::unique_ptr<TWMImages> OpenImageLibrary(const QString& FileName, bool ExactName);
// Writes a new empty library of a writable format (WZL, DATA) and returns an object named after
// it; nullptr (and no file written) for any other extension. Does not call Initialize.
std::unique_ptr<TWMImages> CreateImageLibrary(const QString& FileName);

// Upper-cased extension of a path, from its last '.', with '/' and '\\' as separators (".WZL").
QString UpperExtension(const QString& FileName);
// FileName with its extension replaced by NewExtension (which includes the dot).
QString ChangeFileExt(const QString& FileName, const QString& NewExtension);
// The companion file (the index) of a data file: DataFileName with Extension, upper-cased when the
// data file's extension is upper case. When that file does not exist, one whose name differs only
// in case is taken instead (a.WIX beside a.wil copied from a case-blind disk), unless another data
// file whose name differs only in case (a.WIL beside a.wil) could own it.
QString CompanionFileName(const QString& DataFileName, const QString& Extension);

}  // namespace velka
