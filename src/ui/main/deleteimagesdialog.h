#pragma once
// 删除图片: the range to delete, or to turn into empty images. Its OK shows the range and the
// count and asks before the window deletes anything.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace velka::ui {

class TRadioGroup;

class TuFrmDelImages : public QDialog {
    Q_OBJECT
public:
    // The items of RadioGroup.
    enum Mode { Delete = 0, Blank = 1 };

    explicit TuFrmDelImages(QWidget* Parent = nullptr);

    // The images of the library the range is clamped into.
    int ImageCount = 0;
    // The range and mode chosen (set when the dialog is accepted).
    int First = 0;
    int Last = 0;

    QLineEdit* EditX;
    QLineEdit* EditY;
    TRadioGroup* RadioGroup;
    QPushButton* BitBtnOK;
    QPushButton* BitBtnClose;

public slots:
    void BitBtnOKClick();
};

// What the delete dialog is given and what the user chose.
struct TDeleteValues {
    int First = 0;
    int Last = 0;
    int Mode = TuFrmDelImages::Delete;
    int ImageCount = 0;
};

// Shows the dialog filled from Values; true with the range (clamped into the library and
// confirmed) and mode copied back. False when cancelled, or when no image is in the range.
bool DeleteImagesDialog(QWidget* Parent, TDeleteValues& Values);

// The question before images First..Last are deleted (Blank: made empty).
QString DeleteQuestion(int First, int Last, bool Blank);

}  // namespace velka::ui
