/*
 * Turns an errno value into a translatable message for the common file errors and the system's own
 * wording for the rest.
 */
#include "library/systemerror.h"

#include "library/coretext.h"

#include <cerrno>
#include <cstring>

namespace velka {

QString SystemErrorText(int Error)
{
    switch (Error) {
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
    // The C library's message is decoded from the local 8-bit encoding.
    default: return QString::fromLocal8Bit(std::strerror(Error));
    }
}

}  // namespace velka
