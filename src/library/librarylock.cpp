/*
 * Shares one lock per library within the process, on top of the native advisory lock on the
 * library's lock file. A process-wide registry maps each data file's cleaned absolute path to a
 * weak pointer, so every holder gets the same object and the native lock lasts as long as some
 * holder does. TryAcquire and the destructor both work under the registry's mutex. Acquire turns a
 * failure into an exception.
 */
#include "library/librarylock.h"

#include "library/coretext.h"
#include "library/errors.h"
#include "library/platformfiles.h"
#include "library/sidefiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace velka {

namespace {

// The locks this process holds, by the data file's absolute path.
struct TRegistry {
    std::mutex Mutex;
    // Weak, so the registry never keeps a lock alive. An entry that is present but expired belongs
    // to a lock whose last holder is being destroyed right now.
    std::map<QString, std::weak_ptr<TLibraryLock>> Locks;
};

TRegistry& Registry()
{
    // A function-local static is built on first use, and C++ makes that first construction
    // thread-safe.
    static TRegistry Instance;
    return Instance;
}

// A key within this process only (the lock file itself is named after the data file as given).
QString KeyOf(const QString& DataFile) { return QDir::cleanPath(QFileInfo(DataFile).absoluteFilePath()); }

}  // namespace

QString BeingEditedText(int64_t Holder)
{
    return Holder > 0 ? TCoreText::tr("the library is being edited by another program (process %1)").arg(Holder)
                      : TCoreText::tr("the library is being edited by another program");
}

QString LockedMessage(const QString& DataFile, int64_t Holder)
{
    return TCoreText::tr("%1: %2").arg(DataFile, BeingEditedText(Holder));
}

TLibraryLock::TLibraryLock(QString Key, std::unique_ptr<platform::TNativeLock> Native)
    : Key_(std::move(Key)), Native_(std::move(Native))
{
}

TLibraryLock::~TLibraryLock()
{
    TRegistry& Shared = Registry();
    const std::lock_guard<std::mutex> Guard(Shared.Mutex);
    // The native lock is released while the mutex is held, so a TryAcquire cannot take it over
    // half-released.
    Native_.reset();
    const auto Found = Shared.Locks.find(Key_);
    // The entry is erased only when expired: if TryAcquire's fallback has already registered a new
    // live lock under this key, that entry stays.
    if (Found != Shared.Locks.end() && Found->second.expired()) Shared.Locks.erase(Found);
}

std::shared_ptr<TLibraryLock> TLibraryLock::TryAcquire(const QString& DataFile, int64_t& Holder, QString& Error)
{
    const QString Key = KeyOf(DataFile);
    TRegistry& Shared = Registry();
    // A lock of this process that is being released right now is waited for, not reported as
    // another program's.
    for (int Attempt = 0;; ++Attempt) {
        {
            const std::lock_guard<std::mutex> Guard(Shared.Mutex);
            const auto Found = Shared.Locks.find(Key);
            if (Found != Shared.Locks.end()) {
                if (std::shared_ptr<TLibraryLock> Held = Found->second.lock()) return Held;
            }
            // After 100 waits of about 1 ms on an expired entry, the native lock is tried anyway,
            // and the stale entry is overwritten below.
            if (Found == Shared.Locks.end() || Attempt == 100) {
                std::unique_ptr<platform::TNativeLock> Native =
                    platform::TNativeLock::TryAcquire(LockFileName(DataFile), Holder, Error);
                if (!Native) return nullptr;
                // The constructor is private, so make_shared cannot be used here.
                std::shared_ptr<TLibraryLock> Lock(new TLibraryLock(Key, std::move(Native)));
                Shared.Locks[Key] = Lock;
                return Lock;
            }
        }
        // Sleeps outside the mutex so the releasing destructor can take it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool TLibraryLock::HeldHere(const QString& DataFile)
{
    TRegistry& Shared = Registry();
    const std::lock_guard<std::mutex> Guard(Shared.Mutex);
    const auto Found = Shared.Locks.find(KeyOf(DataFile));
    return Found != Shared.Locks.end() && !Found->second.expired();
}

std::shared_ptr<TLibraryLock> TLibraryLock::Acquire(const QString& DataFile)
{
    int64_t Holder = 0;
    QString Error;
    std::shared_ptr<TLibraryLock> Lock = TryAcquire(DataFile, Holder, Error);
    if (Lock) return Lock;
    // Holder -1 means no lock file could be made; any other value means another process holds it.
    if (Holder < 0)
        throw EFOpenError(TCoreText::tr("Cannot create the lock file %1. %2").arg(LockFileName(DataFile), Error));
    throw ELockedError(LockedMessage(DataFile, Holder));
}

}  // namespace velka
