// velka-tool: the batch tools and single library edits for scripts.
#include "cli/cliargs.h"
#include "cli/commands.h"
#include "library/nativenames.h"
#include "library/platformfiles.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

using namespace velka::cli;

namespace {

// ExitFailure covers any exception from a command other than a usage error. ExitUsage covers every
// usage error, whether found before the command or inside it.
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

void PrintToolHelp()
{
    PrintLine(QStringLiteral("usage: velka-tool [--password PW] COMMAND ...\n\ncommands:"));
    for (const TCommand& Command : Commands())
        PrintLine(QStringLiteral("  ") + SynopsisOf(Command));
    PrintLine(QStringLiteral(
        "\n  --password PW  the image password of a protected DATA library\n"
        "\n'velka-tool COMMAND --help' describes a command. Exit status: 0 success, 1 failure\n"
        "(also of some images or files), 2 usage error."));
}

void PrintCommandHelp(const TCommand& Command)
{
    PrintLine(QStringLiteral("usage: velka-tool [--password PW] ") + SynopsisOf(Command) +
              QStringLiteral("\n\n") + QString::fromUtf8(Command.Help));
}

const TCommand* FindCommand(const QString& Name)
{
    for (const TCommand& Command : Commands())
        if (Name == QLatin1String(Command.Name)) return &Command;
    return nullptr;
}

// The words as the system passed them: file names that are not UTF-8 keep their bytes, where
// QCoreApplication::arguments() would turn them into U+FFFD.
QStringList DecodedArguments(int Count, char** Words)
{
    QStringList Decoded;
    // Starts at 1 to skip the program's own name.
    for (int I = 1; I < Count; ++I) Decoded.append(velka::DecodeFileName(QByteArray(Words[I])));
    return Decoded;
}

int UsageError(const QString& Message, const TCommand* Command)
{
    PrintError(Message);
    const QString Hint = Command ? QStringLiteral("velka-tool %1 --help").arg(QLatin1String(Command->Name))
                                 : QStringLiteral("velka-tool --help");
    // The hint goes straight to stderr in the local 8-bit encoding, on a line of its own after the
    // message.
    std::fputs(QStringLiteral("Try '%1'.\n").arg(Hint).toLocal8Bit().constData(), stderr);
    return ExitUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication Application(argc, argv);
    QStringList Words = DecodedArguments(argc, argv);
    TGlobalOptions Options;
    // The progress line is shown only when stderr is a terminal, so redirected output carries
    // none.
    Options.ShowProgress = velka::platform::StandardErrorIsTerminal();
    // Only leading --password options are taken here, and a repeated one replaces the earlier
    // value, so "--password a --password b list F" uses b. After the command name the word belongs
    // to the command.
    while (!Words.isEmpty() && Words.front() == QStringLiteral("--password")) {
        if (Words.size() < 2) return UsageError(QStringLiteral("option --password needs a value"), nullptr);
        Options.Password = Words[1];
        Words = Words.mid(2);
    }
    if (Words.isEmpty()) return UsageError(QStringLiteral("no command given"), nullptr);
    // Tool help is shown only when --help or -h is the first word after the global options.
    if (Words.front() == QStringLiteral("--help") || Words.front() == QStringLiteral("-h")) {
        PrintToolHelp();
        return 0;
    }
    const TCommand* Command = FindCommand(Words.front());
    if (!Command) return UsageError(QStringLiteral("unknown command ") + Words.front(), nullptr);
    Words.removeFirst();
    // --help or -h anywhere among the command's words shows that command's help and runs nothing.
    if (Words.contains(QStringLiteral("--help")) || Words.contains(QStringLiteral("-h"))) {
        PrintCommandHelp(*Command);
        return 0;
    }
    // Usage errors get exit 2 and a hint naming the command's help. Any other exception prints its
    // text and exits 1.
    try {
        return Command->Run(Words, Options);
    } catch (const TUsageError& Error) {
        return UsageError(QString::fromUtf8(Error.what()), Command);
    } catch (const std::exception& Error) {
        PrintError(QString::fromUtf8(Error.what()));
        return ExitFailure;
    }
}
