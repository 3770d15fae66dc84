#pragma once
// The fixture of the command-line tests: a temporary folder, the small library they share, and
// the real velka-tool (support/toolrun.h: names go out as their bytes).

#include "support/libraryfixtures.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace velka::test {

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
        return WriteSmallLibrary(Temp.File(Name), Name.endsWith(QStringLiteral(".data")));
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
