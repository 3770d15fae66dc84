/*
 * Names, finds and removes the files a library keeps beside its data file. A process-wide registry
 * of absolute path prefixes, filled and emptied by TLiveSideFile's lifetime, records which of this
 * process's names are still in use. StraySideFiles matches each folder entry against a pattern
 * built from the data file's name and keeps those of another process or of no live claim, and
 * RemoveStraySideFiles deletes them.
 */
#include "library/sidefiles.h"

#include "library/nativenames.h"
#include "library/platformfiles.h"
#include "library/wmimages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <mutex>
#include <set>

namespace velka {

namespace {

// SideFilePattern demands exactly this many random characters, so the two stay in step.
constexpr int RandomLength = 6;

QString RandomText()
{
    static const char Alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    uint8_t Bytes[RandomLength];
    platform::FillRandom(Bytes, sizeof Bytes);
    QString Text;
    // sizeof counts the terminating zero, hence the minus one: each byte picks one of 62
    // characters by remainder, so a byte of 200 gives 200 % 62 = 14, the letter 'o'.
    for (uint8_t Byte : Bytes) Text += QLatin1Char(Alphabet[Byte % (sizeof Alphabet - 1)]);
    return Text;
}

QString OwnPid() { return QString::number(QCoreApplication::applicationPid()); }

struct TLiveRegistry {
    std::mutex Mutex;
    // A multiset, so two claims on one prefix both count and ending one leaves the other in force.
    std::multiset<QString> Prefixes;
};

TLiveRegistry& Live()
{
    static TLiveRegistry Instance;
    return Instance;
}



// F.<pid>-<random>.tmp, F.journal.<pid>-<random>.tmp and F.partial-<pid>…, with the pid captured.
QRegularExpression SideFilePattern(const QString& DataFileName)
{
    const QString Name = QRegularExpression::escape(DataFileName);
    // Capture 1 holds the pid of a temporary, capture 2 that of a partial target. The partial
    // branch has no end anchor, so it also matches the target's own side files, while F.lock and
    // F.journal match neither branch.
    return QRegularExpression(QStringLiteral("^%1\\.(?:(?:journal\\.)?(\\d+)-[A-Za-z0-9]{%2}\\.tmp$|partial-(\\d+)\\.)")
                                  .arg(Name)
                                  .arg(RandomLength));
}

}  // namespace

TLiveSideFile::TLiveSideFile(QString Prefix) : Prefix_(QFileInfo(Prefix).absoluteFilePath())
{
    TLiveRegistry& Registry = Live();
    const std::lock_guard<std::mutex> Guard(Registry.Mutex);
    Registry.Prefixes.insert(Prefix_);
}

TLiveSideFile::~TLiveSideFile()
{
    TLiveRegistry& Registry = Live();
    const std::lock_guard<std::mutex> Guard(Registry.Mutex);
    // Erasing by iterator drops only this claim's copy, where erase by value would drop every
    // equal one.
    Registry.Prefixes.erase(Registry.Prefixes.find(Prefix_));
}

bool IsLiveSideFile(const QString& Path)
{
    const QString Absolute = QFileInfo(Path).absoluteFilePath();
    TLiveRegistry& Registry = Live();
    const std::lock_guard<std::mutex> Guard(Registry.Mutex);
    for (const QString& Prefix : Registry.Prefixes)
        if (Absolute.startsWith(Prefix)) return true;
    return false;
}

QString LockFileName(const QString& DataFile) { return DataFile + QStringLiteral(".lock"); }

QString JournalFileName(const QString& DataFile) { return DataFile + QStringLiteral(".journal"); }

QString NewTemporaryName(const QString& Owner)
{
    return Owner + QLatin1Char('.') + OwnPid() + QLatin1Char('-') + RandomText() + QStringLiteral(".tmp");
}

QString PartialLibraryName(const QString& DataFile)
{
    // The extension keeps DataFile's own case: a.wil with pid 42 gives a.wil.partial-42.wil.
    const QString Extension = DataFile.right(UpperExtension(DataFile).size());
    return DataFile + QStringLiteral(".partial-") + OwnPid() + Extension;
}

QStringList StraySideFiles(const QString& DataFile)
{
    // Names are matched in their printable form: a regular expression takes valid text only,
    // and a name the system cannot decode is not (nativenames.h).
    const qsizetype NameStart = DataFile.lastIndexOf(u'/') + 1;
    const QRegularExpression Pattern = SideFilePattern(PrintableName(DataFile.mid(NameStart)));
    const QString Own = OwnPid();
    QStringList Stray;
    for (const platform::TFolderEntry& Entry : platform::ListFolder(FolderOfPath(DataFile))) {
        if (Entry.Folder) continue;
        const QRegularExpressionMatch Match = Pattern.match(PrintableName(Entry.Name));
        if (!Match.hasMatch()) continue;
        const QString Pid = Match.captured(1).isEmpty() ? Match.captured(2) : Match.captured(1);
        // The path is rebuilt from the raw entry name, not its printable form, so removal reaches
        // the real file.
        const QString Path = DataFile.left(NameStart) + Entry.Name;
        // Another process's file is stray outright, while one of this process is stray only when
        // no live claim covers it.
        if (Pid != Own || !IsLiveSideFile(Path)) Stray.append(Path);
    }
    return Stray;
}

void RemoveStraySideFiles(const QString& DataFile)
{
    const QStringList Stray = StraySideFiles(DataFile);
    for (const QString& Name : Stray) platform::RemoveFile(Name);
    if (!Stray.isEmpty()) platform::SyncFolder(FolderOfPath(DataFile));
}

}  // namespace velka
