/*
 * Builds the workbench's three-row control strip and keeps it in step with the view settings.
 * Widgets are created with empty text and get their captions from RetranslateUi, which the
 * constructor calls last and which can run again on a language change. ShowSettings, ShowZoom,
 * ShowBackground, SetImageCount and ShowRange write values with the widgets' signals blocked, so a
 * programmatic update does not come back as a user change. ZoomAt and BackgroundAt turn a combo
 * item back into its value.
 */
#include "ui/main/workbenchstrip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

namespace velka::ui {

namespace {

// A background's combo item is its position here; the combo gets one item per entry, and
// ShowBackground and BackgroundAt both rely on that.
constexpr TBackgroundKind BackgroundOrder[] = {TBackgroundKind::LightChecker, TBackgroundKind::DarkChecker,
                                               TBackgroundKind::Black, TBackgroundKind::White,
                                               TBackgroundKind::Custom};

// Sets the object name and hands the same widget back with its own type, so creating, naming and
// assigning fit in one expression.
template <typename TWidget>
TWidget* Named(TWidget* Widget, const char* Name)
{
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

QToolButton* Button(QWidget* Parent, const char* Name)
{
    auto* Result = Named(new QToolButton(Parent), Name);
    // Framed always, not only under the pointer.
    Result->setAutoRaise(false);
    return Result;
}

QSpinBox* Spin(QWidget* Parent, const char* Name, int Minimum, int Maximum)
{
    auto* Result = Named(new QSpinBox(Parent), Name);
    Result->setRange(Minimum, Maximum);
    // Holding an arrow speeds up the stepping, for long ranges.
    Result->setAccelerated(true);
    return Result;
}

// One line of the strip: the widgets in order, a caption label before those that have one.
QHBoxLayout* Line(std::initializer_list<std::pair<QLabel*, QWidget*>> Items)
{
    auto* Row = new QHBoxLayout;
    Row->setSpacing(4);
    for (const auto& [Caption, Widget] : Items) {
        if (Caption) Row->addWidget(Caption);
        Row->addWidget(Widget);
    }
    // The stretch packs the row's widgets to the left.
    Row->addStretch(1);
    return Row;
}

}  // namespace

TWorkbenchStrip::TWorkbenchStrip(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("WorkbenchStrip"));
    AnchorViewCheck = Named(new QCheckBox(this), "AnchorViewCheck");
    ZoomCombo = Named(new QComboBox(this), "ZoomCombo");
    // Item 0 is the fit item and each level follows with its factor as data, so ShowZoom finds
    // items by data and RetranslateUi names the levels from item 1.
    ZoomCombo->addItem(QString(), ZoomFit);
    for (const int Level : ZoomLevels) ZoomCombo->addItem(QString(), Level);
    BackgroundCombo = Named(new QComboBox(this), "BackgroundCombo");
    for (size_t I = 0; I < std::size(BackgroundOrder); ++I) BackgroundCombo->addItem(QString());
    GridCheck = Named(new QCheckBox(this), "GridCheck");

    PlayButton = Button(this, "PlayButton");
    PreviousButton = Button(this, "PreviousButton");
    NextButton = Button(this, "NextButton");
    // Range 0 to 0 until SetImageCount sets the maximum.
    FirstSpin = Spin(this, "FirstSpin", 0, 0);
    LastSpin = Spin(this, "LastSpin", 0, 0);
    // Room for six-digit image numbers.
    const int NumberWidth = FirstSpin->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 18;
    FirstSpin->setMinimumWidth(NumberWidth);
    LastSpin->setMinimumWidth(NumberWidth);
    FpsSpin = Spin(this, "FpsSpin", MinFps, MaxFps);
    StrideSpin = Spin(this, "StrideSpin", 1, MaxStride);
    LoopCombo = Named(new QComboBox(this), "LoopCombo");
    // Item 0 stands for looping, item 1 for ping-pong, as ShowSettings maps them.
    LoopCombo->addItems({QString(), QString()});
    // The lists are as wide as their longest item in the language shown.
    for (QComboBox* Combo : {ZoomCombo, BackgroundCombo, LoopCombo}) Combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    OnionCheck = Named(new QCheckBox(this), "OnionCheck");
    // This order must match the captions in RetranslateUi and the indices used in the rows below.
    for (const char* Name : {"ZoomLabel", "BackgroundLabel", "FirstLabel", "LastLabel", "FpsLabel", "StrideLabel"})
        Labels_.push_back(Named(new QLabel(this), Name));

    auto* Rows = new QVBoxLayout(this);
    Rows->setContentsMargins(4, 2, 4, 2);
    Rows->setSpacing(2);
    Rows->addLayout(Line({{nullptr, AnchorViewCheck}, {Labels_[0], ZoomCombo}, {Labels_[1], BackgroundCombo}}));
    Rows->addLayout(Line({{nullptr, PlayButton}, {nullptr, PreviousButton}, {nullptr, NextButton},
                          {Labels_[2], FirstSpin}, {Labels_[3], LastSpin}}));
    Rows->addLayout(Line({{Labels_[4], FpsSpin}, {Labels_[5], StrideSpin}, {nullptr, LoopCombo},
                          {nullptr, OnionCheck}, {nullptr, GridCheck}}));
    // Fills every caption left empty above.
    RetranslateUi();
}

void TWorkbenchStrip::RetranslateUi()
{
    AnchorViewCheck->setText(tr("锚点视图"));
    AnchorViewCheck->setToolTip(tr("按游戏中的位置显示图片：左上角在锚点加偏移坐标处"));
    ZoomCombo->setItemText(0, tr("适合"));
    // Offset by one past the fit item.
    for (size_t I = 0; I < ZoomLevels.size(); ++I) ZoomCombo->setItemText(int(I) + 1, tr("%1×").arg(ZoomLevels[I]));
    ZoomCombo->setToolTip(tr("缩放 (Ctrl+滚轮, Ctrl+=, Ctrl+-, Ctrl+0)"));
    const QString Backgrounds[] = {tr("浅色棋盘"), tr("深色棋盘"), tr("黑色"), tr("白色"), tr("自选颜色")};
    for (int I = 0; I < int(std::size(Backgrounds)); ++I) BackgroundCombo->setItemText(I, Backgrounds[I]);
    BackgroundCombo->setToolTip(tr("背景"));
    GridCheck->setText(tr("网格"));
    // Wide enough for both captions, so that starting and pausing moves nothing.
    PlayButton->setMinimumWidth(0);
    int PlayWidth = 0;
    // The loop leaves the playing caption on the button, so ShowPlaying below puts back the one
    // for the current state.
    for (const bool Playing : {false, true}) {
        PlayButton->setText(PlayCaption(Playing));
        PlayWidth = std::max(PlayWidth, PlayButton->sizeHint().width());
    }
    PlayButton->setMinimumWidth(PlayWidth);
    ShowPlaying(Playing_);
    PlayButton->setToolTip(tr("播放/暂停 (空格)"));
    PreviousButton->setText(tr("上一帧"));
    PreviousButton->setToolTip(tr("上一帧 (,)"));
    NextButton->setText(tr("下一帧"));
    NextButton->setToolTip(tr("下一帧 (.)"));
    FirstSpin->setToolTip(tr("动画的起始编号；在图片列表中选择多张图片也可设定"));
    LastSpin->setToolTip(tr("动画的结束编号"));
    FpsSpin->setToolTip(tr("每秒帧数"));
    StrideSpin->setToolTip(tr("每隔几张取一帧"));
    LoopCombo->setItemText(0, tr("循环"));
    LoopCombo->setItemText(1, tr("往返"));
    OnionCheck->setText(tr("洋葱皮"));
    OnionCheck->setToolTip(tr("以 30% 的不透明度显示上一帧"));
    const QString Captions[] = {tr("缩放"), tr("背景"), tr("起始"), tr("结束"), tr("帧率"), tr("间隔")};
    for (size_t I = 0; I < Labels_.size(); ++I) Labels_[I]->setText(Captions[I]);
}

void TWorkbenchStrip::ShowSettings(const TViewSettings& Settings)
{
    // Each blocker lasts until the function returns, covering every write below; ShowZoom and
    // ShowBackground block their own combos.
    const QSignalBlocker Blockers[] = {QSignalBlocker(AnchorViewCheck), QSignalBlocker(GridCheck),
                                       QSignalBlocker(FpsSpin), QSignalBlocker(StrideSpin),
                                       QSignalBlocker(LoopCombo), QSignalBlocker(OnionCheck)};
    AnchorViewCheck->setChecked(Settings.AnchorView);
    GridCheck->setChecked(Settings.Grid);
    FpsSpin->setValue(Settings.Fps);
    StrideSpin->setValue(Settings.Stride);
    LoopCombo->setCurrentIndex(Settings.Loop == TLoopMode::PingPong ? 1 : 0);
    OnionCheck->setChecked(Settings.OnionSkin);
    ShowZoom(Settings.Zoom);
    ShowBackground(Settings.Background);
}

void TWorkbenchStrip::ShowZoom(int Zoom)
{
    const QSignalBlocker Blocker(ZoomCombo);
    // findData gives -1 for a zoom not in the list, which falls back to item 0, the fit item.
    ZoomCombo->setCurrentIndex(std::max(0, ZoomCombo->findData(Zoom)));
}

void TWorkbenchStrip::ShowBackground(TBackgroundKind Kind)
{
    const QSignalBlocker Blocker(BackgroundCombo);
    const auto Found = std::find(std::begin(BackgroundOrder), std::end(BackgroundOrder), Kind);
    BackgroundCombo->setCurrentIndex(int(Found - std::begin(BackgroundOrder)));
}

int TWorkbenchStrip::ZoomAt(int Item) const { return ZoomCombo->itemData(Item).toInt(); }

TBackgroundKind TWorkbenchStrip::BackgroundAt(int Item) const
{
    // Clamped, so -1 (no current item) gives the first kind and a too-large item the last.
    return BackgroundOrder[std::clamp(Item, 0, int(std::size(BackgroundOrder)) - 1)];
}

void TWorkbenchStrip::SetImageCount(int Count)
{
    const QSignalBlocker First(FirstSpin), Last(LastSpin);
    // The highest image number is Count - 1; an empty library keeps it 0. Lowering the maximum can
    // clamp the value, which the blockers keep quiet.
    FirstSpin->setMaximum(std::max(0, Count - 1));
    LastSpin->setMaximum(std::max(0, Count - 1));
}

void TWorkbenchStrip::ShowRange(int First, int Last)
{
    const QSignalBlocker FirstBlocker(FirstSpin), LastBlocker(LastSpin);
    // setValue keeps each value inside the range from SetImageCount.
    FirstSpin->setValue(First);
    LastSpin->setValue(Last);
}

QString TWorkbenchStrip::PlayCaption(bool Playing) { return Playing ? tr("暂停") : tr("播放"); }

void TWorkbenchStrip::ShowPlaying(bool Playing)
{
    // Stored so RetranslateUi can restore the caption for the current state.
    Playing_ = Playing;
    PlayButton->setText(PlayCaption(Playing));
}

}  // namespace velka::ui
