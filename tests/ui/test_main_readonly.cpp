// Libraries the editor may read but not edit: one another program is editing, one in a folder
// that cannot be written, one opened without its password. The editor opens them for browsing
// and export, disables its edit commands and says why in the status bar; the library it opens
// for editing is locked against other programs while it is open.
#include "main_window_fixture.h"

#include "support/otherprograms.h"

#include <QCoreApplication>
#include <QProcess>

namespace velka::test {
namespace {

class ReadOnlyLibraryTest : public MainWindowTest {
protected:
    // The reason in the status bar, behind the selected image's number.
    QString ReadOnlyStatus() const
    {
        const QString Status = Window->StatusText(3);
        if (!Status.startsWith(QStringLiteral("图片编号:"))) return Status;
        const qsizetype Gap = Status.indexOf(QStringLiteral("  "));
        return Gap < 0 ? QString() : Status.mid(Gap + 2);
    }
};

TEST_F(ReadOnlyLibraryTest, ALibraryAnotherProgramEditsOpensForReadingAndSaysWhy)
{
    const QString Path = Temp.File("busy.wzl");
    WriteLibrary(Path, NumberedImages(14));
    TOtherProgramLock Other(Path);
    ASSERT_TRUE(Other.Holding());

    OpenThroughDialog(Path);
    ASSERT_TRUE(Library());
    EXPECT_EQ(Library()->ImageCount, 14);
    EXPECT_EQ(LibraryButtons(), ReadOnlyButtons);
    EXPECT_EQ(ReadOnlyStatus(), QStringLiteral("只读：另一个程序（进程 %1）正在编辑此文件").arg(Other.Pid()));
    EXPECT_TRUE(Log.Messages.isEmpty()) << Log.Messages.join('|').toStdString();
    Window->show();
    SelectImage(3);
    SaveScreenshot(*Window, QStringLiteral("main-window-read-only"));

    // Once the other program is done, opening the library again edits it.
    Other.Release();
    OpenThroughDialog(Path);
    EXPECT_EQ(LibraryButtons(), EditableButtons);
    EXPECT_EQ(ReadOnlyStatus(), QString());
}

TEST_F(ReadOnlyLibraryTest, TheOpenLibraryIsLockedAgainstOtherPrograms)
{
    const QString Path = Temp.File("mine.data");
    WriteLibrary(Path, NumberedImages(4));
    OpenThroughDialog(Path);
    ASSERT_EQ(LibraryButtons(), EditableDataButtons);

    QProcess Tool;
    Tool.start(QStringLiteral(VELKA_TOOL_PATH), {QStringLiteral("delete"), Path, QStringLiteral("0"), QStringLiteral("1")});
    ASSERT_TRUE(Tool.waitForFinished(30000));
    EXPECT_EQ(Tool.exitCode(), 1);
    const QString Error = QString::fromUtf8(Tool.readAllStandardError());
    EXPECT_TRUE(Error.contains(QStringLiteral("the library is being edited by another program (process %1)")
                                   .arg(QCoreApplication::applicationPid())))
        << Error.toStdString();
    EXPECT_EQ(OpenLibraryFile(Path)->ImageCount, 4);

    // Closed in the editor, it is free again.
    Window->Images.reset();
    Tool.start(QStringLiteral(VELKA_TOOL_PATH), {QStringLiteral("delete"), Path, QStringLiteral("0"), QStringLiteral("1")});
    ASSERT_TRUE(Tool.waitForFinished(30000));
    EXPECT_EQ(Tool.exitCode(), 0) << Tool.readAllStandardError().toStdString();
}

TEST_F(ReadOnlyLibraryTest, ALibraryThatCannotBeWrittenIsBrowsedAndExported)
{
    TReadOnlyFolder Folder(Temp.File("cdrom"));
    if (!Folder.Ready()) GTEST_SKIP() << Folder.Skip.toStdString();
    WriteLibrary(Temp.File("disc.wzl"), NumberedImages(6));
    const QString Path = Folder.Put(Temp.File("disc.wzl"));
    Folder.Put(Temp.File("disc.wzx"));
    if (!Folder.Seal()) GTEST_SKIP() << Folder.Skip.toStdString();

    OpenThroughDialog(Path);
    ASSERT_TRUE(Library());
    EXPECT_EQ(Library()->ImageCount, 6);
    EXPECT_EQ(LibraryButtons(), ReadOnlyButtons);
    EXPECT_EQ(ReadOnlyStatus(), QStringLiteral("只读：此文件或其所在的文件夹不能写入"));
    SelectImage(2);
    EXPECT_TRUE(Window->StatusText(2).startsWith(QStringLiteral("宽:12 高:6"))) << Window->StatusText(2).toStdString();
    Window->Images.reset();
}

TEST_F(ReadOnlyLibraryTest, EachReasonHasItsOwnWords)
{
    const QString Protected = Temp.File("locked.data");
    WriteLibrary(Protected, NumberedImages(3), QStringLiteral("pw"));
    PasswordAccepted = false;
    OpenThroughDialog(Protected);
    EXPECT_EQ(ReadOnlyStatus(), QStringLiteral("只读：没有输入正确的素材密码"));

    WriteWilLibrary(Temp.File("old.wil"), 2);
    OpenThroughDialog(Temp.File("old.wil"));
    EXPECT_EQ(ReadOnlyStatus(), QStringLiteral("只读：此格式的文件不能修改"));
}

}  // namespace
}  // namespace velka::test
