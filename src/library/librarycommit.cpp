/*
 * Stages a library save and makes it crash-proof through a journal file kept beside the data file.
 * ProtectLength writes an undo record at once. Rename, Remove and Patch steps stay in Steps_ until
 * Commit, which flushes the new bytes, writes a commit record, carries it out and removes it. A
 * save that is one lone rename with no undo record skips the commit record. At the next open,
 * Recover reads any record left behind: a commit record is carried out again, an undo record cuts
 * appended files back. RecordText writes a record and ParseRecord reads it, refusing any text
 * whose checksum line does not match.
 */
#include "library/librarycommit.h"

#include "library/coretext.h"
#include "library/errors.h"
#include "library/librarylock.h"
#include "library/nativenames.h"
#include "library/platformfiles.h"
#include "library/sidefiles.h"
#include "library/tempfiles.h"


#include <zlib.h>

#include <map>

namespace velka {

namespace {

using TStep = TLibraryCommit::TStep;
using TKind = TStep::TKind;

// The record is text: a first line naming the format, "undo" or "commit", one line per step
// (file names percent-encoded, relative to the library's folder), and a checksum line.
constexpr char RecordMagic[] = "velka journal 1";

// The name's bytes as the system stores them, so that any name comes back from the record.
QByteArray NameWord(const QString& File)
{
    // Only the file name is stored; the folder comes back from the data file on reading.
    // Percent-encoding keeps spaces and line breaks out of the word, so the record can be split on
    // ' ' and '\n'.
    return EncodeFileName(FileNameOfPath(File)).toPercentEncoding();
}

// The inverse of NameWord: decoding the percent escapes gives back the system's bytes,
// DecodeFileName turns them into a name, and the name is joined to Folder with '/'.
QString FileFromWord(const QString& Folder, const QByteArray& Word)
{
    return Folder + u'/' + DecodeFileName(QByteArray::fromPercentEncoding(Word));
}

// CRC-32 of Text, written as lowercase hex without leading zeros. ParseRecord calls this same
// function, so the spelling only has to agree with itself.
QByteArray Checksum(const QByteArray& Text)
{
    const uLong Sum = crc32(0L, reinterpret_cast<const Bytef*>(Text.constData()), uInt(Text.size()));
    return QByteArray::number(qulonglong(Sum), 16);
}

// An undo record for one file appended from 1024 bytes reads "velka journal 1", "undo", "length
// F.wil 1024", "end <crc>", each on its own line. Patch bytes are hex, so 01 FF becomes "01ff".
QByteArray RecordText(bool Committing, const std::vector<TStep>& Steps)
{
    QByteArray Text = QByteArray(RecordMagic) + '\n' + (Committing ? "commit" : "undo") + '\n';
    for (const TStep& Step : Steps) {
        switch (Step.Kind) {
        case TKind::Length: Text += "length " + NameWord(Step.File) + ' ' + QByteArray::number(Step.Offset); break;
        case TKind::Rename: Text += "rename " + NameWord(Step.File) + ' ' + NameWord(Step.Target); break;
        case TKind::Remove: Text += "remove " + NameWord(Step.File); break;
        case TKind::Patch:
            Text += "patch " + NameWord(Step.File) + ' ' + QByteArray::number(Step.Offset) + ' ' +
                    QByteArray(reinterpret_cast<const char*>(Step.Bytes.data()), qsizetype(Step.Bytes.size())).toHex();
            break;
        }
        Text += '\n';
    }
    return Text + "end " + Checksum(Text) + '\n';
}

// False for anything but a complete record.
bool ParseRecord(const QByteArray& Text, const QString& Folder, bool& Committing, std::vector<TStep>& Steps)
{
    // The search starts at size - 2, so it finds the last "end " before the closing newline. The
    // checksum covers everything before that line, so a record cut short anywhere fails here.
    const qsizetype EndLine = Text.lastIndexOf("end ", Text.size() - 2);
    if (EndLine < 0 || !Text.endsWith('\n') || Text.mid(EndLine + 4).trimmed() != Checksum(Text.left(EndLine)))
        return false;
    const QList<QByteArray> Lines = Text.left(EndLine).split('\n');
    if (Lines.size() < 2 || Lines[0] != RecordMagic || (Lines[1] != "commit" && Lines[1] != "undo")) return false;
    Committing = Lines[1] == "commit";
    for (qsizetype I = 2; I < Lines.size(); ++I) {
        const QList<QByteArray> Words = Lines[I].split(' ');
        // Text.left(EndLine) ends in '\n', so the split always yields an empty last element, which
        // is skipped here.
        if (Words.isEmpty() || Words[0].isEmpty()) continue;
        TStep Step;
        // A line with only a keyword fails. One unknown keyword, wrong word count or bad number
        // rejects the whole record, not just that line.
        bool Ok = Words.size() >= 2;
        if (Ok) Step.File = FileFromWord(Folder, Words[1]);
        if (Words[0] == "length" && Words.size() == 3) {
            Step.Kind = TKind::Length;
            Step.Offset = Words[2].toLongLong(&Ok);
        } else if (Words[0] == "rename" && Words.size() == 3) {
            Step.Kind = TKind::Rename;
            Step.Target = FileFromWord(Folder, Words[2]);
        } else if (Words[0] == "remove" && Words.size() == 2) {
            Step.Kind = TKind::Remove;
        } else if (Words[0] == "patch" && Words.size() == 4) {
            Step.Kind = TKind::Patch;
            Step.Offset = Words[2].toLongLong(&Ok);
            const QByteArray Bytes = QByteArray::fromHex(Words[3]);
            Step.Bytes.assign(Bytes.begin(), Bytes.end());
        } else {
            Ok = false;
        }
        if (!Ok) return false;
        Steps.push_back(std::move(Step));
    }
    return true;
}

// Opens an existing file for reading and writing; used to flush, truncate and patch.
std::unique_ptr<TFileStream> OpenForUpdate(const QString& File)
{
    return std::make_unique<TFileStream>(File, TFileStream::Mode::ReadWrite);
}

// Carries a commit record out; every step may run again with the same result.
void CarryOut(const std::vector<TStep>& Steps, const QString& Folder)
{
    // Renames run first. A rename whose new version no longer exists was already done by an
    // earlier run, so a repeat skips it.
    for (const TStep& Step : Steps) {
        if (Step.Kind != TKind::Rename || !platform::PathExists(Step.File)) continue;  // gone: renamed before
        TReplacementFile::RunFailureHook("rename");
        QString Error;
        if (!platform::ReplaceFile(Step.File, Step.Target, Error))
            throw EStreamError(TCoreText::tr("Cannot replace %1. %2").arg(Step.Target, Error));
    }
    // The result of each removal is not checked, so a file already gone does not stop the rest.
    for (const TStep& Step : Steps)
        if (Step.Kind == TKind::Remove) platform::RemoveFile(Step.File);
    // One stream per path, so several patches of the same file share a single open stream.
    std::map<QString, std::unique_ptr<TFileStream>> Patched;
    for (const TStep& Step : Steps) {
        if (Step.Kind != TKind::Patch) continue;
        std::unique_ptr<TFileStream>& File = Patched[Step.File];
        if (!File) File = OpenForUpdate(Step.File);
        // Patches run after the renames, so they land on files under their new names. Writing the
        // same bytes at the same offset again gives the same content.
        File->Seek(Step.Offset);
        File->WriteBuffer(Step.Bytes.data(), Step.Bytes.size());
    }
    // Every patched file is flushed before the folder sync, so the renames, removals and writes
    // all reach the disk.
    for (auto& [Name, File] : Patched) File->Flush();
    platform::SyncFolder(Folder);
}

// Returns the files an undo record names to their recorded lengths.
void Undo(const std::vector<TStep>& Steps)
{
    // A file is cut only when it is longer than the recorded length. With 1024 recorded, a
    // 1500-byte file goes back to 1024 and a 1024-byte file is skipped, so running Undo twice is
    // harmless.
    for (const TStep& Step : Steps) {
        if (Step.Kind != TKind::Length || !platform::PathExists(Step.File)) continue;
        std::unique_ptr<TFileStream> File = OpenForUpdate(Step.File);
        if (File->Size() <= Step.Offset) continue;
        File->Truncate(Step.Offset);
        File->Flush();
    }
}

// The folder sync makes the removal of the record itself durable.
void RemoveRecord(const QString& DataFile)
{
    platform::RemoveFile(JournalFileName(DataFile));
    platform::SyncFolder(FolderOfPath(DataFile));
}

bool ReadRecord(const QString& DataFile, bool& Committing, std::vector<TStep>& Steps)
{
    QByteArray Text;
    try {
        TFileStream Record(JournalFileName(DataFile), TFileStream::Mode::ReadShared);
        Text.resize(qsizetype(Record.Size()));
        Record.ReadBuffer(Text.data(), size_t(Text.size()));
    } catch (const EVelkaError&) {
        return false;  // gone, or not readable whole: no record in force
    }
    return ParseRecord(Text, FolderOfPath(DataFile), Committing, Steps);
}

}  // namespace

// Recover runs before any step is staged, so a record left by an interrupted save is settled
// first.
TLibraryCommit::TLibraryCommit(QString DataFile) : DataFile_(std::move(DataFile)) { Recover(DataFile_); }

// Undo and RemoveRecord can raise; a destructor must not let that escape.
TLibraryCommit::~TLibraryCommit()
{
    try {
        Discard();
    } catch (const std::exception&) {
        // Whatever could not be undone now is undone by the next open.
    }
}

bool TLibraryCommit::Protected(const QString& File) const
{
    for (const TStep& Step : Steps_)
        if (Step.Kind == TKind::Length && Step.File == File) return true;
    return false;
}

// Only the first length given for a file counts. The record written holds every Length step so
// far, replacing the earlier undo record whole. RecordInUse_ marks the journal as live, so Recover
// in this process leaves it alone.
void TLibraryCommit::ProtectLength(const QString& File, int64_t Length)
{
    if (Protected(File)) return;
    TStep Step;
    Step.Kind = TKind::Length;
    Step.File = File;
    Step.Offset = Length;
    Steps_.push_back(Step);
    std::vector<TStep> Lengths;
    for (const TStep& Kept : Steps_)
        if (Kept.Kind == TKind::Length) Lengths.push_back(Kept);
    try {
        if (!RecordInUse_) RecordInUse_ = std::make_unique<TLiveSideFile>(JournalFileName(DataFile_));
        WriteRecord(false, Lengths);
    } catch (...) {
        Steps_.pop_back();
        if (!UndoRecorded_) RecordInUse_.reset();
        throw;
    }
    UndoRecorded_ = true;
}

// The replacement's temporary file becomes the source of a Rename step. Replacements_ owns the
// returned stream until Commit succeeds or the changes are dropped.
TFileStream& TLibraryCommit::Replace(const QString& Target)
{
    Replacements_.push_back(std::make_unique<TReplacementFile>(Target, DataFile_));
    TStep Step;
    Step.Kind = TKind::Rename;
    Step.File = Replacements_.back()->Temporary();
    Step.Target = Target;
    Steps_.push_back(Step);
    return Replacements_.back()->Stream();
}

void TLibraryCommit::RenameOver(const QString& From, const QString& Target)
{
    // From is flushed before the rename is staged, so its bytes are on the disk before any record
    // names it.
    OpenForUpdate(From)->Flush();
    TStep Step;
    Step.Kind = TKind::Rename;
    Step.File = From;
    Step.Target = Target;
    Steps_.push_back(Step);
}

// Remove and Patch only stage a step; nothing touches the disk until Commit.
void TLibraryCommit::Remove(const QString& File)
{
    TStep Step;
    Step.Kind = TKind::Remove;
    Step.File = File;
    Steps_.push_back(Step);
}

void TLibraryCommit::Patch(const QString& File, int64_t Offset, const std::vector<uint8_t>& Bytes)
{
    TStep Step;
    Step.Kind = TKind::Patch;
    Step.File = File;
    Step.Offset = Offset;
    Step.Bytes = Bytes;
    Steps_.push_back(Step);
}

// A lone rename with no undo record is atomic by itself. Once an undo record exists, the commit
// record must replace it; otherwise a crash would make the next open cut back the appends the new
// files rely on.
bool TLibraryCommit::NeedsRecord(const std::vector<TStep>& Changes) const
{
    return UndoRecorded_ || Changes.size() != 1 || Changes.front().Kind != TKind::Rename;
}

void TLibraryCommit::PushToDisk()
{
    for (const std::unique_ptr<TReplacementFile>& File : Replacements_) File->Finish();
    for (const TStep& Step : Steps_)
        if (Step.Kind == TKind::Length && platform::PathExists(Step.File)) OpenForUpdate(Step.File)->Flush();
}

void TLibraryCommit::Commit()
{
    // Length steps are left out of Changes: they only drive undo and are never carried out.
    if (Committed_ || Steps_.empty()) return;
    std::vector<TStep> Changes;
    for (const TStep& Step : Steps_)
        if (Step.Kind != TKind::Length) Changes.push_back(Step);
    try {
        PushToDisk();
        if (!NeedsRecord(Changes)) {
            CarryOut(Changes, FolderOfPath(DataFile_));
        } else {
            // WriteRecord renames the new record over the journal, so the commit record supersedes
            // any undo record in one step.
            WriteRecord(true, Changes);
            Decided_ = true;
            for (const std::unique_ptr<TReplacementFile>& File : Replacements_) File->HandOver();
            CarryOut(Changes, FolderOfPath(DataFile_));
            RemoveRecord(DataFile_);
        }
    } catch (...) {
        // After the decision, only the live mark goes, so the next open rolls forward. Before it,
        // DropChanges keeps the Length steps, so Discard can still cut the appended files back.
        if (Decided_)
            RecordInUse_.reset();  // the next open completes it
        else
            DropChanges();
        throw;
    }
    // On success everything is cleared, Length steps too, and Committed_ makes Discard a no-op.
    for (const std::unique_ptr<TReplacementFile>& File : Replacements_) File->HandOver();
    RecordInUse_.reset();
    Committed_ = true;
    Replacements_.clear();
    Steps_.clear();
}

void TLibraryCommit::DropChanges()
{
    Replacements_.clear();
    std::erase_if(Steps_, [](const TStep& Step) { return Step.Kind != TKind::Length; });
}

void TLibraryCommit::Discard()
{
    // Once the commit record is on the disk the save has happened: the next open completes it.
    if (Committed_ || Decided_) return;
    // Clearing Replacements_ comes first, then the appended files are cut back and the undo record
    // removed.
    Replacements_.clear();
    if (UndoRecorded_) {
        Undo(Steps_);
        RemoveRecord(DataFile_);
        UndoRecorded_ = false;
    }
    RecordInUse_.reset();
    Steps_.clear();
}

void TLibraryCommit::WriteRecord(bool Committing, const std::vector<TStep>& Steps) const
{
    TReplacementFile::RunFailureHook("record");
    const QString Record = JournalFileName(DataFile_);
    const QString Temporary = NewTemporaryName(Record);
    // The temporary stays marked live while it is written. It is renamed over the record only
    // after a complete write and flush, so the journal is always either the previous record or
    // this one whole.
    const TLiveSideFile Live(Temporary);
    try {
        const QByteArray Text = RecordText(Committing, Steps);
        TFileStream File(Temporary, TFileStream::Mode::CreateNew);
        File.WriteBuffer(Text.constData(), size_t(Text.size()));
        File.Flush();
    } catch (...) {
        platform::RemoveFile(Temporary);
        throw;
    }
    QString Error;
    if (!platform::ReplaceFile(Temporary, Record, Error)) {
        platform::RemoveFile(Temporary);
        throw EStreamError(TCoreText::tr("Cannot write %1. %2").arg(Record, Error));
    }
    platform::SyncFolder(FolderOfPath(DataFile_));
}

void TLibraryCommit::CommitLocked(const QString& DataFile, const std::function<void(TLibraryCommit&)>& Stage)
{
    // The lock is held until the function returns. Settle clears any earlier leftovers, so the
    // constructor's Recover finds nothing. If Stage raises, the destructor of Files discards the
    // staged work.
    const std::shared_ptr<TLibraryLock> Lock = TLibraryLock::Acquire(DataFile);
    Settle(DataFile);
    TLibraryCommit Files(DataFile);
    Stage(Files);
    Files.Commit();
}

void TLibraryCommit::Recover(const QString& DataFile)
{
    const QString Record = JournalFileName(DataFile);
    // A record another commit object in this process is working on is skipped. A damaged or
    // incomplete one is still removed below.
    if (!platform::PathExists(Record) || IsLiveSideFile(Record)) return;
    bool Committing = false;
    std::vector<TStep> Steps;
    // A record that does not read back whole was never put in force (it is renamed into place
    // complete); nothing was done under it.
    if (ReadRecord(DataFile, Committing, Steps)) {
        if (Committing)
            CarryOut(Steps, FolderOfPath(DataFile));
        else
            Undo(Steps);
    }
    RemoveRecord(DataFile);
}

void TLibraryCommit::Settle(const QString& DataFile)
{
    Recover(DataFile);
    RemoveStraySideFiles(DataFile);
}

// Only a complete commit record counts: an undo record or an unreadable file gives false.
bool TLibraryCommit::InProgress(const QString& DataFile)
{
    if (!platform::PathExists(JournalFileName(DataFile))) return false;
    bool Committing = false;
    std::vector<TStep> Steps;
    return ReadRecord(DataFile, Committing, Steps) && Committing;
}

}  // namespace velka
