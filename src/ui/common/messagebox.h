#pragma once
// The editor's message boxes ("提示信息", question icon) and its questions, behind one seam so
// that tests can answer them without a modal loop.

#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QWidget;

namespace velka::ui {

// The caption of every message box of the editor.
QString MessageCaption();
// The reason shown for a failure that carries no text of its own.
QString UnknownFailureText();
// The reason Error gives, in the window's language: the core's own failures carry their
// translated text; any other exception (the standard library's English) is named here.
QString FailureReason(const std::exception& Error);

// An OK message box with the question-mark icon.
void ShowMessage(QWidget* Parent, const QString& Text);
// The box ShowMessage shows.
std::unique_ptr<QMessageBox> OkBox(QWidget* Parent, const QString& Text);

// An OK / Cancel question with the warning icon; true for OK (Enter presses OK).
bool AskOkCancel(QWidget* Parent, const QString& Text);
// The box AskOkCancel shows.
std::unique_ptr<QMessageBox> OkCancelBox(QWidget* Parent, const QString& Text);

// A question answered by one of Choices (button captions, the first one pressed by Enter) or by
// 取消 (also Escape); the index of the choice, or -1 for 取消.
int AskChoice(QWidget* Parent, const QString& Text, const QStringList& Choices);
// The box AskChoice shows.
std::unique_ptr<QMessageBox> ChoiceBox(QWidget* Parent, const QString& Text, const QStringList& Choices);

// Tests replace the real boxes: the sink receives every message, the answerer every OK / Cancel
// question, the chooser every AskChoice question.
struct MessageSeam {
    std::function<void(const QString& Text)> Sink;
    std::function<bool(const QString& Text)> Answerer;
    std::function<int(const QString& Text, const QStringList& Choices)> Chooser;
};
void SetMessageSeamForTesting(MessageSeam Seam);

}  // namespace velka::ui
