// Batch import runs on small WZL and DATA libraries, for every content and mode.
#include "batch/batchimport.h"
#include "batch/placement.h"
#include "support/libraryfixtures.h"
#include "support/tempdir.h"
#include "support/wilwriter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace velka;
using namespace velka::test;

namespace {

// Library images are told apart by their width: base image k of the fixture is 3 + k pixels
// wide (offset 100 + k, -k), picture file n is 40 + n wide.
constexpr int BaseWidth = 3;
// Tags reads any width of at least 40 as a picture, so a fixture checked with Tags must keep base
// widths below 40. That allows at most 37 base images (3 + 36 = 39).
constexpr int PictureWidth = 40;

// Number drives the picture's width, its pixel pattern and its placement offset.
struct TPictureFile {
    QString Name;  // "3.bmp"
    int Number = 0;
    bool Png = false;
    bool Placement = true;  // Placements/<name>.txt with offset (200 + n, 300 + n) and flag 1
};

class BatchImportTest : public TempDirTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The test parameter supplies the extension, so each test runs once per format.
    QString LibraryName() const { return Temp.File(QStringLiteral("lib") + QLatin1String(GetParam())); }
    QString PictureFolder() const { return Temp.File(QStringLiteral("pictures")); }

    std::unique_ptr<TWMImages> LibraryWith(int Count) { return LibraryAt(LibraryName(), Count); }

    std::unique_ptr<TWMImages> LibraryAt(const QString& Name, int Count)
    {
        // Base image K is 3 + K wide, 2 high, 16-bit, with pattern K and offset (100 + K, -K).
        std::unique_ptr<TWMImages> Library = NewLibrary(Name);
        Library->BeforeSave();
        for (int K = 0; K < Count; ++K) {
            const auto Bitmap = PatternBitmap(BaseWidth + K, 2, 16, K);
            AddUpright(*Library, Bitmap.get(), 100 + K, -K);
        }
        Library->Save();
        return Library;
    }

    void WritePictures(const std::vector<TPictureFile>& Files)
    {
        ASSERT_TRUE(QDir().mkpath(PictureFolder()));
        for (const TPictureFile& File : Files) {
            const QString Path = PictureFolder() + u'/' + File.Name;
            if (File.Png)
                TPNGObject(PatternImage(PictureWidth + File.Number, 3, File.Number)).SaveToFile(Path);
            else
                PatternBitmap(PictureWidth + File.Number, 3, 24, File.Number)->SaveToFile(Path);
            // Every placement written here carries flag 1.
            if (File.Placement) WritePlacement(Path, QPoint(200 + File.Number, 300 + File.Number), 1);
        }
    }

    void WriteNumberedPictures(std::initializer_list<int> Numbers)
    {
        std::vector<TPictureFile> Files;
        // Pictures are named "N.bmp", and each gets a placement file through the struct's default.
        for (int N : Numbers) Files.push_back({QString::number(N) + QStringLiteral(".bmp"), N});
        WritePictures(Files);
    }

    // "B3" base image 3, "P2" picture 2, "E" an image without picture.
    static std::vector<std::string> Tags(TWMImages& Library)
    {
        // A null or empty graphic gives "E". A width of 42 gives "P2", and a width of 5 gives
        // "B2".
        std::vector<std::string> Result;
        for (int32_t N = 0; N < Library.ImageCount; ++N) {
            const TGraphic* Graphic = Library.GetGraphic(N);
            if (!Graphic || Graphic->Empty())
                Result.push_back("E");
            else if (Graphic->Width() >= PictureWidth)
                Result.push_back("P" + std::to_string(Graphic->Width() - PictureWidth));
            else
                Result.push_back("B" + std::to_string(Graphic->Width() - BaseWidth));
        }
        return Result;
    }

    // Start and End default to 0, which is enough for Append.
    TBatchImportOptions Options(TImportMode Mode, int Start = 0, int End = 0) const
    {
        TBatchImportOptions Import;
        Import.Folder = PictureFolder();
        Import.Mode = Mode;
        Import.StartNumber = Start;
        Import.EndNumber = End;
        return Import;
    }
};

// Names the instances "wzl" and "data" by dropping the leading dot, which a test name cannot
// contain.
INSTANTIATE_TEST_SUITE_P(Formats, BatchImportTest, ::testing::Values(".wzl", ".data"),
                         [](const auto& Info) { return std::string(Info.param + 1); });

using TTags = std::vector<std::string>;

TEST_P(BatchImportTest, AppendTakesThePicturesInNumberOrder)
{
    auto Library = LibraryWith(2);
    // The pictures are written as 3, 1, 2 but land as P1, P2, P3 after B0 and B1, in number order
    // rather than write order.
    WriteNumberedPictures({3, 1, 2});
    const TBatchImportResult Result = BatchImport(*Library, Options(TImportMode::Append));
    ASSERT_TRUE(Result.Ok()) << Result.Error.toStdString();
    EXPECT_EQ(Result.Imported, 3);
    EXPECT_TRUE(Result.Saved);
    EXPECT_EQ(Tags(*Library), (TTags{"B0", "B1", "P1", "P2", "P3"}));
    // Offsets and flags come from the placement files; the picture is stored upright.
    const TImageView View = ViewImage(*Library, 2);
    EXPECT_EQ(QPoint(View.X, View.Y), QPoint(201, 301));
    EXPECT_EQ(View.Picture, PatternBitmap(PictureWidth + 1, 3, 24, 1)->ToImage());
    auto Reopened = OpenLibraryFile(LibraryName());
    EXPECT_EQ(Tags(*Reopened), Tags(*Library)) << "the run saved the library";
}

TEST_P(BatchImportTest, InsertPutsThePicturesFromTheStartNumber)
{
    auto Library = LibraryWith(10);
    WriteNumberedPictures({3, 1, 2});
    // The three pictures go in at 5..7 and push B5..B9 back; the range end 9 does not add any
    // empties.
    ASSERT_TRUE(BatchImport(*Library, Options(TImportMode::Insert, 5, 9)).Ok());
    EXPECT_EQ(Tags(*Library), (TTags{"B0", "B1", "B2", "B3", "B4", "P1", "P2", "P3", "B5", "B6", "B7", "B8", "B9"}));
}

TEST_P(BatchImportTest, OverwriteStopsAtTheLastExistingImage)
{
    auto Library = LibraryWith(10);
    WriteNumberedPictures({1, 2, 3, 4, 5});
    // Range 8..9 offers two slots, so Total is 2. Pictures 1 and 2 replace B8 and B9, and pictures
    // 3..5 are left unused.
    const TBatchImportResult Result = BatchImport(*Library, Options(TImportMode::Overwrite, 8, 9));
    ASSERT_TRUE(Result.Ok());
    EXPECT_EQ(Result.Total, 2);
    EXPECT_EQ(Tags(*Library), (TTags{"B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "P1", "P2"}));
}

TEST_P(BatchImportTest, EndNumberCapsTheStartNumber)
{
    auto Library = LibraryWith(10);
    WriteNumberedPictures({1});
    // A start of 7 above the end of 4 is lowered to 4, so picture 1 replaces index 4.
    ASSERT_TRUE(BatchImport(*Library, Options(TImportMode::Overwrite, 7, 4)).Ok());
    EXPECT_EQ(Tags(*Library)[4], "P1");
}

TEST_P(BatchImportTest, InterleavesEmptyImagesWhenAppending)
{
    auto Library = LibraryWith(0);
    WriteNumberedPictures({1, 2, 3, 4, 5});
    TBatchImportOptions Import = Options(TImportMode::Append);
    Import.InterleaveEmpty = true;
    // With five pictures, one empty entry follows each completed pair: P1 P2 E P3 P4 E P5, with
    // nothing after the lone P5.
    Import.InterleaveEvery = 2;
    Import.InterleaveCount = 1;
    ASSERT_TRUE(BatchImport(*Library, Import).Ok());
    EXPECT_EQ(Tags(*Library), (TTags{"P1", "P2", "E", "P3", "P4", "E", "P5"}));
    int32_t W, H, X, Y;
    ASSERT_TRUE(Library->GetImageInfo(2, W, H, X, Y));
    // An interleaved empty entry gets (0, 0), not an offset from any placement file.
    EXPECT_EQ(QPoint(X, Y), QPoint(0, 0));
}

TEST_P(BatchImportTest, InterleaveIsOnlyForAppend)
{
    auto Library = LibraryWith(3);
    WriteNumberedPictures({1, 2});
    TBatchImportOptions Import = Options(TImportMode::Insert, 1, 2);
    Import.InterleaveEmpty = true;
    // With Insert the interleave options are ignored, so no "E" appears.
    Import.InterleaveEvery = 1;
    Import.InterleaveCount = 2;
    ASSERT_TRUE(BatchImport(*Library, Import).Ok());
    EXPECT_EQ(Tags(*Library), (TTags{"B0", "P1", "P2", "B1", "B2"}));
}

TEST_P(BatchImportTest, OneByOnePicturesBecomeEmptyUnlessKept)
{
    ASSERT_TRUE(QDir().mkpath(PictureFolder()));
    auto White = PatternBitmap(1, 1, 24, 0);
    White->Fill(qRgb(255, 255, 255));
    White->SaveToFile(PictureFolder() + QStringLiteral("/1.bmp"));
    // The placement gives (5, 6) with flag 0.
    WritePlacement(PictureFolder() + QStringLiteral("/1.bmp"), QPoint(5, 6), 0);
    for (const bool Keep : {false, true}) {
        SCOPED_TRACE(Keep);
        auto Library = LibraryWith(0);
        TBatchImportOptions Import = Options(TImportMode::Append);
        // With OneByOneAsEmpty the 1 x 1 picture becomes an empty entry; without it, the 1 x 1
        // picture is stored.
        Import.OneByOneAsEmpty = !Keep;
        ASSERT_TRUE(BatchImport(*Library, Import).Ok());
        ASSERT_EQ(Library->ImageCount, 1);
        const TImageView View = ViewImage(*Library, 0);
        EXPECT_EQ(View.HasGraphic && !View.Picture.isNull(), Keep);
        EXPECT_EQ(QPoint(View.X, View.Y), QPoint(5, 6)) << "an empty image keeps the offset";
    }
}

TEST_P(BatchImportTest, OffsetSourcesPerContent)
{
    struct TCase {
        TImportContent Content;
        bool FromPlacement;
        QPoint Expected;
    } const Cases[] = {
        {TImportContent::PicturesAndOffsets, true, {201, 301}},
        {TImportContent::PicturesAndOffsets, false, {5, 6}},
        {TImportContent::Pictures, true, {0, 0}},  // pictures only: the placement files are not read
        {TImportContent::Pictures, false, {5, 6}},
        {TImportContent::Offsets, true, {201, 301}},
        {TImportContent::Offsets, false, {5, 6}},
    };
    WriteNumberedPictures({1});
    // Tracing the table: PicturesAndOffsets and Offsets take the placement (201, 301) when
    // FromPlacement is set, and CommonOffset (5, 6) otherwise. Pictures with FromPlacement set
    // gets (0, 0), since it reads no placement and does not use CommonOffset either.
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << int(Case.Content) << " " << Case.FromPlacement);
        auto Library = LibraryWith(1);
        TBatchImportOptions Import = Options(TImportMode::Append);
        Import.Content = Case.Content;
        Import.OffsetsFromPlacementFiles = Case.FromPlacement;
        Import.CommonOffset = QPoint(5, 6);
        ASSERT_TRUE(BatchImport(*Library, Import).Ok());
        ASSERT_EQ(Library->ImageCount, 2);
        const TImageView View = ViewImage(*Library, 1);
        EXPECT_EQ(QPoint(View.X, View.Y), Case.Expected);
        // Offsets content adds entries without a picture, so they read as "E".
        EXPECT_EQ(Tags(*Library)[1], Case.Content == TImportContent::Offsets ? "E" : "P1");
    }
}

TEST_P(BatchImportTest, OffsetsContentOverwritesPicturesWithOffsetEntries)
{
    auto Library = LibraryWith(3);
    WriteNumberedPictures({7});
    // Range 1..2 but only picture 7 exists: entry 1 becomes an empty entry at (207, 307), and
    // entry 2 keeps B2.
    TBatchImportOptions Import = Options(TImportMode::Overwrite, 1, 2);
    Import.Content = TImportContent::Offsets;
    ASSERT_TRUE(BatchImport(*Library, Import).Ok());
    EXPECT_EQ(Tags(*Library), (TTags{"B0", "E", "B2"}));
    int32_t W, H, X, Y;
    Library->GetImageInfo(1, W, H, X, Y);
    EXPECT_EQ(QPoint(X, Y), QPoint(207, 307));
}

TEST_P(BatchImportTest, EmptyImagesContentForEachMode)
{
    struct TCase {
        TImportMode Mode;
        int Start;
        int End;
        TTags Expected;
    } const Cases[] = {
        {TImportMode::Append, 1, 2, {"B0", "B1", "B2", "B3", "E", "E"}},
        {TImportMode::Insert, 1, 2, {"B0", "E", "E", "B1", "B2", "B3"}},
        {TImportMode::Overwrite, 2, 9, {"B0", "B1", "E", "E"}},  // the end is capped at the last image
        {TImportMode::Insert, 3, 1, {"B0", "E", "B1", "B2", "B3"}},  // the start is capped by the end
    };
    // One empty entry goes in per number of the range. Append 1..2 adds two after B3. Overwrite
    // 2..9 is capped at 3 and replaces two. Insert 3..1 has its start lowered to 1 and adds one at
    // index 1.
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(int(Case.Mode));
        auto Library = LibraryWith(4);
        TBatchImportOptions Import = Options(Case.Mode, Case.Start, Case.End);
        Import.Content = TImportContent::EmptyImages;
        // Without placement files, every empty entry takes CommonOffset (-4, 9).
        Import.OffsetsFromPlacementFiles = false;
        Import.CommonOffset = QPoint(-4, 9);
        ASSERT_TRUE(BatchImport(*Library, Import).Ok());
        EXPECT_EQ(Tags(*Library), Case.Expected);
        // The file is reopened so the saved library, not only the one in memory, shows the result.
        auto Reopened = OpenLibraryFile(LibraryName());
        EXPECT_EQ(Tags(*Reopened), Case.Expected);
        for (int32_t N = 0; N < Reopened->ImageCount; ++N) {
            if (Case.Expected[N] != "E") continue;
            int32_t W, H, X, Y;
            Reopened->GetImageInfo(N, W, H, X, Y);
            EXPECT_EQ(QPoint(X, Y), QPoint(-4, 9)) << N;
        }
    }
}

TEST_P(BatchImportTest, InsertIntoAnEmptyLibraryFailsAtTheFirstPicture)
{
    WriteNumberedPictures({1, 2});
    struct TCase {
        TImportMode Mode;
        bool Ok;
        // On an empty library with range 0..0: Append adds both pictures, Insert fails at the
        // first picture, and Overwrite succeeds with nothing to overwrite.
        int Count;
    } const Cases[] = {{TImportMode::Append, true, 2}, {TImportMode::Insert, false, 0}, {TImportMode::Overwrite, true, 0}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(int(Case.Mode));
        auto Library = LibraryWith(0);
        const TBatchImportResult Result = BatchImport(*Library, Options(Case.Mode, 0, 0));
        EXPECT_EQ(Result.Ok(), Case.Ok);
        EXPECT_EQ(Library->ImageCount, Case.Count);
        if (!Case.Ok) {
            // FailedIndex is the picture's position in number order, here 0 for 1.bmp.
            EXPECT_TRUE(Result.FailedPicture.endsWith(QStringLiteral("/1.bmp"))) << Result.FailedPicture.toStdString();
            EXPECT_EQ(Result.FailedIndex, 0);
            EXPECT_FALSE(Result.Error.isEmpty());
        }
    }
}

TEST_P(BatchImportTest, FailurePartWaySavesWhatWasHandedOverAndNamesThePicture)
{
    auto Library = LibraryWith(2);
    WriteNumberedPictures({1, 3});
    // A picture that cannot be opened at all.
    ASSERT_TRUE(QFile::link(Temp.File(QStringLiteral("missing.bmp")), PictureFolder() + QStringLiteral("/2.bmp")));
    const TBatchImportResult Result = BatchImport(*Library, Options(TImportMode::Append));
    EXPECT_FALSE(Result.Ok());
    EXPECT_EQ(Result.Status, TBatchImportResult::TStatus::Failed);
    EXPECT_EQ(Result.FailedPicture, PictureFolder() + QStringLiteral("/2.bmp"));
    EXPECT_EQ(Result.FailedIndex, 1);
    // Only picture 1, the one before the failing 2.bmp, is stored; picture 3 is not.
    EXPECT_EQ(Result.Imported, 1);
    EXPECT_TRUE(Result.Saved);
    const TTags Expected{"B0", "B1", "P1"};
    EXPECT_EQ(Tags(*Library), Expected);
    auto Reopened = OpenLibraryFile(LibraryName());
    EXPECT_EQ(Tags(*Reopened), Expected) << "the file holds a consistent library";
}

TEST_P(BatchImportTest, StopRequestEndsTheRunAndSaves)
{
    auto Library = LibraryWith(0);
    WriteNumberedPictures({1, 2, 3, 4});
    const TBatchImportResult Result =
        BatchImport(*Library, Options(TImportMode::Append), [](int Current, int) { return Current < 2; });
    EXPECT_EQ(Result.Status, TBatchImportResult::TStatus::Stopped);
    EXPECT_EQ(Result.Imported, 2);
    EXPECT_EQ(Tags(*OpenLibraryFile(LibraryName())), (TTags{"P1", "P2"}));
}

// Pictures of every sort for the runs on several workers: bitmaps with and without placement
// files, PNG pictures, 1 x 1 pictures and undecodable files, of uneven sizes.
void WriteMixedPictures(const QString& Folder, int Count)
{
    ASSERT_TRUE(QDir().mkpath(Folder));
    for (int N = 0; N < Count; ++N) {
        // Every N % 9 == 4 gets a .png name.
        const QString Path = Folder + QStringLiteral("/%1.%2").arg(N).arg(N % 9 == 4 ? "png" : "bmp");
        // The first test that matches wins. A junk file (N % 17 == 8) beats a 1 x 1 picture (N %
        // 13 == 6), which beats a PNG. So 58 gets a .png name but is written as a 1 x 1 bitmap.
        if (N % 17 == 8) {
            QFile File(Path);
            ASSERT_TRUE(File.open(QIODevice::WriteOnly));
            File.write("BM not a bitmap");
        } else if (N % 13 == 6) {
            PatternBitmap(1, 1, 24, N)->SaveToFile(Path);
        } else if (N % 9 == 4) {
            TPNGObject(PatternImage(PictureWidth + N, 3 + N % 5, N)).SaveToFile(Path);
        } else {
            PatternBitmap(PictureWidth + (N * 37) % 90, 3 + N % 40, N % 2 ? 24 : 16, N)->SaveToFile(Path);
        }
        // Pictures with N % 5 == 2 get no placement file; the others get (N, -N) with flag N % 3.
        if (N % 5 != 2) WritePlacement(Path, QPoint(N, -N), uint8_t(N % 3));
    }
}

// The stored bytes of a library; a DATA header is enciphered under a fresh random IV each
// time, so only what follows it counts.
std::vector<uint8_t> StoredBytes(const QString& Library)
{
    std::vector<uint8_t> Bytes = ReadFileBytes(Library);
    if (Library.endsWith(QStringLiteral(".data"))) {
        // min keeps a file shorter than 80 bytes from being erased past its end.
        Bytes.erase(Bytes.begin(), Bytes.begin() + std::min<size_t>(80, Bytes.size()));
    } else {
        // The WZL index in the .wzx file is appended, so both files take part in the comparison.
        const std::vector<uint8_t> Index = ReadFileBytes(ChangeFileExt(Library, QStringLiteral(".wzx")));
        EXPECT_FALSE(Index.empty());
        Bytes.insert(Bytes.end(), Index.begin(), Index.end());
    }
    return Bytes;
}

// Pictures are compressed on several workers and stored in order: any worker count writes the
// bytes of a run on one, and reports the same.
TEST_P(BatchImportTest, EveryWorkerCountWritesTheBytesOfOneWorker)
{
    constexpr int Pictures = 60;
    WriteMixedPictures(PictureFolder(), Pictures);
    for (const TImportMode Mode : {TImportMode::Append, TImportMode::Insert, TImportMode::Overwrite}) {
        SCOPED_TRACE(int(Mode));
        std::vector<std::vector<uint8_t>> Outputs;
        for (int Workers : {1, 2, 3}) {
            SCOPED_TRACE(Workers);
            const QString Name = Temp.File(QStringLiteral("w%1-%2%3").arg(int(Mode)).arg(Workers).arg(GetParam()));
            // 65 images give Overwrite the range 2..64, 63 slots for the 60 pictures.
            auto Library = LibraryAt(Name, Pictures + 5);
            TBatchImportOptions Import = Options(Mode, 2, Pictures + 4);
            Import.WorkerCount = Workers;
            Import.InterleaveEmpty = true;
            Import.InterleaveEvery = 7;
            Import.InterleaveCount = 2;
            const TBatchImportResult Result = BatchImport(*Library, Import);
            ASSERT_TRUE(Result.Ok()) << Result.Error.toStdString();
            EXPECT_EQ(Result.Imported, Pictures);
            // The junk files among 0..59 are 8, 25, 42 and 59.
            EXPECT_EQ(Result.Undecodable.size(), 4);
            // WZL converts the PNG pictures 4, 13, 22, 31, 40 and 49; 58 only has a .png name.
            EXPECT_EQ(Result.ConvertedPng, QLatin1String(GetParam()) == QLatin1String(".wzl") ? 6 : 0);
            Outputs.push_back(StoredBytes(Name));
        }
        // Guards against comparing three trivially equal outputs.
        ASSERT_GT(Outputs[0].size(), 10000u);
        EXPECT_EQ(Outputs[1], Outputs[0]);
        EXPECT_EQ(Outputs[2], Outputs[0]);
    }
}

// A stop or a picture that fails ends a run on several workers at the same image boundary as a
// run on one: the pictures before it are stored and saved, none after it.
TEST_P(BatchImportTest, StopAndFailureOnSeveralWorkersKeepThePicturesBeforeThem)
{
    constexpr int Pictures = 40;
    WriteMixedPictures(PictureFolder(), Pictures);
    // 30 % 9 == 3, so picture 30 is a .bmp, and it is replaced by a dangling link.
    ASSERT_TRUE(QFile::remove(PictureFolder() + QStringLiteral("/30.bmp")));
    ASSERT_TRUE(QFile::link(Temp.File(QStringLiteral("missing.bmp")), PictureFolder() + QStringLiteral("/30.bmp")));
    struct TCase {
        const char* What;
        int StopAt;  // -1: run until the picture that cannot be opened
        TBatchImportResult::TStatus Status;
        int Imported;
        // Of the junk files 8 and 25, a stop at 19 stores 0..18, which includes only 8. Failing at
        // 30 stores 0..29, which includes both.
        int Undecodable;  // among the pictures stored
    } const Cases[] = {{"stopped", 19, TBatchImportResult::TStatus::Stopped, 19, 1},
                       {"failed", -1, TBatchImportResult::TStatus::Failed, 30, 2}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        std::vector<std::vector<uint8_t>> Outputs;
        for (int Workers : {1, 3}) {
            SCOPED_TRACE(Workers);
            const QString Name = Temp.File(QStringLiteral("%1-%2%3").arg(Case.What).arg(Workers).arg(GetParam()));
            // A one-image library makes the reopened count 1 + Imported.
            auto Library = LibraryAt(Name, 1);
            TBatchImportOptions Import = Options(TImportMode::Append);
            Import.WorkerCount = Workers;
            const TBatchImportResult Result =
                BatchImport(*Library, Import, [&](int Current, int) { return Current != Case.StopAt; });
            EXPECT_EQ(Result.Status, Case.Status);
            EXPECT_EQ(Result.Imported, Case.Imported);
            EXPECT_TRUE(Result.Saved);
            EXPECT_EQ(Result.Undecodable.size(), Case.Undecodable) << "only the stored pictures are reported";
            if (Case.StopAt < 0) {
                EXPECT_EQ(Result.FailedPicture, PictureFolder() + QStringLiteral("/30.bmp"));
                EXPECT_EQ(Result.FailedIndex, 30);
            }
            auto Reopened = OpenLibraryFile(Name);
            EXPECT_EQ(Reopened->ImageCount, 1 + Case.Imported);
            Outputs.push_back(StoredBytes(Name));
        }
        EXPECT_EQ(Outputs[1], Outputs[0]);
    }
}

TEST_P(BatchImportTest, MissingOrEmptyFolder)
{
    auto Library = LibraryWith(1);
    TBatchImportOptions Import = Options(TImportMode::Append);
    // A folder that does not exist and a blank name both fail; an existing empty folder succeeds
    // with nothing imported.
    Import.Folder = Temp.File(QStringLiteral("nowhere"));
    EXPECT_FALSE(BatchImport(*Library, Import).Ok()) << "a mistyped folder is not a success";
    Import.Folder = QStringLiteral("  ");
    EXPECT_FALSE(BatchImport(*Library, Import).Ok());
    ASSERT_TRUE(QDir().mkpath(PictureFolder()));
    const TBatchImportResult Empty = BatchImport(*Library, Options(TImportMode::Append));
    EXPECT_TRUE(Empty.Ok());
    EXPECT_EQ(Empty.Imported, 0);
    EXPECT_EQ(Library->ImageCount, 1);
}

TEST_P(BatchImportTest, UndecodablePicturesBecomeEmptyImagesAndAreListed)
{
    auto Library = LibraryWith(1);
    WriteNumberedPictures({1, 3});
    const QString Broken = PictureFolder() + QStringLiteral("/2.bmp");
    QFile File(Broken);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // The file starts with "BM" but is not a bitmap.
    File.write("BM this is not a bitmap");
    File.close();
    const TBatchImportResult Result = BatchImport(*Library, Options(TImportMode::Append));
    EXPECT_TRUE(Result.Ok());
    // The run is Ok but not Clean: an undecodable picture is reported without failing the run.
    EXPECT_FALSE(Result.Clean());
    EXPECT_EQ(Result.Undecodable, QStringList{Broken});
    EXPECT_EQ(Tags(*OpenLibraryFile(LibraryName())), (TTags{"B0", "P1", "E", "P3"})) << "the numbering holds";
}

// A WZL library keeps PNG pictures as 32-bit bitmaps of their pixels, alpha straight, the
// right way up, and the run counts them.
TEST(BatchImportWzl, PngPicturesGoInAs32BitBitmapsAndAreCounted)
{
    struct TCase {
        const char* What;
        TImportMode Mode;
        int32_t PngAt;  // where picture 2.png lands in the library of four
    };
    // With no range set, Insert and Overwrite start at 0, so 0.png, 1.bmp and 2.png take indices
    // 0..2. Append puts them after the four base images, so 2.png lands at 4 + 2 = 6.
    const TCase Cases[] = {{"append", TImportMode::Append, 6}, {"insert", TImportMode::Insert, 2},
                           {"overwrite", TImportMode::Overwrite, 2}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        TTempDir Temp;
        const QString Folder = Temp.File(QStringLiteral("in"));
        ASSERT_TRUE(QDir().mkpath(Folder));
        PatternBitmap(6, 4, 24, 1)->SaveToFile(Folder + QStringLiteral("/1.bmp"));
        const QImage Picture = PatternImage(5, 4, 2);
        TPNGObject(Picture).SaveToFile(Folder + QStringLiteral("/2.png"));
        // The 1 x 1 PNG becomes an empty entry, which is why ConvertedPng is 1 and not 2.
        TPNGObject(PatternImage(1, 1, 3)).SaveToFile(Folder + QStringLiteral("/0.png"));  // 1 x 1: empty
        PatternBitmap(7, 4, 24, 3)->SaveToFile(Folder + QStringLiteral("/3.bmp"));
        WritePlacement(Folder + QStringLiteral("/2.png"), QPoint(-4, 9), 1);
        auto Library = NewLibrary(Temp.File(QStringLiteral("x.wzl")));
        Library->BeforeSave();
        for (int K = 0; K < 4; ++K) AddUpright(*Library, PatternBitmap(3, 2, 16, K).get(), 0, 0);
        Library->Save();
        TBatchImportOptions Import;
        Import.Folder = Folder;
        Import.Mode = Case.Mode;
        const TBatchImportResult Result = BatchImport(*Library, Import);
        ASSERT_TRUE(Result.Clean()) << Result.Error.toStdString();
        EXPECT_EQ(Result.ConvertedPng, 1) << "the 1 x 1 PNG went in as an empty image";
        auto Reopened = OpenLibraryFile(Temp.File(QStringLiteral("x.wzl")));
        const TImageView View = ViewImage(*Reopened, Case.PngAt);
        EXPECT_EQ(View.BitCount, 32);
        EXPECT_EQ(QPoint(View.X, View.Y), QPoint(-4, 9));
        // The placement says flag 1, but the converted picture is stored with flag 0.
        EXPECT_EQ(View.Flag, 0);
        const TDIB* Bitmap = Reopened->GetDIB(Case.PngAt);
        ASSERT_TRUE(Bitmap);
        ASSERT_EQ(QSize(Bitmap->Width(), Bitmap->Height()), Picture.size());
        for (int Y = 0; Y < Picture.height(); ++Y)
            for (int X = 0; X < Picture.width(); ++X) {
                const QRgb Pixel = Picture.pixel(X, Y);
                // Four bytes per pixel in B, G, R, A order. Comparing row Y of the bitmap with row
                // Y of the picture also proves the picture is stored the right way up.
                const uint8_t* Stored = Bitmap->ScanLine(Y) + 4 * X;
                ASSERT_EQ(qRgba(Stored[2], Stored[1], Stored[0], Stored[3]), Pixel) << X << "," << Y;
            }
    }
}

TEST(BatchImportData, PngKeepsFlagTwoAndBitmapTakesThePlacementFlag)
{
    TTempDir Temp;
    const QString Folder = Temp.File(QStringLiteral("in"));
    ASSERT_TRUE(QDir().mkpath(Folder));
    TPNGObject(PatternImage(5, 4, 1)).SaveToFile(Folder + QStringLiteral("/1.png"));
    PatternBitmap(6, 4, 24, 2)->SaveToFile(Folder + QStringLiteral("/2.bmp"));
    // Both placements say flag 1; the PNG is still stored with flag 2.
    for (const char* Name : {"/1.png", "/2.bmp"}) WritePlacement(Folder + QLatin1String(Name), QPoint(3, 4), 1);
    auto Library = NewLibrary(Temp.File(QStringLiteral("x.data")));
    TBatchImportOptions Import;
    Import.Folder = Folder;
    // Default options append into the library created empty just above.
    ASSERT_TRUE(BatchImport(*Library, Import).Ok());
    ASSERT_EQ(Library->ImageCount, 2);
    const TImageView Png = ViewImage(*Library, 0);
    const TImageView Bitmap = ViewImage(*Library, 1);
    EXPECT_TRUE(Png.Png);
    EXPECT_EQ(Png.Flag, 2);
    EXPECT_EQ(Png.Picture, PatternImage(5, 4, 1));
    EXPECT_FALSE(Bitmap.Png);
    EXPECT_EQ(Bitmap.Flag, 1);
}

TEST(BatchImportRefusals, ReadOnlyLibrary)
{
    TTempDir Temp;
    TWilWriter Wil(1, 16);
    Wil.Add({4, 2, 0, 0, std::vector<uint8_t>(16, 7)});
    ASSERT_TRUE(Wil.Write(Temp.File(QStringLiteral("a.wil"))));
    auto Library = OpenLibraryFile(Temp.File(QStringLiteral("a.wil")));
    TBatchImportOptions Import;
    // EmptyImages needs no picture folder, so the refusal can only come from the read-only
    // library.
    Import.Content = TImportContent::EmptyImages;
    const TBatchImportResult Result = BatchImport(*Library, Import);
    EXPECT_FALSE(Result.Ok());
    EXPECT_FALSE(Result.Error.isEmpty());
}

TEST(CommonOffsetText, SplitsAtTheFirstTwoCommas)
{
    // Worked cases: the space before the comma in "10 ,20" makes X 0, while leading blanks are
    // accepted. "$10" reads as 16, and the third field "99" is ignored.
    EXPECT_EQ(ParseCommonOffset(QStringLiteral("10, 20")), QPoint(10, 20));
    EXPECT_EQ(ParseCommonOffset(QStringLiteral("10 ,20")), QPoint(0, 20));
    EXPECT_EQ(ParseCommonOffset(QStringLiteral("7")), QPoint(7, 0));
    EXPECT_EQ(ParseCommonOffset(QStringLiteral("  -5,$10,99 \t")), QPoint(-5, 16));
    EXPECT_EQ(ParseCommonOffset(QStringLiteral("")), QPoint(0, 0));
    EXPECT_EQ(ParseCommonOffset(QStringLiteral("a,b")), QPoint(0, 0));
}

}  // namespace
