// Images moved between libraries and programs: copy and paste through the clipboard (between
// two windows, after opening another library, from another program), picture and library files
// dropped on the window as real drop events, thumbnails dragged out as files.
#include "daily_fixture.h"

#include "batch/placement.h"
#include "library/platformfiles.h"
#include "ui/main/imagetransfer.h"
#include "ui/common/messagebox.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>

namespace velka::test {
namespace {

// Parameterised over the library extension; each TEST_P runs once for .wzl and once for .data.
class TransferTest : public DailyTest {};

// The images First..Last of Views.
std::vector<TImageView> Slice(const std::vector<TImageView>& Views, int First, int Last)
{
    // Last is inclusive, so Slice(Source, 2, 6) yields five views. Requires First ≤ Last + 1 and
    // Last < Views.size().
    return std::vector<TImageView>(Views.begin() + First, Views.begin() + Last + 1);
}

TEST_P(TransferTest, CopiedImagesPasteWithTheirOffsetsAndFlagsIntoAnotherWindowAndAnotherLibrary)
{
    OpenMixed();
    const std::vector<TImageView> Source = Stored();
    // Images 2–6 are five images, hence "已复制 5 张图片".
    Window->DrawGrid->SelectNumbers(2, 6);
    Window->CopyAction->trigger();
    EXPECT_EQ(Window->StatusText(3), QStringLiteral("已复制 5 张图片"));
    // Two formats are put on the clipboard: the editor's own, which carries offsets and flags, and
    // a plain image for other programs.
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QLatin1String(ui::ImagesMimeType)));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage()) << "a plain picture for other programs";

    // A second window on another library: pasted after its last image, so nothing is asked.
    const QString OtherPath = Temp.File(QStringLiteral("other") + QString::fromLatin1(GetParam()));
    WriteLibrary(OtherPath, NumberedImages(3));
    ui::TuPixlooker Other;
    // Answers the open dialog with OtherPath and returns true, as if the user had accepted it.
    Other.Runners.FileDialog = [&](QWidget*, ui::TFileDialogSettings& Settings) {
        Settings.FileName = OtherPath;
        return true;
    };
    Other.BtnOpen->trigger();
    ASSERT_TRUE(Other.Images);
    // Cell (5, 0) lies past the other library's three images, so the paste appends without asking.
    Other.DrawGrid->SelectCellAt(5, 0);
    Other.PasteAction->trigger();
    std::unique_ptr<TWMImages> Pasted = OpenLibraryFile(OtherPath);
    // 3 + 5 = 8. Images 3–7 must equal the copied source images 2–6, offsets and flags included.
    ASSERT_EQ(Pasted->ImageCount, 8);
    EXPECT_EQ(Slice(ViewLibrary(*Pasted), 3, 7), Slice(Source, 2, 6));
    EXPECT_EQ(Log.Messages, QStringList{QStringLiteral("图片导入成功 ！！！")});

    // The same window after opening another library.
    const QString ThirdPath = Temp.File(QStringLiteral("third") + QString::fromLatin1(GetParam()));
    WriteLibrary(ThirdPath, NumberedImages(4));
    OpenThroughDialog(ThirdPath);
    SelectImage(1);
    Log.Choice = 1;  // insert before image 1
    Window->PasteAction->trigger();
    std::unique_ptr<TWMImages> Third = OpenLibraryFile(ThirdPath);
    // 4 + 5 = 9. The inserted images take positions 1–5, so the old image 1 moves to 1 + 5 = 6.
    ASSERT_EQ(Third->ImageCount, 9);
    EXPECT_EQ(Slice(ViewLibrary(*Third), 1, 5), Slice(Source, 2, 6));
    EXPECT_EQ(InfoOf(*Third, 6), (TInfo{11, 5, 1, -1}));  // the old image 1 moved up
    // The question names the target as a five-digit number and offers its two buttons.
    EXPECT_TRUE(Log.Messages.contains(QStringLiteral("将 5 张图片放到图片 00001 处：覆盖从它开始的图片，还是插入到它前面? [覆盖图片|插入到前面]")));
}

TEST_P(TransferTest, APictureFromAnotherProgramPastesAtOffsetZero)
{
    OpenMixed();
    const int Count = Library()->ImageCount;
    QImage Opaque(5, 4, QImage::Format_RGB32);
    Opaque.fill(qRgb(10, 200, 30));
    QImage Translucent(3, 3, QImage::Format_ARGB32);
    Translucent.fill(qRgba(200, 10, 30, 100));
    for (const QImage& Picture : {Opaque, Translucent}) {
        QGuiApplication::clipboard()->setImage(Picture);
        // Selecting ImageCount, one past the last image, makes each paste append. The count is
        // re-read on each turn, so the second picture lands after the first.
        Window->DrawGrid->SelectNumbers(Library()->ImageCount, Library()->ImageCount);
        Window->PasteAction->trigger();
    }
    std::unique_ptr<TWMImages> Stored = OpenLibraryFile(LibraryPath);
    ASSERT_EQ(Stored->ImageCount, Count + 2);
    const TImageView First = ViewImage(*Stored, Count);
    EXPECT_EQ((TInfo{First.Width, First.Height, First.X, First.Y}), (TInfo{5, 4, 0, 0}));
    // An opaque RGB32 picture is stored as a 24-bit bitmap, with offset (0, 0) since an external
    // picture carries none.
    EXPECT_EQ(First.BitCount, 24);
    EXPECT_EQ(First.Picture.pixelColor(2, 2), QColor(10, 200, 30));
    const TImageView Second = ViewImage(*Stored, Count + 1);
    EXPECT_EQ((TInfo{Second.Width, Second.Height, Second.X, Second.Y}), (TInfo{3, 3, 0, 0}));
    // A DATA library keeps the translucent picture as PNG; a WZL library as a 32-bit bitmap.
    if (UpperExtension(LibraryPath) == QStringLiteral(".DATA")) {
        EXPECT_TRUE(Second.Png);
        EXPECT_EQ(Second.Flag, 2);
        EXPECT_EQ(qAlpha(Second.Picture.pixel(1, 1)), 100);
    } else {
        EXPECT_EQ(Second.BitCount, 32);
    }
}

TEST_P(TransferTest, DamagedClipboardDataIsRefusedAndChangesNothing)
{
    OpenMixed();
    const std::vector<TImageView> Before = Stored();
    // setMimeData takes ownership of Data, so it is not deleted here.
    auto* Data = new QMimeData;
    // The explicit length 21 is needed because the literal contains a zero byte, which would
    // otherwise end the data early.
    Data->setData(QLatin1String(ui::ImagesMimeType), QByteArray("VLKI\x00\x01\xff\xff\xff\xff garbage", 21));
    QGuiApplication::clipboard()->setMimeData(Data);
    Window->PasteAction->trigger();
    EXPECT_EQ(Log.Messages, QStringList{QStringLiteral("粘贴失败 ！！！\n剪贴板中的图片数据已损坏")});
    // A refused paste leaves the library unchanged and adds no undo step.
    EXPECT_EQ(Stored(), Before);
    EXPECT_FALSE(Window->BtnUndo->isEnabled());
}

TEST_P(TransferTest, PicturesDroppedOnACellAskWhereTheyGoAndBringTheirPlacements)
{
    OpenMixed();
    const std::vector<TImageView> Before = Stored();
    // The checks below show width, height, offset and flag landing in the stored image.
    const QString Bmp = WritePictureFile(QStringLiteral("walk_2.bmp"), 6, 5, 40, QPoint(-7, 8), 1);
    const QString Png = WritePictureFile(QStringLiteral("walk_10.png"), 4, 3, 41, QPoint(3, 3));

    // Cancelling the question drops nothing.
    Log.Choice = -1;  // 取消
    DropOnGrid({Png, Bmp}, CellCentre(3));
    ASSERT_EQ(Log.Messages.size(), 1);
    EXPECT_EQ(Log.Messages[0], QStringLiteral("将 2 张图片放到图片 00003 处：覆盖从它开始的图片，还是插入到它前面? [覆盖图片|插入到前面]"));
    EXPECT_EQ(Stored(), Before);
    // The button list is cut off the logged text to rebuild the same question for the screenshot.
    const QString Asked = Log.Messages[0].section(QStringLiteral(" ["), 0, 0);
    const std::unique_ptr<QMessageBox> Question =
        ui::ChoiceBox(Window.get(), Asked, {QStringLiteral("覆盖图片"), QStringLiteral("插入到前面")});
    Question->show();
    SaveScreenshot(*Question, QStringLiteral("daily_drop_question"));

    // walk_2 sorts before walk_10 even though it was dropped second, so image 3 becomes the BMP
    // and image 4 the PNG.
    Log.Choice = 0;  // replace 3 and 4, in the pictures' natural order
    DropOnGrid({Png, Bmp}, CellCentre(3));
    std::unique_ptr<TWMImages> Replaced = OpenLibraryFile(LibraryPath);
    // Replacing keeps the count; images 5 to the end must be untouched.
    ASSERT_EQ(Replaced->ImageCount, int(Before.size()));
    const TImageView Three = ViewImage(*Replaced, 3);
    EXPECT_EQ((TStoredImage{Three.Width, Three.Height, Three.X, Three.Y, Three.Flag}), (TStoredImage{6, 5, -7, 8, 1}));
    EXPECT_EQ(InfoOf(*Replaced, 4), (TInfo{4, 3, 3, 3}));
    EXPECT_EQ(Slice(ViewLibrary(*Replaced), 5, int(Before.size()) - 1), Slice(Before, 5, int(Before.size()) - 1));
}

TEST_P(TransferTest, PicturesNamedInGbkDropAndPasteFromAFileManagerWithTheirPlacements)
{
    OpenMixed();
    const int Count = int(Stored().size());
    // 走_1 and 走_2 in GBK, as unpacked from an archive made on Chinese Windows.
    const QString Walk1 = WritePictureFile(DecodeFileName("\xD7\xDF_1.bmp"), 6, 5, 40, QPoint(-7, 8), 1);
    const QString Walk2 = WritePictureFile(DecodeFileName("\xD7\xDF_2.png"), 4, 3, 41, QPoint(3, 3));
    // Inserting before image 0 puts the dropped picture first, with its offset and flag.
    Log.Choice = 1;  // before image 0
    DropOnGrid({Walk1}, CellCentre(0));
    std::unique_ptr<TWMImages> Dropped = OpenLibraryFile(LibraryPath);
    ASSERT_EQ(Dropped->ImageCount, Count + 1);
    const TImageView First = ViewImage(*Dropped, 0);
    EXPECT_EQ((TStoredImage{First.Width, First.Height, First.X, First.Y, First.Flag}), (TStoredImage{6, 5, -7, 8, 1}));

    // Copied in a file manager, the clipboard names the files.
    auto* Copied = new QMimeData;
    Copied->setUrls(FileUrls({Walk2}));
    QGuiApplication::clipboard()->setMimeData(Copied);
    // Log.Choice is still 1, so the pasted picture is inserted before image 0 and becomes the new
    // image 0.
    SelectImage(0);
    Window->PasteAction->trigger();
    std::unique_ptr<TWMImages> Pasted = OpenLibraryFile(LibraryPath);
    ASSERT_EQ(Pasted->ImageCount, Count + 2);
    EXPECT_EQ(InfoOf(*Pasted, 0), (TInfo{4, 3, 3, 3}));
    // One success message for the drop and one for the paste.
    EXPECT_EQ(Log.Messages.filter(QStringLiteral("成功")).size(), 2) << Log.Messages.join('|').toStdString();
}

TEST_P(TransferTest, ALibraryDroppedOnTheWindowOpensIt)
{
    OpenMixed();
    const QString Other = Temp.File(QStringLiteral("dropped.wzl"));
    WriteLibrary(Other, NumberedImages(4));
    QMimeData Data;
    // The text file sits beside a library; the drop must still open the library.
    Data.setUrls({QUrl::fromLocalFile(Temp.File(QStringLiteral("notes.txt"))), QUrl::fromLocalFile(Other)});
    QDragEnterEvent Enter(QPoint(400, 300), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window.get(), &Enter);
    // The enter must be accepted, or a real drag would never deliver the drop.
    EXPECT_TRUE(Enter.isAccepted());
    QDropEvent Drop(QPointF(400, 300), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window.get(), &Drop);
    ASSERT_TRUE(Library());
    EXPECT_EQ(Library()->FileName, Other);
    EXPECT_EQ(Library()->ImageCount, 4);
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Velka资源文件-") + Other);
    // Dropped on the grid, too.
    DropOnGrid({LibraryPath}, CellCentre(0));
    EXPECT_EQ(Library()->FileName, LibraryPath);
}

TEST_P(TransferTest, SelectedThumbnailsDragOutAsNumberedPicturesWithPlacementFiles)
{
    OpenMixed();
    Window->DrawGrid->SelectNumbers(5, 7);
    std::unique_ptr<QMimeData> Dragged;
    // Captures the drag data instead of running a real drag loop, and checks that the grid started
    // it.
    Window->Runners.Drag = [&](std::unique_ptr<QMimeData> Data, QWidget* Source) {
        EXPECT_EQ(Source, Window->DrawGrid);
        Dragged = std::move(Data);
    };
    // A press on the selection and a move away from it start the drag.
    QWidget* Viewport = Window->DrawGrid->viewport();
    // The press is inside the selection (5–7); the 30-pixel move with the left button held starts
    // the drag.
    const QPoint Start = CellCentre(6);
    QTest::mousePress(Viewport, Qt::LeftButton, {}, Start);
    QMouseEvent Move(QEvent::MouseMove, QPointF(Start + QPoint(30, 0)), Viewport->mapToGlobal(QPointF(Start + QPoint(30, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport, &Move);
    QTest::mouseRelease(Viewport, Qt::LeftButton, {}, Start + QPoint(30, 0));
    ASSERT_TRUE(Dragged);
    // Starting a drag must not collapse the selection to the pressed cell.
    EXPECT_EQ(Window->DrawGrid->SelectedRange(), std::make_pair(5, 7)) << "dragging keeps the selection";

    QStringList Names;
    for (const QUrl& Url : Dragged->urls()) Names << FileNameOfPath(FileNameOfUrl(Url));
    // Image 7, the PNG picture of the DATA library, is past the end of the WZL one.
    const bool Data = UpperExtension(LibraryPath) == QStringLiteral(".DATA");
    const QStringList Expected = Data ? QStringList{"00005.BMP", "00006.BMP", "00007.PNG", "Placements"}
                                      : QStringList{"00005.BMP", "00006.BMP", "Placements"};
    EXPECT_EQ(Names, Expected);
    // Every dragged URL names a file that was really written.
    for (const QUrl& Url : Dragged->urls()) EXPECT_TRUE(platform::PathExists(FileNameOfUrl(Url))) << Url.toString().toStdString();
    // The placement files carry offsets and flags: image 5 is an empty image that keeps (5, 6).
    const QString Folder = FolderOfPath(FileNameOfUrl(Dragged->urls().front()));
    QPoint Offset;
    uint8_t Flag = 0;
    // Reads the offset and flag stored for that picture in the placement files.
    ReadPlacement(Folder + QStringLiteral("/00006.BMP"), Offset, Flag);
    EXPECT_EQ(Offset, QPoint(-1, 2));
    EXPECT_EQ(Flag, 1);
    ReadPlacement(Folder + QStringLiteral("/00005.BMP"), Offset, Flag);
    EXPECT_EQ(Offset, QPoint(5, 6));

    // A click on a selected cell without a move selects that cell alone.
    QTest::mouseClick(Viewport, Qt::LeftButton, {}, CellCentre(6));
    EXPECT_EQ(Window->DrawGrid->SelectedRange(), std::make_pair(6, 6));
}

TEST_F(MainWindowTest, ALibraryThatTakesNoEditsRefusesPastedAndDroppedPicturesAndSaysWhy)
{
    WriteWilLibrary(Temp.File("r.wil"), 3);
    OpenThroughDialog(Temp.File("r.wil"));
    // A WIL library is read-only, so the pasted picture is refused.
    QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    Window->PasteAction->trigger();
    EXPECT_EQ(Window->StatusText(3), QStringLiteral("此文件只能查看，不能放入图片  只读：此格式的文件不能修改"));
    // Selecting an image rewrites the status bar, so the next check proves the drop set the
    // refusal text again.
    SelectImage(1);  // the status bar names the image again
    TPNGObject(QImage(2, 2, QImage::Format_ARGB32)).SaveToFile(Temp.File("p.png"));
    Window->DropFiles({Temp.File("p.png")}, 0);
    EXPECT_EQ(Window->StatusText(3), QStringLiteral("此文件只能查看，不能放入图片  只读：此格式的文件不能修改"));
    EXPECT_EQ(OpenLibraryFile(Temp.File("r.wil"))->ImageCount, 3);
    // Refusals go only to the status bar; no message box is shown, and the file keeps its three
    // images.
    EXPECT_TRUE(Log.Messages.isEmpty());
}

// Runs every TransferTest once for a WZL library and once for a DATA one.
INSTANTIATE_TEST_SUITE_P(Formats, TransferTest, testing::Values(".wzl", ".data"));

}  // namespace
}  // namespace velka::test
