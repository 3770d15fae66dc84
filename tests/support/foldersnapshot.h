#pragma once
// Every file of a folder with its bytes, taken at one moment and put back later: what a disk
// holds when a process dies at that moment, for tests that open a library "after a crash"
// without killing anything.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace velka::test {

// The folder's file names (hidden ones included), sorted.
inline QStringList FolderEntries(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class TFolderSnapshot {
public:
    explicit TFolderSnapshot(const QString& Folder) : Folder_(Folder)
    {
        for (const QString& Name : FolderEntries(Folder)) {
            QFile File(QDir(Folder).filePath(Name));
            if (File.open(QIODevice::ReadOnly)) Files_[Name] = File.readAll();
        }
    }

    // Makes the folder hold exactly the files of the snapshot again.
    void Restore() const
    {
        for (const QString& Name : FolderEntries(Folder_))
            if (!Files_.count(Name)) QFile::remove(QDir(Folder_).filePath(Name));
        for (const auto& [Name, Bytes] : Files_) {
            QFile File(QDir(Folder_).filePath(Name));
            if (File.open(QIODevice::WriteOnly | QIODevice::Truncate)) File.write(Bytes);
        }
    }

    QStringList Names() const
    {
        QStringList Result;
        for (const auto& Entry : Files_) Result.append(Entry.first);
        return Result;
    }

private:
    QString Folder_;
    std::map<QString, QByteArray> Files_;
};

}  // namespace velka::test
