#pragma once
// One writer at a time. Every process that edits a library holds its lock for the whole edit: an
// advisory lock on the file "F.lock" beside the data file F, which names the holding process and
// which the system releases when that process ends, however it ends (so the lock of a killed
// process is simply taken over). Readers never take it. Within one process the holders of a
// library share one lock: the editor's open library and a conversion it runs onto that file are
// one program's work, kept apart by the editor's own busy rule.

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

namespace velka {

namespace platform {
class TNativeLock;
}

class TLibraryLock {
public:
    // The lock of the library whose data file is DataFile, or nullptr when it cannot be had:
    // Holder is then the process holding it (0 when unknown) or -1 when no lock file can be made
    // beside the library, with Error the system's message.
    static std::shared_ptr<TLibraryLock> TryAcquire(const QString& DataFile, int64_t& Holder, QString& Error);
    // As TryAcquire; raises ELockedError naming the holder ("the library is being edited by
    // another program (process N)") or EFOpenError when no lock file can be made.
    static std::shared_ptr<TLibraryLock> Acquire(const QString& DataFile);
    // Whether a holder in this process has the library's lock now (TryAcquire would share it).
    static bool HeldHere(const QString& DataFile);

    ~TLibraryLock();
    TLibraryLock(const TLibraryLock&) = delete;
    TLibraryLock& operator=(const TLibraryLock&) = delete;

private:
    TLibraryLock(QString Key, std::unique_ptr<platform::TNativeLock> Native);

    QString Key_;
    std::unique_ptr<platform::TNativeLock> Native_;
};

// "the library is being edited by another program (process N)", without the number when Holder
// is not known.
QString BeingEditedText(int64_t Holder);
// The message of ELockedError: "FILE: " and BeingEditedText.
QString LockedMessage(const QString& DataFile, int64_t Holder);

}  // namespace velka
