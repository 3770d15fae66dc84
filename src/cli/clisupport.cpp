/*
 * Opens libraries for the commands and writes their output. OpenWith checks that the file exists,
 * creates the library object, and gives it the password answer, the access mode and the repair
 * flag before Initialize runs; the editable variants then pass the result through RequireEditable.
 * Every printed line goes through PrintableName, and TProgressLine redraws a single stderr line
 * through the callback it hands to the engines.
 */
#include "cli/clisupport.h"

#include "cli/cliargs.h"
#include "library/errors.h"
#include "library/nativenames.h"
#include "library/platformfiles.h"

#include <cstdio>
#include <exception>

namespace velka::cli {

// The lambda keeps its own copy of Password and gives that same answer to every question, an empty
// one included.
TPasswordEvent AnswerPassword(const QString& Password)
{
    return [Password](TWMImages&, QString& Answer) { Answer = Password; };
}

namespace {

std::unique_ptr<TWMImages> OpenWith(const QString& FileName, const TGlobalOptions& Options, TOpenAccess Access,
                                    bool Repairing = false)
{
    if (!platform::FileExists(FileName)) throw TFailure(FileName + QStringLiteral(": file not found"));
    // A null result means the file's type was not recognised, so it is reported as a failure and
    // never dereferenced.
    std::unique_ptr<TWMImages> Library = OpenImageLibrary(FileName, true);
    if (!Library) throw TFailure(FileName + QStringLiteral(": not a library file (.wil, .wis, .wzl or .data)"));
    // These settings have to be in place before Initialize runs, because Initialize is the step
    // that reads the file and asks the password question.
    Library->OnPassword = AnswerPassword(Options.Password);
    Library->Access = Access;
    Library->RepairingIndex = Repairing;
    // Any std::exception that Initialize throws becomes a TFailure with the file name in front, so
    // the command ends with exit status 1.
    try {
        Library->Initialize();
    } catch (const std::exception& Error) {
        throw TFailure(FileName + QStringLiteral(": ") + QString::fromUtf8(Error.what()));
    }
    // A wrong password does not throw; it only shows up afterwards in PasswordOK.
    if (!Library->PasswordOK) throw TFailure(FileName + QStringLiteral(": wrong password"));
    return Library;
}

// Refused at once, before anything is written: read-only, another program's edit, a damaged index.
std::unique_ptr<TWMImages> RequireEditable(std::unique_ptr<TWMImages> Library)
{
    try {
        Library->RequireEditable();
    } catch (const EReadOnlyError& Error) {
        QString Message = QString::fromUtf8(Error.what());
        // Only a damaged index gets the hint; other read-only causes keep the bare message.
        if (Library->ReadOnlyCause == TReadOnlyCause::DamagedIndex)
            Message += QStringLiteral(" ('velka-tool verify' lists the damage, 'velka-tool repair' mends it)");
        throw TFailure(Message);
    }
    return Library;
}

}  // namespace

std::unique_ptr<TWMImages> OpenLibrary(const QString& FileName, const TGlobalOptions& Options)
{
    return OpenWith(FileName, Options, TOpenAccess::Read);
}

std::unique_ptr<TWMImages> OpenLibraryForRepair(const QString& FileName, const TGlobalOptions& Options)
{
    return RequireEditable(OpenWith(FileName, Options, TOpenAccess::Edit, true));
}

std::unique_ptr<TWMImages> OpenEditableLibrary(const QString& FileName, const TGlobalOptions& Options)
{
    return RequireEditable(OpenWith(FileName, Options, TOpenAccess::Edit));
}

// File names the system could not decode appear with their bytes escaped.
void PrintLine(const QString& Line)
{
    std::fputs(PrintableName(Line + u'\n').toLocal8Bit().constData(), stdout);
}

void PrintError(const QString& Message)
{
    // Flushing stdout first keeps earlier normal lines ahead of this error when both streams go to
    // one terminal.
    std::fflush(stdout);
    std::fputs(PrintableName(QStringLiteral("velka-tool: ") + Message + u'\n').toLocal8Bit().constData(), stderr);
}

TProgressLine::TProgressLine(const TGlobalOptions& Options, QString Label)
    : Enabled_(Options.ShowProgress), Label_(std::move(Label))
{
}

TProgressLine::~TProgressLine()
{
    if (Shown_) std::fputs("\n", stderr);
}

TProgressCallback TProgressLine::Callback()
{
    // When progress is disabled, the empty callback lets the engines skip reporting altogether.
    if (!Enabled_) return {};
    return [this](int Current, int Total) {
        Show(Current, Total);
        // The callback always returns true, so it never asks an engine to stop.
        return true;
    };
}

void TProgressLine::Show(int Current, int Total)
{
    const auto Now = std::chrono::steady_clock::now();
    // A redraw is skipped when it comes within 100 ms of the last one, except for the first draw
    // and the final one. For example, 37/200 at 50 ms is skipped, while 200/200 is always drawn.
    if (Shown_ && Current < Total && Now - LastShown_ < std::chrono::milliseconds(100)) return;
    LastShown_ = Now;
    Shown_ = true;
    // The leading carriage return overwrites the previous progress text on the same line.
    const QString Text = QStringLiteral("\r%1 %2/%3").arg(Label_).arg(Current).arg(Total);
    std::fputs(Text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

}  // namespace velka::cli
