// File names the system cannot decode as UTF-8 (GBK, as unpacked from archives made on Chinese
// Windows) work like any other on the command line: pictures import, libraries convert and open,
// exports go into the folder so named, and messages show the bytes escaped. The files are made
// and checked by the bytes of their names, with the system calls themselves.
#include "clitesting.h"

#include "library/platformfiles.h"

#include <QDir>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>

using namespace velka;
using namespace velka::test;

namespace {

// 中 and 中文 in GBK.
const QByteArray Zhong("\xD6\xD0");
const QByteArray ZhongWen("\xD6\xD0\xCE\xC4");

class NamesTest : public CliTest {
protected:
    QByteArray Raw(const QByteArray& Name) const { return QFile::encodeName(Temp.Path()) + '/' + Name; }
    // The name as the program holds it (and as RunTool passes it on: by its bytes).
    QString Named(const QByteArray& Name) const { return DecodeFileName(Raw(Name)); }

    static bool RawExists(const QByteArray& Path)
    {
        struct stat Info {};
        return ::stat(Path.constData(), &Info) == 0;
    }

    // Moves a file made under a plain name to its raw name.
    void MoveTo(const QString& Plain, const QByteArray& Name) const
    {
        ASSERT_EQ(::rename(QFile::encodeName(Plain).constData(), Raw(Name).constData()), 0) << Name.toStdString();
    }
};

TEST_F(NamesTest, APictureNamedInGbkIsImportedWithItsPlacement)
{
    ASSERT_TRUE(QDir().mkpath(Temp.File(QStringLiteral("in/Placements"))));
    PatternBitmap(4, 3, 24, 1)->SaveToFile(Temp.File(QStringLiteral("in/1.bmp")));
    PatternBitmap(5, 3, 24, 2)->SaveToFile(Temp.File(QStringLiteral("plain.bmp")));
    MoveTo(Temp.File(QStringLiteral("plain.bmp")), "in/" + Zhong + ".bmp");
    Temp.Write(QStringLiteral("plain.txt"), {'5', '\r', '\n', '6', '\r', '\n', '0', '\r', '\n'});
    MoveTo(Temp.File(QStringLiteral("plain.txt")), "in/Placements/" + Zhong + ".txt");
    const QString Library = SmallLibrary(QStringLiteral("a.wzl"));

    const TRun Import = RunTool({QStringLiteral("import"), Library, Temp.File(QStringLiteral("in"))});
    EXPECT_EQ(Import.Exit, 0) << Import.Err.toStdString();
    EXPECT_TRUE(Import.Out.contains(QStringLiteral("imported 2 entries; the library has 5 images"))) << Import.Out.toStdString();
    // Its name is no number, so it sorts first; it brings its offset along.
    EXPECT_TRUE(RunTool({QStringLiteral("list"), Library}).Out.contains(QStringLiteral("3\t5\t3\t5\t6\t0\tbmp24\n")));
}

TEST_F(NamesTest, LibrariesNamedInGbkConvertOpenAndExport)
{
    ASSERT_TRUE(QDir().mkpath(Temp.File(QStringLiteral("libs"))));
    ASSERT_TRUE(QDir().mkpath(Temp.File(QStringLiteral("out"))));
    SmallLibrary(QStringLiteral("plain.wzl"));
    MoveTo(Temp.File(QStringLiteral("plain.wzl")), "libs/" + ZhongWen + ".wzl");
    MoveTo(Temp.File(QStringLiteral("plain.wzx")), "libs/" + ZhongWen + ".wzx");

    const TRun Convert = RunTool({QStringLiteral("convert"), QStringLiteral("--folder"), Temp.File(QStringLiteral("libs")),
                                  Temp.File(QStringLiteral("out")), QStringLiteral("--type"), QStringLiteral("wzl-data")});
    EXPECT_EQ(Convert.Exit, 0) << Convert.Err.toStdString();
    EXPECT_TRUE(Convert.Out.contains(QStringLiteral("/libs/\\xD6\\xD0\\xCE\\xC4.wzl -> "))) << Convert.Out.toStdString();
    EXPECT_TRUE(Convert.Out.endsWith(QStringLiteral("converted 1 of 1 files\n")));
    ASSERT_TRUE(RawExists(Raw("out/" + ZhongWen + ".DATA")));

    const QString Converted = Named("out/" + ZhongWen + ".DATA");
    const TRun Info = RunTool({QStringLiteral("info"), Converted});
    EXPECT_EQ(Info.Exit, 0) << Info.Err.toStdString();
    EXPECT_TRUE(Info.Out.contains(QStringLiteral("images: 3\n")));

    const TRun Export = RunTool({QStringLiteral("export"), Named("libs/" + ZhongWen + ".wzl"), Named(Zhong + "/pictures")});
    EXPECT_EQ(Export.Exit, 0) << Export.Err.toStdString();
    EXPECT_TRUE(RawExists(Raw(Zhong + "/pictures/00002.BMP")));
    EXPECT_TRUE(RawExists(Raw(Zhong + "/pictures/Placements/00002.txt")));
    EXPECT_FALSE(QDir(Temp.File(QStringLiteral("\uFFFD\uFFFD"))).exists()) << "no folder under a mangled name";
}

// Whether process Process holds File open (its file descriptors name it by its bytes).
bool HoldsOpen(pid_t Process, const QByteArray& File)
{
    const QString Folder = QStringLiteral("/proc/%1/fd").arg(Process);
    for (const platform::TFolderEntry& Entry : platform::ListFolder(Folder)) {
        const QByteArray Link = QFile::encodeName(Folder + u'/' + Entry.Name);
        char Target[4096];
        const ssize_t Length = ::readlink(Link.constData(), Target, sizeof Target);
        if (Length > 0 && QByteArray(Target, Length) == File) return true;
    }
    return false;
}

TEST_F(NamesTest, TheEditorOpensALibraryNamedInGbkFromItsCommandLine)
{
    SmallLibrary(QStringLiteral("plain.wzl"));
    MoveTo(Temp.File(QStringLiteral("plain.wzl")), ZhongWen + ".wzl");
    MoveTo(Temp.File(QStringLiteral("plain.wzx")), ZhongWen + ".wzx");
    QByteArray Editor(VELKA_EDITOR_PATH), Library = Raw(ZhongWen + ".wzl");
    char* Argv[] = {Editor.data(), Library.data(), nullptr};
    pid_t Child = 0;
    ASSERT_EQ(posix_spawn(&Child, Editor.constData(), nullptr, nullptr, Argv, environ), 0);
    bool Opened = false;
    for (int Wait = 0; Wait < 100 && !Opened; ++Wait) {
        usleep(50000);
        Opened = HoldsOpen(Child, Library);
    }
    ::kill(Child, SIGKILL);
    waitpid(Child, nullptr, 0);
    EXPECT_TRUE(Opened) << "the editor never opened " << Library.toStdString();
}

// The names in the folder by their bytes.
QList<QByteArray> RawNames(const QString& Folder)
{
    QList<QByteArray> Names;
    for (const platform::TFolderEntry& Entry : platform::ListFolder(Folder)) Names.append(EncodeFileName(Entry.Name));
    std::sort(Names.begin(), Names.end());
    return Names;
}

TEST_F(NamesTest, ALibraryNamedInGbkIsEditedThroughItsCommitWithNothingLeftBeside)
{
    ASSERT_TRUE(QDir().mkpath(Temp.File(QStringLiteral("libs"))));
    SmallLibrary(QStringLiteral("plain.wzl"));
    MoveTo(Temp.File(QStringLiteral("plain.wzl")), "libs/" + ZhongWen + ".wzl");
    MoveTo(Temp.File(QStringLiteral("plain.wzx")), "libs/" + ZhongWen + ".wzx");
    const QString Library = Named("libs/" + ZhongWen + ".wzl");
    // Both files replaced through a commit record and a lock named after the library's bytes.
    const TRun Delete = RunTool({QStringLiteral("delete"), Library, QStringLiteral("0"), QStringLiteral("0")});
    EXPECT_EQ(Delete.Exit, 0) << Delete.Err.toStdString();
    const TRun Offsets =
        RunTool({QStringLiteral("offset"), Library, QStringLiteral("--range"), QStringLiteral("0:1"), QStringLiteral("--set"),
                 QStringLiteral("3,4")});
    EXPECT_EQ(Offsets.Exit, 0) << Offsets.Err.toStdString();
    EXPECT_EQ(RunTool({QStringLiteral("list"), Library}).Out,
              QStringLiteral("0\t0\t0\t0\t0\t0\tempty\n1\t5\t3\t3\t4\t0\tbmp24\n"));
    EXPECT_EQ(RawNames(Temp.File(QStringLiteral("libs"))), (QList<QByteArray>{ZhongWen + ".wzl", ZhongWen + ".wzx"}));
}

TEST_F(NamesTest, ASpriteSheetNamedInGbkGoesOutAndBackIn)
{
    const QString Library = SmallLibrary(QStringLiteral("a.wzl"));
    const TRun Out = RunTool({QStringLiteral("sheet"), Library, Named(ZhongWen + ".png")});
    EXPECT_EQ(Out.Exit, 0) << Out.Err.toStdString();
    EXPECT_TRUE(Out.Out.contains(QStringLiteral("/\\xD6\\xD0\\xCE\\xC4.json"))) << Out.Out.toStdString();
    const QString Target = Temp.File(QStringLiteral("b.data"));
    ASSERT_EQ(RunTool({QStringLiteral("create"), Target}).Exit, 0);
    const TRun In = RunTool({QStringLiteral("import-sheet"), Target, Named(ZhongWen + ".json")});
    EXPECT_EQ(In.Exit, 0) << In.Err.toStdString();
    EXPECT_EQ(In.Out, QStringLiteral("imported 3 frames; the library has 3 images\n"));
    EXPECT_EQ(RawNames(Temp.Path()), (QList<QByteArray>{"a.wzl", "a.wzx", "b.data", ZhongWen + ".json", ZhongWen + ".png"}));
}

TEST_F(NamesTest, MessagesNameSuchFilesByTheirBytes)
{
    const TRun Missing = RunTool({QStringLiteral("verify"), Named(ZhongWen + ".wzl")});
    ExpectError(Missing, 1, "/\\xD6\\xD0\\xCE\\xC4.wzl: file not found");
}

}  // namespace
