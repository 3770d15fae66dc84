/*
 * Shows the batch import dialog: what to import, the picture folder, start and end numbers,
 * append, insert or overwrite mode, the source of offsets, and extras such as interleaving empty
 * images. The radio handlers enable only the controls that apply to the chosen content and mode.
 * The run button lists the pictures, notes those without numbered names, works out with
 * ImportedBlock which images the run will replace, lets Hooks.BeforeRun veto it, and runs
 * BatchImport on the worker. RunFinishedWith passes the changed block to Hooks.AfterRun and builds
 * the message from ImportOutcomeText and NaturalOrderText.
 */
#include "ui/batch/inputmanydialog.h"

#include "batch/filelists.h"
#include "batch/inttext.h"
#include "library/nativenames.h"
#include "library/wmimages.h"
#include "ui/batch/batchpickers.h"
#include "ui/batch/batchwidgets.h"
#include "ui/common/dialogparts.h"
#include "ui/common/radiogroup.h"
#include "ui/common/viewsettings.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace velka::ui {

namespace {

// The folder the pictures came from last (the browse button's and the field's).
const QString FolderKey = QStringLiteral("BatchImport");

// Without a parent: the gap check box adopts it.
QSpinBox* MakeCountSpin(const QString& ObjectName) { return RightAlignedSpin(ObjectName, 99999, nullptr); }

}  // namespace

TuFrmInputMany::TuFrmInputMany(QWidget* Parent) : TBatchDialog(Parent)
{
    setObjectName(QStringLiteral("uFrmInputMany"));
    setWindowTitle(tr("批量导入图片"));
    BuildControls();

    RadioGroup1->SetItemIndex(0);
    RadioGroup3->SetItemIndex(0);
    // Called directly because the handlers are connected only below; RadioGroup1PropertiesChange
    // also applies the mode's enabling.
    RadioGroup1PropertiesChange();
    RadioGroup3PropertiesChange();

    connect(RadioGroup1, &TRadioGroup::ItemIndexChanged, this, &TuFrmInputMany::RadioGroup1PropertiesChange);
    connect(RadioGroup3, &TRadioGroup::ItemIndexChanged, this, &TuFrmInputMany::RadioGroup3PropertiesChange);
    connect(EditFileDirButton, &QToolButton::clicked, this, &TuFrmInputMany::EditFileDirPropertiesButtonClick);
    connect(BitBtnOK, &QPushButton::clicked, this, &TuFrmInputMany::BitBtnOKClick);
    SetCancelButton(BitBtnClose);
    LockWhileRunning({BitBtnOK});
    ShowProgressIn(ProgressBar);
    connect(Job(), &TBatchJob::Finished, this, [this] { RunFinishedWith(Result_); });
}

void TuFrmInputMany::BuildControls()
{
    auto* Main = new QVBoxLayout(this);
    Main->setSizeConstraint(QLayout::SetFixedSize);

    // Item order follows TImportContent, since Options() casts the index to it.
    RadioGroup1 = new TRadioGroup(tr("导入内容"), {tr("图片和坐标"), tr("图片"), tr("坐标"), tr("空图片")}, this, 4);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    Main->addWidget(RadioGroup1);

    const TButtonEdit Folder = MakePictureFolderRow(tr("图片位置:"), FolderKey, this);
    EditFileDir = Folder.Edit;
    EditFileDirButton = Folder.Button;
    Main->addLayout(Folder.Row);

    const TEditPairGroup Numbers =
        MakeEditPairGroup(tr("图片索引号"), tr("起始编号:"), tr("结束编号:"), QString(), this);
    EditX = Numbers.EditX;
    EditY = Numbers.EditY;
    EditX->setFixedWidth(NumberEditWidth);
    EditY->setFixedWidth(NumberEditWidth);
    // Item order follows TImportMode for the same reason.
    RadioGroup3 = new TRadioGroup(tr("导入方式"), {tr("从末尾添加"), tr("按编号插入"), tr("按编号覆盖")}, this);
    RadioGroup3->setObjectName(QStringLiteral("RadioGroup3"));
    auto* NumbersAndMode = new QHBoxLayout;
    NumbersAndMode->addWidget(Numbers.Group, 1);
    NumbersAndMode->addWidget(RadioGroup3, 1);
    Main->addLayout(NumbersAndMode);

    auto* OffsetSource = new QGroupBox(tr("坐标获得方式"), this);
    auto* OffsetRow = new QHBoxLayout(OffsetSource);
    RadioButton1 = new QRadioButton(tr("同名坐标文件"), OffsetSource);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(tr("相同坐标"), OffsetSource);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // Parsed by ParseCommonOffset only when RadioButton2 is checked.
    EditXY = new QLineEdit(QStringLiteral("0,0"), OffsetSource);
    EditXY->setObjectName(QStringLiteral("EditXY"));
    EditXY->setFixedWidth(110);
    OffsetRow->addWidget(RadioButton1);
    OffsetRow->addSpacing(24);
    OffsetRow->addWidget(RadioButton2);
    OffsetRow->addWidget(EditXY);
    OffsetRow->addStretch(1);
    Main->addWidget(OffsetSource);

    auto* Extras = new QGroupBox(tr("附加"), this);
    auto* ExtraColumn = new QVBoxLayout(Extras);
    CheckBoxEmpty1X1 =
        new QCheckBox(tr("1X1尺寸黑底图片以空图片处理（其他工具可能会将空图导出为1X1尺寸的黑底图片）"), Extras);
    CheckBoxEmpty1X1->setObjectName(QStringLiteral("CheckBoxEmpty1X1"));
    CheckBoxEmpty1X1->setChecked(true);
    // The runs of blanks are where the two counts go; a translation keeps two such runs.
    CheckBoxInputEmpty =
        new TGapCheckBox(QStringLiteral("CheckBoxInputEmpty"), tr("每隔            张图插入            张空图"), Extras);
    EditSkipNum = MakeCountSpin(QStringLiteral("EditSkipNum"));
    EditAddNum = MakeCountSpin(QStringLiteral("EditAddNum"));
    // Gap 0 is the first run of blanks in the caption and takes the skip count, gap 1 the count of
    // empty images.
    CheckBoxInputEmpty->AttachToGap(0, EditSkipNum);
    CheckBoxInputEmpty->AttachToGap(1, EditAddNum);
    ExtraColumn->addWidget(CheckBoxEmpty1X1);
    ExtraColumn->addWidget(CheckBoxInputEmpty);
    Main->addWidget(Extras);

    const TOkCancelButtons Buttons = AddRunButtonRow(*this, *Main);
    BitBtnOK = Buttons.Ok;
    BitBtnClose = Buttons.Cancel;

    ProgressBar = MakeProgressBar(QStringLiteral("ProgressBar"), this);
    Main->addWidget(ProgressBar);
}

void TuFrmInputMany::EditFileDirPropertiesButtonClick()
{
    const QString Folder = PickRememberedFolder(this, tr("浏览文件夹"), FolderKey);
    if (!Folder.isEmpty())
        EditFileDir->setText(Folder);
}

void TuFrmInputMany::RadioGroup1PropertiesChange()
{
    // Everything is first reset to its default, so a previous choice leaves nothing disabled.
    RadioButton1->setEnabled(true);
    RadioButton2->setEnabled(true);
    RadioButton1->setChecked(true);
    EditFileDir->setEnabled(true);
    EditFileDirButton->setEnabled(true);
    CheckBoxInputEmpty->setEnabled(false);
    EditSkipNum->setEnabled(false);
    EditAddNum->setEnabled(false);
    // Empty images need no folder and no offset files, so the common offset is forced.
    if (RadioGroup1->ItemIndex() == int(TImportContent::EmptyImages)) {
        EditFileDir->setEnabled(false);
        EditFileDirButton->setEnabled(false);
        RadioButton1->setEnabled(false);
        RadioButton2->setChecked(true);
    }
    // Re-enables the interleave controls in append mode, after they were disabled above.
    RadioGroup3PropertiesChange();
}

void TuFrmInputMany::RadioGroup3PropertiesChange()
{
    // Interleaving empty images is offered only when appending.
    const bool Append = RadioGroup3->ItemIndex() == int(TImportMode::Append);
    CheckBoxInputEmpty->setEnabled(Append);
    EditSkipNum->setEnabled(Append);
    EditAddNum->setEnabled(Append);
}

TBatchImportOptions TuFrmInputMany::Options() const
{
    TBatchImportOptions Result;
    Result.Content = TImportContent(RadioGroup1->ItemIndex());
    Result.Mode = TImportMode(RadioGroup3->ItemIndex());
    Result.Folder = EditFileDir->text();  // the engine trims it and adds the separator
    Result.StartNumber = IntText(EditX->text());
    Result.EndNumber = IntText(EditY->text());
    Result.OffsetsFromPlacementFiles = RadioButton1->isChecked();
    // Otherwise CommonOffset keeps its default value.
    if (RadioButton2->isChecked())
        Result.CommonOffset = ParseCommonOffset(EditXY->text());
    Result.OneByOneAsEmpty = CheckBoxEmpty1X1->isChecked();
    Result.InterleaveEmpty = CheckBoxInputEmpty->isChecked();
    // The counts are passed even when interleaving is off.
    Result.InterleaveEvery = EditSkipNum->value();
    Result.InterleaveCount = EditAddNum->value();
    return Result;
}

void TuFrmInputMany::BitBtnOKClick()
{
    if (Busy() || !Library_)
        return;
    const TBatchImportOptions RunOptions = Options();
    // Empty images use no folder, so it is neither remembered nor listed, and Pictures stays
    // empty, giving ImportedBlock a count of 0.
    if (RunOptions.Content != TImportContent::EmptyImages) RememberFolder(FolderKey, TrimBlanks(RunOptions.Folder));
    QStringList Pictures;
    if (RunOptions.Content != TImportContent::EmptyImages)
        ListPictureFiles(WithTrailingSeparator(TrimBlanks(RunOptions.Folder)), Pictures);
    NaturalNames_.clear();
    // Pictures whose names are not numbered are collected by file name for the closing note.
    for (const QString& Picture : Pictures)
        if (!IsNumberedPicture(Picture)) NaturalNames_.append(FileNameOfPath(Picture));
    // Sorted with CompareNaturally, the order the closing note lists them in.
    std::sort(NaturalNames_.begin(), NaturalNames_.end(), [](const QString& A, const QString& B) {
        return CompareNaturally(A, B) < 0;
    });
    const auto [First, Replaced] = ImportedBlock(*Library_, RunOptions, int32_t(Pictures.size()));
    // A false from BeforeRun stops before anything is recorded or started.
    if (Hooks.BeforeRun && !Hooks.BeforeRun(First, Replaced))
        return;
    RunFirst_ = First;
    RunReplaced_ = Replaced;
    // The count before the run lets RunFinishedWith tell how many images the run added.
    CountBefore_ = Library_->ImageCount;
    Result_.reset();
    StartRun([this, Library = Library_, RunOptions, Progress = Job()->ProgressTo(TBatchJob::ImageBar)] {
        Result_ = BatchImport(*Library, RunOptions, Progress);
    });
}

void TuFrmInputMany::RunFinishedWith(const std::optional<TBatchImportResult>& Result)
{
    // Only a run that imported something and saved the library counts as a change; otherwise
    // AfterRun is not called.
    const bool Changed = Result && Result->Imported > 0 && Result->Saved;
    if (Changed && Hooks.AfterRun)
        Hooks.AfterRun(RunFirst_, RunReplaced_ + Library_->ImageCount - CountBefore_);
    QString Outcome = Result ? ImportOutcomeText(*Result) : AbortedText(tr("图片导入失败 ！！！"));
    // The natural-order note is added only when the library changed.
    if (Changed && !NaturalNames_.isEmpty()) Outcome += NaturalOrderText(NaturalNames_);
    EndRun(Outcome, Result && Result->Ok());
}

std::pair<int32_t, int32_t> ImportedBlock(const TWMImages& Library, const TBatchImportOptions& Options,
                                          int32_t PictureCount)
{
    // The engine's numbering: it starts at most at the last image and at most at the end number.
    const int32_t Count = Library.ImageCount;
    // With 50 images, start 60 and end 70 give Start 49.
    int32_t Start = std::min({Options.StartNumber, Count - 1, Options.EndNumber});
    // Appending starts after the last image and inserting at Start; neither replaces any image.
    if (Options.Mode == TImportMode::Append) return {Count, 0};
    if (Options.Mode == TImportMode::Insert) return {Start, 0};
    // Overwriting stops at the last image.
    int64_t Total = PictureCount;
    // Empty images overwrite the number range itself: 50 images, start 10 and end 19 give 10; an
    // end past the library is clamped to 49.
    if (Options.Content == TImportContent::EmptyImages) {
        const int32_t End = std::min(Options.EndNumber, Count - 1);
        Start = std::min(Start, End);
        Total = int64_t(End) - Start + 1;
    }
    // The block never runs past the library: 50 images, start 45 and 20 pictures give 5, and an
    // empty library gives 0; 64 bits keep the subtraction from overflowing.
    Total = std::min({Total, int64_t(Count) - Start, int64_t(Count)});
    // A negative total is clamped to 0.
    return {Start, int32_t(std::max<int64_t>(0, Total))};
}

namespace {

// Names listed in a message at most; the rest are counted only.
constexpr int ListedNames = 10;

QString UndecodableText(const QStringList& Pictures)
{
    // No undecodable pictures adds nothing; otherwise every name is listed, one per line, with no
    // cap.
    if (Pictures.isEmpty()) return {};
    return TuFrmInputMany::tr("以下 %1 张图片无法解码，已作为空图片导入：\n").arg(Pictures.size()) +
           Pictures.join(QLatin1Char('\n'));
}

}  // namespace

QString NaturalOrderText(const QStringList& Names)
{
    // Starts with a newline because it is appended to the outcome; at most ten names follow, then
    // an ellipsis.
    QString Text = QLatin1Char('\n') + TuFrmInputMany::tr("以下 %1 个图片文件名不是数字，已按名称的自然顺序导入（如 a_2 在 a_10 之前）：")
                                             .arg(Names.size());
    for (int I = 0; I < Names.size() && I < ListedNames; ++I) Text += QLatin1Char('\n') + Names[I];
    if (Names.size() > ListedNames) Text += QStringLiteral("\n……");
    return Text;
}

QString ConvertedPngText(int Count)
{
    if (Count == 0) return {};
    // Uses the same translation context as tr() in TuFrmInputMany, without needing the class.
    return QLatin1Char('\n') +
           QCoreApplication::translate("TuFrmInputMany", "%1 张 PNG 图片已转换为 32 位位图保存。").arg(Count);
}

QString StoppedImportText(const TBatchImportResult& Result)
{
    // Three cases: not saved, so the library is as before the run; saved with nothing imported; or
    // a partial count with the converted PNGs.
    if (!Result.Saved) return TuFrmInputMany::tr("已取消，图片库没有保存，保持导入前的状态。");
    if (Result.Imported == 0) return TuFrmInputMany::tr("已取消，图片库没有改变。");
    return TuFrmInputMany::tr("已导入 %1 / %2 张，已取消").arg(Result.Imported).arg(Result.Total) +
           ConvertedPngText(Result.ConvertedPng);
}

QString ImportOutcomeText(const TBatchImportResult& Result)
{
    // Checked in this order: stopped, clean, Ok with undecodable pictures, then failure, whose
    // parts appear only when set.
    if (Result.Status == TBatchImportResult::TStatus::Stopped) return StoppedImportText(Result);
    const QString Converted = ConvertedPngText(Result.ConvertedPng);
    if (Result.Clean())
        return TuFrmInputMany::tr("图片导入成功 ！！！") + Converted;
    if (Result.Ok())
        return TuFrmInputMany::tr("图片导入完成，但有图片无法解码 ！！！\n") + UndecodableText(Result.Undecodable) + Converted;
    QString Text = TuFrmInputMany::tr("图片导入失败 ！！！\n");
    if (!Result.Undecodable.isEmpty()) Text += UndecodableText(Result.Undecodable) + QLatin1Char('\n');
    // FailedIndex is 0-based and shown 1-based, so index 4 shows as 5.
    if (!Result.FailedPicture.isEmpty())
        Text += TuFrmInputMany::tr("第 %1 张图片无法导入: %2\n").arg(Result.FailedIndex + 1).arg(Result.FailedPicture);
    if (!Result.Error.isEmpty())
        Text += TuFrmInputMany::tr("原因: %1\n").arg(Result.Error);
    // Without a save the library stays as before the import; otherwise the images before the
    // failure were imported and saved.
    if (!Result.Saved)
        return Text + TuFrmInputMany::tr("图片库没有保存，保持导入前的状态。");
    return Text + TuFrmInputMany::tr("在此之前的 %1 张已导入并保存。").arg(Result.Imported) + Converted;
}

void RunBatchImport(TWMImages* Library, int StartNumber, QWidget* Parent, const TEditHooks& Hooks)
{
    TuFrmInputMany Dialog(Parent);
    Dialog.SetLibrary(Library);
    Dialog.Hooks = Hooks;
    Dialog.EditX->setText(QString::number(StartNumber));
    // The end number defaults to the last image index, or -1 without a library.
    Dialog.EditY->setText(QString::number(Library ? Library->ImageCount - 1 : -1));
    Dialog.exec();
}

}  // namespace velka::ui
