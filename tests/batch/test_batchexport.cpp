// Batch export runs, and round trips through a picture folder.
#include "batch/batchexport.h"
#include "batch/batchimport.h"
#include "library/picturefile.h"
#include "support/libraryfixtures.h"
#include "support/tempdir.h"
#include "support/wzlfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velka;
using namespace velka::test;

namespace {

// Gives the bytes of a C string without its terminating zero, so placement files can be compared
// byte for byte.
std::vector<uint8_t> Text(const char* Value) { return std::vector<uint8_t>(Value, Value + std::strlen(Value)); }

class BatchExportTest : public TempDirTest {
protected:
    // With no name this is the export folder itself; otherwise it is a file inside it.
    QString Out(const QString& Name = {}) const { return Temp.File(QStringLiteral("out/") + Name); }

    // Image 0: 16-bit bitmap at (-20, -30); 1: empty; 2: 24-bit bitmap at (7, 8).
    std::unique_ptr<TWMImages> ThreeImages(const QString& Extension)
    {
        // The extension picks the library format. BeforeSave comes before the additions and Save
        // after them, the same order every fixture here uses.
        auto Library = NewLibrary(Temp.File(QStringLiteral("lib") + Extension));
        Library->BeforeSave();
        AddUpright(*Library, PatternBitmap(6, 4, 16, 0).get(), -20, -30);
        // A null picture adds an entry that has no image.
        AddUpright(*Library, nullptr, 0, 0);
        AddUpright(*Library, PatternBitmap(5, 3, 24, 2).get(), 7, 8);
        Library->Save();
        return Library;
    }
};

TEST_F(BatchExportTest, WritesNumberedPicturesPlacementsAndOneByOneEmpties)
{
    for (const char* Extension : {".wzl", ".data"}) {
        SCOPED_TRACE(Extension);
        // The folder is cleared because the second format reuses it; files left by the .wzl pass
        // would otherwise still be present.
        QDir(Out()).removeRecursively();
        auto Library = ThreeImages(QLatin1String(Extension));
        // The range is inclusive. 0..2 covers all three entries, and the empty one also counts as
        // written, giving 3.
        const TBatchExportResult Result = BatchExport(*Library, {Out(), 0, 2});
        ASSERT_TRUE(Result.Ok()) << Result.Error.toStdString();
        EXPECT_EQ(Result.Written, 3);
        // A placement file holds X, Y and the flag, each ended by CRLF. Image 0 was added at (-20,
        // -30) with flag 0.
        EXPECT_EQ(ReadFileBytes(Out(QStringLiteral("Placements/00000.txt"))), Text("-20\r\n-30\r\n0\r\n"));
        EXPECT_EQ(ReadFileBytes(Out(QStringLiteral("Placements/00002.txt"))), Text("7\r\n8\r\n0\r\n"));
        // The empty entry gets no placement file, only the 1 x 1 bitmap checked below.
        EXPECT_FALSE(QFileInfo::exists(Out(QStringLiteral("Placements/00001.txt"))));
        // The expected 1 x 1 file is produced by the same TDIB saving code, so the comparison is
        // exact to the byte.
        TDIB Empty;
        Empty.SetWidth(1);
        Empty.SetHeight(1);
        TMemoryStream Expected;
        Empty.SaveToStream(Expected);
        EXPECT_EQ(ReadFileBytes(Out(QStringLiteral("00001.BMP"))), Expected.Bytes());
        uint8_t Kind = 0;
        // Kind is an out parameter of the loader and is not checked here.
        auto Picture = LoadPictureFile(Out(QStringLiteral("00002.BMP")), Kind);
        ASSERT_TRUE(Picture);
        EXPECT_EQ(Picture->ToImage(), PatternBitmap(5, 3, 24, 2)->ToImage()) << "exported the right way up";
    }
}

TEST_F(BatchExportTest, PngImageOfADataLibraryGoesToAPngFileWithFlagTwo)
{
    auto Library = NewLibrary(Temp.File(QStringLiteral("x.data")));
    Library->BeforeSave();
    // Five empty entries come first so the PNG lands at index 5, and the range 5..5 exports only
    // that image.
    for (int N = 0; N < 5; ++N) AddUpright(*Library, nullptr, 0, 0);
    const TPNGObject Png(PatternImage(7, 5, 3));
    // The last argument is the flag. The placement file repeats it as its third line.
    AddUpright(*Library, &Png, 4, -4, 2);
    Library->Save();
    ASSERT_TRUE(BatchExport(*Library, {Out(), 5, 5}).Ok());
    EXPECT_EQ(ReadFileBytes(Out(QStringLiteral("Placements/00005.txt"))), Text("4\r\n-4\r\n2\r\n"));
    TPNGObject Written;
    // An image stored as PNG is written with the .PNG extension, and its pixels must survive
    // unchanged.
    Written.LoadFromFile(Out(QStringLiteral("00005.PNG")));
    EXPECT_EQ(Written.Image(), Png.Image());
}

TEST_F(BatchExportTest, CreatesADeepFolder)
{
    auto Library = ThreeImages(QStringLiteral(".wzl"));
    const QString Deep = Temp.File(QStringLiteral("a/b/c"));
    // None of a, b or c exists beforehand; the export has to create the whole chain.
    ASSERT_TRUE(BatchExport(*Library, {Deep, 2, 2}).Ok());
    EXPECT_TRUE(QFileInfo::exists(Deep + QStringLiteral("/00002.BMP")));
}

TEST_F(BatchExportTest, InvalidRangeWritesNothing)
{
    auto Library = ThreeImages(QStringLiteral(".wzl"));
    // 3:2 and 2:1 put the first image after the last, 0:3 ends past the last index (2), and -1:1
    // starts before 0.
    for (const auto& [First, Last] : {std::pair{3, 2}, {0, 3}, {-1, 1}, {2, 1}}) {
        SCOPED_TRACE(testing::Message() << First << ":" << Last);
        const TBatchExportResult Result = BatchExport(*Library, {Out(), First, Last});
        EXPECT_EQ(Result.Status, TBatchExportResult::TStatus::InvalidRange);
        EXPECT_FALSE(Result.Ok());
        EXPECT_TRUE(QDir(Out()).isEmpty());
    }
}

TEST_F(BatchExportTest, FolderThatCannotBeMadeIsAFailure)
{
    auto Library = ThreeImages(QStringLiteral(".wzl"));
    // A plain file named "file" makes the folder "file/sub" impossible to create.
    Temp.Write(QStringLiteral("file"), Text("x"));
    EXPECT_EQ(BatchExport(*Library, {Temp.File(QStringLiteral("file/sub")), 0, 0}).Status,
              TBatchExportResult::TStatus::FolderError);
    // A folder name of only a blank is refused the same way.
    EXPECT_EQ(BatchExport(*Library, {QStringLiteral(" "), 0, 0}).Status, TBatchExportResult::TStatus::FolderError);
}

TEST_F(BatchExportTest, ReportsEachImageThatCouldNotBeWritten)
{
    auto Library = ThreeImages(QStringLiteral(".wzl"));
    // A folder occupying the picture's path makes that file impossible to write.
    ASSERT_TRUE(QDir().mkpath(Out(QStringLiteral("00000.BMP"))));  // a folder where the picture goes
    ASSERT_TRUE(QDir().mkpath(Out(QStringLiteral("00001.BMP"))));
    const TBatchExportResult Result = BatchExport(*Library, {Out(), 0, 2});
    EXPECT_EQ(Result.Status, TBatchExportResult::TStatus::Incomplete);
    // Failures are listed in image order, each with its number, full file name and a non-empty
    // reason.
    ASSERT_EQ(Result.Failures.size(), 2u);
    EXPECT_EQ(Result.Failures[0].Number, 0);
    EXPECT_EQ(Result.Failures[0].FileName, Out(QStringLiteral("00000.BMP")));
    EXPECT_EQ(Result.Failures[1].Number, 1);
    EXPECT_FALSE(Result.Failures[1].Reason.isEmpty());
    EXPECT_EQ(Result.Written, 1);
    EXPECT_TRUE(QFileInfo(Out(QStringLiteral("00002.BMP"))).isFile()) << "the run goes on after a failure";
}

TEST_F(BatchExportTest, StopRequestEndsTheRun)
{
    auto Library = ThreeImages(QStringLiteral(".wzl"));
    TBatchExportOptions Options{Out(), 0, 2};
    // With one worker the progress callback sees the images strictly in order.
    Options.WorkerCount = 1;
    // The callback is asked with Current 0 and returns true, so image 0 is written. Asked with 1,
    // it returns false, so the run stops before image 1 and Written is 1.
    const TBatchExportResult Result = BatchExport(*Library, Options, [](int Current, int) { return Current < 1; });
    EXPECT_EQ(Result.Status, TBatchExportResult::TStatus::Stopped);
    EXPECT_EQ(Result.Written, 1);
    EXPECT_TRUE(QFileInfo::exists(Out(QStringLiteral("00000.BMP"))));
    EXPECT_FALSE(QFileInfo::exists(Out(QStringLiteral("00001.BMP"))));

    // Workers finish what they took up: when that was every image, the export is complete.
    Options.Folder = Out(QStringLiteral("workers"));
    // With two workers, more images may already be taken up when the stop comes.
    Options.WorkerCount = 2;
    const TBatchExportResult Finished = BatchExport(*Library, Options, [](int Current, int) { return Current < 1; });
    // The run is Stopped exactly when fewer than all 3 images were written, checked in both
    // directions.
    EXPECT_EQ(Finished.Status == TBatchExportResult::TStatus::Stopped, Finished.Written < 3);
    // Placement files sit in the Placements subfolder, so counting top-level files counts only
    // pictures.
    EXPECT_EQ(int(QDir(Options.Folder).entryList(QDir::Files).size()), Finished.Written);
}

// Every file below Folder with its bytes, by path relative to Folder.
std::map<QString, std::vector<uint8_t>> FolderFiles(const QString& Folder)
{
    std::map<QString, std::vector<uint8_t>> Files;
    // Subdirectories are included so placement files take part, keyed like "Placements/00000.txt".
    QDirIterator It(Folder, QDir::Files, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QString Path = It.next();
        Files[QDir(Folder).relativeFilePath(Path)] = ReadFileBytes(Path);
    }
    return Files;
}

// Counts top-level files only, which are the pictures without their placement files.
int PictureFiles(const QString& Folder) { return int(QDir(Folder).entryList(QDir::Files).size()); }

// Written by several workers, the folder holds exactly the same files as after a run on one
// worker; each progress step finds at least the images before it written; a stop leaves the files
// of an unbroken range from the first image, exactly as one worker writes them, and says how many.
TEST_F(BatchExportTest, WorkersWriteTheFilesOfOneWorker)
{
    for (const char* Extension : {".wzl", ".data"}) {
        SCOPED_TRACE(Extension);
        const bool Data = QLatin1String(Extension) == QLatin1String(".data");
        auto Library = NewLibrary(Temp.File(QStringLiteral("many") + QLatin1String(Extension)));
        Library->BeforeSave();
        const int Bits[] = {8, 16, 24, 32};
        // The entries mix kinds: every I % 7 == 3 is empty, which wins over the PNG case (I = 38
        // is empty). In DATA, every I % 11 == 5 is a flagged PNG, and the rest are bitmaps of four
        // bit depths and varying sizes.
        for (int I = 0; I < 150; ++I) {
            if (I % 7 == 3) {
                AddUpright(*Library, nullptr, I % 2 ? 5 : 0, 0);
            } else if (Data && I % 11 == 5) {
                const TPNGObject Png(PatternImage(3 + I % 4, 5, I));
                AddUpright(*Library, &Png, -I, I, 2);
            } else {
                AddUpright(*Library, PatternBitmap(4 + I % 9, 3 + I % 5, Bits[I % 4], I).get(), I, -I);
            }
        }
        Library->Save();
        const QString One = Temp.File(QStringLiteral("one") + QLatin1String(Extension));
        const QString Three = Temp.File(QStringLiteral("three") + QLatin1String(Extension));
        // The single-worker run is the reference that the three-worker run must match.
        TBatchExportOptions Options{One, 0, 149};
        Options.WorkerCount = 1;
        ASSERT_TRUE(BatchExport(*Library, Options).Ok());
        Options.Folder = Three;
        Options.WorkerCount = 3;
        int Steps = 0;
        // Each progress step checks that at least Current pictures are already on disk.
        const TBatchExportResult Result = BatchExport(*Library, Options, [&](int Current, int) {
            EXPECT_GE(PictureFiles(Three), Current);
            ++Steps;
            return true;
        });
        ASSERT_TRUE(Result.Ok());
        // There is one more progress call than the 150 images.
        EXPECT_EQ(Steps, 151);
        EXPECT_EQ(Result.Written, 150);
        const auto Expected = FolderFiles(One);
        // The count works out as 150 pictures plus one placement file per non-empty entry. 21
        // entries are empty (I = 3, 10, ..., 143), leaving 129 placement files and 279 files in
        // all.
        EXPECT_GT(Expected.size(), 250u);  // pictures and placement files
        // std::map equality compares both the relative names and their bytes.
        EXPECT_TRUE(FolderFiles(Three) == Expected);

        const QString Stopped = Temp.File(QStringLiteral("stopped") + QLatin1String(Extension));
        Options.Folder = Stopped;
        const TBatchExportResult Stop = BatchExport(*Library, Options, [](int Current, int) { return Current < 25; });
        EXPECT_EQ(Stop.Status, TBatchExportResult::TStatus::Stopped);
        // Images 0..24 pass before the stop; workers may finish further images they had already
        // taken up.
        EXPECT_GE(Stop.Written, 25);
        EXPECT_LT(Stop.Written, 150);
        EXPECT_TRUE(Stop.Failures.empty());
        const auto Written = FolderFiles(Stopped);
        EXPECT_EQ(PictureFiles(Stopped), Stop.Written);
        for (const auto& [Name, Bytes] : Written) {
            SCOPED_TRACE(Name.toStdString());
            // The base name of "Placements/00030.txt" is "00030", i.e. 30. Together with the
            // picture count, this proves the files form the unbroken range 0..Written - 1.
            EXPECT_LT(QFileInfo(Name).baseName().toInt(), Stop.Written) << "no image beyond the range said";
            // at() throws if the stopped run wrote a file the reference run did not.
            EXPECT_TRUE(Expected.at(Name) == Bytes);
        }
    }
}

TEST_F(BatchExportTest, DamagedImageIsReported)
{
    // Entry 1 announces a 4 x 2 16-bit image whose payload is no zlib stream.
    auto Library = OpenLibraryFile(WriteDamagedWzl(Temp));
    // The range 0..1 includes the damaged entry.
    const TBatchExportResult Result = BatchExport(*Library, {Out(), 0, 1});
    ASSERT_EQ(Result.Failures.size(), 1u);
    EXPECT_EQ(Result.Failures[0].Number, 1);
    EXPECT_FALSE(Result.Ok());
}

// Export a library, import the folder into a new one: every image comes back with its offset
// and flag, including entries that only keep an offset.
TEST_F(BatchExportTest, RoundTripThroughAFolder)
{
    for (const char* Extension : {".wzl", ".data"}) {
        SCOPED_TRACE(Extension);
        QDir(Out()).removeRecursively();
        auto Source = NewLibrary(Temp.File(QStringLiteral("src") + QLatin1String(Extension)));
        Source->BeforeSave();
        AddUpright(*Source, PatternBitmap(6, 4, 16, 0).get(), -20, -30);
        AddUpright(*Source, nullptr, 0, 0);
        // A null picture with a non-zero offset gives the entry that keeps only an offset.
        AddUpright(*Source, nullptr, 12, -13);  // keeps only an offset
        AddUpright(*Source, PatternBitmap(8, 3, 8, 3).get(), 1, 2);
        AddUpright(*Source, PatternBitmap(5, 5, 32, 4).get(), 0, 0);
        if (QLatin1String(Extension) == QLatin1String(".data")) {
            const TPNGObject Png(PatternImage(4, 4, 5));
            AddUpright(*Source, &Png, 9, 9, 2);
            // Flag 7 on a plain bitmap checks that flags other than the PNG one survive too.
            AddUpright(*Source, PatternBitmap(4, 2, 24, 6).get(), 3, 3, 7);  // a flag travels too
        }
        Source->Save();
        // The range covers the whole library, 0..ImageCount - 1.
        ASSERT_TRUE(BatchExport(*Source, {Out(), 0, Source->ImageCount - 1}).Ok());
        // The offsets-only entry: a WZL library decodes it to a 0 x 0 bitmap, written as such;
        // either way its placement file carries the offset.
        EXPECT_EQ(ReadFileBytes(Out(QStringLiteral("Placements/00002.txt"))), Text("12\r\n-13\r\n0\r\n"));
        if (QLatin1String(Extension) == QLatin1String(".wzl")) {
            // The expected file is built from a 16-bit, 0 x 0 TDIB with these masks and compared
            // byte for byte.
            TMemoryStream ZeroByZero;
            TDIB Bitmap;
            Bitmap.SetMasks(0xF800, 0x07E0, 0x001F);
            Bitmap.SetBitCount(16);
            Bitmap.SetSize(0, 0);
            Bitmap.SaveToStream(ZeroByZero);
            EXPECT_EQ(ReadFileBytes(Out(QStringLiteral("00002.BMP"))), ZeroByZero.Bytes());
        }

        auto Target = NewLibrary(Temp.File(QStringLiteral("dst") + QLatin1String(Extension)));
        TBatchImportOptions Import;
        Import.Folder = Out();
        // Default options import the folder into the fresh, empty target library.
        const TBatchImportResult Result = BatchImport(*Target, Import);
        ASSERT_TRUE(Result.Ok()) << Result.Error.toStdString();
        // The target is reopened from disk, so the comparison also proves the import saved it.
        auto Reopened = OpenLibraryFile(Temp.File(QStringLiteral("dst") + QLatin1String(Extension)));
        const std::vector<TImageView> Before = ViewLibrary(*Source);
        const std::vector<TImageView> After = ViewLibrary(*Reopened);
        ASSERT_EQ(After.size(), Before.size());
        for (size_t N = 0; N < Before.size(); ++N) {
            SCOPED_TRACE(N);
            EXPECT_EQ(QPoint(After[N].X, After[N].Y), QPoint(Before[N].X, Before[N].Y));
            EXPECT_EQ(After[N].Flag, Before[N].Flag);
            EXPECT_EQ(After[N].Picture, Before[N].Picture);
        }
    }
}

// The same folder imported over the library itself (overwrite from 0, placement offsets).
TEST_F(BatchExportTest, ReimportOverTheLibraryRestoresOffsets)
{
    auto Library = ThreeImages(QStringLiteral(".data"));
    ASSERT_TRUE(BatchExport(*Library, {Out(), 0, 2}).Ok());
    // The offsets are disturbed so that getting (-20, -30) and (7, 8) back shows the placement
    // files were read.
    Library->SetImageOffset(0, 1, 1);
    Library->SetImageOffset(2, 1, 1);
    TBatchImportOptions Import;
    Import.Folder = Out();
    // Overwrite with EndNumber 2 and the default StartNumber rewrites entries 0..2 in place.
    Import.Mode = TImportMode::Overwrite;
    Import.EndNumber = 2;
    ASSERT_TRUE(BatchImport(*Library, Import).Ok());
    // W and H are out parameters that are not checked.
    int32_t W, H, X, Y;
    Library->GetImageInfo(0, W, H, X, Y);
    EXPECT_EQ(QPoint(X, Y), QPoint(-20, -30));
    Library->GetImageInfo(2, W, H, X, Y);
    EXPECT_EQ(QPoint(X, Y), QPoint(7, 8));
}

}  // namespace
