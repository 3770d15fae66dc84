// The converter: single files, folder runs, offsets by source kind, overwrite answers,
// failures, and the parallel encoding giving the bytes of the sequential run.
#include "batch/converter.h"
#include "library/packageimages.h"
#include "support/libraryfixtures.h"
#include "support/tempdir.h"
#include "support/wilwriter.h"
#include "support/wzlfiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velka;
using namespace velka::test;

namespace {

// A 16-bit WIL image of Width x 2 whose pixels depend on Seed (stored bottom row first).
TWilImage WilImage(int16_t Width, int16_t X, int16_t Y, uint8_t Seed)
{
    // Aggregate fields in order: Width, a fixed height of 2, the X and Y offsets, then an empty
    // pixel vector that the loop below fills.
    TWilImage Image{Width, 2, X, Y, {}};
    // Two bytes per 16-bit pixel over two rows gives Width*2*2 bytes. For example, Width 4 with
    // Seed 10 gives 16 bytes: 10, 15, 20 and so on. The uint8_t cast wraps each value modulo 256.
    for (int I = 0; I < Width * 2 * 2; ++I) Image.Pixels.push_back(uint8_t(Seed + I * 5));
    return Image;
}

// TempDirTest supplies Temp, a scratch folder for every path used here. The callbacks record into
// Log and Asked so that each test can check what the converter reported and which targets it asked
// about.
class ConverterTest : public TempDirTest {
protected:
    // Eight images: 0..5 of widths 4..9 with offsets (k, -k), 6 at (-20, -30), 7 empty.
    QString WriteWil(const QString& Name, int Version = 1)
    {
        // The caller picks the version; every image written by this writer is 16-bit.
        TWilWriter Wil(Version, 16);
        // K runs from 0 to 5, giving widths 4 to 9, offsets (K, -K) and seeds 0, 10 ... 50, so no
        // two pictures are alike.
        for (int K = 0; K < 6; ++K) Wil.Add(WilImage(int16_t(4 + K), int16_t(K), int16_t(-K), uint8_t(K * 10)));
        // A clearly non-zero offset on image 6 lets the tests check that the empty image 7,
        // written right after it, does not inherit it.
        Wil.Add(WilImage(6, -20, -30, 99));
        Wil.AddEmpty();
        const QString Path = Temp.File(Name);
        // EXPECT rather than ASSERT because this helper returns a value. A failed write is
        // recorded, but the path is still handed back.
        EXPECT_TRUE(Wil.Write(Path));
        return Path;
    }

    // Lines are kept as std::string so gtest can print them in failure messages and compare them
    // with vectors of std::string.
    std::vector<std::string> Log;
    // Every target the converter asked about before overwriting, in the order it asked.
    std::vector<QString> Asked;
    // The reply given to every overwrite question. It defaults to yes; tests set it to false to
    // decline.
    bool Answer = true;

    // Each call builds fresh callbacks that capture this, so everything they record lands in the
    // fixture's fields whichever copy the converter holds.
    TConverterCallbacks Callbacks()
    {
        TConverterCallbacks Result;
        Result.Log = [this](const QString& Line) { Log.push_back(Line.toStdString()); };
        // Answer is read when the question is asked, so a test can change it between two
        // conversions.
        Result.ConfirmOverwrite = [this](const QString& Target) {
            Asked.push_back(Target);
            return Answer;
        };
        return Result;
    }

    // Defaults to two workers, so most conversions here run with more than one. The parallel test
    // passes 1, 2 and 3 explicitly.
    TConvertOptions Options(TConversion Conversion, int Workers = 2) const
    {
        TConvertOptions Result;
        Result.Conversion = Conversion;
        Result.WorkerCount = Workers;
        return Result;
    }

    // Only the offsets are returned; width and height are read and dropped. A failed lookup marks
    // the test failed without stopping it and yields whatever X and Y hold.
    static QPoint OffsetOf(TWMImages& Library, int32_t N)
    {
        int32_t W, H, X, Y;
        EXPECT_TRUE(Library.GetImageInfo(N, W, H, X, Y));
        return {X, Y};
    }
};

TEST_F(ConverterTest, WilToEachTargetKeepsPicturesAndOffsets)
{
    const QString Source = WriteWil(QStringLiteral("Hum.wil"));
    // The source is opened once and serves as the reference for both targets.
    auto Wil = OpenLibraryFile(Source);
    // Each pass pairs a conversion with the upper-case extension of its target.
    for (const auto& [Conversion, Extension] : {std::pair{TConversion::WilToData, ".DATA"}, {TConversion::WilToWzl, ".WZL"}}) {
        SCOPED_TRACE(Extension);
        const QString Target = Temp.File(QStringLiteral("Hum") + QLatin1String(Extension));
        const TConvertFileResult Result = ConvertLibrary(Source, Target, Options(Conversion), Callbacks());
        ASSERT_TRUE(Result.Ok()) << Result.Error.toStdString();
        // The count includes the empty image 7.
        EXPECT_EQ(Result.Images, 8);
        auto Converted = OpenLibraryFile(Target);
        ASSERT_EQ(Converted->ImageCount, 8);
        // Images 0 to 6 are compared picture by picture; the empty image 7 is checked separately
        // after the loop.
        for (int32_t N = 0; N < 7; ++N) {
            SCOPED_TRACE(N);
            const TImageView Before = ViewImage(*Wil, N);
            const TImageView After = ViewImage(*Converted, N);
            // The WIL rows are stored bottom first, so matching views show the target's rows are
            // ordered so its view is upright too.
            EXPECT_EQ(After.Picture, Before.Picture) << "stored the right way up";
            EXPECT_EQ(After.BitCount, 16);
            EXPECT_EQ(QPoint(After.X, After.Y), QPoint(Before.X, Before.Y));
            EXPECT_EQ(After.Flag, 0);
        }
        // Image 7 is empty and carries no offset, though image 6 had one.
        EXPECT_FALSE(ViewImage(*Converted, 7).HasGraphic);
        EXPECT_EQ(OffsetOf(*Converted, 7), QPoint(0, 0));
        EXPECT_EQ(Converted->PositionOf(7), 0);
    }
    // Log is never cleared inside the loop, so this covers both conversions.
    EXPECT_TRUE(Log.empty()) << "single files log nothing when they succeed";
}

TEST_F(ConverterTest, EightBitWilImagesKeepTheirOwnPalette)
{
    // Version 0 with 8 bits per pixel.
    TWilWriter Wil(0, 8);
    // A 5 by 3 image at offset (2, 3).
    TWilImage Image{5, 3, 2, 3, {}};
    // Eight bytes per row for a width of 5, over three rows, gives 24 pixel bytes of I*9+1.
    for (int I = 0; I < 8 * 3; ++I) Image.Pixels.push_back(uint8_t(I * 9 + 1));
    Wil.Add(Image);
    ASSERT_TRUE(Wil.Write(Temp.File(QStringLiteral("p.wil"))));
    auto Source = OpenLibraryFile(Temp.File(QStringLiteral("p.wil")));
    // No callbacks are passed here, unlike most runs.
    const TConvertFileResult Result =
        ConvertLibrary(Temp.File(QStringLiteral("p.wil")), Temp.File(QStringLiteral("p.data")), Options(TConversion::WilToData));
    ASSERT_TRUE(Result.Ok());
    auto Target = OpenLibraryFile(Temp.File(QStringLiteral("p.data")));
    const TImageView Before = ViewImage(*Source, 0);
    const TImageView After = ViewImage(*Target, 0);
    EXPECT_EQ(After.BitCount, 8);
    EXPECT_EQ(QPoint(After.X, After.Y), QPoint(2, 3));
    // The target stores the pixel bytes; 8-bit DATA images show them through DefaultPalette.
    auto* Original = dynamic_cast<TDIB*>(Source->GetGraphic(0));
    auto* Copied = dynamic_cast<TDIB*>(Target->GetGraphic(0));
    ASSERT_TRUE(Original && Copied);
    // Compares the raw pixel bytes over the original's PixelBytes, not the rendered colours, since
    // the target shows them through another palette.
    EXPECT_TRUE(std::equal(Original->PBits(), Original->PBits() + Original->PixelBytes(), Copied->PBits()));
    // On the source side this only checks that something renders.
    EXPECT_NE(Before.Picture, QImage());
}

TEST_F(ConverterTest, OneByOneSourceImageBecomesEmptyKeepingItsOffset)
{
    // Libraries are built the same way throughout: NewLibrary, then BeforeSave, then the
    // additions, then Save.
    auto Wzl = NewLibrary(Temp.File(QStringLiteral("s.wzl")));
    Wzl->BeforeSave();
    // A 1x1 image with offset (7, -7), followed by a normal 3x3 image, so the test can tell the
    // special case from an ordinary one.
    AddUpright(*Wzl, PatternBitmap(1, 1, 16, 1).get(), 7, -7);
    AddUpright(*Wzl, PatternBitmap(3, 3, 16, 2).get(), 1, 2);
    Wzl->Save();
    ASSERT_TRUE(ConvertLibrary(Temp.File(QStringLiteral("s.wzl")), Temp.File(QStringLiteral("s.data")),
                               Options(TConversion::WzlToData))
                    .Ok());
    auto Target = OpenLibraryFile(Temp.File(QStringLiteral("s.data")));
    // The 1x1 picture is dropped, but its offset survives.
    EXPECT_FALSE(ViewImage(*Target, 0).HasGraphic);
    EXPECT_EQ(OffsetOf(*Target, 0), QPoint(7, -7));
    EXPECT_EQ(OffsetOf(*Target, 1), QPoint(1, 2));
}

TEST_F(ConverterTest, WzlOffsetsOnlyEntryKeepsItsOffset)
{
    auto Wzl = NewLibrary(Temp.File(QStringLiteral("o.wzl")));
    Wzl->BeforeSave();
    // A null bitmap adds an entry that holds only an offset.
    AddUpright(*Wzl, nullptr, 5, -3);
    Wzl->Save();
    ASSERT_TRUE(ConvertLibrary(Temp.File(QStringLiteral("o.wzl")), Temp.File(QStringLiteral("o.data")),
                               Options(TConversion::WzlToData))
                    .Ok());
    EXPECT_EQ(OffsetOf(*OpenLibraryFile(Temp.File(QStringLiteral("o.data"))), 0), QPoint(5, -3));
}

TEST_F(ConverterTest, OffsetsComeFromTheConversionsSourceKindUnlessAskedOtherwise)
{
    auto Wzl = NewLibrary(Temp.File(QStringLiteral("k.wzl")));
    Wzl->BeforeSave();
    AddUpright(*Wzl, PatternBitmap(3, 3, 16, 2).get(), 11, 12);
    Wzl->Save();
    // "WIL to DATA" with a WZL source: offsets are read from the WIL header copy, which the WZL
    // reader never fills.
    ASSERT_TRUE(ConvertLibrary(Temp.File(QStringLiteral("k.wzl")), Temp.File(QStringLiteral("k1.data")),
                               Options(TConversion::WilToData))
                    .Ok());
    // The default run reads the empty WIL copy, so the offset comes out as (0, 0), not (11, 12).
    EXPECT_EQ(OffsetOf(*OpenLibraryFile(Temp.File(QStringLiteral("k1.data"))), 0), QPoint(0, 0));
    TConvertOptions BySource = Options(TConversion::WilToData);
    // With this flag, the offsets come from the reader of whatever kind the source really is.
    BySource.OffsetsBySourceType = true;
    ASSERT_TRUE(ConvertLibrary(Temp.File(QStringLiteral("k.wzl")), Temp.File(QStringLiteral("k2.data")), BySource).Ok());
    EXPECT_EQ(OffsetOf(*OpenLibraryFile(Temp.File(QStringLiteral("k2.data"))), 0), QPoint(11, 12));
    // A DATA source gives its stored offsets only when asked to.
    ASSERT_TRUE(ConvertLibrary(Temp.File(QStringLiteral("k2.data")), Temp.File(QStringLiteral("k3.wzl")), BySource).Ok());
    EXPECT_EQ(OffsetOf(*OpenLibraryFile(Temp.File(QStringLiteral("k3.wzl"))), 0), QPoint(11, 12));
}

TEST_F(ConverterTest, ParallelRunWritesTheBytesOfTheSequentialRun)
{
    TWilWriter Wil(1, 16);
    // 120 entries, where K%17 == 3 marks seven empty ones (K = 3, 20, 37, 54, 71, 88, 105). The
    // others have widths 8 to 20 in a cycle, offsets (K, -K) and seed K.
    for (int K = 0; K < 120; ++K) {
        if (K % 17 == 3)
            Wil.AddEmpty();
        else
            Wil.Add(WilImage(int16_t(8 + K % 13), int16_t(K), int16_t(-K), uint8_t(K)));
    }
    ASSERT_TRUE(Wil.Write(Temp.File(QStringLiteral("big.wil"))));
    // The same WilToWzl options are used for both extensions; only the target name changes between
    // passes.
    for (const char* Extension : {".wzl", ".data"}) {
        SCOPED_TRACE(Extension);
        std::vector<std::vector<uint8_t>> Outputs;
        for (int Workers : {1, 2, 3}) {
            // Names such as big1.wzl, big2.wzl and big3.wzl, one per worker count.
            const QString Target = Temp.File(QStringLiteral("big%1%2").arg(Workers).arg(QLatin1String(Extension)));
            ASSERT_TRUE(ConvertLibrary(Temp.File(QStringLiteral("big.wil")), Target, Options(TConversion::WilToWzl, Workers)).Ok());
            std::vector<uint8_t> Bytes = ReadFileBytes(Target);
            // A DATA header is enciphered under a fresh random IV each time: compare what follows.
            if (QLatin1String(Extension) == QLatin1String(".data")) Bytes.erase(Bytes.begin(), Bytes.begin() + 80);
            Outputs.push_back(std::move(Bytes));
            if (QLatin1String(Extension) == QLatin1String(".wzl")) {
                // The .wzx index beside each WZL file is appended, so the index must match byte
                // for byte as well.
                const std::vector<uint8_t> Index = ReadFileBytes(ChangeFileExt(Target, QStringLiteral(".wzx")));
                ASSERT_FALSE(Index.empty());
                Outputs.back().insert(Outputs.back().end(), Index.begin(), Index.end());
            }
        }
        // Guards against a trivial match between tiny outputs.
        ASSERT_GT(Outputs[0].size(), 1000u);
        // The runs with two and three workers are each compared with the single-worker run.
        EXPECT_EQ(Outputs[1], Outputs[0]);
        EXPECT_EQ(Outputs[2], Outputs[0]);
    }
}

TEST_F(ConverterTest, ExistingTargetIsReplacedOnlyWhenConfirmed)
{
    const QString Source = WriteWil(QStringLiteral("a.wil"));
    const QString Target = Temp.File(QStringLiteral("a.data"));
    // A three-byte file already sits at the target.
    Temp.Write(QStringLiteral("a.data"), {1, 2, 3});
    Answer = false;
    const TConvertFileResult Declined = ConvertLibrary(Source, Target, Options(TConversion::WilToData), Callbacks());
    EXPECT_EQ(Declined.Status, TConvertFileResult::TStatus::Declined);
    // A declined run leaves the old bytes untouched.
    EXPECT_EQ(ReadFileBytes(Target), (std::vector<uint8_t>{1, 2, 3}));
    // Asked exactly once, with the target path.
    EXPECT_EQ(Asked, std::vector<QString>{Target});
    EXPECT_TRUE(Log.empty()) << "a declined overwrite logs no failure";

    Answer = true;
    // Asked is not cleared, so this second question is recorded too but is not checked.
    ASSERT_TRUE(ConvertLibrary(Source, Target, Options(TConversion::WilToData), Callbacks()).Ok());
    EXPECT_EQ(OpenLibraryFile(Target)->ImageCount, 8);
    // filter matches any file name containing "partial". None may remain after the replacement.
    EXPECT_EQ(QDir(Temp.Path()).entryList(QDir::Files).filter(QStringLiteral("partial")).size(), 0);
}

TEST_F(ConverterTest, FailuresAreReportedAndLeaveNoTarget)
{
    const QString Source = WriteWil(QStringLiteral("f.wil"));
    Temp.Write(QStringLiteral("notes.txt"), {1});
    // The cases are: a missing source; a one-byte non-library source; a .bmp target; a WIL target,
    // which is not one of the writable formats; a target in a folder that does not exist; and a
    // five-byte junk DATA source.
    struct TCase {
        QString Source;
        QString Target;
    } const Cases[] = {
        {Temp.File(QStringLiteral("missing.wil")), Temp.File(QStringLiteral("m.data"))},
        {Temp.File(QStringLiteral("notes.txt")), Temp.File(QStringLiteral("n.data"))},
        {Source, Temp.File(QStringLiteral("f.bmp"))},
        {Source, Temp.File(QStringLiteral("F.WIL"))},
        {Source, Temp.File(QStringLiteral("no/such/folder/f.data"))},
        {Temp.Write(QStringLiteral("junk.data"), {1, 2, 3, 4, 5}), Temp.File(QStringLiteral("j.wzl"))},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Target.toStdString());
        // Cleared per case so that each failure must produce exactly one line.
        Log.clear();
        // Every case uses the WilToData options, even for the DATA source and the .wzl target.
        const TConvertFileResult Result = ConvertLibrary(Case.Source, Case.Target, Options(TConversion::WilToData), Callbacks());
        EXPECT_EQ(Result.Status, TConvertFileResult::TStatus::Failed);
        EXPECT_FALSE(Result.Error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(Case.Target));
        ASSERT_EQ(Log.size(), 1u);
        // rfind(Named, 0) == 0 is a prefix test: the line must start with "effor ", the source
        // path and ": ".
        const std::string Named = "effor " + Case.Source.toStdString() + ": ";
        EXPECT_EQ(Log[0].rfind(Named, 0), 0u) << Log[0];
        // Anything past the prefix counts as the reason.
        EXPECT_GT(Log[0].size(), Named.size()) << "with a reason";
    }
}

// A WZL target keeps the PNG pictures of a DATA source as 32-bit bitmaps, in their places.
TEST_F(ConverterTest, PngSourceImagesGoIntoAWzlTargetAs32BitBitmaps)
{
    const QString Source = Temp.File(QStringLiteral("m.data"));
    auto Data = NewLibrary(Source);
    Data->BeforeSave();
    // Three images: a 16-bit bitmap, then a PNG at (3, -2), then another 16-bit bitmap.
    AddUpright(*Data, PatternBitmap(4, 3, 16, 1).get(), 0, 0);
    const QImage Picture = PatternImage(5, 4, 2);
    TPNGObject Png(Picture);
    ASSERT_TRUE(Data->AddImage(&Png, 3, -2, 2));
    AddUpright(*Data, PatternBitmap(6, 3, 16, 3).get(), 0, 0);
    Data->Save();
    // Closing the library before the conversion opens the file.
    Data.reset();
    const QString Target = Temp.File(QStringLiteral("m.wzl"));
    // A WzlToData conversion with a DATA source and a .wzl target, taking offsets by source kind.
    TConvertOptions Convert = Options(TConversion::WzlToData);
    Convert.OffsetsBySourceType = true;
    ASSERT_TRUE(ConvertLibrary(Source, Target, Convert, Callbacks()).Ok());
    EXPECT_TRUE(Log.empty());
    auto Wzl = OpenLibraryFile(Target);
    const std::vector<TImageView> Views = ViewLibrary(*Wzl);
    ASSERT_EQ(Views.size(), 3u);
    // Only the middle image, the PNG, changes depth, to 32 bits; its neighbours stay 16-bit.
    EXPECT_EQ((std::vector<int>{Views[0].BitCount, Views[1].BitCount, Views[2].BitCount}), (std::vector<int>{16, 32, 16}));
    EXPECT_EQ(QPoint(Views[1].X, Views[1].Y), QPoint(3, -2));
    QImage Colours(Picture.size(), QImage::Format_RGB32);  // what a bitmap shows: the colours without alpha
    for (int Y = 0; Y < Picture.height(); ++Y)
        for (int X = 0; X < Picture.width(); ++X) Colours.setPixel(X, Y, Picture.pixel(X, Y) | 0xFF000000u);
    EXPECT_EQ(Views[1].Picture, Colours);
}

TEST_F(ConverterTest, ProtectedDataSourceNeedsItsPassword)
{
    auto Data = NewLibrary(Temp.File(QStringLiteral("p.data")));
    Data->BeforeSave();
    AddUpright(*Data, PatternBitmap(3, 3, 16, 2).get(), 1, 1);
    Data->Save();
    // The password is set after Save on the open library; reset then closes it.
    Data->SetPassword(QStringLiteral("secret"));
    Data.reset();
    TConvertOptions Convert = Options(TConversion::WzlToData);
    // With no OnPassword callback, the protected source fails to convert.
    EXPECT_EQ(ConvertLibrary(Temp.File(QStringLiteral("p.data")), Temp.File(QStringLiteral("p.wzl")), Convert).Status,
              TConvertFileResult::TStatus::Failed);
    // The callback hands the password back through its reference parameter.
    Convert.OnPassword = [](TWMImages&, QString& Password) { Password = QStringLiteral("secret"); };
    ASSERT_TRUE(ConvertLibrary(Temp.File(QStringLiteral("p.data")), Temp.File(QStringLiteral("p.wzl")), Convert).Ok());
    EXPECT_EQ(OpenLibraryFile(Temp.File(QStringLiteral("p.wzl")))->ImageCount, 1);
}

TEST_F(ConverterTest, DamagedSourceImagesAreListed)
{
    const TConvertFileResult Result = ConvertLibrary(WriteDamagedWzl(Temp), Temp.File(QStringLiteral("d.data")),
                                                     Options(TConversion::WzlToData), Callbacks());
    EXPECT_FALSE(Result.Ok());
    // Damaged images make the result not Ok even though the whole file was written.
    EXPECT_TRUE(Result.Converted()) << "every image went to the target";
    ASSERT_EQ(Result.DamagedImages.size(), 1u);
    // The damaged image is number 1.
    EXPECT_EQ(Result.DamagedImages[0].Number, 1);
    // The two lines are a failure line starting "effor ", then a summary naming the source d.wzl,
    // the damaged count and the image numbers.
    ASSERT_EQ(Log.size(), 2u);
    EXPECT_EQ(Log[0].rfind("effor ", 0), 0u);
    EXPECT_EQ(Log[1], (Temp.File(QStringLiteral("d.wzl")) + QStringLiteral(": converted, 1 damaged images: 1")).toStdString());
    EXPECT_EQ(OpenLibraryFile(Temp.File(QStringLiteral("d.data")))->ImageCount, 2);

    // A folder result made of two copies of the file result, with the second marked Failed.
    TConvertFolderResult Folder;
    Folder.Files = {Result, Result};
    Folder.Files[1].Status = TConvertFileResult::TStatus::Failed;
    // Only the first file counts as converted, and only its damaged image is counted.
    EXPECT_EQ(Folder.ConvertedFiles(), 1);
    EXPECT_EQ(Folder.DamagedImages(), 1) << "a failed file's damaged images are not counted";
    EXPECT_FALSE(Folder.Ok());
}

// The conversions between the writable formats: copies whose offsets come from the source's own
// reader, here after an image of the source was replaced.
TEST_F(ConverterTest, DataAndWzlSourcesCopyCleanlyToEachWritableFormat)
{
    struct TCase {
        TConversion Conversion;
        const char* Source;
        const char* TargetExtension;
    } const Cases[] = {
        {TConversion::DataToWzl, "s.data", ".WZL"},
        {TConversion::WzlToWzl, "s.wzl", ".WZL"},
        {TConversion::DataToData, "s.data", ".DATA"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Source + std::string(" ") + Case.TargetExtension);
        // Each case gets its own input folder, named by the enum's int value, so the sources and
        // other.wil of different cases never meet.
        const QString In = Temp.File(QStringLiteral("in%1").arg(int(Case.Conversion)));
        ASSERT_TRUE(QDir().mkpath(In));
        const QString Source = WriteSmallLibrary(In + u'/' + QLatin1String(Case.Source));
        {
            auto Library = OpenLibraryFile(Source);
            Library->BeforeSave();
            auto Smaller = PatternBitmap(2, 2, 16, 7);
            // Image 0 is replaced by a 2x2 bitmap at (13, -14) before the copy is made.
            ASSERT_TRUE(Library->ReplaceImage(0, Smaller.get(), 13, -14, 0));
            Library->Save();
        }
        // A one-byte other.wil beside the source must be left out of the listing.
        Temp.Write(QStringLiteral("in%1/other.wil").arg(int(Case.Conversion)), {0});
        const QStringList Sources = ListSourceFiles(In, Case.Conversion);
        ASSERT_EQ(Sources, QStringList{Source}) << "only files of the source format are listed";
        // Targets are written into the temp folder itself, named s plus the upper-case extension.
        const TConvertFolderResult Result = ConvertFolder(Sources, Temp.Path(), Options(Case.Conversion), Callbacks());
        ASSERT_TRUE(Result.Ok()) << Log.back();
        const QString Target = Temp.File(QStringLiteral("s") + QLatin1String(Case.TargetExtension));
        ASSERT_EQ(Result.Files[0].Target, Target);
        auto Copy = OpenLibraryFile(Target);
        auto Original = OpenLibraryFile(Source);
        EXPECT_EQ(ViewLibrary(*Copy), ViewLibrary(*Original));
        EXPECT_EQ(OffsetOf(*Copy, 0), QPoint(13, -14));
        // Image 2 keeps the offset (7, 8) that WriteSmallLibrary gave it.
        EXPECT_EQ(OffsetOf(*Copy, 2), QPoint(7, 8));
    }
}

TEST_F(ConverterTest, ADataCopyKeepsOrDropsTheImagePasswordAsAsked)
{
    const QString Source = WriteSmallLibrary(Temp.File(QStringLiteral("p.data")), true);
    // The opened library is a temporary that is destroyed at the end of this statement.
    OpenLibraryFile(Source)->SetPassword(QStringLiteral("secret"));
    for (const bool Keep : {true, false}) {
        SCOPED_TRACE(Keep);
        TConvertOptions Convert = Options(TConversion::DataToData);
        Convert.KeepImagePassword = Keep;
        Convert.OnPassword = [](TWMImages&, QString& Password) { Password = QStringLiteral("secret"); };
        const QString Target = Temp.File(Keep ? QStringLiteral("kept.data") : QStringLiteral("dropped.data"));
        ASSERT_TRUE(ConvertLibrary(Source, Target, Convert).Ok());
        // Opened with the password so that the pictures can be compared whether or not it was
        // kept.
        auto Copy = OpenLibraryFile(Target, QStringLiteral("secret"));
        EXPECT_EQ(Copy->HasImagePassword(), Keep);
        EXPECT_EQ(ViewLibrary(*Copy), ViewLibrary(*OpenLibraryFile(Source, QStringLiteral("secret"))));
        if (Keep) {
            auto Locked = OpenLibraryFile(Target, QStringLiteral("wrong"));
            // Only a kept password locks the copy against a wrong one.
            EXPECT_FALSE(Locked->PasswordOK);
        }
    }
    // A WZL copy has no password to keep.
    TConvertOptions ToWzl = Options(TConversion::DataToWzl);
    ToWzl.OnPassword = [](TWMImages&, QString& Password) { Password = QStringLiteral("secret"); };
    ASSERT_TRUE(ConvertLibrary(Source, Temp.File(QStringLiteral("p.wzl")), ToWzl).Ok());
    // The WZL copy still holds all four images.
    EXPECT_EQ(OpenLibraryFile(Temp.File(QStringLiteral("p.wzl")))->ImageCount, 4);
}

TEST_F(ConverterTest, StopLeavesNoTarget)
{
    const QString Source = WriteWil(QStringLiteral("s.wil"));
    TConverterCallbacks Stopping = Callbacks();
    // Returns true while Current is below 3, so the first report of 3 stops the run.
    Stopping.ImageProgress = [](int Current, int) { return Current < 3; };
    const TConvertFileResult Result = ConvertLibrary(Source, Temp.File(QStringLiteral("s.wzl")), Options(TConversion::WilToWzl), Stopping);
    EXPECT_EQ(Result.Status, TConvertFileResult::TStatus::Stopped);
    EXPECT_FALSE(QFileInfo::exists(Temp.File(QStringLiteral("s.wzl"))));
    // Stopping removes the target and leaves no partial file behind.
    EXPECT_EQ(QDir(Temp.Path()).entryList(QDir::Files).filter(QStringLiteral("partial")).size(), 0);
}

TEST_F(ConverterTest, WisSourceGivesAllEmptyImages)
{
    // A four-byte .wis file.
    Temp.Write(QStringLiteral("w.wis"), {0, 1, 2, 3});
    const TConvertFileResult Result =
        ConvertLibrary(Temp.File(QStringLiteral("w.wis")), Temp.File(QStringLiteral("w.wzl")), Options(TConversion::WisToWzl));
    ASSERT_TRUE(Result.Ok());
    auto Target = OpenLibraryFile(Temp.File(QStringLiteral("w.wzl")));
    // The target holds 300000 entries, and the last one has position 0, the same as the empty
    // image 7 in the first test.
    EXPECT_EQ(Target->ImageCount, 300000);
    EXPECT_EQ(Target->PositionOf(299999), 0);
}

TEST_F(ConverterTest, FolderRunConvertsEveryListedFile)
{
    ASSERT_TRUE(QDir(Temp.Path()).mkdir(QStringLiteral("in")));
    ASSERT_TRUE(QDir(Temp.Path()).mkdir(QStringLiteral("out")));
    // Hum.wil is written at version 1, Hair.WIL at version 0, and other.wzl is a one-byte file
    // that must not be listed.
    WriteWil(QStringLiteral("in/Hum.wil"));
    WriteWil(QStringLiteral("in/Hair.WIL"), 0);
    Temp.Write(QStringLiteral("in/other.wzl"), {1});
    QStringList Sources = ListSourceFiles(Temp.File(QStringLiteral("in")), TConversion::WilToData);
    // Sorting fixes the order, Hair before Hum, which the log check depends on.
    Sources.sort();
    ASSERT_EQ(Sources.size(), 2);
    // The list was made for WIL to DATA; the run uses WIS to WZL, which reads WIL offsets too.
    const QString Out = Temp.File(QStringLiteral("out")) + u'/';
    const TConvertFolderResult Result = ConvertFolder(Sources, Out, Options(TConversion::WisToWzl), Callbacks());
    ASSERT_TRUE(Result.Ok());
    ASSERT_EQ(Result.Files.size(), 2u);
    // One "source -> target" line per file, in list order.
    EXPECT_EQ(Log, (std::vector<std::string>{(Sources[0] + QStringLiteral(" -> ") + Out + QStringLiteral("Hair.WZL")).toStdString(),
                                              (Sources[1] + QStringLiteral(" -> ") + Out + QStringLiteral("Hum.WZL")).toStdString()}));
    auto Hum = OpenLibraryFile(Out + QStringLiteral("Hum.WZL"));
    // Image 6 keeps the offset (-20, -30) it got from WriteWil.
    EXPECT_EQ(OffsetOf(*Hum, 6), QPoint(-20, -30));
    EXPECT_TRUE(QFileInfo::exists(Out + QStringLiteral("Hair.WZL")));
}

TEST_F(ConverterTest, FolderRunTargetNames)
{
    // The output folder may have a trailing slash or not. The name keeps only the part before the
    // first dot and takes the target extension in upper case, so a.wil.wil becomes a.WZL.
    EXPECT_EQ(FolderTargetName(QStringLiteral("/out/"), QStringLiteral("/in/Hum.wil"), TConversion::WilToData),
              QStringLiteral("/out/Hum.DATA"));
    EXPECT_EQ(FolderTargetName(QStringLiteral("/out"), QStringLiteral("/in/a.wil.wil"), TConversion::WilToWzl),
              QStringLiteral("/out/a.WZL"));
    EXPECT_EQ(FolderTargetName(QStringLiteral("/out/"), QStringLiteral("/in/x.WIS"), TConversion::WisToData),
              QStringLiteral("/out/x.DATA"));
}

TEST_F(ConverterTest, SameNamedSourcesAskBeforeTheSecondOverwritesTheFirst)
{
    ASSERT_TRUE(QDir(Temp.Path()).mkdir(QStringLiteral("in")));
    WriteWil(QStringLiteral("in/a.wil"));
    // This source maps to the same target, a.DATA, as a.wil.
    WriteWil(QStringLiteral("in/a.wil.wil"));
    QStringList Sources = ListSourceFiles(Temp.File(QStringLiteral("in")), TConversion::WilToData);
    // Sorted, a.wil comes before a.wil.wil, so the second file meets the first one's target.
    Sources.sort();
    Answer = false;
    const TConvertFolderResult Result = ConvertFolder(Sources, Temp.Path(), Options(TConversion::WilToData), Callbacks());
    ASSERT_EQ(Result.Files.size(), 2u);
    EXPECT_TRUE(Result.Files[0].Ok());
    EXPECT_EQ(Result.Files[1].Status, TConvertFileResult::TStatus::Declined);
    // Asked only once, because the first file found no existing target.
    EXPECT_EQ(Asked, std::vector<QString>{Temp.File(QStringLiteral("a.DATA"))});
    EXPECT_TRUE(Result.Ok()) << "a declined overwrite is the user's choice";
}

TEST_F(ConverterTest, FolderRunGoesOnAfterAFailedFile)
{
    ASSERT_TRUE(QDir(Temp.Path()).mkdir(QStringLiteral("in")));
    WriteWil(QStringLiteral("in/b.wil"));
    // The missing file is listed first, so the run must go on past a failure.
    const QStringList Sources{Temp.File(QStringLiteral("in/gone.wil")), Temp.File(QStringLiteral("in/b.wil"))};
    const TConvertFolderResult Result = ConvertFolder(Sources, Temp.Path(), Options(TConversion::WilToWzl), Callbacks());
    ASSERT_EQ(Result.Files.size(), 2u);
    EXPECT_FALSE(Result.Ok());
    EXPECT_EQ(Result.Files[0].Status, TConvertFileResult::TStatus::Failed);
    EXPECT_TRUE(Result.Files[1].Ok());
    ASSERT_EQ(Log.size(), 3u);  // " -> ", "effor ...", " -> "
    EXPECT_EQ(Log[1].rfind("effor ", 0), 0u);
}

}  // namespace
