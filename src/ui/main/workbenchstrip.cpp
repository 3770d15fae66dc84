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

constexpr TBackgroundKind BackgroundOrder[] = {TBackgroundKind::LightChecker, TBackgroundKind::DarkChecker,
                                               TBackgroundKind::Black, TBackgroundKind::White,
                                               TBackgroundKind::Custom};

template <typename TWidget>
TWidget* Named(TWidget* Widget, const char* Name)
{
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

QToolButton* Button(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint)
{
    auto* Result = Named(new QToolButton(Parent), Name);
    Result->setText(Caption);
    Result->setToolTip(Hint);
    Result->setAutoRaise(false);
    return Result;
}

QSpinBox* Spin(QWidget* Parent, const char* Name, int Minimum, int Maximum, const QString& Hint)
{
    auto* Result = Named(new QSpinBox(Parent), Name);
    Result->setRange(Minimum, Maximum);
    Result->setToolTip(Hint);
    Result->setAccelerated(true);
    return Result;
}

// One line of the strip: the widgets in order, a caption before those that have one.
QHBoxLayout* Line(std::initializer_list<std::pair<QString, QWidget*>> Items)
{
    auto* Row = new QHBoxLayout;
    Row->setSpacing(4);
    for (const auto& [Caption, Widget] : Items) {
        if (!Caption.isEmpty()) Row->addWidget(new QLabel(Caption, Widget->parentWidget()));
        Row->addWidget(Widget);
    }
    Row->addStretch(1);
    return Row;
}

}  // namespace

TWorkbenchStrip::TWorkbenchStrip(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("WorkbenchStrip"));
    AnchorViewCheck = Named(new QCheckBox(tr("锚点视图"), this), "AnchorViewCheck");
    AnchorViewCheck->setToolTip(tr("按游戏中的位置显示图片：左上角在锚点加偏移坐标处"));

    ZoomCombo = Named(new QComboBox(this), "ZoomCombo");
    ZoomCombo->addItem(tr("适合"), ZoomFit);
    for (const int Level : ZoomLevels) ZoomCombo->addItem(tr("%1×").arg(Level), Level);
    ZoomCombo->setToolTip(tr("缩放 (Ctrl+滚轮, Ctrl+=, Ctrl+-, Ctrl+0)"));

    BackgroundCombo = Named(new QComboBox(this), "BackgroundCombo");
    BackgroundCombo->addItem(tr("浅色棋盘"));
    BackgroundCombo->addItem(tr("深色棋盘"));
    BackgroundCombo->addItem(tr("黑色"));
    BackgroundCombo->addItem(tr("白色"));
    BackgroundCombo->addItem(tr("自选颜色"));
    BackgroundCombo->setToolTip(tr("背景"));

    GridCheck = Named(new QCheckBox(tr("网格"), this), "GridCheck");

    PlayButton = Button(this, "PlayButton", tr("播放"), tr("播放/暂停 (空格)"));
    PreviousButton = Button(this, "PreviousButton", tr("上一帧"), tr("上一帧 (,)"));
    NextButton = Button(this, "NextButton", tr("下一帧"), tr("下一帧 (.)"));
    FirstSpin = Spin(this, "FirstSpin", 0, 0, tr("动画的起始编号；在图片列表中选择多张图片也可设定"));
    LastSpin = Spin(this, "LastSpin", 0, 0, tr("动画的结束编号"));
    // Room for six-digit image numbers.
    const int NumberWidth = FirstSpin->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 18;
    FirstSpin->setMinimumWidth(NumberWidth);
    LastSpin->setMinimumWidth(NumberWidth);
    FpsSpin = Spin(this, "FpsSpin", MinFps, MaxFps, tr("每秒帧数"));
    StrideSpin = Spin(this, "StrideSpin", 1, MaxStride, tr("每隔几张取一帧"));
    LoopCombo = Named(new QComboBox(this), "LoopCombo");
    LoopCombo->addItem(tr("循环"));
    LoopCombo->addItem(tr("往返"));
    OnionCheck = Named(new QCheckBox(tr("洋葱皮"), this), "OnionCheck");
    OnionCheck->setToolTip(tr("以 30% 的不透明度显示上一帧"));

    auto* Rows = new QVBoxLayout(this);
    Rows->setContentsMargins(4, 2, 4, 2);
    Rows->setSpacing(2);
    Rows->addLayout(Line({{QString(), AnchorViewCheck}, {tr("缩放"), ZoomCombo}, {tr("背景"), BackgroundCombo}}));
    Rows->addLayout(Line({{QString(), PlayButton}, {QString(), PreviousButton}, {QString(), NextButton},
                          {tr("起始"), FirstSpin}, {tr("结束"), LastSpin}}));
    Rows->addLayout(Line({{tr("帧率"), FpsSpin}, {tr("间隔"), StrideSpin}, {QString(), LoopCombo},
                          {QString(), OnionCheck}, {QString(), GridCheck}}));
}

void TWorkbenchStrip::ShowSettings(const TViewSettings& Settings)
{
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
    return BackgroundOrder[std::clamp(Item, 0, int(std::size(BackgroundOrder)) - 1)];
}

void TWorkbenchStrip::SetImageCount(int Count)
{
    const QSignalBlocker First(FirstSpin), Last(LastSpin);
    FirstSpin->setMaximum(std::max(0, Count - 1));
    LastSpin->setMaximum(std::max(0, Count - 1));
}

void TWorkbenchStrip::ShowRange(int First, int Last)
{
    const QSignalBlocker FirstBlocker(FirstSpin), LastBlocker(LastSpin);
    FirstSpin->setValue(First);
    LastSpin->setValue(Last);
}

void TWorkbenchStrip::ShowPlaying(bool Playing) { PlayButton->setText(Playing ? tr("暂停") : tr("播放")); }

}  // namespace velka::ui
