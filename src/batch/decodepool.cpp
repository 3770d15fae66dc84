/*
 * Opens a second, read-only object over the library's file for a worker, and returns it only when
 * its stream identity, image count, index list and password state match Library's and its index is
 * undamaged.
 */
#include "batch/decodepool.h"

namespace velka {

std::unique_ptr<TWMImages> OpenReadingCopy(const TWMImages& Library)
{
    // With unsaved changes or a damaged index, no copy is tried; any exception while opening also
    // gives nullptr.
    if (!Library.Stream || Library.Modified || !Library.IndexDamage.empty()) return nullptr;
    try {
        std::unique_ptr<TWMImages> Copy = OpenImageLibrary(Library.FileName, true);
        if (!Copy) return nullptr;
        // No lock (whoever opened Library holds it when it edits), no write access.
        Copy->Access = TOpenAccess::Read;
        const QString Password = Library.ImagePassword();
        Copy->OnPassword = [Password](TWMImages&, QString& Entered) { Entered = Password; };
        Copy->Initialize();
        const bool SameView = Copy->Stream && Copy->Stream->Identity() == Library.Stream->Identity() &&
                              Copy->ImageCount == Library.ImageCount && Copy->IndexList == Library.IndexList &&
                              Copy->PasswordOK == Library.PasswordOK && Copy->IndexDamage.empty();
        return SameView ? std::move(Copy) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace velka
