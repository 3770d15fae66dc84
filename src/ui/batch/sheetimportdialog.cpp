/*
 * Imports the frames of a sprite sheet, given by its JSON description, into the library by
 * appending, inserting at a number, or overwriting from a number. Before a run, SheetBlock
 * predicts the first image and the number of images the run replaces, and Hooks.BeforeRun receives
 * them and may refuse. The dialog stores that block and the image count, then runs ImportSheet on
 * a worker thread, which fills Result_. When the job finishes, Hooks.AfterRun receives the block
 * actually touched, and the outcome message goes to EndRun.
 */
#include "ui/batch/sheetimportdialog.h"

#include "batch/filelists.h"
#include "batch/inttext.h"
#include "batch/spritesheet.h"
#include "library/wmimages.h"
#include "ui/batch/batchpickers.h"
#include "ui/batch/batchwidgets.h"
#include "ui/batch/inputmanydialog.h"
#include "ui/common/dialogparts.h"
#include "ui/common/filedialogs.h"
#include "ui/common/radiogroup.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace velka::ui {

TuFrmImportSheet::TuFrmImportSheet(QWidget* Parent) : TBatchDialog(Parent)
{
    setObjectName(QStringLiteral("uFrmImportSheet"));
    setWindowTitle(tr("导入图集"));
    BuildControls();
    // The handler is called by hand because the ItemIndexChanged connection is made only
    // afterwards; this disables the start-number edit for the default Append mode.
    RadioGroupMode->SetItemIndex(int(TImportMode::Append));
    RadioGroupModePropertiesChange();

    connect(RadioGroupMode, &TRadioGroup::ItemIndexChanged, this, &TuFrmImportSheet::RadioGroupModePropertiesChange);
    connect(EditSheetFileButton, &QToolButton::clicked, this, &TuFrmImportSheet::EditSheetFileButtonClick);
    connect(BitBtnOK, &QPushButton::clicked, this, &TuFrmImportSheet::BitBtnOKClick);
    SetCancelButton(BitBtnClose);
    LockWhileRunning({BitBtnOK});
    ShowProgressIn(ProgressBar);
    connect(Job(), &TBatchJob::Finished, this, [this] { RunFinishedWith(Result_); });
}

void TuFrmImportSheet::BuildControls()
{
    auto* Main = new QVBoxLayout(this);
    Main->setSizeConstraint(QLayout::SetFixedSize);

    const TButtonEdit File = MakeLabelledButtonEdit(QStringLiteral("EditSheetFile"), tr("图集描述文件:"), this);
    EditSheetFile = File.Edit;
    EditSheetFileButton = File.Button;
    Main->addLayout(File.Row);

    // The item order must match the TImportMode values, since Options casts ItemIndex straight to
    // TImportMode.
    RadioGroupMode = new TRadioGroup(tr("导入方式"), {tr("从末尾添加"), tr("按编号插入"), tr("按编号覆盖")}, this);
    RadioGroupMode->setObjectName(QStringLiteral("RadioGroupMode"));
    auto* Start = new QWidget(this);
    auto* Form = new QFormLayout(Start);
    EditX = MakeNumberEdit(QStringLiteral("EditX"), Start);
    Form->addRow(tr("起始编号:"), EditX);
    auto* ModeRow = new QHBoxLayout;
    ModeRow->addWidget(RadioGroupMode, 1);
    ModeRow->addWidget(Start, 1, Qt::AlignTop);
    Main->addLayout(ModeRow);

    const TOkCancelButtons Buttons = AddRunButtonRow(*this, *Main);
    BitBtnOK = Buttons.Ok;
    BitBtnClose = Buttons.Cancel;

    ProgressBar = MakeProgressBar(QStringLiteral("ProgressBar"), this);
    Main->addWidget(ProgressBar);

    OpenDialog = new QFileDialog(this, tr("选择图集描述文件"));
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    SetUpFileDialog(*OpenDialog, false, false);
    OpenDialog->setNameFilters(QtNameFilters(tr("图集描述文件 (JSON)|*.json")));
}

void TuFrmImportSheet::EditSheetFileButtonClick()
{
    const QString FileName = RunFileDialog(*OpenDialog);
    if (!FileName.isEmpty())
        EditSheetFile->setText(FileName);
}

void TuFrmImportSheet::RadioGroupModePropertiesChange()
{
    // The start number matters only for inserting and overwriting.
    EditX->setEnabled(RadioGroupMode->ItemIndex() != int(TImportMode::Append));
}

TSheetImportOptions TuFrmImportSheet::Options() const
{
    TSheetImportOptions Result;
    Result.Description = TrimBlanks(EditSheetFile->text());
    Result.Mode = TImportMode(RadioGroupMode->ItemIndex());
    Result.Start = IntText(EditX->text());
    return Result;
}

namespace {

// The images a run replaces (First, Count), Count 0 for a run that only adds images at First.
std::pair<int32_t, int32_t> SheetBlock(const TWMImages& Library, const TSheetImportOptions& Options)
{
    // Appending starts after the last image and replaces nothing.
    if (Options.Mode == TImportMode::Append) return {Library.ImageCount, 0};
    if (Options.Mode == TImportMode::Insert) return {Options.Start, 0};
    // Overwriting parses the description only to count frames; if reading or parsing throws, the
    // count stays 0.
    int32_t Frames = 0;
    try {
        Frames = int32_t(ParseSheetDescription(ReadSheetDescriptionFile(Options.Description)).Frames.size());
    } catch (const std::exception&) {
        // The run refuses the description before it writes anything.
    }
    // Clamped to the images that exist from Start: with 100 images, Start 95 and 10 frames gives
    // {95, 5}; a Start past the end gives a count of 0.
    return {Options.Start, std::max(0, std::min(Frames, Library.ImageCount - Options.Start))};
}

}  // namespace

void TuFrmImportSheet::BitBtnOKClick()
{
    if (!Library_ || Busy())
        return;
    const TSheetImportOptions RunOptions = Options();
    const auto [First, Replaced] = SheetBlock(*Library_, RunOptions);
    // A refusing BeforeRun hook cancels the run before anything changes.
    if (Hooks.BeforeRun && !Hooks.BeforeRun(First, Replaced))
        return;
    // Saved now because the library's count changes during the run, and AfterRun needs the size it
    // had before.
    RunFirst_ = First;
    RunReplaced_ = Replaced;
    CountBefore_ = Library_->ImageCount;
    Result_.reset();
    StartRun([this, Library = Library_, RunOptions, Progress = Job()->ProgressTo(TBatchJob::ImageBar)] {
        Result_ = ImportSheet(*Library, RunOptions, Progress);
    });
}

void TuFrmImportSheet::RunFinishedWith(const std::optional<TBatchImportResult>& Result)
{
    // AfterRun is told only when images were imported and saved. Its count adds the library's
    // growth to the replaced block: overwriting at 95 with 5 replaced, in a library that grows
    // from 100 to 105, reports 10 images from 95.
    if (Result && Result->Imported > 0 && Result->Saved && Hooks.AfterRun)
        Hooks.AfterRun(RunFirst_, RunReplaced_ + Library_->ImageCount - CountBefore_);
    const QString Outcome = Result ? OutcomeText(*Result) : AbortedText(tr("图集导入失败 ！！！"));
    EndRun(Outcome, Result && Result->Ok());
}

QString TuFrmImportSheet::OutcomeText(const TBatchImportResult& Result)
{
    // A stopped run uses the text shared with the batch import dialog.
    if (Result.Status == TBatchImportResult::TStatus::Stopped) return StoppedImportText(Result);
    if (Result.Ok())
        return tr("图集导入成功 ！！！\n共导入 %1 张图片。").arg(Result.Imported) + ConvertedPngText(Result.ConvertedPng);
    QString Text = tr("图集导入失败 ！！！\n");
    if (!Result.FailedPicture.isEmpty())
        Text += tr("图块 %1 无法导入\n").arg(Result.FailedPicture);
    Text += tr("原因: %1\n").arg(Result.Error);
    // Unsaved means the library is as it was before the run; otherwise the images imported before
    // the failure were kept and saved.
    if (!Result.Saved)
        return Text + tr("图片库保持导入前的状态。");
    return Text + tr("在此之前的 %1 张已导入并保存。").arg(Result.Imported) + ConvertedPngText(Result.ConvertedPng);
}

void RunSheetImport(TWMImages* Library, int StartNumber, QWidget* Parent, const TEditHooks& Hooks)
{
    TuFrmImportSheet Dialog(Parent);
    Dialog.SetLibrary(Library);
    Dialog.Hooks = Hooks;
    Dialog.EditX->setText(QString::number(StartNumber));
    Dialog.exec();
}

}  // namespace velka::ui
