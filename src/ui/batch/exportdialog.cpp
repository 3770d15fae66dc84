/*
 * Shows the batch export dialog: a remembered picture folder, first and last image numbers, run
 * and cancel buttons and one progress bar. The run button copies the fields into
 * TBatchExportOptions, remembers the folder and runs BatchExport on the worker against the library
 * given to SetLibrary; Finished passes Result_ to RunFinishedWith, which shows ExportOutcomeText.
 * RunBatchExport prefills the range and shows the dialog modally.
 */
#include "ui/batch/exportdialog.h"

#include "batch/filelists.h"
#include "batch/inttext.h"
#include "library/wmimages.h"
#include "ui/batch/batchpickers.h"
#include "ui/batch/batchwidgets.h"
#include "ui/common/dialogparts.h"
#include "ui/common/viewsettings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velka::ui {

namespace {

// The folder exported into last (the browse button's and the field's).
const QString FolderKey = QStringLiteral("BatchExport");

// Failures listed by number in the message; the rest are counted only.
constexpr int ListedFailures = 10;

}  // namespace

TuFrmExport::TuFrmExport(QWidget* Parent) : TBatchDialog(Parent)
{
    setObjectName(QStringLiteral("uFrmExport"));
    setWindowTitle(tr("批量导出图片"));
    BuildControls();

    connect(EditFileDirButton, &QToolButton::clicked, this, &TuFrmExport::EditFileDirPropertiesButtonClick);
    connect(BitBtnOK, &QPushButton::clicked, this, &TuFrmExport::BitBtnOKClick);
    SetCancelButton(BitBtnClose);
    LockWhileRunning({BitBtnOK});
    ShowProgressIn(ProgressBar);
    connect(Job(), &TBatchJob::Finished, this, [this] { RunFinishedWith(Result_); });
}

void TuFrmExport::BuildControls()
{
    auto* Main = new QVBoxLayout(this);
    Main->setSizeConstraint(QLayout::SetFixedSize);

    const TButtonEdit Folder = MakePictureFolderRow(tr("图片文件夹:"), FolderKey, this);
    EditFileDir = Folder.Edit;
    EditFileDirButton = Folder.Button;
    Main->addLayout(Folder.Row);

    auto* Numbers = new QGroupBox(tr("图片编号"), this);
    auto* NumberRow = new QHBoxLayout(Numbers);
    EditX = MakeNumberEdit(QStringLiteral("EditX"), Numbers);
    EditY = MakeNumberEdit(QStringLiteral("EditY"), Numbers);
    auto* FirstLabel = new QLabel(tr("起始编号:"), Numbers);
    FirstLabel->setBuddy(EditX);
    auto* LastLabel = new QLabel(tr("结束编号:"), Numbers);
    LastLabel->setBuddy(EditY);
    NumberRow->addWidget(FirstLabel);
    NumberRow->addWidget(EditX);
    NumberRow->addSpacing(24);
    NumberRow->addWidget(LastLabel);
    NumberRow->addWidget(EditY);
    NumberRow->addStretch(1);
    Main->addWidget(Numbers);

    const TOkCancelButtons Buttons = AddRunButtonRow(*this, *Main);
    BitBtnOK = Buttons.Ok;
    BitBtnClose = Buttons.Cancel;

    ProgressBar = MakeProgressBar(QStringLiteral("ProgressBar"), this);
    Main->addWidget(ProgressBar);
}

void TuFrmExport::EditFileDirPropertiesButtonClick()
{
    const QString Folder = BrowseForFolder(this, tr("请选择保存文件夹"));
    if (!Folder.isEmpty())
        EditFileDir->setText(Folder);
}

TBatchExportOptions TuFrmExport::Options() const
{
    TBatchExportOptions Result;
    // The numbers are not checked here; a range the run cannot use comes back as InvalidRange.
    Result.First = IntText(EditX->text());
    Result.Last = IntText(EditY->text());
    Result.Folder = TrimBlanks(EditFileDir->text());
    return Result;
}

void TuFrmExport::BitBtnOKClick()
{
    if (!Library_ || Busy())
        return;
    const TBatchExportOptions RunOptions = Options();
    // Remembered before the run starts, so the folder is kept even when the export fails.
    RememberFolder(FolderKey, RunOptions.Folder);
    Result_.reset();
    // The library pointer, the options and the progress callback are copied into the task, which
    // stores its result for RunFinishedWith.
    StartRun([this, Library = Library_, RunOptions, Progress = Job()->ProgressTo(TBatchJob::ImageBar)] {
        Result_ = BatchExport(*Library, RunOptions, Progress);
    });
}

void TuFrmExport::RunFinishedWith(const std::optional<TBatchExportResult>& Result)
{
    const QString Outcome = Result ? ExportOutcomeText(*Result) : AbortedText(tr("图片导出失败 ！！！"));
    // EndRun is told of success only when a result exists and reports Ok().
    EndRun(Outcome, Result && Result->Ok());
}

QString ExportOutcomeText(const TBatchExportResult& Result)
{
    using TStatus = TBatchExportResult::TStatus;
    switch (Result.Status) {
    case TStatus::Exported:
        return TuFrmExport::tr("图片导出成功 ！！！");
    case TStatus::InvalidRange:
        return TuFrmExport::tr("图片编号范围无效，没有导出任何图片 ！！！");
    case TStatus::FolderError:
        return TuFrmExport::tr("无法创建图片文件夹，没有导出任何图片 ！！！\n%1").arg(Result.Error);
    case TStatus::Stopped:
        return TuFrmExport::tr("已导出 %1 / %2 张，已取消").arg(Result.Written).arg(Result.Total);
    case TStatus::Incomplete:
        // Incomplete falls through to the failure report below.
        break;
    }
    const int Failed = int(Result.Failures.size());
    // Without listed failures the shortfall is counted instead: 100 in total with 97 written
    // reports 3.
    QString Text = TuFrmExport::tr("图片导出失败: %1 张图片中有 %2 张没有导出 ！！！")
                       .arg(Result.Total)
                       .arg(Failed ? Failed : Result.Total - Result.Written);
    for (int I = 0; I < Failed && I < ListedFailures; ++I) {
        const TExportFailure& Failure = Result.Failures[I];
        // Each listed number is padded to five digits, so image 42 shows as 00042.
        Text += QStringLiteral("\n%1: %2").arg(Failure.Number, 5, 10, QLatin1Char('0')).arg(Failure.Reason);
    }
    // More than ten failures end with an ellipsis after the first ten.
    if (Failed > ListedFailures)
        Text += QStringLiteral("\n……");
    return Text;
}

void RunBatchExport(TWMImages* Library, int First, int Last, QWidget* Parent)
{
    TuFrmExport Dialog(Parent);
    Dialog.SetLibrary(Library);
    // Friend access lets it fill the range fields directly before the modal loop starts.
    Dialog.EditX->setText(QString::number(First));
    Dialog.EditY->setText(QString::number(Last));
    Dialog.exec();
}

QString BrowseForFolder(QWidget* Owner, const QString& Title)
{
    // Trimmed, so blanks around the picked path never reach the folder field.
    return TrimBlanks(PickRememberedFolder(Owner, Title, FolderKey));
}

}  // namespace velka::ui
