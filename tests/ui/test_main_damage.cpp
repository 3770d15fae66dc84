// The main window with a library whose index is damaged: read-only, saying why, until 修复索引
// repairs it.
#include "main_window_fixture.h"

namespace velka::test {
namespace {

class DamagedIndexTest : public MainWindowTest {
protected:
    // A WZL library of 12 images cut short inside image 8: 8 stays readable up to its header,
    // 9 to 11 lie past the end.
    QString CutLibrary()
    {
        const QString Name = Temp.File(QStringLiteral("cut.wzl"));
        WriteCutLibrary(Name, 12, 8);
        return Name;
    }
};

TEST_F(DamagedIndexTest, ItOpensReadOnlySaysWhyAndIsRepairedOnRequest)
{
    const QString Name = CutLibrary();
    OpenThroughDialog(Name);
    ASSERT_NE(Library(), nullptr);
    EXPECT_EQ(Library()->ImageCount, 12);
    EXPECT_EQ(LibraryButtons(), ReadOnlyButtons);
    EXPECT_TRUE(Window->BtnRepair->isEnabled());
    EXPECT_TRUE(Window->BtnRepair->isVisible());
    EXPECT_TRUE(Window->StatusText(3).contains(QStringLiteral("索引已损坏"))) << Window->StatusText(3).toStdString();
    Window->show();
    SaveScreenshot(*Window, QStringLiteral("main_damaged_index"));

    // Declined: nothing happens.
    const std::vector<uint8_t> Stored = ReadFileBytes(Name);
    ui::SetMessageSeamForTesting({[](const QString&) {}, [](const QString&) { return false; }, {}});
    Window->BtnRepair->trigger();
    ui::SetMessageSeamForTesting({});
    EXPECT_EQ(ReadFileBytes(Name), Stored);
    EXPECT_EQ(Library()->ImageCount, 12);

    TMessageLog Messages;
    Window->BtnRepair->trigger();
    ASSERT_EQ(Messages.Messages.size(), 2);
    EXPECT_TRUE(Messages.Messages[1].startsWith(QStringLiteral("索引修复成功，丢弃 4 张图片 ！！！\n8: ")))
        << Messages.Messages[1].toStdString();
    ASSERT_NE(Library(), nullptr);
    EXPECT_EQ(Library()->ImageCount, 8);
    EXPECT_EQ(LibraryButtons(), EditableButtons);
    EXPECT_FALSE(Window->BtnRepair->isEnabled());
    EXPECT_FALSE(Window->BtnRepair->isVisible());
    EXPECT_FALSE(Window->StatusText(3).contains(QStringLiteral("索引已损坏"))) << Window->StatusText(3).toStdString();
    EXPECT_EQ(InfoOf(*Library(), 7), (TInfo{17, 5, 7, -7}));
}

}  // namespace
}  // namespace velka::test
