#pragma once
// What every command shares: the global options, opening a library, output and progress.

#include "batch/progress.h"
#include "library/wmimages.h"

#include <QString>

#include <chrono>
#include <memory>

namespace velka::cli {

struct TGlobalOptions {
    QString Password;          // the answer to a protected library's password question
    bool ShowProgress = false; // stderr is a terminal
};

// The password question's handler that answers Password (given with --password).
TPasswordEvent AnswerPassword(const QString& Password);

// Opens and initialises a library for reading (no lock, no write access needed); a missing file,
// an unknown type, a damaged header or a wrong password raise TFailure.
std::unique_ptr<TWMImages> OpenLibrary(const QString& FileName, const TGlobalOptions& Options);
// Opens a library for editing, holding its lock until the library is destroyed; raises TFailure
// at once, before anything is written, when it cannot be edited (read-only, being edited by
// another program, a damaged index).
std::unique_ptr<TWMImages> OpenEditableLibrary(const QString& FileName, const TGlobalOptions& Options);
// As OpenEditableLibrary, for a repair: a damaged index is what it may rewrite.
std::unique_ptr<TWMImages> OpenLibraryForRepair(const QString& FileName, const TGlobalOptions& Options);

// Names in the text with bytes the system could not decode are printed with those bytes escaped.
void PrintLine(const QString& Line);      // stdout
void PrintError(const QString& Message);  // stderr, "velka-tool: " in front

// A progress line on stderr, redrawn at most ten times a second, only when enabled.
class TProgressLine {
public:
    TProgressLine(const TGlobalOptions& Options, QString Label);
    ~TProgressLine();
    TProgressCallback Callback();

private:
    void Show(int Current, int Total);

    bool Enabled_;
    QString Label_;
    bool Shown_ = false;
    std::chrono::steady_clock::time_point LastShown_{};
};

}  // namespace velka::cli
