#pragma once
// Runs the real velka-tool binary and keeps what it said; the command-line tests share it.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace velka::test {

struct TRun {
    int Exit = -1;
    QString Out;
    QString Err;
};

inline TRun RunTool(const QStringList& Arguments)
{
    QProcess Process;
    Process.start(QStringLiteral(VELKA_TOOL_PATH), Arguments);
    TRun Run;
    if (!Process.waitForFinished(120000) || Process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "velka-tool did not finish: " << VELKA_TOOL_PATH;
        return Run;
    }
    Run.Exit = Process.exitCode();
    Run.Out = QString::fromUtf8(Process.readAllStandardOutput());
    Run.Err = QString::fromUtf8(Process.readAllStandardError());
    return Run;
}

}  // namespace velka::test
