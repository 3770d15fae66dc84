#pragma once
// File names as the system stores them: byte strings, most of them UTF-8, but not all (names
// unpacked from archives made on Chinese Windows are GBK). Qt decodes names as UTF-8 and turns
// every byte it cannot decode into U+FFFD, after which the file cannot be opened again. Here a
// byte that is not part of valid UTF-8 is kept as the lone surrogate U+DC00 + byte in the QString,
// and encoded back to the same byte, so every name round-trips. Every file access of the program
// (platformfiles.h: opening, listing, creating, renaming, removing) goes through this encoding.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <string>

namespace velka {

// The name's bytes for the system: UTF-8, with each kept byte (U+DC80..U+DCFF) written back as
// itself.
QByteArray EncodeFileName(const QString& Name);
// The name the system gave: valid UTF-8 decoded, every other byte kept as U+DC00 + byte.
QString DecodeFileName(const QByteArray& Native);

// The name for messages and labels: each kept byte written as \xNN ("\xD6\xD0.bmp"), so the text
// is valid Unicode and names the file unambiguously. Any text may pass through it: only kept
// bytes change.
QString PrintableName(const QString& Name);
// PrintableName as UTF-8, for exception messages.
std::string NameForMessage(const QString& Name);

// The folder part of a path and its last component, taken from the text alone (no call to the
// system, no current folder that Qt would decode). FolderOfPath: "/" for a file in the root, "."
// for a bare name.
QString FolderOfPath(const QString& Path);
QString FileNameOfPath(const QString& Path);

// A path that came through Qt's own decoding (a file dialog): each component holding U+FFFD
// that names no file is replaced by the one entry of its folder whose name decodes to it that
// way. The path unchanged when it exists or no such single entry is found.
QString RecoverFileName(const QString& Path);

// The local file a file URL names, its bytes kept: file managers percent-encode a name's bytes,
// whatever their encoding, where Qt's own conversion decodes them as UTF-8. Empty for a URL that
// names no local file.
QString FileNameOfUrl(const QUrl& Url);
// A file URL for the absolute path Name that carries its bytes.
QUrl UrlOfFileName(const QString& Name);

}  // namespace velka
