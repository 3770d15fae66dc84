/*
 * Repairs a library in steps that TRepair::Run takes in a fixed order. Index damage first becomes
 * per-number marks. Every number the index still reaches and no mark covers is then decoded and
 * marked when damaged. Runs of equally marked numbers become the dropped list, and finally the
 * library is rewritten with dropped numbers blanked or cut. Faults_ holds one reason index per
 * image number, or Kept, and Reasons_ holds each distinct reason text once. Any exception becomes
 * a failed result.
 */
#include "batch/libraryrepair.h"

#include "batch/decodedimage.h"
#include "library/coretext.h"

#include <QStringList>

#include <algorithm>
#include <exception>

namespace velka {

namespace {

// Negative, so it never collides with an index into Reasons_.
constexpr int Kept = -1;

class TRepair {
public:
    TRepair(TWMImages& Library, const TProgressCallback& Progress) : Library_(Library), Progress_(Progress) {}

    TRepairResult Run()
    {
        try {
            Library_.RequireEditable();
            // A negative ImageCount gives an empty Faults_.
            Faults_.assign(size_t(std::max(Library_.ImageCount, 0)), Kept);
            MarkIndexDamage();
            // A stop through progress fails the repair before Rewrite, so nothing has been
            // written.
            if (!MarkDamagedImages()) return Failed(TCoreText::tr("stopped"));
            CollectDropped();
            // Nothing damaged: Status keeps its default Sound and the library is left untouched.
            if (Library_.IndexDamage.empty() && Result_.Dropped.empty()) return Result_;
            // Refuses when no readable, decoded image would remain, rather than save a library of
            // blanks.
            if (!KeepsAnImage()) return Failed(TCoreText::tr("no image could be read: nothing would remain"));
            Rewrite();
        } catch (const std::exception& Error) {
            return Failed(QString::fromUtf8(Error.what()));
        }
        Result_.Status = TRepairResult::TStatus::Repaired;
        // Read after Rewrite, so it counts the library after the trailing cut.
        Result_.Images = Library_.ImageCount;
        return Result_;
    }

private:
    TRepairResult Failed(const QString& Why)
    {
        // The reset discards Dropped and Fixed gathered so far; a failed result carries only its
        // reason.
        Result_ = TRepairResult();
        Result_.Status = TRepairResult::TStatus::Failed;
        Result_.Error = Why;
        return Result_;
    }

    void Mark(int32_t First, int32_t Last, const QString& Why)
    {
        // Equal texts share one index, so neighbouring numbers dropped for the same reason merge
        // into one run in CollectDropped.
        int Reason = int(Reasons_.indexOf(Why));
        if (Reason < 0) {
            Reason = int(Reasons_.size());
            Reasons_.append(Why);
        }
        // The range is clamped to 0 and to Faults_; a later mark over a number replaces its
        // earlier reason.
        for (int32_t N = std::max(First, 0); N <= Last && size_t(N) < Faults_.size(); ++N) Faults_[size_t(N)] = Reason;
    }

    void MarkIndexDamage()
    {
        for (const TIndexDamage& Damage : Library_.IndexDamage) {
            if (Damage.HasImages())
                Mark(Damage.First, Damage.Last, Damage.What);
            else
                Result_.Fixed.push_back(Damage);
        }
    }

    // Every image the index still reaches is decoded; one that is damaged cannot be copied whole.
    bool MarkDamagedImages()
    {
        const int32_t Count = Library_.ImageCount;
        for (int32_t N = 0; N < Count; ++N) {
            // Numbers already marked, or whose PositionOf is 0 or less, are not decoded and keep
            // their mark.
            if (Faults_[size_t(N)] == Kept && Library_.PositionOf(N) > 0) {
                const QString Damage = DecodeImage(Library_, N).Damage;
                if (!Damage.isEmpty()) Mark(N, N, TCoreText::tr("its stored image is damaged: %1").arg(Damage));
            }
            // Progress is reported for every number, decoded or not, so it reaches Count.
            if (!ReportProgress(Progress_, N + 1, Count)) return false;
        }
        return true;
    }

    // Runs of numbers dropped for the same reason.
    void CollectDropped()
    {
        const auto Count = int32_t(Faults_.size());
        for (int32_t First = 0; First < Count;) {
            int32_t Last = First;
            while (Last + 1 < Count && Faults_[size_t(Last + 1)] == Faults_[size_t(First)]) ++Last;
            if (Faults_[size_t(First)] != Kept) Result_.Dropped.push_back({First, Last, Reasons_[Faults_[size_t(First)]]});
            First = Last + 1;
        }
    }

    bool KeepsAnImage() const
    {
        if (Result_.Dropped.empty()) return true;
        for (size_t N = 0; N < Faults_.size(); ++N)
            if (Faults_[N] == Kept && Library_.PositionOf(int32_t(N)) > 0) return true;
        return false;
    }

    // Dropped numbers that end the library are cut off, the others become empty images, so no
    // kept image changes its number. The compacting save copies the kept entries only.
    void Rewrite()
    {
        auto End = int32_t(Faults_.size());
        while (End > 0 && Faults_[size_t(End - 1)] != Kept) --End;
        Library_.BeforeSave();
        for (const TIndexDamage& Run : Result_.Dropped)
            if (Run.First < End) Library_.BlankImages(Run.First, std::min(Run.Last, End - 1));
        const auto Listed = int32_t(Library_.IndexList.size());
        // The cut reaches the last entry of IndexList, not only the numbers Faults_ counted.
        if (End < Listed) Library_.DeleteImages(End, Listed - 1);
        Library_.Modified = true;
        Library_.Save();
    }

    TWMImages& Library_;
    const TProgressCallback& Progress_;
    TRepairResult Result_;
    std::vector<int> Faults_;  // per image number: Kept, or the index of its reason
    QStringList Reasons_;
};

}  // namespace

TRepairResult RepairLibrary(TWMImages& Library, const TProgressCallback& Progress)
{
    return TRepair(Library, Progress).Run();
}

}  // namespace velka
