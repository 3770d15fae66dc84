#pragma once
// The main window on a library that holds every kind of image (bitmaps of each depth, a PNG
// picture in a DATA library, empty images with and without offsets, a set flag), what the file
// holds of it, and the gestures of a day's work: picture files, drops, the batch dialogs.

#include "batch_testing.h"
#include "main_window_fixture.h"

#include "batch/placement.h"
#include "library/dib.h"
#include "library/nativenames.h"
#include "library/pngobject.h"
#include "support/libraryfixtures.h"
#include "ui/batch/inputmanydialog.h"
#include "ui/main/drawgrid.h"

#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

namespace velka::test {

class DailyTest : public MainWindowTest, public testing::WithParamInterface<const char*> {
protected:
    // The fixture library in the format of the test's parameter (".wzl" or ".data"), opened.
    void OpenMixed(const QString& Name = QStringLiteral("mixed"))
    {
        LibraryPath = Temp.File(Name + QString::fromLatin1(GetParam()));
        WriteMixedLibrary(LibraryPath);
        OpenThroughDialog(LibraryPath);
        ASSERT_TRUE(Library());
        Log.Messages.clear();
        FileDialogs.clear();
    }

    static void WriteMixedLibrary(const QString& Path)
    {
        std::unique_ptr<TWMImages> Written = NewLibrary(Path);
        ASSERT_TRUE(Written);
        Written->BeforeSave();
        AddUpright(*Written, PatternBitmap(6, 4, 16, 0).get(), -20, -30);
        AddUpright(*Written, nullptr, 0, 0);
        AddUpright(*Written, PatternBitmap(5, 3, 24, 1).get(), 7, 8);
        AddUpright(*Written, PatternBitmap(4, 4, 8, 2).get(), 1, 1);
        AddUpright(*Written, PatternBitmap(3, 5, 32, 3).get(), 0, 0);
        AddUpright(*Written, nullptr, 5, 6);  // an empty image that keeps its offsets
        AddUpright(*Written, PatternBitmap(7, 2, 16, 4).get(), -1, 2);
        if (UpperExtension(Path) == QStringLiteral(".DATA")) {
            const TPNGObject Png(PatternImage(4, 4, 5));
            AddUpright(*Written, &Png, 1, 2, 2);
        }
        Written->Save();
        Written->SetImageFlag(6, 1);
    }

    // What the library file holds now, read afresh.
    std::vector<TImageView> Stored() const
    {
        std::unique_ptr<TWMImages> Reopened = OpenLibraryFile(LibraryPath);
        return Reopened ? ViewLibrary(*Reopened) : std::vector<TImageView>();
    }

    // What the window's library object holds.
    std::vector<TImageView> Shown() const { return ViewLibrary(*Library()); }

    QString WritePictureFile(const QString& Name, int Width, int Height, int Seed, QPoint Offset = {}, int Flag = -1)
    {
        const QString Path = Temp.File(Name);
        if (Name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
            TPNGObject(PatternImage(Width, Height, Seed)).SaveToFile(Path);
        else
            PatternBitmap(Width, Height, 24, Seed)->SaveToFile(Path);
        if (!Offset.isNull() || Flag >= 0) WritePlacement(Path, Offset, uint8_t(std::max(Flag, 0)));
        return Path;
    }

    // The image input dialog answers with Mode and X, Y.
    void AnswerImageInput(int X, int Y, int Mode)
    {
        Window->Runners.ImageInput = [=](QWidget*, int& DX, int& DY, int& DMode) {
            DX = X;
            DY = Y;
            DMode = Mode;
            return true;
        };
    }

    // File URLs as a file manager writes them, the bytes of the names percent-encoded.
    static QList<QUrl> FileUrls(const QStringList& Files)
    {
        QList<QUrl> Urls;
        for (const QString& File : Files) Urls.append(UrlOfFileName(File));
        return Urls;
    }

    // A drop of Files (file URLs) on the grid at Point of its viewport, as a real drop event.
    void DropOnGrid(const QStringList& Files, QPoint Point)
    {
        QMimeData Data;
        Data.setUrls(FileUrls(Files));
        QWidget* Viewport = Window->DrawGrid->viewport();
        QDragEnterEvent Enter(Point, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Viewport, &Enter);
        EXPECT_TRUE(Enter.isAccepted());
        QDropEvent Drop(QPointF(Point), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Viewport, &Drop);
        EXPECT_TRUE(Drop.isAccepted());
    }

    QPoint CellCentre(int Index) const
    {
        const int Columns = Window->DrawGrid->ColCount();
        return Window->DrawGrid->CellRect(Index % Columns, Index / Columns).center();
    }

    // The batch import runs its real dialog, set up by Setup, and ends with its run.
    void RunBatchImport(const std::function<void(ui::TuFrmInputMany&)>& Setup)
    {
        Window->Runners.BatchImport = [Setup](TWMImages* Given, int, QWidget*, const ui::TEditHooks& Hooks) {
            ui::TuFrmInputMany Dialog;
            Dialog.SetLibrary(Given);
            Dialog.Hooks = Hooks;
            Setup(Dialog);
            QSignalSpy Finished(&Dialog, &ui::TBatchDialog::RunFinished);
            Dialog.BitBtnOKClick();
            EXPECT_TRUE(Finished.count() > 0 || Finished.wait(30000));
        };
        Window->BtnImportMore->trigger();
    }

    QString LibraryPath;
};

}  // namespace velka::test
