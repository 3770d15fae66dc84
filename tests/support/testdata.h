#pragma once
// The public BMP and PNG suites live outside the repository (../shared/testdata beside the
// checkout). A plain clone has no such folder: tests that need it skip, naming the folder.

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace velka::test {

inline QString TestDataPath(const QString& Relative)
{
    return QDir(QStringLiteral(VELKA_TESTDATA_DIR)).filePath(Relative);
}

}  // namespace velka::test

// Skips the calling test when Relative (a file or folder under the suites' folder) is absent.
#define VELKA_REQUIRE_TESTDATA(Relative)                                                           \
    do {                                                                                           \
        if (!QFileInfo::exists(::velka::test::TestDataPath(QStringLiteral(Relative))))             \
            GTEST_SKIP() << "public picture suites not found: " VELKA_TESTDATA_DIR "/" Relative   \
                            " is absent (a plain clone has no ../shared/testdata)";                \
    } while (false)
