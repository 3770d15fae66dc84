// The main window's wiring of the workbench: the preview panel with its strip, the browse tool
// bar (jump to a number, thumbnail size), the keys, the grid's columns, and the one path by
// which the workbench changes offsets.
#include "ui/main/pixlooker.h"

#include "batch/inttext.h"
#include "library/graphic.h"
#include "library/wmimages.h"
#include "ui/main/drawgrid.h"
#include "ui/common/messagebox.h"
#include "ui/main/workbench.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

#include <cstdint>
#include <exception>
#include <limits>

namespace velka::ui {

QWidget* TuPixlooker::BuildWorkbench(QWidget* Classic)
{
    Workbench = new TWorkbench(Classic, ViewSettings);
    Workbench->ReadPlacement = [this](int Index) -> std::optional<QRect> {
        // A batch run may be using the library on another thread.
        if (!Images || Busy) return std::nullopt;
        try {
            int32_t W = 0, H = 0, X = 0, Y = 0;
            if (!Images->GetImageInfo(Index, W, H, X, Y)) return std::nullopt;
            return QRect(X, Y, W, H);
        } catch (...) {
            return std::nullopt;
        }
    };
    connect(Workbench, &TWorkbench::nudgeRequested, this, &TuPixlooker::NudgeImage);
    connect(Workbench, &TWorkbench::statusMessage, this, [this](const QString& Text) { SetStatusText(3, Text); });
    connect(Workbench, &TWorkbench::settingsChanged, SettingsWriter.get(), &TSettingsWriter::Changed);
    connect(Workbench, &TWorkbench::darkBackgroundChosen, this, [this](bool Dark) {
        if (cxDarkBG->isChecked() != Dark) cxDarkBG->setChecked(Dark);
    });
    return Workbench;
}

QAction* TuPixlooker::WorkbenchAction(const char* Name, const QList<QKeySequence>& Keys, Qt::ShortcutContext Context)
{
    auto* Action = new QAction(this);
    Action->setObjectName(QLatin1String(Name));
    Action->setShortcuts(Keys);
    Action->setShortcutContext(Context);
    return Action;
}

void TuPixlooker::BuildWorkbenchTools()
{
    // A line of its own: the command tool bar takes the window's whole width in either language.
    addToolBarBreak(Qt::TopToolBarArea);
    BrowseBar = new QToolBar(this);
    BrowseBar->setObjectName(QStringLiteral("BrowseBar"));
    BrowseBar->setMovable(false);
    BrowseBar->setFloatable(false);
    BrowseBar->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, BrowseBar);
    JumpLabel = new QLabel(BrowseBar);
    JumpLabel->setObjectName(QStringLiteral("JumpLabel"));
    BrowseBar->addWidget(JumpLabel);
    JumpEdit = new QLineEdit(BrowseBar);
    JumpEdit->setObjectName(QStringLiteral("JumpEdit"));
    JumpEdit->setFixedWidth(90);
    BrowseBar->addWidget(JumpEdit);
    BrowseBar->addSeparator();
    ThumbnailLabel = new QLabel(BrowseBar);
    ThumbnailLabel->setObjectName(QStringLiteral("ThumbnailLabel"));
    BrowseBar->addWidget(ThumbnailLabel);
    ThumbnailCombo = new QComboBox(BrowseBar);
    ThumbnailCombo->setObjectName(QStringLiteral("ThumbnailCombo"));
    ThumbnailCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // its items in the language shown
    for (const int Size : ThumbnailSizes) ThumbnailCombo->addItem(QString(), Size);
    ThumbnailCombo->setCurrentIndex(std::max(0, ThumbnailCombo->findData(ViewSettings.ThumbnailSize)));
    BrowseBar->addWidget(ThumbnailCombo);
    BuildLanguageMenu();
    connect(JumpEdit, &QLineEdit::returnPressed, this, [this] { JumpToImage(JumpEdit->text()); });
    connect(ThumbnailCombo, &QComboBox::currentIndexChanged, this,
            [this](int Item) { SetThumbnailSize(ThumbnailCombo->itemData(Item).toInt()); });

    // The grid: cells of the chosen size, as many columns as its width holds.
    DrawGrid->SetCellSize(ViewSettings.ThumbnailSize);
    connect(DrawGrid, &TDrawGrid::colCountChanged, this, &TuPixlooker::FollowGridColumns);
    connect(DrawGrid, &TDrawGrid::selectCell, this, &TuPixlooker::TakeGridSelection);
    DrawGrid->SetColumnsFollowWidth(true);

    // The preview: 透明显示 from the canvas too, 深色背景 in step with the background choice.
    Workbench->Canvas->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Workbench->Canvas, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenu->popup(Workbench->Canvas->mapToGlobal(At)); });
    connect(PopupMenu_Transparent, &QAction::toggled, Workbench, &TWorkbench::SetTransparent);
    connect(cxDarkBG, &QCheckBox::toggled, Workbench, &TWorkbench::SetDarkBackground);
    cxDarkBG->setChecked(ViewSettings.Background == TBackgroundKind::DarkChecker);

    JumpAction = WorkbenchAction("JumpAction", {QKeySequence(Qt::CTRL | Qt::Key_G)}, Qt::WindowShortcut);
    ZoomInAction = WorkbenchAction("ZoomInAction", {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)},
                                   Qt::WindowShortcut);
    ZoomOutAction = WorkbenchAction("ZoomOutAction", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, Qt::WindowShortcut);
    ZoomResetAction = WorkbenchAction("ZoomResetAction", {QKeySequence(Qt::CTRL | Qt::Key_0)}, Qt::WindowShortcut);
    addActions({JumpAction, ZoomInAction, ZoomOutAction, ZoomResetAction});
    connect(JumpAction, &QAction::triggered, this, [this] {
        JumpEdit->setFocus(Qt::ShortcutFocusReason);
        JumpEdit->selectAll();
    });
    connect(ZoomInAction, &QAction::triggered, Workbench, [this] { Workbench->ZoomBy(1); });
    connect(ZoomOutAction, &QAction::triggered, Workbench, [this] { Workbench->ZoomBy(-1); });
    connect(ZoomResetAction, &QAction::triggered, Workbench, [this] { Workbench->ResetZoom(); });

    // The animation keys work where the animation is made: in the preview and in the grid.
    PlayAction = WorkbenchAction("PlayAction", {QKeySequence(Qt::Key_Space)}, Qt::WidgetWithChildrenShortcut);
    PreviousFrameAction = WorkbenchAction("PreviousFrameAction", {QKeySequence(Qt::Key_Comma)}, Qt::WidgetWithChildrenShortcut);
    NextFrameAction = WorkbenchAction("NextFrameAction", {QKeySequence(Qt::Key_Period)}, Qt::WidgetWithChildrenShortcut);
    for (QWidget* Area : {static_cast<QWidget*>(DockPreview), static_cast<QWidget*>(DrawGrid)})
        Area->addActions({PlayAction, PreviousFrameAction, NextFrameAction});
    connect(PlayAction, &QAction::triggered, Workbench, &TWorkbench::TogglePlay);
    connect(PreviousFrameAction, &QAction::triggered, Workbench, [this] { Workbench->StepFrame(-1); });
    connect(NextFrameAction, &QAction::triggered, Workbench, [this] { Workbench->StepFrame(1); });
}

void TuPixlooker::RetranslateWorkbenchTools()
{
    Workbench->RetranslateUi();
    BrowseBar->setWindowTitle(tr("浏览"));
    JumpLabel->setText(tr("跳转 "));
    JumpEdit->setPlaceholderText(tr("图片编号"));
    JumpEdit->setToolTip(tr("跳转到图片编号 (Ctrl+G)"));
    ThumbnailLabel->setText(tr("缩略图 "));
    const QString Sizes[] = {tr("小 (48)"), tr("中 (80)"), tr("大 (128)")};
    for (int I = 0; I < int(std::size(Sizes)); ++I) ThumbnailCombo->setItemText(I, Sizes[I]);
    const std::pair<QAction*, QString> Actions[] = {
        {JumpAction, tr("跳转")},          {ZoomInAction, tr("放大")},          {ZoomOutAction, tr("缩小")},
        {ZoomResetAction, tr("原始大小")}, {PlayAction, tr("播放")},            {PreviousFrameAction, tr("上一帧")},
        {NextFrameAction, tr("下一帧")},
    };
    for (const auto& [Action, Caption] : Actions) Action->setText(Caption);
}

// ---- The grid -------------------------------------------------------------------------------

void TuPixlooker::SetThumbnailSize(int Size)
{
    ViewSettings.ThumbnailSize = Size;
    DrawGrid->SetCellSize(Size);
    SettingsWriter->Changed();
}

// The grid kept its current cell's number; the remembered cell and the rows follow.
void TuPixlooker::FollowGridColumns()
{
    const int Columns = DrawGrid->ColCount();
    SelectedCol = SelectedIndex % Columns;
    SelectedRow = SelectedIndex / Columns;
    RefreshRows();
}

// A range of images becomes the animation's range; a single image ends the animation.
void TuPixlooker::TakeGridSelection()
{
    const auto [First, Last] = SelectedRange();
    if (!Images || First >= Last) {
        Workbench->StopAnimation();
        return;
    }
    Workbench->TakeRange(First, Last);
}

void TuPixlooker::JumpToImage(const QString& Text)
{
    if (!Images) return;
    if (Busy) {
        SetStatusText(3, tr("正在执行其他命令，请稍后再跳转"));
        return;
    }
    int32_t Number = 0;
    if (!TryStrToIntText(Text.trimmed(), Number) || Number < 0 || Number >= Images->ImageCount) {
        SetStatusText(3, tr("没有编号为 %1 的图片 (共 %2 张)").arg(Text.trimmed()).arg(Images->ImageCount));
        return;
    }
    DrawGrid->SelectCellAt(Number % DrawGrid->ColCount(), Number / DrawGrid->ColCount());
    DrawGrid->setFocus(Qt::OtherFocusReason);
}

void TuPixlooker::ShowSelectedNumber()
{
    QString Text = tr("图片编号:%1").arg(ImageNumberLabel(SelectedIndex));
    // While Busy a batch run may be changing the index on another thread.
    if (!Busy && SelectedIndex < Images->ImageCount && Images->PositionOf(SelectedIndex) <= 0)
        Text += tr(" 空图片");
    // Why the library takes no edits stays in sight whatever is selected.
    const QString ReadOnly = ReadOnlyText();
    if (SelectedIndex >= Images->ImageCount) Text.clear();
    if (!ReadOnly.isEmpty()) Text = Text.isEmpty() ? ReadOnly : Text + QStringLiteral("  ") + ReadOnly;
    SetStatusText(3, Text);
}

// ---- The preview ----------------------------------------------------------------------------

void TuPixlooker::ShowOnWorkbench(int Index, int X, int Y)
{
    const TGraphic* Graphic = Images->GetGraphic(Index);
    Workbench->ShowStill(Index, Graphic ? Graphic->ToImage() : QImage(), QPoint(X, Y));
}

void TuPixlooker::ShowLibraryOnWorkbench()
{
    if (!Images) {
        Workbench->SetLibrary(QString(), QString(), 0);
        return;
    }
    Workbench->SetLibrary(Images->FileName, LibraryPasswordText, Images->ImageCount);
    // After a command on this library the canvas shows the selected number's image as the
    // library holds it now, so that a nudge moves what is drawn. (A library just opened shows
    // nothing until a cell is selected.)
    if (Busy || Workbench->StillIndex() < 0) return;
    try {
        int32_t W = 0, H = 0, X = 0, Y = 0;
        if (Images->GetImageInfo(SelectedIndex, W, H, X, Y)) {
            ShowOnWorkbench(SelectedIndex, X, Y);
            return;
        }
    } catch (...) {
        // Nothing shown, nothing to nudge.
    }
    Workbench->ShowStill(-1, QImage(), QPoint());
}

// ---- Offsets --------------------------------------------------------------------------------

void TuPixlooker::NudgeImage(int Index, int DX, int DY, bool Dragged)
{
    int32_t W = 0, H = 0, X = 0, Y = 0;
    if (Images && !Busy) {
        try {
            Images->GetImageInfo(Index, W, H, X, Y);
        } catch (...) {
            // An unreadable header is refused below as an empty image would be.
        }
    }
    // A key press is answered in the status bar; a drag, a deliberate gesture, by a message.
    if (!ApplyImageOffset(Index, X + DX, Y + DY) && Dragged) ShowMessage(this, StatusText(3));
}

QString TuPixlooker::OffsetRefusal(int Index, int X, int Y) const
{
    if (!Images) return tr("没有打开的文件");
    const QString Number = ImageNumberLabel(Index);
    if (Busy) return tr("图片编号:%1 正在执行其他命令，暂时不能修改坐标").arg(Number);
    if (!Images->PasswordOK) return tr("图片编号:%1 文件没有用正确的密码打开，只能查看，不能修改坐标").arg(Number);
    if (!Images->Editable) {
        if (Images->ReadOnlyCause == TReadOnlyCause::Format)
            return tr("图片编号:%1 此格式的文件只能读取，不能修改坐标").arg(Number);
        return tr("图片编号:%1 文件只读，不能修改坐标 (%2)").arg(Number, Images->ReadOnlyReason);
    }
    if (Index < 0 || Index >= Images->ImageCount || Images->PositionOf(Index) <= 0)
        return tr("图片编号:%1 是空图片，没有坐标").arg(Number);
    constexpr int Lowest = std::numeric_limits<int16_t>::min();
    constexpr int Highest = std::numeric_limits<int16_t>::max();
    if (X < Lowest || X > Highest || Y < Lowest || Y > Highest)
        return tr("图片编号:%1 偏移坐标超出范围 (%2 到 %3)").arg(Number).arg(Lowest).arg(Highest);
    return QString();
}

bool TuPixlooker::ApplyImageOffset(int Index, int X, int Y)
{
    const QString Refusal = OffsetRefusal(Index, X, Y);
    if (!Refusal.isEmpty()) {
        SetStatusText(3, Refusal);
        return false;
    }
    std::vector<TRecordedOffset> Previous;
    try {
        GuardEdit([&] { WriteOffset(Index, X, Y, Previous); });
    } catch (const std::exception& Error) {
        const QString Failure = tr("图片编号:%1 坐标修改失败").arg(ImageNumberLabel(Index));
        SetStatusText(3, Failure);
        ShowMessage(this, Failure + QLatin1Char('\n') + FailureReason(Error));
        return false;
    }
    // Nothing recorded: the save failed after it was decided and reading the library afresh
    // completed it, which ended the history.
    if (!Previous.empty()) PushStep(std::make_unique<TNudgeStep>(*this, Previous.front()));
    // The selected image's description (status panel 2) and both previews show the new offset.
    if (Index == SelectedIndex) DrawGridSelectCell(SelectedCol, SelectedRow);
    Workbench->RefreshOffsets();
    SetStatusText(3, tr("图片编号:%1 偏移坐标已改为:%2,%3").arg(ImageNumberLabel(Index)).arg(X).arg(Y));
    return true;
}

}  // namespace velka::ui
