// File names as bytes: names that are not UTF-8 (GBK, from archives made on Chinese Windows)
// survive decoding and encoding byte for byte, and every file operation of the program reaches
// the file so named. The files are made and checked with the system calls themselves.
#include "library/errors.h"
#include "library/nativenames.h"
#include "library/platformfiles.h"
#include "library/stream.h"
#include "library/wmimages.h"
#include "support/tempdir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velka {
namespace {

using test::TempDirTest;

// 中文 in GBK, and in UTF-8.
const QByteArray GbkWord("\xD6\xD0\xCE\xC4");
// These bytes are valid UTF-8, so they decode to real characters, while the GBK bytes above do
// not.
const QByteArray Utf8Word("\xE4\xB8\xAD\xE6\x96\x87");

// Gives the form in which the decoder keeps a byte it cannot decode: byte b becomes code unit
// 0xDC00 + b. For example, GBK byte 0xD6 becomes U+DCD6.
QString KeptBytes(const QByteArray& Bytes)
{
    QString Text;
    for (const char Byte : Bytes) Text.append(QChar(char16_t(0xDC00 + uint8_t(Byte))));
    return Text;
}

// The file is made with open and write, so its name reaches the system as raw bytes and none of
// the program's encoding is involved. A failed ASSERT returns from this function only.
void WriteRaw(const QByteArray& Path, const QByteArray& Content)
{
    const int Handle = ::open(Path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(Handle, 0) << Path.toStdString();
    ASSERT_EQ(::write(Handle, Content.constData(), size_t(Content.size())), Content.size());
    ::close(Handle);
}

// stat is used for the same reason, so the check depends on none of the functions under test.
bool RawExists(const QByteArray& Path)
{
    struct stat Info {};
    return ::stat(Path.constData(), &Info) == 0;
}

TEST(NativeNames, EveryNameRoundTripsByteForByte)
{
    struct Case {
        const char* What;
        QByteArray Native;
        QString Decoded;
    };
    // Only well-formed UTF-8 decodes to characters. Overlong forms, encoded surrogates, cut
    // sequences and code points past U+10FFFF are kept byte by byte. In "a\xE4\xB8", for example,
    // "a" decodes and the two cut bytes are kept.
    const Case Cases[] = {
        {"ASCII", "00012.bmp", QStringLiteral("00012.bmp")},
        {"UTF-8", Utf8Word + ".wzl", QStringLiteral("中文.wzl")},
        {"GBK", GbkWord + ".wzl", KeptBytes(GbkWord) + QStringLiteral(".wzl")},
        {"UTF-8 and GBK", Utf8Word + "-" + GbkWord, QStringLiteral("中文-") + KeptBytes(GbkWord)},
        {"four-byte UTF-8", "\xF0\x9F\x98\x80", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"overlong slash", "\xC0\xAF", KeptBytes("\xC0\xAF")},
        {"encoded surrogate", "\xED\xB3\x96", KeptBytes("\xED\xB3\x96")},
        {"cut sequence", "a\xE4\xB8", QStringLiteral("a") + KeptBytes("\xE4\xB8")},
        {"past U+10FFFF", "\xF4\x90\x80\x80", KeptBytes("\xF4\x90\x80\x80")},
    };
    // Both directions must hold, so encoding the decoded name has to rebuild the exact bytes.
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        EXPECT_EQ(DecodeFileName(C.Native), C.Decoded);
        EXPECT_EQ(EncodeFileName(C.Decoded), C.Native);
    }
}

TEST(NativeNames, PrintableNamesShowTheUndecodableBytes)
{
    // Each kept byte is printed as \x and two uppercase hex digits.
    EXPECT_EQ(PrintableName(DecodeFileName(GbkWord + ".bmp")), QStringLiteral("\\xD6\\xD0\\xCE\\xC4.bmp"));
    EXPECT_EQ(PrintableName(QStringLiteral("中文/a.bmp")), QStringLiteral("中文/a.bmp"));
    // A lone surrogate such as U+D800 is not a kept byte, so it is shown as U+FFFD.
    EXPECT_EQ(PrintableName(QString(QChar(char16_t(0xD800)))), QString(QChar(char16_t(0xFFFD))));
    EXPECT_EQ(NameForMessage(DecodeFileName("x\xFF")), "x\\xFF");
}

TEST(NativeNames, FileUrlsCarryTheBytesOfTheirNames)
{
    const QString Gbk = DecodeFileName("/tmp/" + GbkWord + " 1.bmp");
    const QUrl Url = UrlOfFileName(Gbk);
    // The URL holds the name's bytes percent-encoded: D6 D0 CE C4 become %D6%D0%CE%C4, and the
    // space becomes %20.
    EXPECT_EQ(Url.toEncoded(), QByteArray("file:///tmp/%D6%D0%CE%C4%201.bmp"));
    EXPECT_EQ(FileNameOfUrl(Url), Gbk);
    // As a file manager writes it, with the bytes of the name percent-encoded.
    EXPECT_EQ(FileNameOfUrl(QUrl::fromEncoded("file:///tmp/%D6%D0%CE%C4%201.bmp")), Gbk);
    EXPECT_EQ(FileNameOfUrl(QUrl::fromLocalFile(QStringLiteral("/tmp/中文.bmp"))), QStringLiteral("/tmp/中文.bmp"));
    // A file URL with a host becomes a name starting with "//".
    EXPECT_EQ(FileNameOfUrl(QUrl(QStringLiteral("file://server/share/a.bmp"))), QStringLiteral("//server/share/a.bmp"));
    // A URL that is not a file URL gives an empty name.
    EXPECT_TRUE(FileNameOfUrl(QUrl(QStringLiteral("https://example.com/a.bmp"))).isEmpty());
}

class NativeFiles : public TempDirTest {
protected:
    // RawPath builds the system's byte path inside the temporary folder. PathOf decodes that path
    // into the form the program's own functions take.
    QByteArray RawPath(const QByteArray& Name) const { return QFile::encodeName(Temp.Path()) + '/' + Name; }
    QString PathOf(const QByteArray& Name) const { return DecodeFileName(RawPath(Name)); }
};

TEST_F(NativeFiles, GbkNamesAreFoundListedOpenedRenamedAndRemoved)
{
    WriteRaw(RawPath(GbkWord + ".bmp"), "picture");
    ASSERT_EQ(::mkdir(RawPath(GbkWord).constData(), 0755), 0);

    std::vector<platform::TFolderEntry> Entries = platform::ListFolder(Temp.Path());
    // Sorting makes the check independent of listing order. The folder name is a prefix of the
    // file name, so the folder comes first.
    std::sort(Entries.begin(), Entries.end(), [](const auto& A, const auto& B) { return A.Name < B.Name; });
    ASSERT_EQ(Entries.size(), 2u);
    EXPECT_EQ(Entries[0].Name, KeptBytes(GbkWord));
    EXPECT_TRUE(Entries[0].Folder);
    EXPECT_EQ(Entries[1].Name, KeptBytes(GbkWord) + QStringLiteral(".bmp"));
    EXPECT_FALSE(Entries[1].Folder);

    const QString Picture = PathOf(GbkWord + ".bmp");
    EXPECT_TRUE(platform::FileExists(Picture));
    EXPECT_TRUE(platform::FolderExists(PathOf(GbkWord)));
    // Seven bytes, the length of "picture".
    EXPECT_EQ(platform::FileSizeOf(Picture), 7);
    // A path through the folder and back with ".." still reaches the same file, while the folder
    // itself is a different file.
    EXPECT_TRUE(platform::SameFile(Picture, PathOf(GbkWord + "/../" + GbkWord + ".bmp")));
    EXPECT_FALSE(platform::SameFile(Picture, PathOf(GbkWord)));
    {
        TFileStream Stream(Picture, TFileStream::Mode::ReadShared);
        QByteArray Read(7, '\0');
        Stream.ReadBuffer(Read.data(), 7);
        EXPECT_EQ(Read, "picture");
    }
    QString Error;
    // The file is renamed to another GBK name. On failure Error receives the reason.
    EXPECT_TRUE(platform::ReplaceFile(Picture, PathOf("\xB0\xA1.bmp"), Error)) << Error.toStdString();
    EXPECT_TRUE(RawExists(RawPath("\xB0\xA1.bmp")));
    EXPECT_FALSE(RawExists(RawPath(GbkWord + ".bmp")));

    // GbkWord already exists, so this creates the two folders below it.
    ASSERT_TRUE(platform::MakeFolderPath(PathOf(GbkWord + "/\xB0\xA1/sub")));
    EXPECT_TRUE(RawExists(RawPath(GbkWord + "/\xB0\xA1/sub")));
    EXPECT_TRUE(platform::RemoveFile(PathOf("\xB0\xA1.bmp")));
    EXPECT_FALSE(RawExists(RawPath("\xB0\xA1.bmp")));
    // Opening a missing file throws, and the name in the message shows the GBK bytes as \x
    // escapes.
    try {
        TFileStream Missing(PathOf(GbkWord + ".wzl"), TFileStream::Mode::ReadShared);
        ADD_FAILURE() << "opened a missing file";
    } catch (const EFOpenError& Error) {
        EXPECT_NE(std::string(Error.what()).find("\\xD6\\xD0\\xCE\\xC4.wzl"), std::string::npos) << Error.what();
    }
}

TEST_F(NativeFiles, NamesQtDecodedAreRecoveredWhenOneFileFits)
{
    WriteRaw(RawPath(GbkWord + ".wzl"), "");
    // What a Qt file dialog hands back for it: every undecodable byte turned into U+FFFD.
    const QString Shown = QFile::decodeName(RawPath(GbkWord + ".wzl"));
    ASSERT_FALSE(platform::FileExists(Shown));
    // Exactly one file in the folder fits the U+FFFD pattern, so the real byte name is returned.
    EXPECT_EQ(RecoverFileName(Shown), PathOf(GbkWord + ".wzl"));
    // A name with nothing to recover comes back unchanged, even though the file was never written.
    EXPECT_EQ(RecoverFileName(Temp.File(QStringLiteral("plain.wzl"))), Temp.File(QStringLiteral("plain.wzl")));

    // This name differs from the first only in its last GBK byte, so it is shown the same way.
    // With two candidates the name is returned unchanged.
    WriteRaw(RawPath("\xD6\xD0\xCE\xC5.wzl"), "");  // shown the same way: which one is meant is unknown
    EXPECT_EQ(RecoverFileName(Shown), Shown);
}

TEST_F(NativeFiles, AGbkLibraryFindsItsIndex)
{
    WriteRaw(RawPath(GbkWord + ".wzl"), "");
    WriteRaw(RawPath(GbkWord + ".WZX"), "");
    // The index file is found with its extension in a different letter case than the one asked
    // for.
    EXPECT_EQ(CompanionFileName(PathOf(GbkWord + ".wzl"), QStringLiteral(".wzx")), PathOf(GbkWord + ".WZX"));
}

}  // namespace
}  // namespace velka
