#pragma once
// File names as the system stores them: byte strings, most of them UTF-8, but not all (names
// unpacked from archives made on Chinese Windows are GBK). Qt decodes names as UTF-8 and turns
// every byte it cannot decode into U+FFFD, after which the file cannot be opened again. Here a
// byte that is not part of valid UTF-8 is kept as the lone surrogate U+DC00 + byte in the QString,
// and encoded back to the same byte, so every name round-trips. All file access of the program
// (opening, listing, creating, renaming, removing) goes through this encoding.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace velka {

// The name's bytes for the system: UTF-8, with each kept byte (U+DC80..U+DCFF) written back as
// itself.
QByteArray EncodeFileName(const QString& Name);
// The name the system gave: valid UTF-8 decoded, every other byte kept as U+DC00 + byte.
QString DecodeFileName(const QByteArray& Native);

// The name for messages and labels: each kept byte written as \xNN ("\xD6\xD0.bmp"), so the text
// is valid Unicode and names the file unambiguously.
QString PrintableName(const QString& Name);
// PrintableName as UTF-8, for exception messages.
std::string NameForMessage(const QString& Name);

bool FileExists(const QString& Path);    // a regular file (or a link to one)
bool FolderExists(const QString& Path);  // a folder (or a link to one)
bool PathExists(const QString& Path);    // anything, a dangling link included
// Size of a regular file; -1 when there is none.
int64_t FileSizeOf(const QString& Path);
// Both paths name the same existing file (through links, relative paths or other spellings).
bool SameFile(const QString& A, const QString& B);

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
// Renames From to To, replacing To in one step; raises EStreamError naming both when it fails.
void RenameFile(const QString& From, const QString& To);

// A path that came through Qt's own decoding (a file dialog): each component holding U+FFFD
// that names no file is replaced by the one entry of its folder whose name decodes to it that
// way. The path unchanged when it exists or no such single entry is found.
QString RecoverFileName(const QString& Path);

}  // namespace velka
