// The main window's browsing: opening a library, the thumbnail cells and the 1:1 preview.
#include "ui/main/pixlooker.h"

#include "library/dib.h"
#include "library/errors.h"
#include "library/picturefile.h"
#include "library/platformfiles.h"
#include "library/pngobject.h"
#include "library/wmimages.h"
#include "ui/main/browser.h"
#include "ui/main/drawgrid.h"
#include "ui/main/previewpane.h"
#include "ui/main/workbench.h"

#include <QAction>
#include <QFileInfo>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

namespace velka::ui {

void TuPixlooker::BtnOpenClick()
{
    const bool Ran = RunBusy([this] {
        if (AskFile(OpenDialog) && !OpenDialog.FileName.isEmpty()) OpenLibrary(OpenDialog.FileName);
    });
    if (Ran) ShowLibraryChange();
}

void TuPixlooker::FileListBox1Change()
{
    // Freeing the library under a running command would pull it away from that command.
    if (Busy) return;
    const QString Path = FileListBox1->FileName();
    if (Path.isEmpty()) return;
    // A click on the open library keeps it, with its history.
    if (Images && platform::SameFile(Images->FileName, Path)) return;
    RunGuarded([this, Path] { OpenLibrary(Path); });
    ShowLibraryChange();
}

void TuPixlooker::OpenLibrary(const QString& Path)
{
    CaptionPath_ = Path;
    ShowCaption();
    TakeLibrary([this, &Path] {
        std::unique_ptr<TWMImages> Library = OpenImageLibrary(Path, true);
        if (!Library) throw EVelkaError(tr("不是可打开的图片资源文件: %1").arg(Path));
        // The password handler is attached before TakeLibrary calls Initialize, so an encrypted
        // library can already ask for its password while it is being read.
        Library->OnPassword = [this](TWMImages& Sender, QString& Password) { LibraryPassword(Sender, Password); };
        return Library;
    });
    // This line is reached only when TakeLibrary did not throw, so a library that failed to open
    // is not added to the recent files.
    RememberRecentFile(QFileInfo(Path).absoluteFilePath());
}

void TuPixlooker::TakeLibrary(const std::function<std::unique_ptr<TWMImages>()>& Make, bool KeepHistory)
{
    // The history is cleared and the old library freed before Make runs, so the old and new
    // libraries never exist together, and a Make that throws leaves no library open.
    if (!KeepHistory) ClearHistory();
    FreeLibrary();
    try {
        Images = Make();
        if (Images) {
            plImgPos->clear();
            Images->Initialize();
        }
    } catch (...) {
        // A half-opened library is no library: show the no-library state, then the error.
        FreeLibrary();
        ShowLibrary();
        throw;
    }
    ShowLibrary();
}

void TuPixlooker::LibraryPassword(TWMImages&, QString& Password)
{
    QString Text;
    // If the dialog is cancelled, Password keeps the value the library passed in, and that value
    // is still stored in LibraryPasswordText.
    if (Runners.Password(this, tr("当前文件已加密，请输入密码："), Text)) Password = Text;
    LibraryPasswordText = Password;
}

void TuPixlooker::BrowseFolder(const QString& Folder)
{
    DriveComboBox1->SetDriveFor(Folder);
    DirectoryListBox1->SetDirectory(Folder);
    // The file list takes the directory list's resulting directory rather than Folder, so both
    // lists show the same folder even if the directory list settles on a different one.
    FileListBox1->SetDirectory(DirectoryListBox1->Directory());
}

void TuPixlooker::DriveComboBox1Change(const QString& Root)
{
    DirectoryListBox1->SetDirectory(Root);
    DirectoryListBox1Change(DirectoryListBox1->Directory());
}

void TuPixlooker::DirectoryListBox1Change(const QString& Folder) { FileListBox1->SetDirectory(Folder); }

void TuPixlooker::DrawGridDrawCell(QPainter* Painter, int Col, int Row, const QRect& Rect)
{
    if (!Images || Busy) return;
    // The cell number is computed in 64 bits so Row times ColCount cannot overflow; for example,
    // row 3, column 2 with 8 columns gives image 26, and cells past ImageCount draw nothing.
    const int64_t Number = int64_t(Row) * DrawGrid->ColCount() + Col;
    if (Number < 0 || Number >= Images->ImageCount) return;
    const int Index = static_cast<int>(Number);
    const TGraphic* Graphic = nullptr;
    try {
        Graphic = Images->GetGraphic(Index);
    } catch (...) {
        // A cell that cannot be read stays without a thumbnail; painting never raises.
    }
    // The empty mark is drawn only when there is no graphic and the entry has no position, so a
    // non-empty image that failed to read is left blank.
    if (Graphic)
        DrawFitted(*Graphic, *Painter, Rect);
    else if (Images->PositionOf(Index) <= 0)
        DrawEmptyMark(*Painter, Rect);

    const QString Label = ImageNumberLabel(Index);
    const QFontMetrics Metrics(Painter->font());
    const int H = Metrics.height();
    const int L = Rect.left();
    const int B = Rect.top() + Rect.height();
    const auto Text = [&](int X, int Y, Qt::GlobalColor Color) {
        Painter->setPen(Color);
        Painter->drawText(X, Y + Metrics.ascent(), Label);
    };
    Painter->setBackgroundMode(Qt::TransparentMode);
    // Four white copies offset by one pixel, with the black text drawn over them, give the number
    // an outline that stays readable on any thumbnail; B - H puts its top one line height above
    // the cell's bottom.
    Text(L - 1, B - H, Qt::white);
    Text(L + 1, B - H + 1, Qt::white);
    Text(L, B - H - 1, Qt::white);
    Text(L, B - H + 1, Qt::white);
    Text(L, B - H, Qt::black);
}

void TuPixlooker::DrawGridSelectCell(int Col, int Row)
{
    // The preview, status and workbench are cleared first, so a selection that is out of range,
    // made while busy, or failing to read shows nothing from the previous image.
    plImgPos->clear();
    Image->SetPicture(QImage());
    SetStatusText(2, QString());
    SetStatusText(3, QString());
    Workbench->ShowStill(-1, QImage(), QPoint());
    if (!Images) return;
    SelectedCol = Col;
    SelectedRow = Row;
    // SelectedIndex is stored even when it is past the last image, so ShowSelectedNumber can
    // report the selected cell.
    SelectedIndex = Row * DrawGrid->ColCount() + Col;
    ShowSelectedNumber();
    if (Busy || SelectedIndex < 0 || SelectedIndex >= Images->ImageCount) return;
    const int Index = SelectedIndex;
    RunGuarded([this, Index] {
        int32_t W = 0, H = 0, X = 0, Y = 0;
        Images->GetImageInfo(Index, W, H, X, Y);
        if (Images->GetImageKind(Index) == KindPNG)
            ShowPNGPreview(Index, W, H, X, Y);
        else
            ShowDIBPreview(Index, W, H, X, Y);
        ShowOnWorkbench(Index, X, Y);
    });
}

void TuPixlooker::ShowPNGPreview(int Index, int W, int H, int X, int Y)
{
    // The dynamic_cast gives null for a graphic that is not a PNG object, and the preview then
    // stays empty.
    const auto* Png = dynamic_cast<const TPNGObject*>(Images->GetGraphic(Index));
    if (!Png) return;
    LayoutPreview(W, H);
    // The white fill, then the chosen background, then the PNG drawn over both make the PNG's
    // transparent parts show the light or dark background.
    QImage Picture(Png->Width(), Png->Height(), QImage::Format_RGB32);
    Picture.fill(Qt::white);
    QPainter Painter(&Picture);
    Painter.drawImage(0, 0, cxDarkBG->isChecked() ? DarkBackground : LightBackground);
    Painter.drawImage(0, 0, Png->Image());
    Painter.end();
    Image->SetPicture(Picture);
    SetStatusText(2, tr("宽:%1 高:%2 偏移坐标:%3,%4 [PNG]").arg(W).arg(H).arg(X).arg(Y));
}

void TuPixlooker::ShowDIBPreview(int Index, int W, int H, int X, int Y)
{
    const TDIB* Dib = Images->GetDIB(Index);
    if (!Dib) return;
    LayoutPreview(W, H);
    Image->SetPicture(Dib->ToImage());
    SetStatusText(2,
                  tr("宽:%1 高:%2 偏移坐标:%3,%4 位深度:%5位 [BMP]").arg(W).arg(H).arg(X).arg(Y).arg(Dib->BitCount()));
}

void TuPixlooker::LayoutPreview(int W, int H)
{
    // The scroll box centres the control while it is smaller than the box, else shows it from
    // its top-left corner with scroll bars.
    ScrollBox->horizontalScrollBar()->setValue(0);
    // The scroll bars are reset before the resize, so the new picture starts at its top-left
    // corner.
    ScrollBox->verticalScrollBar()->setValue(0);
    Image->resize(W, H);
    Image->SetTransparent(PopupMenu_Transparent->isChecked());
}

void TuPixlooker::ImageMouseMove(int X, int Y) { plImgPos->setText(tr("  图片坐标位置:%1,%2").arg(X).arg(Y)); }

// Selecting the same cell again rebuilds the preview with the changed transparency setting.
void TuPixlooker::PopupMenu_TransparentClick() { DrawGridSelectCell(SelectedCol, SelectedRow); }

// Selecting the same cell again repaints the PNG preview over the other background.
void TuPixlooker::cxDarkBGChange() { DrawGridSelectCell(SelectedCol, SelectedRow); }

}  // namespace velka::ui
