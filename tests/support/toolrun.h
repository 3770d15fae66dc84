#pragma once
// Runs the real velka-tool (or another program) and collects what it did.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace velka::test {

struct TRun {
    int Exit = -1;
    bool Killed = false;  // ended by a signal
    QString Out;
    QString Err;
};

inline TRun RunProgram(const QString& Program, const QStringList& Arguments)
{
    QProcess Process;
    Process.start(Program, Arguments);
    TRun Run;
    if (!Process.waitForFinished(120000)) {
        ADD_FAILURE() << Program.toStdString() << " did not finish";
        Process.kill();
        Process.waitForFinished();
        return Run;
    }
    Run.Killed = Process.exitStatus() != QProcess::NormalExit;
    Run.Exit = Process.exitCode();
    Run.Out = QString::fromUtf8(Process.readAllStandardOutput());
    Run.Err = QString::fromUtf8(Process.readAllStandardError());
    return Run;
}

inline TRun RunTool(const QStringList& Arguments)
{
    const TRun Run = RunProgram(QStringLiteral(VELKA_TOOL_PATH), Arguments);
    EXPECT_FALSE(Run.Killed) << "velka-tool crashed: " << Run.Err.toStdString();
    return Run;
}

}  // namespace velka::test
