// The main window's commands on the open library: one picture in or out, deleting, offsets,
// new libraries, the image password and the hand-offs to the batch dialogs.
#include "ui/main/pixlooker.h"

#include "batch/batchexport.h"
#include "batch/batchimport.h"
#include "batch/decodedimage.h"
#include "batch/inttext.h"
#include "batch/librarypicture.h"
#include "library/errors.h"
#include "library/gbk.h"
#include "library/librarycommit.h"
#include "library/packagelayout.h"
#include "library/picturefile.h"
#include "library/platformfiles.h"
#include "library/wmimages.h"
#include "ui/batch/convertdialog.h"
#include "ui/batch/inputmanydialog.h"
#include "ui/main/browser.h"
#include "ui/main/createdatadialog.h"
#include "ui/main/drawgrid.h"
#include "ui/main/imageinputdialog.h"
#include "ui/main/longrun.h"
#include "ui/common/messagebox.h"
#include "ui/main/previewpane.h"

#include <QFileInfo>
#include <QLabel>

namespace velka::ui {

namespace {

QString ImportFailed() { return TuPixlooker::tr("图片导入失败 ！！！"); }
QString ExportFailed() { return TuPixlooker::tr("图片导出失败 ！！！"); }

// A reason for a failure the user must hear about; shown after the command's failure text.
[[noreturn]] void Fail(const QString& Reason) { throw EVelkaError(Reason); }

// The strict reading of a typed offset: text that is not an integer is an error.
int32_t StrictInteger(const QString& Text)
{
    int32_t Value = 0;
    if (!TryStrToIntText(Text, Value)) Fail(TuPixlooker::tr("“%1”不是有效的整数").arg(Text));
    return Value;
}

}  // namespace

void TuPixlooker::BtnImportClick()
{
    if (RefuseEdit()) return;
    if (RunBusy([this] { GuardEdit([this] { ImportPicture(); }); }, ImportFailed())) ShowLibraryChange();
}

void TuPixlooker::GuardEdit(const std::function<void()>& Edit)
{
    try {
        Edit();
    } catch (const std::exception& Error) {
        bool Completed = false;
        try {
            Completed = ReloadAfterFailedSave(true);
        } catch (const std::exception&) {
            // The window then holds no library; the edit's failure is the one to report.
        }
        if (!Completed) throw;
        ShowMessage(this, SaveCompletedText() + QLatin1Char('\n') + tr("原因: %1").arg(FailureReason(Error)));
    }
}

bool TuPixlooker::ReloadAfterFailedSave(bool KeepHistory)
{
    // A save that failed before its commit record was on the disk left the file as it was, but
    // the library object may hold the edit in memory; one that failed after it has happened, and
    // reading the library afresh completes it. Either way window, history and file agree again
    // once the library is read afresh; an edit completed so has no step, so the history goes.
    const bool Completed = Images && TLibraryCommit::InProgress(Images->FileName);
    ReloadLibrary(KeepHistory && !Completed);
    return Completed;
}

QString TuPixlooker::SaveCompletedText() { return tr("保存时出错，重新读取文件时已完成保存，撤销记录已清除。"); }

QString TuPixlooker::NothingChanged() { return tr("已取消，图片库没有改变。"); }

int TuPixlooker::SelectedStart() const { return DrawGrid->SelectedRange().first; }

void TuPixlooker::ImportPicture()
{
    if (!AskFile(OPD1) || OPD1.FileName.isEmpty()) return;
    uint8_t Kind = KindBitmap;
    std::unique_ptr<TGraphic> Picture = LoadPictureFile(OPD1.FileName, Kind);
    if (!Picture) Fail(tr("所选文件不是可导入的 BMP 或 PNG 图片: %1").arg(OPD1.FileName));
    PrepareForLibrary(Picture, false);
    if (!Images->CanStore(Picture.get())) Fail(tr("此文件不能保存这张图片"));
    const int Converted = Images->ConvertsOnStore(Picture.get()) ? 1 : 0;

    // With an image selected the picture is proposed as its replacement, at its offsets.
    const int Index = SelectedStart();
    int X = 0, Y = 0, Mode = TuFrmImgInput::Append;
    const TImageInfo Selected = ReadImageInfo(*Images, Index);
    if (Index < Images->ImageCount) {
        X = Selected.X;
        Y = Selected.Y;
        Mode = TuFrmImgInput::Replace;
    }
    if (!Runners.ImageInput(this, X, Y, Mode)) return;
    const bool AtImage = Mode == TuFrmImgInput::Replace || Mode == TuFrmImgInput::Insert;
    if (AtImage && Index >= Images->ImageCount) Fail(tr("当前格子没有图片，请选择已有图片的格子"));
    const int At = AtImage ? Index : Images->ImageCount;
    std::optional<TUndoRecord> Record = RecordForUndo(At, Mode == TuFrmImgInput::Replace ? 1 : 0);
    if (!Record) return;
    const TImportMode Into = Mode == TuFrmImgInput::Replace  ? TImportMode::Overwrite
                             : Mode == TuFrmImgInput::Insert ? TImportMode::Insert
                                                             : TImportMode::Append;
    Images->BeforeSave();
    StoreImport(*Images, Into, At, Picture.get(), QPoint(X, Y), Kind);
    Images->Save();
    PushStep(*Record, [&](TImageRecord Replaced) { return std::make_unique<TImportStep>(*this, Mode, At, std::move(Replaced)); });
    ShowMessage(this, tr("图片导入成功 ！！！") + ConvertedPngText(Converted));
}

void TuPixlooker::BtnExportClick()
{
    if (!Images) return;
    if (RunBusy([this] { ExportImage(); }, ExportFailed())) RepaintViews();
}

void TuPixlooker::ExportImage()
{
    const int Index = CurrentImage();
    if (Index >= Images->ImageCount) return;
    if (Images->GetImageKind(Index) == KindPNG) {
        SaveDialog1.Filter = tr("PNG 文件") + QStringLiteral("|*.PNG");
        SaveDialog1.Title = tr("保存为PNG 图片文件");
    } else {
        SaveDialog1.Filter = tr("BMP 文件") + QStringLiteral("|*.BMP|");
        SaveDialog1.Title = tr("保存为BMP 图片文件");
    }
    if (!AskFile(SaveDialog1) || SaveDialog1.FileName.isEmpty()) return;
    const TGraphic* Graphic = Images->GetGraphic(Index);
    if (!Graphic) Fail(tr("空图片没有可导出的内容"));

    // The typed name gives only the folder; the file is named as the batch export names it.
    const QString Target =
        ExportFileName(FolderOfPath(SaveDialog1.FileName), Index, PictureExtension(*Graphic));
    SaveDialog1.FileName = Target;
    if (!SavePictureFile(*Graphic, Target)) Fail(tr("未知的图片类型"));
    ShowMessage(this, tr("图片导出成功 ！！！"));
}

void TuPixlooker::BtnDeleteClick()
{
    if (Busy || RefuseEdit()) return;
    const auto [First, Last] = DrawGrid->SelectedRange();
    TDeleteValues Values{First, Last, TuFrmDelImages::Delete, Images->ImageCount};
    if (!Runners.DeleteImages(this, Values)) return;
    DeleteRange(Values.First, Values.Last, Values.Mode == TuFrmDelImages::Blank);
}

void TuPixlooker::DeleteSelection()
{
    if (Busy || RefuseEdit()) return;
    const auto [First, Last] = SelectedRange();
    if (First > Last || First >= Images->ImageCount) return;
    if (AskOkCancel(this, DeleteQuestion(First, Last, false))) DeleteRange(First, Last, false);
}

void TuPixlooker::DeleteRange(int First, int Last, bool Blank)
{
    const auto Edit = [&] {
        std::optional<TUndoRecord> Record = RecordForUndo(First, Last - First + 1);
        if (!Record) {
            ShowMessage(this, NothingChanged());
            return;
        }
        Images->BeforeSave();
        if (!(Blank ? Images->BlankImages(First, Last) : Images->DeleteImages(First, Last)))
            Fail(tr("此文件不能删除图片"));
        Images->Save();
        PushStep(*Record, [&](TImageRecord Removed) -> std::unique_ptr<TLibraryStep> {
            const int Count = Last - First + 1;
            if (Blank) return std::make_unique<TBlankStep>(*this, First, Count, std::move(Removed));
            return std::make_unique<TDeleteStep>(*this, First, Count, std::move(Removed));
        });
        ShowMessage(this, tr("图片删除成功 ！！！"));
    };
    if (RunBusy([&] { GuardEdit(Edit); }, tr("图片删除失败 ！！！"))) ShowLibraryChange();
}

void TuPixlooker::BtnOffsetClick()
{
    if (RefuseEdit()) return;
    if (RunBusy([this] { GuardEdit([this] { EditOffsets(); }); })) ShowLibraryChange();
}

void TuPixlooker::EditOffsets()
{
    const int Index = SelectedStart();
    int32_t W = 0, H = 0, X = 0, Y = 0;
    if (Index >= Images->ImageCount || !Images->GetImageInfo(Index, W, H, X, Y)) return;
    TXYEditorValues Values;
    Values.MaxIndex = Images->ImageCount - 1;
    Values.EditX = QString::number(X);
    Values.EditY = QString::number(Y);
    // The selection is the range; a selection of several images proposes setting them all.
    const auto [First, Last] = SelectedRange();
    Values.Start = First;
    Values.End = Last;
    Values.Mode = First < Last ? TuFrmXYEditor::SetRange : TuFrmXYEditor::Single;
    if (!Runners.XYEditor(this, Values)) return;

    switch (Values.Mode) {
    case TuFrmXYEditor::Single: {
        X = StrictInteger(Values.EditX);
        Y = StrictInteger(Values.EditY);
        // Empty images have no entry to hold offsets; they are left alone in every mode.
        if (Images->PositionOf(Index) <= 0) {
            ShowMessage(this, tr("空图片没有坐标，未作修改 ！！！"));
            return;
        }
        std::vector<TRecordedOffset> Previous;
        WriteOffset(Index, X, Y, Previous);
        PushStep(std::make_unique<TOffsetOneStep>(*this, Previous.front()));
        ShowMessage(this, tr("图片坐标修改成功 ！！！"));
        return;
    }
    case TuFrmXYEditor::SetRange: {
        const QPoint To(StrictInteger(Values.EditX), StrictInteger(Values.EditY));
        OffsetRange(Values.Start, Values.End, false, [To](QPoint) { return To; });
        return;
    }
    default: {
        const QPoint Delta(IntText(Values.EditX), IntText(Values.EditY));
        OffsetRange(Values.Start, Values.End, true, [Delta](QPoint From) { return From + Delta; });
        return;
    }
    }
}

void TuPixlooker::OffsetRange(int First, int Last, bool Add, const std::function<QPoint(QPoint)>& NewOffset)
{
    const int Total = std::max(0, Last - First + 1);
    std::vector<TOffsetChange> Changes;
    std::vector<TRecordedOffset> Previous;
    {
        // Gone before the message: it would otherwise appear behind it.
        TLongRun Run(this, tr("正在修改图片坐标…"));
        for (int Done = 0; Done < Total; ++Done) {
            if (!Run.Step(Done, Total)) break;
            // Empty images have no entry to hold offsets; they are left alone.
            const int J = First + Done;
            if (Images->PositionOf(J) <= 0) continue;
            const TImageInfo Info = ReadImageInfo(*Images, J);
            const QPoint To = NewOffset(QPoint(Info.X, Info.Y));
            Changes.push_back({J, To.x(), To.y()});
            Previous.push_back({J, Info.X, Info.Y});
        }
        if (Run.Cancelled()) {
            ShowMessage(this, NothingChanged());
            return;
        }
        // One edit: an interrupted run leaves every offset of the range as it was.
        Images->SetImageOffsets(Changes);
    }
    if (!Previous.empty()) {
        if (Add)
            PushStep(std::make_unique<TOffsetAddStep>(*this, First, Last, std::move(Previous)));
        else
            PushStep(std::make_unique<TOffsetSetStep>(*this, First, Last, std::move(Previous)));
    }
    ShowMessage(this, tr("图片坐标批量修改成功 ！！！"));
}

void TuPixlooker::WriteOffset(int Index, int X, int Y, std::vector<TRecordedOffset>& Previous)
{
    const TImageInfo Before = ReadImageInfo(*Images, Index);
    Images->SetImageOffset(Index, X, Y);
    Previous.push_back({Index, Before.X, Before.Y});
}

void TuPixlooker::BtnNewClick()
{
    if (Busy) return;
    RunGuarded([this] { CreateLibrary(); }, tr("新建文件失败 ！！！"));
    ShowLibraryChange();
}

void TuPixlooker::CreateLibrary()
{
    int Kind = TuFrmCreateData::Data;
    if (!Runners.CreateData(this, Kind)) return;
    const TLibraryFormat& Format =
        *FormatNamed(Kind == TuFrmCreateData::Wzl ? QStringLiteral("WZL") : QStringLiteral("DATA"));
    SaveDialog2.Filter = tr("Velka图片资源文件") + QStringLiteral("|*") + Format.DialogExtension;
    SaveDialog2.DefaultExt = Format.DialogExtension.mid(1);
    if (!AskFile(SaveDialog2) || SaveDialog2.FileName.isEmpty()) return;
    TakeLibrary([this] { return CreateImageLibrary(SaveDialog2.FileName); });
    if (!Images) {
        ShowMessage(this, tr("只能新建 .Data 或 .Wzl 文件 ！！！"));
        return;
    }
    // The new library is the open one: the caption, the recent files and the browser say so.
    const QFileInfo Created(SaveDialog2.FileName);
    CaptionPath_ = Created.absoluteFilePath();
    ShowCaption();
    RememberRecentFile(CaptionPath_);
    BrowseFolder(Created.absolutePath());
    FileListBox1->ShowFile(Created.fileName());
}

void TuPixlooker::BtnEncResClick()
{
    if (!PasswordSettable() || Busy) return;
    RunGuarded([this] {
        QString Text;
        if (!Runners.Password(this, tr("请输入新密码："), Text)) return;
        Images->SetPassword(Text);
        // What the library now opens with: a longer password keeps its first bytes only.
        LibraryPasswordText = FromGBK(TruncateGBK(ToGBK(Text), MaxPasswordLength));
    });
    RepaintViews();
}

TEditHooks TuPixlooker::RecordingHooks(const TBlockStepMaker& Make)
{
    // The record lives from the run's start to its end; a run that changes nothing drops it.
    auto Pending = std::make_shared<std::optional<TUndoRecord>>();
    TEditHooks Hooks;
    Hooks.BeforeRun = [this, Pending](int32_t First, int32_t Count) {
        *Pending = RecordForUndo(First, Count);
        return Pending->has_value();
    };
    Hooks.AfterRun = [this, Pending, Make](int32_t First, int32_t Length) {
        if (*Pending)
            PushStep(**Pending, [&](TImageRecord Replaced) { return Make(*this, First, Length, std::move(Replaced)); });
        Pending->reset();
    };
    return Hooks;
}

void TuPixlooker::BtnImportMoreClick()
{
    if (RefuseEdit()) return;
    const TEditHooks Hooks = RecordingHooks([](TUndoTarget& Target, int32_t First, int32_t Length, TImageRecord Replaced) {
        return std::make_unique<TBatchImportStep>(Target, First, Length, std::move(Replaced));
    });
    // The batch run may work on the library off this thread: Busy keeps the grid off it.
    if (RunBusy([&] { Runners.BatchImport(Images.get(), SelectedStart(), this, Hooks); })) ShowLibraryChange();
}

std::pair<int, int> TuPixlooker::ExportRange() const
{
    // A selection of several images is the range; a single selected cell leaves the whole library.
    const auto [First, Last] = SelectedRange();
    if (First < Last) return {First, Last};
    return {0, Images->ImageCount - 1};
}

void TuPixlooker::BtnExportMoreClick()
{
    if (!Images) return;
    const auto [First, Last] = ExportRange();
    if (RunBusy([&] { Runners.BatchExport(Images.get(), First, Last, this); })) RepaintViews();
}

void TuPixlooker::BtnExportSheetClick()
{
    if (!Images) return;
    const auto [First, Last] = SelectedRange();
    if (RunBusy([&] { Runners.SheetExport(Images.get(), First, Last, this); })) RepaintViews();
}

void TuPixlooker::BtnImportSheetClick()
{
    if (RefuseEdit()) return;
    const int Start = SelectedRange().first;
    const TEditHooks Hooks = RecordingHooks([](TUndoTarget& Target, int32_t First, int32_t Length, TImageRecord Replaced) {
        return std::make_unique<TSheetImportStep>(Target, First, Length, std::move(Replaced));
    });
    // The run works on the library off this thread: Busy keeps the grid off it.
    if (RunBusy([&] { Runners.SheetImport(Images.get(), Start, this, Hooks); })) ShowLibraryChange();
}

void TuPixlooker::BtnSaveClick()
{
    if (Busy) return;
    RunGuarded([this] {
        Runners.Convert(*frmConvertDlg);
        ReopenIfReplaced(frmConvertDlg->WrittenTargets());
    });
    ShowLibraryChange();
}

// A converter run may have renamed a new library over the open one: the window would keep
// showing (and editing) the old, unlinked file.
void TuPixlooker::ReopenIfReplaced(const QStringList& Written)
{
    if (!Images) return;
    const QString Path = Images->FileName;
    for (const QString& Target : Written) {
        if (platform::SameFile(Target, Path)) {
            // Its history belongs to the file that was replaced.
            ReloadLibrary(false);
            return;
        }
    }
}

}  // namespace velka::ui
