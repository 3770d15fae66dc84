#pragma once
// What other programs do to a library while a test runs: holding its lock (a real second
// process), and folders that cannot be written or that fill up (mounts, where the machine allows
// them; tests skip with the reason where it does not).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace velka::test {

// Another process holding the lock of a library until Release or destruction.
class TOtherProgramLock {
public:
    explicit TOtherProgramLock(const QString& Library)
    {
        Process_.start(QStringLiteral(VELKA_LOCKHOLDER_PATH), {Library});
        if (Process_.waitForReadyRead(10000) && Process_.readLine().trimmed() == "locked") Pid_ = Process_.processId();
    }
    ~TOtherProgramLock() { Release(); }
    bool Holding() const { return Pid_ > 0; }
    qint64 Pid() const { return Pid_; }
    void Release()
    {
        if (Process_.state() == QProcess::NotRunning) return;
        Process_.closeWriteChannel();
        Process_.waitForFinished(10000);
        Pid_ = 0;
    }
    // Ends it the hard way: the lock file stays behind, its lock goes with the process.
    void Kill()
    {
        Process_.kill();
        Process_.waitForFinished(10000);
        Pid_ = 0;
    }

private:
    QProcess Process_;
    qint64 Pid_ = 0;
};

inline bool RunsAsRoot()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

inline bool RunQuietly(const QString& Program, const QStringList& Arguments)
{
    QProcess Process;
    Process.setProcessChannelMode(QProcess::MergedChannels);
    Process.start(Program, Arguments);
    return Process.waitForFinished(20000) && Process.exitStatus() == QProcess::NormalExit && Process.exitCode() == 0;
}

// A small tmpfs of its own at Folder (root only), unmounted again at the end; Skip says why when
// there is none.
class TMountedFolder {
public:
    TMountedFolder(const QString& Folder, const QString& Size) : Folder_(Folder)
    {
        QDir().mkpath(Folder_);
        if (!RunsAsRoot()) {
            Skip = QStringLiteral("mounting a small file system needs root");
            return;
        }
        Mounted_ = RunQuietly(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=") + Size, QStringLiteral("tmpfs"), Folder_});
        if (!Mounted_) Skip = QStringLiteral("this machine does not allow mounting a tmpfs");
    }
    ~TMountedFolder()
    {
        if (Mounted_) RunQuietly(QStringLiteral("umount"), {QStringLiteral("-l"), Folder_});
    }
    TMountedFolder(const TMountedFolder&) = delete;
    TMountedFolder& operator=(const TMountedFolder&) = delete;

    bool Ready() const { return Mounted_; }
    // Turns the mount read-only: even root cannot write into it then.
    bool MakeReadOnly() const
    {
        return RunQuietly(QStringLiteral("mount"),
                          {QStringLiteral("-o"), QStringLiteral("remount,ro"), Folder_});
    }
    QString File(const QString& Name) const { return QDir(Folder_).filePath(Name); }

    QString Skip;

private:
    QString Folder_;
    bool Mounted_ = false;
};

// A folder whose files the test can read but not write: a read-only mount as root (root writes
// through file permissions), the permission bits otherwise. Fill it with Put, then Seal it.
class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(const QString& Folder) : Folder_(Folder)
    {
        if (RunsAsRoot()) {
            Mount_ = std::make_unique<TMountedFolder>(Folder, QStringLiteral("8m"));
            Skip = Mount_->Skip;
        } else {
            QDir().mkpath(Folder_);
        }
    }
    ~TReadOnlyFolder()
    {
        if (!Mount_) QFile::setPermissions(Folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool Ready() const { return Skip.isEmpty(); }
    QString File(const QString& Name) const { return QDir(Folder_).filePath(Name); }
    // Copies a file in, under its own name.
    QString Put(const QString& Source) const
    {
        const QString Target = File(QFileInfo(Source).fileName());
        QFile::copy(Source, Target);
        return Target;
    }
    bool Seal()
    {
        if (Mount_) {
            if (!Mount_->MakeReadOnly()) Skip = QStringLiteral("this machine does not allow a read-only remount");
            return Ready();
        }
        for (const QString& Name : QDir(Folder_).entryList(QDir::Files))
            QFile::setPermissions(File(Name), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile::setPermissions(Folder_, QFile::ReadOwner | QFile::ExeOwner);
        return true;
    }

    QString Skip;

private:
    QString Folder_;
    std::unique_ptr<TMountedFolder> Mount_;
};

}  // namespace velka::test
