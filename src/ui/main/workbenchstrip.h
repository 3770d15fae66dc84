#pragma once
// The compact strip of workbench controls above the preview, three short lines that fit the
// preview panel: the view (anchor view, zoom, background), the animation (play, single steps,
// range), then its pace (frame rate, stride, loop mode) and what is drawn over the picture (onion
// skin, grid). It only holds the controls; the workbench gives them their meaning.

#include "ui/common/viewsettings.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QComboBox;
class QSpinBox;
class QToolButton;

namespace velka::ui {

class TWorkbenchStrip : public QWidget {
    Q_OBJECT
public:
    explicit TWorkbenchStrip(QWidget* Parent = nullptr);

    // Every caption and hint in the current language.
    void RetranslateUi();
    // Puts the controls to Settings without signalling.
    void ShowSettings(const TViewSettings& Settings);
    void ShowZoom(int Zoom);
    void ShowBackground(TBackgroundKind Kind);
    // Image numbers the range can take: 0 to Count - 1.
    void SetImageCount(int Count);
    void ShowRange(int First, int Last);
    void ShowPlaying(bool Playing);

    int ZoomAt(int Item) const;
    TBackgroundKind BackgroundAt(int Item) const;

    QCheckBox* AnchorViewCheck;
    QComboBox* ZoomCombo;
    QComboBox* BackgroundCombo;
    QCheckBox* GridCheck;
    QToolButton* PlayButton;
    QToolButton* PreviousButton;
    QToolButton* NextButton;
    QSpinBox* FirstSpin;
    QSpinBox* LastSpin;
    QSpinBox* FpsSpin;
    QSpinBox* StrideSpin;
    QComboBox* LoopCombo;
    QCheckBox* OnionCheck;

private:
    static QString PlayCaption(bool Playing);

    std::vector<QLabel*> Labels_;  // the captions in front of the combo boxes and spin boxes
    bool Playing_ = false;
};

}  // namespace velka::ui
