#pragma once
// Runs the real velka-tool (or another program) and collects what it did. Arguments go out as
// the bytes of their file names (EncodeFileName), so names Qt cannot decode reach the program
// as the system stores them.

#include "library/nativenames.h"
#include "support/tempdir.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace velka::test {

struct TRun {
    int Exit = -1;
    bool Killed = false;  // ended by a signal
    QString Out;
    QString Err;
};

// Program is a path or a name looked up in PATH.
inline TRun RunProgram(const QString& Program, const QStringList& Arguments)
{
    const TTempDir Capture;
    const QByteArray OutName = QFile::encodeName(Capture.File(QStringLiteral("out")));
    const QByteArray ErrName = QFile::encodeName(Capture.File(QStringLiteral("err")));
    std::vector<QByteArray> Words = {EncodeFileName(Program)};
    for (const QString& Argument : Arguments) Words.push_back(EncodeFileName(Argument));
    std::vector<char*> Argv;
    for (QByteArray& Word : Words) Argv.push_back(Word.data());
    Argv.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, OutName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, ErrName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t Child = 0;
    const int Started = posix_spawnp(&Child, Argv[0], &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    TRun Run;
    int Status = 0;
    if (Started != 0 || waitpid(Child, &Status, 0) != Child) {
        ADD_FAILURE() << Program.toStdString() << " did not run";
        return Run;
    }
    Run.Killed = WIFSIGNALED(Status);
    Run.Exit = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
    const auto Text = [](const QString& Name) {
        const std::vector<uint8_t> Bytes = ReadFileBytes(Name);
        return QString::fromUtf8(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size()));
    };
    Run.Out = Text(Capture.File(QStringLiteral("out")));
    Run.Err = Text(Capture.File(QStringLiteral("err")));
    return Run;
}

inline TRun RunTool(const QStringList& Arguments)
{
    const TRun Run = RunProgram(QStringLiteral(VELKA_TOOL_PATH), Arguments);
    EXPECT_FALSE(Run.Killed) << "velka-tool crashed: " << Run.Err.toStdString();
    return Run;
}

}  // namespace velka::test
