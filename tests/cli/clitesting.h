#pragma once
// Running the real velka-tool: its arguments go out as the bytes of their file names (names Qt
// cannot decode included), and what it prints comes back with its exit status.

#include "library/nativenames.h"
#include "support/libraryfixtures.h"
#include "support/tempdir.h"

#include <QFile>
#include <QFileInfo>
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
    QString Out;
    QString Err;
};

// Runs velka-tool with Arguments, each passed as EncodeFileName gives its bytes.
inline TRun RunTool(const QStringList& Arguments)
{
    const TTempDir Capture;
    const QByteArray OutName = QFile::encodeName(Capture.File(QStringLiteral("out")));
    const QByteArray ErrName = QFile::encodeName(Capture.File(QStringLiteral("err")));
    std::vector<QByteArray> Words = {QByteArray(VELKA_TOOL_PATH)};
    for (const QString& Argument : Arguments) Words.push_back(EncodeFileName(Argument));
    std::vector<char*> Argv;
    for (QByteArray& Word : Words) Argv.push_back(Word.data());
    Argv.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, OutName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, ErrName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t Child = 0;
    const int Started = posix_spawn(&Child, VELKA_TOOL_PATH, &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    TRun Run;
    int Status = 0;
    if (Started != 0 || waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status)) {
        ADD_FAILURE() << "velka-tool did not finish: " << VELKA_TOOL_PATH;
        return Run;
    }
    Run.Exit = WEXITSTATUS(Status);
    const auto Text = [](const QString& Name) {
        const std::vector<uint8_t> Bytes = ReadFileBytes(Name);
        return QString::fromUtf8(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size()));
    };
    Run.Out = Text(Capture.File(QStringLiteral("out")));
    Run.Err = Text(Capture.File(QStringLiteral("err")));
    return Run;
}

class CliTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_TRUE(QFileInfo(QStringLiteral(VELKA_TOOL_PATH)).isExecutable()) << "build velka-tool first";
    }

    // Image 0: 16-bit 6 x 4 at (-20, -30); 1: empty; 2: 24-bit 5 x 3 at (7, 8); (DATA) 3: PNG.
    QString SmallLibrary(const QString& Name)
    {
        auto Library = NewLibrary(Temp.File(Name));
        Library->BeforeSave();
        AddUpright(*Library, PatternBitmap(6, 4, 16, 0).get(), -20, -30);
        AddUpright(*Library, nullptr, 0, 0);
        AddUpright(*Library, PatternBitmap(5, 3, 24, 2).get(), 7, 8);
        if (Name.endsWith(QStringLiteral(".data"))) {
            const TPNGObject Png(PatternImage(4, 4, 5));
            AddUpright(*Library, &Png, 1, 2, 2);
        }
        Library->Save();
        return Temp.File(Name);
    }

    QString ProtectedLibrary()
    {
        const QString Name = SmallLibrary(QStringLiteral("locked.data"));
        OpenLibraryFile(Name)->SetPassword(QStringLiteral("sesame"));
        return Name;
    }

    static void ExpectError(const TRun& Run, int Exit, const char* Fragment)
    {
        EXPECT_EQ(Run.Exit, Exit) << Run.Err.toStdString();
        EXPECT_TRUE(Run.Err.startsWith(QStringLiteral("velka-tool: "))) << Run.Err.toStdString();
        EXPECT_TRUE(Run.Err.contains(QLatin1String(Fragment))) << Run.Err.toStdString();
    }
};

}  // namespace velka::test
