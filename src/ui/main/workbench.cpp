/*
 * Builds the workbench: a control strip above two stacked pages, the classic preview and an
 * anchor-view canvas with position and frame panels, plus an animation player. Settings_ is shared
 * with the owner. Each control's handler writes its field, applies it to the canvas or player, and
 * emits settingsChanged. Stills handed in are kept in Still_ and shown while the player is
 * stopped. While it plays or is paused, the player's frames replace them, placed by offsets read
 * through ReadPlacement and cached in Offsets_. Nudges, range edits and library changes each check
 * which of these two modes is active.
 */
#include "ui/main/workbench.h"

#include "ui/main/animationplayer.h"
#include "ui/main/drawgrid.h"
#include "ui/main/workbenchstrip.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace velka::ui {

namespace {

// The same height as TScrollBox::PanelHeight, so the bottom panels of both pages line up.
constexpr int PanelHeight = 23;
// The fitted view of an animation covers at most this many of its frames (read on play).
constexpr size_t MaxFramesFitted = 4096;

// Creates a framed label of fixed height; the object name lets it be found or styled by name.
QLabel* Panel(QWidget* Parent, const char* Name)
{
    auto* Label = new QLabel(Parent);
    Label->setObjectName(QLatin1String(Name));
    Label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label->setFixedHeight(PanelHeight);
    Label->setFrameShape(QFrame::StyledPanel);
    Label->setMargin(2);
    return Label;
}

}  // namespace

TWorkbench::TWorkbench(QWidget* Classic, TViewSettings& Settings, QWidget* Parent)
    : QWidget(Parent), Settings_(Settings)
{
    setObjectName(QStringLiteral("Workbench"));
    // The default picker; it returns false when the dialog is cancelled and leaves Colour
    // untouched. ChooseBackground calls it through PickColour.
    PickColour = [](QWidget* Owner, QColor& Colour) {
        const QColor Chosen = QColorDialog::getColor(Colour, Owner, tr("背景颜色"));
        if (!Chosen.isValid()) return false;
        Colour = Chosen;
        return true;
    };
    Strip = new TWorkbenchStrip(this);
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("WorkbenchPages"));
    // Page 0 is the classic preview and page 1 the canvas; these are the indexes ApplyAnchorView
    // switches between.
    Pages->addWidget(Classic);
    // BuildCanvasPage sets Canvas and the two panels, which the settings below need.
    Pages->addWidget(BuildCanvasPage());
    Player = new TAnimationPlayer(this);
    auto* Column = new QVBoxLayout(this);
    Column->setContentsMargins(0, 0, 0, 0);
    Column->setSpacing(0);
    Column->addWidget(Strip);
    Column->addWidget(Pages, 1);

    // The settings are applied before Connect, so these writes fire no handlers and emit no
    // settingsChanged.
    Strip->ShowSettings(Settings_);
    Canvas->SetZoom(Settings_.Zoom);
    Canvas->SetBackground(Settings_.Background, Settings_.CustomColor);
    Canvas->SetGridVisible(Settings_.Grid);
    Player->SetFps(Settings_.Fps);
    ApplyAnchorView(Settings_.AnchorView);
    Connect();
}

TWorkbench::~TWorkbench() = default;

QWidget* TWorkbench::BuildCanvasPage()
{
    auto* Page = new QWidget;
    Canvas = new TWorkbenchCanvas(Page);
    Canvas->setObjectName(QStringLiteral("WorkbenchCanvas"));
    PositionPanel = Panel(Page, "WorkbenchPosition");
    FramePanel = Panel(Page, "WorkbenchFrame");
    auto* Bottom = new QHBoxLayout;
    Bottom->setSpacing(0);
    Bottom->addWidget(PositionPanel, 1);
    Bottom->addWidget(FramePanel);
    auto* Column = new QVBoxLayout(Page);
    Column->setContentsMargins(0, 0, 0, 0);
    Column->setSpacing(0);
    Column->addWidget(Canvas, 1);
    Column->addLayout(Bottom);
    return Page;
}

void TWorkbench::Connect()
{
    connect(Strip->AnchorViewCheck, &QCheckBox::toggled, this, [this](bool On) {
        ApplyAnchorView(On);
        emit settingsChanged();
    });
    // The combo only asks the canvas to zoom; Settings_.Zoom is written when the canvas reports
    // zoomChanged, so zooms from ZoomBy and ResetZoom are stored the same way.
    connect(Strip->ZoomCombo, &QComboBox::currentIndexChanged, this, [this](int Item) { SetZoom(Strip->ZoomAt(Item)); });
    connect(Canvas, &TWorkbenchCanvas::zoomChanged, this, [this](int Zoom) {
        Settings_.Zoom = Zoom;
        Strip->ShowZoom(Zoom);
        emit settingsChanged();
    });
    // Uses activated rather than currentIndexChanged, so choosing Custom again reopens the picker,
    // and ShowBackground's own index changes trigger nothing.
    connect(Strip->BackgroundCombo, &QComboBox::activated, this, &TWorkbench::ChooseBackground);
    connect(Strip->GridCheck, &QCheckBox::toggled, this, [this](bool On) {
        Settings_.Grid = On;
        Canvas->SetGridVisible(On);
        emit settingsChanged();
    });
    connect(Strip->PlayButton, &QToolButton::clicked, this, &TWorkbench::TogglePlay);
    connect(Strip->PreviousButton, &QToolButton::clicked, this, [this] { StepFrame(-1); });
    connect(Strip->NextButton, &QToolButton::clicked, this, [this] { StepFrame(1); });
    // The range is not stored in Settings_; CurrentSequence reads it straight from the spin boxes.
    connect(Strip->FirstSpin, &QSpinBox::valueChanged, this, &TWorkbench::RebuildSequence);
    connect(Strip->LastSpin, &QSpinBox::valueChanged, this, &TWorkbench::RebuildSequence);
    connect(Strip->FpsSpin, &QSpinBox::valueChanged, this, [this](int Fps) {
        Settings_.Fps = Fps;
        Player->SetFps(Fps);
        emit settingsChanged();
    });
    connect(Strip->StrideSpin, &QSpinBox::valueChanged, this, [this](int Stride) {
        Settings_.Stride = Stride;
        RebuildSequence();
        emit settingsChanged();
    });
    connect(Strip->LoopCombo, &QComboBox::currentIndexChanged, this, [this](int Item) {
        // Item 1 is ping-pong; any other item loops.
        Settings_.Loop = Item == 1 ? TLoopMode::PingPong : TLoopMode::Loop;
        RebuildSequence();
        emit settingsChanged();
    });
    connect(Strip->OnionCheck, &QCheckBox::toggled, this, [this](bool On) {
        Settings_.OnionSkin = On;
        ShowAnimationFrame();
        emit settingsChanged();
    });
    connect(Canvas, &TWorkbenchCanvas::pointerMoved, this, &TWorkbench::ShowPointer);
    connect(Canvas, &TWorkbenchCanvas::nudgeRequested, this, &TWorkbench::Nudge);
    connect(Player, &TAnimationPlayer::frameChanged, this, &TWorkbench::ShowAnimationFrame);
    connect(Player, &TAnimationPlayer::stateChanged, this, &TWorkbench::ShowPlayerState);
}

void TWorkbench::RetranslateUi()
{
    Strip->RetranslateUi();
    PositionPanel->clear();  // rewritten at the next pointer move
    ShowAnimationFrame();
}

// ---- The view -------------------------------------------------------------------------------

void TWorkbench::ApplyAnchorView(bool On)
{
    Settings_.AnchorView = On;
    // Index 1 is the canvas page added second in the constructor.
    Pages->setCurrentIndex(On ? 1 : 0);
    // Zoom and grid belong to the anchor view; the classic preview stays 1:1.
    Strip->ZoomCombo->setEnabled(On);
    Strip->GridCheck->setEnabled(On);
    // Leaving the anchor view stops the animation, which puts the still back on the canvas.
    if (!On) StopAnimation();
}

void TWorkbench::SetZoom(int Zoom) { Canvas->SetZoom(Zoom); }

void TWorkbench::ZoomBy(int Steps)
{
    // Zoom keys do nothing in the classic view, matching the disabled zoom combo.
    if (Settings_.AnchorView) Canvas->SetZoom(Canvas->SteppedZoom(Steps));
}

void TWorkbench::ResetZoom()
{
    // A reset goes to the first entry of ZoomLevels.
    if (Settings_.AnchorView) Canvas->SetZoom(ZoomLevels.front());
}

void TWorkbench::ChooseBackground(int Item)
{
    const TBackgroundKind Kind = Strip->BackgroundAt(Item);
    if (Kind == TBackgroundKind::Custom) {
        QColor Colour = Settings_.CustomColor;
        // A cancelled picker returns the combo to the stored background and applies nothing.
        if (!PickColour(this, Colour)) {
            Strip->ShowBackground(Settings_.Background);
            return;
        }
        Settings_.CustomColor = Colour;
    }
    ApplyBackground(Kind);
}

void TWorkbench::ApplyBackground(TBackgroundKind Kind)
{
    Settings_.Background = Kind;
    Canvas->SetBackground(Kind, Settings_.CustomColor);
    Strip->ShowBackground(Kind);
    emit settingsChanged();
    // The dark checker reports true; every other kind, custom included, reports false.
    emit darkBackgroundChosen(Kind == TBackgroundKind::DarkChecker);
}

void TWorkbench::SetDarkBackground(bool Dark)
{
    // Returns when the requested darkness already holds, so a call made in answer to
    // darkBackgroundChosen does not apply the background again.
    if (Dark == (Settings_.Background == TBackgroundKind::DarkChecker)) return;
    // Asking for light always gives the light checker, even when the current background is a
    // custom colour.
    ApplyBackground(Dark ? TBackgroundKind::DarkChecker : TBackgroundKind::LightChecker);
}

void TWorkbench::SetTransparent(bool Transparent) { Canvas->SetTransparent(Transparent); }

void TWorkbench::ShowPointer(const QPoint& AnchorPoint)
{
    QString Text = tr("  锚点坐标:%1,%2").arg(AnchorPoint.x()).arg(AnchorPoint.y());
    const TCanvasFrame& Frame = Canvas->Frame();
    // Inside is the pointer relative to the picture's top-left corner. For example, anchor point
    // (5,7) with offset (-10,-20) gives (15,27), which is shown only if it lies within the
    // picture's size.
    const QPoint Inside = AnchorPoint - Frame.Offset;
    if (QRect(QPoint(), Frame.Picture.size()).contains(Inside))
        Text += tr("  图片坐标位置:%1,%2").arg(Inside.x()).arg(Inside.y());
    PositionPanel->setText(Text);
}

// ---- Stills and nudges ----------------------------------------------------------------------

void TWorkbench::SetLibrary(const QString& FileName, const QString& Password, int ImageCount)
{
    // A negative count is treated as an empty library.
    ImageCount_ = std::max(0, ImageCount);
    Strip->SetImageCount(ImageCount_);
    Player->SetSource(FileName, Password);
    // Cached offsets belong to the previous library state, so they are dropped.
    Offsets_.clear();
    // An empty file name means no library: the animation stops and the canvas shows an empty still
    // with index -1.
    if (FileName.isEmpty()) {
        StopAnimation();
        ShowStill(-1, QImage(), QPoint());
        return;
    }
    // A command that changed the image count may have cut the range.
    if (Animating() && CurrentSequence() != Player->Sequence()) RebuildSequence();
}

void TWorkbench::ShowStill(int Index, const QImage& Picture, const QPoint& Offset)
{
    Still_ = {Index, Picture, Offset};
    // While animating, the still is only stored; StopAnimation shows it later.
    if (!Animating()) Canvas->SetFrame(Still_);
}

// While paused, the shown image is the player's current frame, not the still.
int TWorkbench::ShownIndex() const { return Animating() ? Player->CurrentIndex() : Still_.Index; }

bool TWorkbench::Animating() const { return Player->State() != TAnimationPlayer::TState::Stopped; }

void TWorkbench::Nudge(int DX, int DY, bool Dragged)
{
    // Only Playing blocks a nudge; a paused player's current frame can be moved.
    if (Player->State() == TAnimationPlayer::TState::Playing) {
        emit statusMessage(tr("动画正在播放，请先暂停再移动图片"));
        return;
    }
    const int Index = ShownIndex();
    if (Index < 0) {
        emit statusMessage(tr("没有可移动的图片"));
        return;
    }
    // The owner performs the move; this class only chooses the image.
    emit nudgeRequested(Index, DX, DY, Dragged);
}

void TWorkbench::RefreshOffsets()
{
    // Clears the cache so the next frame rereads every placement.
    Offsets_.clear();
    ShowAnimationFrame();
}

// ---- Animation ------------------------------------------------------------------------------

std::vector<int> TWorkbench::CurrentSequence() const
{
    if (ImageCount_ <= 0) return {};
    // Last is clamped to the final image. For example, 10 images with LastSpin at 50 give Last 9.
    // An empty library returns no sequence before any spin is read.
    const int Last = std::min(Strip->LastSpin->value(), ImageCount_ - 1);
    return AnimationSequence(Strip->FirstSpin->value(), Last, Settings_.Stride, Settings_.Loop);
}

void TWorkbench::TakeRange(int First, int Last)
{
    // The range shown is clamped the same way CurrentSequence clamps it.
    Strip->ShowRange(First, std::min(Last, ImageCount_ - 1));
    RebuildSequence();
}

void TWorkbench::RebuildSequence()
{
    // A stopped player ignores range edits; it reads the range at the next StepFrame.
    if (!Animating()) return;
    const std::vector<int> Sequence = CurrentSequence();
    // A range that now yields no frames ends the animation.
    if (Sequence.empty()) {
        StopAnimation();
        return;
    }
    Offsets_.clear();
    Player->SetSequence(Sequence);
    // In fit zoom, the canvas is given the union of the sequence's placements; otherwise it gets
    // an empty rect, as StopAnimation also passes.
    Canvas->SetFitBox(Settings_.Zoom == ZoomFit ? SequenceBox(Sequence) : QRect());
}

void TWorkbench::TogglePlay()
{
    if (Player->State() == TAnimationPlayer::TState::Playing) {
        Player->Pause();
        return;
    }
    // A stopped or paused player starts playing.
    StepFrame(0);
}

// Direction 0 plays; +1 and -1 pause on the next or previous frame. A stopped player first
// takes the range, in the anchor view.
void TWorkbench::StepFrame(int Direction)
{
    if (!Animating()) {
        const std::vector<int> Sequence = CurrentSequence();
        if (Sequence.empty()) {
            emit statusMessage(tr("没有可播放的图片：请在图片列表中选择一片图片，或填写起始和结束编号"));
            return;
        }
        // Checking the box fires its toggled handler, which switches to the canvas page and saves
        // the setting; if it is already checked, nothing fires.
        Strip->AnchorViewCheck->setChecked(true);
        Offsets_.clear();
        Player->SetSequence(Sequence);
        Canvas->SetFitBox(Settings_.Zoom == ZoomFit ? SequenceBox(Sequence) : QRect());
    }
    if (Direction == 0)
        Player->Play();
    else
        Player->Step(Direction);
}

void TWorkbench::StopAnimation()
{
    if (!Animating()) return;
    Player->Stop();
    Offsets_.clear();
    Canvas->SetOnion(TCanvasFrame());
    Canvas->SetFitBox(QRect());
    Canvas->SetFrame(Still_);
    FramePanel->clear();
}

TCanvasFrame TWorkbench::PlacedFrame(int Index, const QImage& Picture)
{
    // Offsets are read anew for every frame, so a nudge shows at once; while the library is
    // busy the last ones read stand in.
    if (ReadPlacement) {
        // When no placement can be read, the offset cached earlier for that image stays in use.
        if (const std::optional<QRect> Placement = ReadPlacement(Index)) Offsets_[Index] = Placement->topLeft();
    }
    const auto Known = Offsets_.find(Index);
    // An image whose offset was never read is placed at (0,0).
    return {Index, Picture, Known == Offsets_.end() ? QPoint() : Known->second};
}

void TWorkbench::ShowAnimationFrame()
{
    const int Index = Player->CurrentIndex();
    // Frames that arrive after a stop, or with no current image, are ignored.
    if (!Animating() || Index < 0) return;
    Canvas->SetFrame(PlacedFrame(Index, Player->CurrentPicture()));
    const int Previous = Player->PreviousIndex();
    // The onion layer is the previous frame, drawn only when onion skin is on and a previous frame
    // exists.
    Canvas->SetOnion(Settings_.OnionSkin && Previous >= 0 ? PlacedFrame(Previous, Player->PreviousPicture())
                                                          : TCanvasFrame());
    // Position is zero-based, so the first frame shows as 1.
    FramePanel->setText(tr("帧 %1/%2  图片 %3")
                            .arg(Player->Position() + 1)
                            .arg(Player->Sequence().size())
                            .arg(ImageNumberLabel(Index)));
}

QRect TWorkbench::SequenceBox(const std::vector<int>& Sequence)
{
    // Starting from a 1x1 box at the origin means the fitted box always contains the anchor point,
    // even when no placement can be read.
    QRect Box(0, 0, 1, 1);
    if (!ReadPlacement) return Box;
    // Only the first MaxFramesFitted entries are read, and the set drops repeats, so a ping-pong
    // sequence reads each image once.
    const std::set<int> Distinct(Sequence.begin(), Sequence.begin() + std::min(Sequence.size(), MaxFramesFitted));
    for (const int Index : Distinct)
        if (const std::optional<QRect> Placement = ReadPlacement(Index)) Box |= *Placement;
    return Box;
}

// Keeps the play button's look in step with the player, whatever caused the state change.
void TWorkbench::ShowPlayerState() { Strip->ShowPlaying(Player->State() == TAnimationPlayer::TState::Playing); }

}  // namespace velka::ui
