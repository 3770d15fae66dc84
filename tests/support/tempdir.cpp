/*
 * Whole-file byte writes and reads for tests, and the temporary folder that TTempDir creates
 * uniquely and removes recursively when destroyed.
 */
#include "support/tempdir.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace velka::test {

void WriteFileBytes(const QString& FileName, const std::vector<uint8_t>& Bytes)
{
    QFile File(FileName);
    // ASSERT_* failures return only from this function, so the caller keeps running after a failed
    // write.
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate)) << FileName.toStdString();
    ASSERT_EQ(File.write(reinterpret_cast<const char*>(Bytes.data()), qint64(Bytes.size())), qint64(Bytes.size()));
}

std::vector<uint8_t> ReadFileBytes(const QString& FileName)
{
    QFile File(FileName);
    // A missing or unreadable file gives the same empty vector as an empty file.
    if (!File.open(QIODevice::ReadOnly))
        return {};
    const QByteArray Bytes = File.readAll();
    return std::vector<uint8_t>(Bytes.begin(), Bytes.end());
}

// QTemporaryDir replaces the trailing XXXXXX with a unique part.
TTempDir::TTempDir() : Dir_(QDir::tempPath() + QStringLiteral("/velka-test-XXXXXX")) {}

TTempDir::~TTempDir()
{
    std::error_code Ignored;
    // Errors go into Ignored, so destruction never throws.
    if (Dir_.isValid()) std::filesystem::remove_all(QFile::encodeName(Dir_.path()).toStdString(), Ignored);
}

QString TTempDir::Write(const QString& Name, const std::vector<uint8_t>& Bytes) const
{
    const QString Path = File(Name);
    WriteFileBytes(Path, Bytes);
    return Path;
}

}  // namespace velka::test
