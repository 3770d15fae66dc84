/*
 * Runs the batch format converter: a mode check box switches between converting one file and every
 * matching file of a folder, two path fields with browse buttons name source and target, and a
 * radio group selects the conversion, whose source and target type codes RadioGroupFormatClick
 * keeps. The run button checks the paths, builds options and callbacks on the GUI side and hands
 * ConvertFolder or ConvertSingleFile to the TBatchJob worker, which writes Result_. On Finished,
 * RunFinishedWith records the converted targets and shows ConvertOutcomeText. Questions the
 * converter raises mid-run, about overwriting or a password, are put to the user through the
 * worker's Ask.
 */
#include "ui/batch/convertdialog.h"

#include "batch/filelists.h"
#include "library/nativenames.h"
#include "library/platformfiles.h"
#include "ui/batch/batchpickers.h"
#include "ui/batch/batchwidgets.h"
#include "ui/common/dialogparts.h"
#include "ui/common/filedialogs.h"
#include "ui/common/messagebox.h"
#include "ui/common/passworddialog.h"
#include "ui/common/radiogroup.h"
#include "ui/common/viewsettings.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velka::ui {

namespace {

// The converter asks about an existing target itself.
QFileDialog* MakeFileDialog(const QString& ObjectName, bool Saving, QWidget* Parent)
{
    // Parented to the dialog, so Qt deletes it with the dialog; the same file dialog is reused for
    // every browse, which is why the filters and the selected file are set again before each use.
    auto* Dialog = new QFileDialog(Parent);
    Dialog->setObjectName(ObjectName);
    SetUpFileDialog(*Dialog, Saving, false);
    return Dialog;
}

// The path up to its extension text: folder part and ExtractNameBeforeExt of the name.
QString PathBeforeExt(const QString& Path) { return FolderPart(Path) + ExtractNameBeforeExt(Path); }

// A target that was not completed; damaged source images went over as blank ones and fail nothing.
bool Failed(const TConvertFileResult& File)
{
    using TStatus = TConvertFileResult::TStatus;
    // Declined targets, where the existing file was kept, are not failures: of three files that
    // ended Failed, Declined and converted, one counts as failed.
    return File.Status == TStatus::Failed || File.Status == TStatus::Stopped;
}

// Tells of the damaged images of the converted files, after the message of the run.
QString WithDamage(const QString& Message, const TConvertFolderResult& Result)
{
    const int Damaged = Result.DamagedImages();
    if (Damaged == 0)
        return Message;
    // With one file the numbers of its damaged images are listed; with several files only their
    // total is given and the numbers are left to the log.
    if (Result.Files.size() == 1)
        return Message + u'\n' +
               TfrmConvertDlg::tr("已转换，%1 张图片已损坏（已作为空图片写入）：%2")
                   .arg(Damaged)
                   .arg(DamagedImageNumbers(Result.Files.front()));
    return Message + u'\n' + TfrmConvertDlg::tr("已转换的文件中有 %1 张图片已损坏（已作为空图片写入），详见日志").arg(Damaged);
}

}  // namespace

TfrmConvertDlg::TfrmConvertDlg(QWidget* Parent) : TBatchDialog(Parent)
{
    setObjectName(QStringLiteral("frmConvertDlg"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The controls must exist before RetranslateUi sets their texts and label widths.
    BuildControls();
    RetranslateUi();

    // The handler is called directly because it is connected only below; this sets Conversion_ and
    // both type codes for the first conversion before any signal can arrive.
    RadioGroupFormat->SetItemIndex(0);
    RadioGroupFormatClick();

    connect(CheckBox1, &QCheckBox::toggled, this, &TfrmConvertDlg::CheckBox1Click);
    connect(RadioGroupFormat, &TRadioGroup::ItemIndexChanged, this, &TfrmConvertDlg::RadioGroupFormatClick);
    connect(EditFileDirButton, &QToolButton::clicked, this, &TfrmConvertDlg::EditFileDirButtonClick);
    connect(EditSaveDirButton, &QToolButton::clicked, this, &TfrmConvertDlg::EditSaveDirButtonClick);
    connect(BitBtnOK, &QPushButton::clicked, this, &TfrmConvertDlg::BitBtnOKClick);
    SetCancelButton(BitBtnClose);
    LockWhileRunning(
        {CheckBox1, BitBtnOK, EditFileDir, EditFileDirButton, EditSaveDir, EditSaveDirButton});
    // ProgressBar is emptied at each run and ProgressBar1 gets the file count in folder mode, so
    // the second bar counts files.
    ShowProgressIn(ProgressBar, ProgressBar1);
    // Log lines pass through PrintableName before they reach Memo1; with Memo1 as the context the
    // connection ends with that widget.
    connect(Job(), &TBatchJob::LogLine, Memo1,
            [this](const QString& Line) { Memo1->appendPlainText(PrintableName(Line)); });
    // Result_ is read only here, after the worker reports Finished, so the worker has stored it
    // before the dialog looks at it.
    connect(Job(), &TBatchJob::Finished, this, [this] { RunFinishedWith(Result_); });
}

void TfrmConvertDlg::BuildControls()
{
    auto* Main = new QVBoxLayout(this);
    // With SetFixedSize the dialog takes the size of its contents and cannot be resized; the
    // fixed-size log below sets its width.
    Main->setSizeConstraint(QLayout::SetFixedSize);

    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Main->addWidget(CheckBox1);

    auto* Files = new QGridLayout;
    RzLabel = new QLabel(this);
    RzLabel->setObjectName(QStringLiteral("RzLabel"));
    RzLabel1 = new QLabel(this);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    const TButtonEdit Source = MakeButtonEdit(QStringLiteral("EditFileDir"), this);
    const TButtonEdit Target = MakeButtonEdit(QStringLiteral("EditSaveDir"), this);
    EditFileDir = Source.Edit;
    EditFileDirButton = Source.Button;
    EditSaveDir = Target.Edit;
    EditSaveDirButton = Target.Button;
    RzLabel->setBuddy(EditFileDir);
    RzLabel1->setBuddy(EditSaveDir);
    Files->addWidget(RzLabel, 0, 0);
    Files->addLayout(Source.Row, 0, 1);
    Files->addWidget(RzLabel1, 1, 0);
    Files->addLayout(Target.Row, 1, 1);
    Main->addLayout(Files);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFixedSize(520, 180);
    Main->addWidget(Memo1);

    // One blank item per conversion, in two columns; RetranslateUi fills them from
    // LibraryConversions(), and RadioGroupFormatClick casts the item index to TConversion, so item
    // order is conversion order.
    RadioGroupFormat = new TRadioGroup(QString(), QStringList(ConversionCount(), QString()), this, 2);
    RadioGroupFormat->setObjectName(QStringLiteral("RadioGroupFormat"));
    Main->addWidget(RadioGroupFormat);
    CheckBoxKeepPassword = new QCheckBox(this);
    CheckBoxKeepPassword->setObjectName(QStringLiteral("CheckBoxKeepPassword"));
    CheckBoxKeepPassword->setChecked(true);
    Main->addWidget(CheckBoxKeepPassword);

    const TOkCancelButtons Buttons = AddRunButtonRow(*this, *Main);
    BitBtnOK = Buttons.Ok;
    BitBtnClose = Buttons.Cancel;
    BitBtnOK->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    BitBtnClose->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    ProgressBar = MakeProgressBar(QStringLiteral("ProgressBar"), this);
    ProgressBar1 = MakeProgressBar(QStringLiteral("ProgressBar1"), this);
    SetProgress(ProgressBar, 0, 0);
    SetProgress(ProgressBar1, 0, 0);
    Main->addWidget(ProgressBar);
    Main->addWidget(ProgressBar1);

    OpenDialog = MakeFileDialog(QStringLiteral("OpenDialog"), false, this);
    SaveDialog = MakeFileDialog(QStringLiteral("SaveDialog"), true, this);
    // The save dialog appends this suffix to a name typed without one; EditSaveDirButtonClick
    // still replaces the extension with the target format's own.
    SaveDialog->setDefaultSuffix(QStringLiteral("Data"));
}

// Called from the constructor and on every LanguageChange, so it only sets texts and sizes and can
// run any number of times.
void TfrmConvertDlg::RetranslateUi()
{
    setWindowTitle(tr("素材批量转换工具"));
    CheckBox1->setText(tr("批量转换"));
    // Wide enough for the longer folder-mode captions, so switching modes moves nothing.
    const QFontMetrics Metrics = RzLabel->fontMetrics();
    int LabelWidth = 0;
    // Each caption's width plus 8 pixels, the widest winning: captions 70, 40, 72 and 42 pixels
    // wide give both labels a minimum of 80.
    for (const QString& Caption : {tr("旧文件目录:"), tr("旧文件:"), tr("新文件目录:"), tr("新文件:")})
        LabelWidth = std::max(LabelWidth, Metrics.horizontalAdvance(Caption) + 8);
    RzLabel->setMinimumWidth(LabelWidth);
    RzLabel1->setMinimumWidth(LabelWidth);
    // Re-applies the mode-dependent label captions in the new language.
    CheckBox1Click();
    QStringList Items;
    // Item i names conversion i in LibraryConversions() order, the order RadioGroupFormatClick
    // relies on when it casts the index.
    for (const TLibraryConversion& Conversion : LibraryConversions())
        Items.append(tr("%1 转 %2").arg(Conversion.Source->ShortName, Conversion.Target->ShortName));
    RadioGroupFormat->SetTexts(tr("格式转换设置"), Items);
    CheckBoxKeepPassword->setText(tr("DATA 文件的副本保留图片密码"));
    BitBtnOK->setText(tr("转换"));
    BitBtnClose->setText(CancelCaption());
    SaveDialog->setWindowTitle(tr("创建Data文件"));
}

void TfrmConvertDlg::changeEvent(QEvent* Event)
{
    TBatchDialog::changeEvent(Event);
    if (Event->type() == QEvent::LanguageChange) RetranslateUi();
}

void TfrmConvertDlg::ShowConvertDialog()
{
    // Cleared at each showing, so WrittenTargets() lists only the targets of runs since this call.
    WrittenTargets_.clear();
    RadioGroupFormat->SetItemIndex(0);
    // exec() blocks until the dialog closes; the dialog object stays and is shown again by the
    // next call.
    exec();
}

void TfrmConvertDlg::RadioGroupFormatClick()
{
    // The index is cast to TConversion, and the type codes are those of that conversion's source
    // and target formats.
    Conversion_ = TConversion(RadioGroupFormat->ItemIndex());
    SourceKind_ = TypeCodeOf(*ConversionOf(Conversion_).Source);
    TargetKind_ = TypeCodeOf(*ConversionOf(Conversion_).Target);
}

void TfrmConvertDlg::CheckBox1Click()
{
    const bool FolderMode = CheckBox1->isChecked();
    RzLabel->setText(FolderMode ? tr("旧文件目录:") : tr("旧文件:"));
    RzLabel1->setText(FolderMode ? tr("新文件目录:") : tr("新文件:"));
}

void TfrmConvertDlg::ListSourceFiles(const QString& Folder)
{
    // Replaces the source list and appends each name to the log without clearing it; the run
    // button clears the log itself before listing again.
    SourceList_ = velka::ListSourceFiles(Folder, Conversion_);
    for (const QString& File : SourceList_)
        Memo1->appendPlainText(PrintableName(File));
}

bool TfrmConvertDlg::BrowseFolderInto(QLineEdit* Edit)
{
    // One key per field, "Convert.EditFileDir" and "Convert.EditSaveDir", so source and target
    // remember their folders apart.
    const QString Key = QStringLiteral("Convert.") + Edit->objectName();
    QString Folder = LastFolder(Key);
    // SelectFolder starts at the remembered folder and overwrites Folder only on confirmation; on
    // cancel nothing is stored or changed.
    if (!SelectFolder(tr("浏览文件夹"), Folder, this))
        return false;
    RememberFolder(Key, Folder);
    Edit->setText(WithTrailingSeparator(Folder));
    return true;
}

void TfrmConvertDlg::EditFileDirButtonClick()
{
    // Folder mode browses for a folder and lists its source files at once; file mode picks one
    // file, filtered afresh by the current conversion's source formats since the conversion may
    // have changed.
    if (CheckBox1->isChecked()) {
        if (BrowseFolderInto(EditFileDir))
            ListSourceFiles(EditFileDir->text());
        return;
    }
    OpenDialog->setNameFilters(QtNameFilters(ConversionOf(Conversion_).Source->SourceFilter));
    const QString FileName = RunFileDialog(*OpenDialog);
    if (!FileName.isEmpty())
        EditFileDir->setText(FileName);
}

void TfrmConvertDlg::EditSaveDirButtonClick()
{
    if (CheckBox1->isChecked()) {
        BrowseFolderInto(EditSaveDir);
        return;
    }
    const TLibraryFormat& Target = *ConversionOf(Conversion_).Target;
    SaveDialog->setNameFilters(QtNameFilters(Target.TargetFilter));
    // Suggests the source path without its extension, so the target starts with the source's
    // folder and name.
    SaveDialog->selectFile(PathBeforeExt(EditFileDir->text()));
    const QString FileName = RunFileDialog(*SaveDialog);
    // Whatever extension the user gave is replaced by the target format's, so the name always
    // matches the conversion.
    if (!FileName.isEmpty())
        EditSaveDir->setText(PathBeforeExt(FileName) + Target.TargetExtension());
}

TConverterCallbacks TfrmConvertDlg::Callbacks()
{
    TBatchJob* Worker = Job();
    TConverterCallbacks Result;
    Result.ImageProgress = Worker->ProgressTo(TBatchJob::ImageBar);
    Result.FileProgress = Worker->ProgressTo(TBatchJob::FileBar);
    Result.ConfirmOverwrite = [this, Worker](const QString&) {
        // The path argument is ignored; Ask is given the question to put to the user, and its
        // result is the converter's answer.
        return Worker->Ask([this] { return AskOkCancel(this, tr("文件已经存在，是否覆盖原文件？")); });
    };
    Result.Log = [Worker](const QString& Line) { Worker->ReportLog(Line); };
    return Result;
}

TConvertOptions TfrmConvertDlg::RunOptions()
{
    TConvertOptions Options;
    Options.Conversion = Conversion_;
    Options.KeepImagePassword = CheckBoxKeepPassword->isChecked();
    TBatchJob* Worker = Job();
    // The library argument is unused; the typed password replaces Password only when the dialog is
    // confirmed, otherwise Password keeps its value.
    Options.OnPassword = [this, Worker](TWMImages&, QString& Password) {
        Worker->Ask([this, &Password] {
            QString Typed;
            if (PasswordDialog(this, tr("当前文件已加密，请输入密码："), Typed)) Password = Typed;
            return true;
        });
    };
    return Options;
}

void TfrmConvertDlg::BitBtnOKClick()
{
    // A click during a run is ignored.
    if (Busy())
        return;
    const QString Source = TrimBlanks(EditFileDir->text());
    const QString Target = TrimBlanks(EditSaveDir->text());
    // Equal paths are refused regardless of case, so "D:/a" and "d:/A" count as the same.
    if (Source.compare(Target, Qt::CaseInsensitive) == 0) {
        ShowMessage(this, tr("转换路径或文件名不能相同 ！！！"));
        return;
    }
    // Emptied so that a run that never stores a result leaves Result_ empty, and RunFinishedWith
    // reports it as aborted.
    Result_.reset();
    // Options and callbacks are built here because they read widgets and capture the dialog; the
    // task below receives them by value.
    const TConvertOptions Options = RunOptions();
    const TConverterCallbacks RunCallbacks = Callbacks();
    SetProgress(ProgressBar, 0, 0);
    if (CheckBox1->isChecked()) {
        // The folders as typed count, not only as browsed.
        if (!platform::FolderExists(Source)) {
            ShowMessage(this, tr("旧文件目录不存在: %1").arg(Source));
            return;
        }
        if (!platform::FolderExists(Target)) {
            ShowMessage(this, tr("新文件目录不存在: %1").arg(Target));
            return;
        }
        Memo1->clear();
        // The list is rebuilt from the folder as typed, so a list from an earlier browse is never
        // used; the log was cleared first so it shows only this run's files.
        SourceList_ = velka::ListSourceFiles(WithTrailingSeparator(Source), Conversion_);
        SetProgress(ProgressBar1, 0, int(SourceList_.size()));
        // The task gets its own copy of the list, so it never reads SourceList_, which a later
        // browse can replace.
        StartRun([this, Sources = SourceList_, Target, Options, RunCallbacks] {
            Result_ = ConvertFolder(Sources, Target, Options, RunCallbacks);
        });
        return;
    }
    StartRun([this, Source, Target, Options, RunCallbacks] {
        Result_ = ConvertSingleFile(Source, Target, Options, RunCallbacks);
    });
}

// The converter stays open after a run, for the next conversion.
void TfrmConvertDlg::RunFinishedWith(const std::optional<TConvertFolderResult>& Result)
{
    // Only files whose Converted() holds are recorded, under the target name the run gave them.
    if (Result)
        for (const TConvertFileResult& File : Result->Files)
            if (File.Converted())
                WrittenTargets_.append(File.Target);
    // An empty result means the run stored nothing, and the generic failure text is shown instead.
    const QString Outcome = Result ? ConvertOutcomeText(*Result) : AbortedText(tr("转换失败 ！！！"));
    EndRun(Outcome, false);
}

QString ConvertOutcomeText(const TConvertFolderResult& Result)
{
    // A stop is reported before anything else, whatever the files' statuses, with the count of
    // converted files.
    if (Result.Stopped) {
        return TfrmConvertDlg::tr("已取消：已转换 %1 个文件，正在转换的文件没有写入。").arg(Result.ConvertedFiles());
    }
    if (Result.Files.empty())
        return TfrmConvertDlg::tr("没有找到要转换的文件 ！！！");
    const auto FailedCount = std::count_if(Result.Files.begin(), Result.Files.end(), Failed);
    const bool AllDeclined = std::all_of(Result.Files.begin(), Result.Files.end(), [](const TConvertFileResult& File) {
        return File.Status == TConvertFileResult::TStatus::Declined;
    });
    // Nothing was converted, so it is no success; declining was the user's choice, no failure.
    if (AllDeclined)
        return TfrmConvertDlg::tr("目标文件已存在，未转换");
    // Declined files beside converted ones do not fail a run: two converted and one declined
    // report success.
    if (FailedCount == 0)
        return WithDamage(TfrmConvertDlg::tr("转换成功 ！！！"), Result);
    if (Result.Files.size() == 1)
        return TfrmConvertDlg::tr("转换失败 ！！！\n%1").arg(Result.Files.front().Error);
    // Several files report totals, e.g. 5 files of which 2 are Failed or Stopped give 2 of 5;
    // damaged images are added as for a success.
    return WithDamage(TfrmConvertDlg::tr("转换失败: %1 个文件中有 %2 个没有转换成功，详见日志 ！！！")
                          .arg(Result.Files.size())
                          .arg(FailedCount),
                      Result);
}

bool SelectFolder(const QString& Title, QString& Folder, QWidget* Owner)
{
    // An empty string means the user cancelled, and Folder stays untouched then.
    const QString Chosen = PickFolder(Owner, Title, Folder);
    if (Chosen.isEmpty())
        return false;
    Folder = Chosen;
    return true;
}

}  // namespace velka::ui
