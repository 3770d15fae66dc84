/*
 * Collects sprite-sheet export settings (target PNG, number range, column count, padding, black
 * transparency) and runs ExportSheet on a worker thread through the base dialog. The constructor
 * builds the controls and wires the handlers. BitBtnOKClick snapshots Options(), asks before
 * overwriting the sheet or its description file, clears Result_ and starts the run. The worker
 * fills Result_; the job's Finished signal then hands it to RunFinishedWith, which picks the
 * message for EndRun. RunSheetExport pre-fills the range and file name and shows the dialog
 * modally.
 */
#include "ui/batch/sheetexportdialog.h"

#include "batch/filelists.h"
#include "batch/inttext.h"
#include "batch/spritesheet.h"
#include "library/platformfiles.h"
#include "library/wmimages.h"
#include "ui/batch/batchpickers.h"
#include "ui/batch/batchwidgets.h"
#include "ui/common/dialogparts.h"
#include "ui/common/filedialogs.h"
#include "ui/common/messagebox.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace velka::ui {

namespace {

// Damaged images listed by number in the message; the rest are counted only.
constexpr int ListedDamage = 10;

}  // namespace

TuFrmExportSheet::TuFrmExportSheet(QWidget* Parent) : TBatchDialog(Parent)
{
    setObjectName(QStringLiteral("uFrmExportSheet"));
    setWindowTitle(tr("导出图集"));
    BuildControls();

    connect(EditSheetFileButton, &QToolButton::clicked, this, &TuFrmExportSheet::EditSheetFileButtonClick);
    connect(BitBtnOK, &QPushButton::clicked, this, &TuFrmExportSheet::BitBtnOKClick);
    SetCancelButton(BitBtnClose);
    LockWhileRunning({BitBtnOK});
    ShowProgressIn(ProgressBar);
    // Result_ is cleared before every run, so it is empty here only when the worker never assigned
    // it; RunFinishedWith reports that case as aborted.
    connect(Job(), &TBatchJob::Finished, this, [this] { RunFinishedWith(Result_); });
}

void TuFrmExportSheet::BuildControls()
{
    auto* Main = new QVBoxLayout(this);
    Main->setSizeConstraint(QLayout::SetFixedSize);

    const TButtonEdit File = MakeLabelledButtonEdit(QStringLiteral("EditSheetFile"), tr("图集文件:"), this);
    EditSheetFile = File.Edit;
    EditSheetFileButton = File.Button;
    Main->addLayout(File.Row);

    const TEditPairGroup Numbers = MakeEditPairGroup(tr("图片编号"), tr("起始编号:"), tr("结束编号:"), QString(), this);
    EditX = Numbers.EditX;
    EditY = Numbers.EditY;
    EditX->setFixedWidth(NumberEditWidth);
    EditY->setFixedWidth(NumberEditWidth);

    auto* Arrangement = new QGroupBox(tr("排列"), this);
    auto* Form = new QFormLayout(Arrangement);
    EditColumns = RightAlignedSpin(QStringLiteral("EditColumns"), 99999, Arrangement);
    // Qt shows this text in place of the spin box's minimum value, so that value means an
    // automatic column count; Options passes the raw value on unchanged.
    EditColumns->setSpecialValueText(tr("自动"));
    EditColumns->setFixedWidth(NumberEditWidth);
    EditPadding = RightAlignedSpin(QStringLiteral("EditPadding"), 256, Arrangement);
    EditPadding->setFixedWidth(NumberEditWidth);
    Form->addRow(tr("每行图片数:"), EditColumns);
    Form->addRow(tr("图片间距(像素):"), EditPadding);

    auto* Groups = new QHBoxLayout;
    // Equal stretch factors make the number group and the arrangement group share the row's width
    // evenly.
    Groups->addWidget(Numbers.Group, 1);
    Groups->addWidget(Arrangement, 1);
    Main->addLayout(Groups);

    CheckBoxTransparentBlack = new QCheckBox(tr("纯黑色像素透明（黑底图片）"), this);
    CheckBoxTransparentBlack->setObjectName(QStringLiteral("CheckBoxTransparentBlack"));
    Main->addWidget(CheckBoxTransparentBlack);

    const TOkCancelButtons Buttons = AddRunButtonRow(*this, *Main);
    BitBtnOK = Buttons.Ok;
    BitBtnClose = Buttons.Cancel;

    ProgressBar = MakeProgressBar(QStringLiteral("ProgressBar"), this);
    Main->addWidget(ProgressBar);

    SaveDialog = new QFileDialog(this, tr("保存图集"));
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SetUpFileDialog(*SaveDialog, true, false);
    SaveDialog->setNameFilters(QtNameFilters(tr("PNG 图集|*.png")));
    // Qt appends the suffix when the chosen name has none, so "a" is saved as "a.png".
    SaveDialog->setDefaultSuffix(QStringLiteral("png"));
}

void TuFrmExportSheet::EditSheetFileButtonClick()
{
    // Pre-selecting the current text opens the dialog on the file already entered.
    SaveDialog->selectFile(EditSheetFile->text());
    const QString FileName = RunFileDialog(*SaveDialog);
    // An empty name means the user cancelled, so the edit keeps its previous text.
    if (!FileName.isEmpty())
        EditSheetFile->setText(FileName);
}

TSheetExportOptions TuFrmExportSheet::Options() const
{
    TSheetExportOptions Result;
    Result.SheetFile = TrimBlanks(EditSheetFile->text());
    Result.First = IntText(EditX->text());
    Result.Last = IntText(EditY->text());
    Result.Columns = EditColumns->value();
    Result.Padding = EditPadding->value();
    Result.TransparentBlack = CheckBoxTransparentBlack->isChecked();
    return Result;
}

void TuFrmExportSheet::BitBtnOKClick()
{
    // Does nothing without a library or while a run is still going, so two runs never share
    // Result_.
    if (!Library_ || Busy())
        return;
    const TSheetExportOptions RunOptions = Options();
    // By the names' bytes: a sheet named in GBK is asked about like any other.
    const bool Exists = platform::PathExists(RunOptions.SheetFile) ||
                        platform::PathExists(DescriptionFileName(RunOptions.SheetFile));
    // The question is asked only when the sheet or its description file already exists; answering
    // Cancel leaves everything untouched.
    if (Exists && !AskOkCancel(this, tr("文件已经存在，是否覆盖原文件？")))
        return;
    // Cleared first so a stale result from an earlier run can never be reported for this one.
    Result_.reset();
    // The library pointer and the options are captured by value, so edits made to the controls
    // during the run do not reach the worker.
    StartRun([this, Library = Library_, RunOptions, Progress = Job()->ProgressTo(TBatchJob::ImageBar)] {
        Result_ = ExportSheet(*Library, RunOptions, Progress);
    });
}

void TuFrmExportSheet::RunFinishedWith(const std::optional<TSheetExportResult>& Result)
{
    const QString Outcome = Result ? OutcomeText(*Result) : AbortedText(tr("图集导出失败 ！！！"));
    // Success is passed only for Exported, which includes exports that have damaged images.
    EndRun(Outcome, Result && Result->Status == TSheetExportResult::TStatus::Exported);
}

QString TuFrmExportSheet::OutcomeText(const TSheetExportResult& Result)
{
    using TStatus = TSheetExportResult::TStatus;
    // Refused and Stopped end before any file is written; every other non-Exported status is
    // reported as a failure that left existing files as they were.
    if (Result.Status == TStatus::Refused)
        return tr("图集导出失败，没有写入任何文件 ！！！\n原因: %1").arg(Result.Error);
    if (Result.Status == TStatus::Stopped)
        return tr("已取消，没有写入任何文件。");
    if (Result.Status != TStatus::Exported)
        return tr("图集导出失败，原有文件保持不变 ！！！\n原因: %1").arg(Result.Error);
    // The two-argument arg fills %4 and %5 in one call, putting the sheet path and the description
    // path on separate lines.
    const QString Files = tr("共 %1 张图片，图集 %2 × %3 像素:\n%4\n%5")
                              .arg(Result.Total)
                              .arg(Result.SheetSize.width())
                              .arg(Result.SheetSize.height())
                              .arg(Result.SheetFile, Result.DescriptionFile);
    if (Result.Damaged.empty())
        return tr("图集导出成功 ！！！\n") + Files;
    QString Text = tr("图集已导出，但有 %1 张图片已损坏 ！！！\n").arg(Result.Damaged.size()) + Files;
    // At most ListedDamage images are named, each number zero-padded to five digits, so image 42
    // is listed as 00042.
    for (size_t I = 0; I < Result.Damaged.size() && I < size_t(ListedDamage); ++I)
        Text += QStringLiteral("\n%1: %2").arg(Result.Damaged[I].Number, 5, 10, QLatin1Char('0')).arg(Result.Damaged[I].Reason);
    // The ellipsis marks only that more damaged images exist; their total is already in the first
    // line.
    if (Result.Damaged.size() > size_t(ListedDamage))
        Text += QStringLiteral("\n……");
    return Text;
}

void RunSheetExport(TWMImages* Library, int First, int Last, QWidget* Parent)
{
    // The dialog lives on the stack; exec blocks until it closes.
    TuFrmExportSheet Dialog(Parent);
    Dialog.SetLibrary(Library);
    Dialog.EditX->setText(QString::number(First));
    Dialog.EditY->setText(QString::number(Last));
    // With a library, the sheet is pre-named after the library file with a .png extension; without
    // one the field stays empty.
    if (Library)
        Dialog.EditSheetFile->setText(ChangeFileExt(Library->FileName, QStringLiteral(".png")));
    Dialog.exec();
}

}  // namespace velka::ui
