// The main window's index repair: a library whose index is damaged opens read-only; 修复索引
// keeps every image that can still be read and writes the index anew.
#include "ui/main/pixlooker.h"

#include "batch/decodedimage.h"
#include "batch/libraryrepair.h"
#include "library/wmimages.h"
#include "ui/common/messagebox.h"

#include <QAction>

namespace velka::ui {

namespace {

// Dropped runs listed by number in the message; the rest are counted only.
constexpr int ListedRuns = 10;

}  // namespace

void TuPixlooker::BtnRepairClick()
{
    if (Busy || !Images || Images->IndexDamage.empty()) return;
    if (!AskOkCancel(this, tr("修复索引会保留所有还能读出的图片（编号不变），丢弃其余图片并重写索引。是否修复？")))
        return;
    const QString Path = Images->FileName;
    const bool Ran = RunBusy([this, &Path] {
        FreeLibrary();
        ShowLibrary();
        std::unique_ptr<TWMImages> Library = OpenImageLibrary(Path, true);
        if (!Library) return;
        Library->OnPassword = [this](TWMImages& Sender, QString& Password) { LibraryPassword(Sender, Password); };
        Library->RepairingIndex = true;
        Library->Initialize();
        const TRepairResult Result = RepairLibrary(*Library);
        Library.reset();
        if (Result.Status == TRepairResult::TStatus::Failed) {
            ShowMessage(this, tr("索引修复失败，文件未改动 ！！！") + QLatin1Char('\n') + Result.Error);
        } else {
            int64_t Dropped = 0;
            QStringList Lines;
            for (const TIndexDamage& Run : Result.Dropped) {
                Dropped += int64_t(Run.Last) - Run.First + 1;
                if (Lines.size() < ListedRuns) Lines.append(DamagedNumbers(Run) + QStringLiteral(": ") + Run.What);
            }
            ShowMessage(this, tr("索引修复成功，丢弃 %1 张图片 ！！！").arg(Dropped) +
                                  (Lines.isEmpty() ? QString() : QLatin1Char('\n') + Lines.join(QLatin1Char('\n'))));
        }
        OpenLibrary(Path);
    });
    if (Ran) ShowLibraryChange();
}

}  // namespace velka::ui
