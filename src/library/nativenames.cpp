/*
 * Converts between the system's byte file names and QStrings without losing bytes. Valid UTF-8
 * sequences decode to their code points, and every other byte becomes the lone surrogate U+DC00 +
 * byte, which EncodeFileName writes back unchanged. PrintableName renders those kept bytes as \xNN
 * for messages. The path helpers split paths as text only. RecoverFileName repairs paths that Qt
 * already decoded lossily, by matching folder entries. The URL helpers carry raw bytes through
 * percent-encoding.
 */
#include "library/nativenames.h"

#include "library/platformfiles.h"

#include <QFile>
#include <QStringList>

namespace velka {

namespace {

constexpr char16_t KeptByteBase = 0xDC00;
constexpr char16_t FirstKeptByte = 0xDC80;  // only bytes from 0x80 on can be undecodable
constexpr char16_t LastKeptByte = 0xDCFF;
constexpr char16_t Replacement = 0xFFFD;

bool IsContinuation(uint8_t Byte) { return (Byte & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at Bytes[At] (overlong forms, encoded surrogates and code
// points past U+10FFFF are not valid), or 0.
int ValidSequenceLength(const QByteArray& Bytes, qsizetype At)
{
    // Reads past the end give 0, which fails both the second-byte range and the continuation test,
    // so a truncated sequence is rejected.
    const auto ByteAt = [&](qsizetype I) { return I < Bytes.size() ? uint8_t(Bytes[I]) : uint8_t(0); };
    const uint8_t Lead = ByteAt(At);
    int Length = 0;
    uint8_t SecondLow = 0x80, SecondHigh = 0xBF;
    // C0 and C1 could only start overlong two-byte forms, and F5 and above would exceed U+10FFFF,
    // so all of them fall to the else branch.
    if (Lead >= 0xC2 && Lead <= 0xDF) {
        Length = 2;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
        Length = 3;
        // E0 needs a second byte of A0 or more, or the form is overlong. ED is capped at 9F,
        // because ED A0 80 would encode the surrogate U+D800.
        if (Lead == 0xE0) SecondLow = 0xA0;
        if (Lead == 0xED) SecondHigh = 0x9F;
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
        Length = 4;
        // F0 needs a second byte of 90 or more to avoid an overlong form. F4 is capped at 8F so
        // the result stays at most U+10FFFF.
        if (Lead == 0xF0) SecondLow = 0x90;
        if (Lead == 0xF4) SecondHigh = 0x8F;
    } else {
        return 0;
    }
    const uint8_t Second = ByteAt(At + 1);
    if (Second < SecondLow || Second > SecondHigh) return 0;
    for (int I = 2; I < Length; ++I)
        if (!IsContinuation(ByteAt(At + I))) return 0;
    return Length;
}

char32_t DecodeSequence(const QByteArray& Bytes, qsizetype At, int Length)
{
    static constexpr uint8_t LeadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t Code = uint8_t(Bytes[At]) & LeadMask[Length];
    // For example, C3 A9: C3 & 1F = 03 and A9 & 3F = 29, so (03 << 6) | 29 = E9, which is é.
    for (int I = 1; I < Length; ++I) Code = (Code << 6) | (uint8_t(Bytes[At + I]) & 0x3F);
    return Code;
}

void AppendUtf8(QByteArray& Out, char32_t Code)
{
    if (Code < 0x80) {
        Out.append(char(Code));
    } else if (Code < 0x800) {
        Out.append(char(0xC0 | (Code >> 6)));
        Out.append(char(0x80 | (Code & 0x3F)));
    } else if (Code < 0x10000) {
        Out.append(char(0xE0 | (Code >> 12)));
        Out.append(char(0x80 | ((Code >> 6) & 0x3F)));
        Out.append(char(0x80 | (Code & 0x3F)));
    } else {
        Out.append(char(0xF0 | (Code >> 18)));
        Out.append(char(0x80 | ((Code >> 12) & 0x3F)));
        Out.append(char(0x80 | ((Code >> 6) & 0x3F)));
        Out.append(char(0x80 | (Code & 0x3F)));
    }
}

void AppendCodePoint(QString& Out, char32_t Code)
{
    // Code points above U+FFFF need a surrogate pair in a QString.
    if (QChar::requiresSurrogates(Code)) {
        Out.append(QChar(QChar::highSurrogate(Code)));
        Out.append(QChar(QChar::lowSurrogate(Code)));
    } else {
        Out.append(QChar(char16_t(Code)));
    }
}

bool IsKeptByte(char16_t Unit) { return Unit >= FirstKeptByte && Unit <= LastKeptByte; }

// The folder part of Prefix for listing: "." for a relative path that has none yet.
QString ListingFolder(const QString& Prefix) { return Prefix.isEmpty() ? QStringLiteral(".") : Prefix; }

QString JoinPath(const QString& Prefix, const QString& Name)
{
    if (Prefix.isEmpty()) return Name;
    return Prefix.endsWith(u'/') ? Prefix + Name : Prefix + u'/' + Name;
}

// The one entry of Folder that Qt would show as Shown, or Shown itself when there is not one.
QString EntryShownAs(const QString& Folder, const QString& Shown)
{
    QString Found;
    for (const platform::TFolderEntry& Entry : platform::ListFolder(ListingFolder(Folder))) {
        // Compares what Qt's own UTF-8 decoding would show for this entry's bytes.
        if (QFile::decodeName(EncodeFileName(Entry.Name)) != Shown) continue;
        // A second match makes the name ambiguous, so the text is left as given.
        if (!Found.isEmpty()) return Shown;
        Found = Entry.Name;
    }
    return Found.isEmpty() ? Shown : Found;
}

}  // namespace

QByteArray EncodeFileName(const QString& Name)
{
    QByteArray Out;
    // A single UTF-16 unit yields at most 3 bytes, and a surrogate pair yields 4 bytes for two
    // units, so this reserve is enough.
    Out.reserve(Name.size() * 3);
    for (qsizetype I = 0; I < Name.size(); ++I) {
        const char16_t Unit = Name[I].unicode();
        // Pairs are checked first. DecodeFileName only produces a high surrogate immediately
        // followed by its own low one, so a kept byte after a pair is still reached on the next
        // step.
        if (QChar::isHighSurrogate(Unit) && I + 1 < Name.size() && QChar::isLowSurrogate(Name[I + 1].unicode())) {
            AppendUtf8(Out, QChar::surrogateToUcs4(Unit, Name[I + 1].unicode()));
            ++I;
        } else if (IsKeptByte(Unit)) {
            Out.append(char(Unit - KeptByteBase));
        } else if (QChar::isSurrogate(Unit)) {
            // Any other lone surrogate has no byte to stand for, so it is written as U+FFFD, which
            // is EF BF BD.
            AppendUtf8(Out, Replacement);
        } else {
            AppendUtf8(Out, Unit);
        }
    }
    return Out;
}

QString DecodeFileName(const QByteArray& Native)
{
    QString Out;
    Out.reserve(Native.size());
    for (qsizetype I = 0; I < Native.size();) {
        const uint8_t Byte = uint8_t(Native[I]);
        if (Byte < 0x80) {
            Out.append(QChar(Byte));
            ++I;
            continue;
        }
        const int Length = ValidSequenceLength(Native, I);
        if (Length == 0) {
            // For example, the GBK byte D6 becomes U+DCD6, and EncodeFileName turns it back into
            // D6.
            Out.append(QChar(char16_t(KeptByteBase + Byte)));
            ++I;
            continue;
        }
        AppendCodePoint(Out, DecodeSequence(Native, I, Length));
        I += Length;
    }
    return Out;
}

QString PrintableName(const QString& Name)
{
    QString Out;
    for (qsizetype I = 0; I < Name.size(); ++I) {
        const char16_t Unit = Name[I].unicode();
        if (QChar::isHighSurrogate(Unit) && I + 1 < Name.size() && QChar::isLowSurrogate(Name[I + 1].unicode())) {
            Out.append(Name[I]).append(Name[I + 1]);
            ++I;
        } else if (IsKeptByte(Unit)) {
            // Kept bytes are always 80..FF, so this always gives two digits, for example U+DCD6
            // becomes \xD6.
            Out.append(QStringLiteral("\\x") + QString::number(Unit - KeptByteBase, 16).toUpper());
        } else if (QChar::isSurrogate(Unit)) {
            Out.append(QChar(Replacement));
        } else {
            Out.append(Name[I]);
        }
    }
    return Out;
}

std::string NameForMessage(const QString& Name) { return PrintableName(Name).toUtf8().toStdString(); }

QString FolderOfPath(const QString& Path)
{
    const qsizetype Slash = Path.lastIndexOf(u'/');
    if (Slash < 0) return QStringLiteral(".");
    // "/a" gives "/", and "x/y" gives "x".
    return Slash == 0 ? QStringLiteral("/") : Path.left(Slash);
}

// With no slash, lastIndexOf gives -1 and the whole string is returned.
QString FileNameOfPath(const QString& Path) { return Path.mid(Path.lastIndexOf(u'/') + 1); }

QString RecoverFileName(const QString& Path)
{
    if (!Path.contains(QChar(Replacement)) || platform::PathExists(Path)) return Path;
    // Split drops empty parts, so the root of an absolute path is restored here.
    QString Walk = Path.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (const QString& Part : Path.split(u'/', Qt::SkipEmptyParts)) {
        const QString Next = JoinPath(Walk, Part);
        // Once a component is replaced, the following ones are joined onto the real entry name, so
        // their existence checks see the true path.
        const bool Undecoded = Part.contains(QChar(Replacement)) && !platform::PathExists(Next);
        Walk = Undecoded ? JoinPath(Walk, EntryShownAs(Walk, Part)) : Next;
    }
    return Walk;
}

QString FileNameOfUrl(const QUrl& Url)
{
    if (!Url.isLocalFile()) return {};
    // The fully encoded path keeps the percent escapes. Decoding them to raw bytes and passing
    // those through DecodeFileName keeps non-UTF-8 bytes instead of turning them into U+FFFD.
    const QString Path = DecodeFileName(QByteArray::fromPercentEncoding(Url.path(QUrl::FullyEncoded).toLatin1()));
    // A file on another host is reached as //host/path, as Qt names it.
    return Url.host().isEmpty() ? Path : QStringLiteral("//") + Url.host() + Path;
}

QUrl UrlOfFileName(const QString& Name)
{
    // Slashes are left as they are; every other byte outside the unreserved set is escaped, for
    // example D6 becomes %D6.
    return QUrl::fromEncoded("file://" + EncodeFileName(Name).toPercentEncoding("/"));
}

}  // namespace velka
