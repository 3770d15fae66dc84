// velka-tool verify and repair on damage as it happens: a data file cut short, index counts that
// do not fit the files, DATA headers with a flipped byte, zlib payloads with a flipped bit. A
// damaged library is named as such with its image numbers, refuses edits until repaired, and a
// WIS file is what its format makes it.
#include "clitesting.h"

#include "library/packageimages.h"
#include "library/packagelayout.h"

#include <QDir>

#include <algorithm>
#include <functional>
#include <random>

using namespace velka;
using namespace velka::test;

namespace {

using TFileBytes = std::vector<uint8_t>;

class DamageTest : public CliTest {
protected:
    // Count bitmaps of their own sizes, pixels and offsets; Positions and Ends give where each
    // entry lies in the data file (Ends: where its payload stops).
    QString Library(const QString& Name, int Count)
    {
        auto Library = NewLibrary(Temp.File(Name));
        Library->BeforeSave();
        for (int I = 0; I < Count; ++I) AddUpright(*Library, PatternBitmap(6 + I % 5, 4, 16, I).get(), I, -I);
        Library->Save();
        Positions = Library->IndexList;
        Ends.assign(Positions.begin() + 1, Positions.end());
        const auto* Package = dynamic_cast<const TWMPackageImages*>(Library.get());
        Ends.push_back(Package ? Package->Header.IndexOffset : int32_t(Library->Stream->Size()));
        return Temp.File(Name);
    }

    static void Patch(const QString& FileName, const std::function<void(TFileBytes&)>& Change)
    {
        TFileBytes Bytes = ReadFileBytes(FileName);
        Change(Bytes);
        WriteFileBytes(FileName, Bytes);
    }

    // An import and an offset edit are both refused, and neither file changes; info says why.
    void ExpectEditsRefused(const QString& Data, const QString& Index)
    {
        const TRun Info = RunTool({QStringLiteral("info"), Data});
        EXPECT_TRUE(Info.Out.contains(QStringLiteral("editable: no (its index is damaged"))) << Info.Out.toStdString();
        const QString Folder = Temp.File(QStringLiteral("pictures"));
        QDir().mkpath(Folder);
        PatternBitmap(3, 3, 24, 9)->SaveToFile(Folder + QStringLiteral("/0.bmp"));
        const TFileBytes DataBefore = ReadFileBytes(Data), IndexBefore = ReadFileBytes(Index);
        ExpectError(RunTool({QStringLiteral("import"), Data, Folder}), 1, "index is damaged");
        ExpectError(RunTool({QStringLiteral("offset"), Data, QStringLiteral("--range"), QStringLiteral("0:3"),
                             QStringLiteral("--set"), QStringLiteral("7,7")}),
                    1, "velka-tool repair");
        EXPECT_EQ(ReadFileBytes(Data), DataBefore);
        EXPECT_EQ(ReadFileBytes(Index), IndexBefore);
    }

    static void ExpectSound(const QString& FileName, int Images)
    {
        const TRun Verify = RunTool({QStringLiteral("verify"), FileName});
        EXPECT_EQ(Verify.Exit, 0) << Verify.Out.toStdString();
        EXPECT_EQ(Verify.Out, QStringLiteral("%1 images checked, 0 damaged\n").arg(Images));
    }

    std::vector<int32_t> Positions;
    std::vector<int32_t> Ends;
};

TEST_F(DamageTest, AWzlCutShortIsDamagedUntilRepaired)
{
    const QString Wzl = Library(QStringLiteral("cut.wzl"), 30);
    Patch(Wzl, [&](TFileBytes& Bytes) { Bytes.resize(size_t(Positions[20])); });
    const TRun Verify = RunTool({QStringLiteral("verify"), Wzl});
    EXPECT_EQ(Verify.Exit, 1);
    EXPECT_EQ(Verify.Out, QStringLiteral("20-29: damaged: the index points past the end of the data file\n"
                                         "30 images checked, 10 damaged\n"));
    ExpectEditsRefused(Wzl, Temp.File(QStringLiteral("cut.wzx")));
    // Reading it works, and says which images could not be read.
    const TRun Export = RunTool({QStringLiteral("export"), Wzl, Temp.File(QStringLiteral("x"))});
    EXPECT_EQ(Export.Exit, 1);
    EXPECT_TRUE(Export.Err.contains(QStringLiteral("image 29 ("))) << Export.Err.toStdString();
    EXPECT_TRUE(Export.Out.contains(QStringLiteral("exported 20 of 30 images"))) << Export.Out.toStdString();
    const TRun Convert = RunTool({QStringLiteral("convert"), Wzl, Temp.File(QStringLiteral("cut.data"))});
    EXPECT_EQ(Convert.Exit, 1);
    EXPECT_TRUE(Convert.Err.contains(QStringLiteral("image 20: the index points past the end"))) << Convert.Err.toStdString();
    const TRun List = RunTool({QStringLiteral("list"), Wzl});
    EXPECT_EQ(List.Exit, 1);
    EXPECT_TRUE(List.Out.endsWith(QStringLiteral("29\t0\t0\t0\t0\t0\tdamaged\n"))) << List.Out.toStdString();

    const TRun Repair = RunTool({QStringLiteral("repair"), Wzl});
    EXPECT_EQ(Repair.Exit, 0) << Repair.Err.toStdString();
    EXPECT_EQ(Repair.Out, QStringLiteral("20-29: dropped: the index points past the end of the data file\n"
                                         "repaired %1: 10 images dropped; the library has 20 images\n")
                              .arg(Wzl));
    ExpectSound(Wzl, 20);
    EXPECT_EQ(RunTool({QStringLiteral("repair"), Wzl}).Out, Wzl + QStringLiteral(": nothing to repair\n"));
}

TEST_F(DamageTest, AWzxCountOfMinusOneHidesNoImageAndIsRepaired)
{
    const QString Wzl = Library(QStringLiteral("minus.wzl"), 30);
    const QString Wzx = Temp.File(QStringLiteral("minus.wzx"));
    Patch(Wzx, [](TFileBytes& Bytes) { std::fill_n(Bytes.begin() + 44, 4, uint8_t(0xFF)); });
    const TRun Verify = RunTool({QStringLiteral("verify"), Wzl});
    EXPECT_EQ(Verify.Exit, 1);
    EXPECT_TRUE(Verify.Out.startsWith(
        QStringLiteral("index: damaged: the index file announces -1 images; the 30 positions it holds were read\n")))
        << Verify.Out.toStdString();
    ExpectEditsRefused(Wzl, Wzx);

    const TRun Repair = RunTool({QStringLiteral("repair"), Wzl});
    EXPECT_EQ(Repair.Exit, 0) << Repair.Err.toStdString();
    EXPECT_TRUE(Repair.Out.startsWith(QStringLiteral("index: fixed: "))) << Repair.Out.toStdString();
    ExpectSound(Wzl, 30);
}

TEST_F(DamageTest, ADataHeaderAnnouncingMoreImagesThanTheFileCanHold)
{
    const QString Data = Library(QStringLiteral("count.data"), 30);
    Patch(Data, [](TFileBytes& Bytes) {
        DataHeader Header = LoadDataHeader(Bytes.data());
        Header.Count = 65350;
        const TFileBytes Stored = StoreDataHeader(Header);
        std::copy(Stored.begin(), Stored.end(), Bytes.begin());
    });
    const TRun Verify = RunTool({QStringLiteral("verify"), Data});
    EXPECT_EQ(Verify.Exit, 1);
    EXPECT_EQ(Verify.Out, QStringLiteral("index: damaged: the header announces 65350 images, more than the file can "
                                         "hold; the 30 positions its index holds were read\n30 images checked, 0 damaged\n"));
    ExpectEditsRefused(Data, Data);
    EXPECT_EQ(RunTool({QStringLiteral("repair"), Data}).Exit, 0);
    ExpectSound(Data, 30);
}

// Every byte of the enciphered header that can reach the count, the index position or the entry
// form, flipped: verify fails, or the library reads as before. A count made smaller than the
// index is the one flip no check can tell from a library with bytes behind its index: then the
// images it still shows are the first ones, unchanged.
TEST_F(DamageTest, AFlippedHeaderByteNeverPassesAsOtherImages)
{
    const QString Data = Library(QStringLiteral("flip.data"), 12);
    const TFileBytes Sound = ReadFileBytes(Data);
    const QString Listed = RunTool({QStringLiteral("list"), Data}).Out;
    for (size_t Byte = 40; Byte < 80; ++Byte) {
        SCOPED_TRACE("byte " + std::to_string(Byte));
        TFileBytes Flipped = Sound;
        Flipped[Byte] ^= 0xFF;
        WriteFileBytes(Data, Flipped);
        if (RunTool({QStringLiteral("verify"), Data}).Exit != 0) continue;
        const QString Now = RunTool({QStringLiteral("list"), Data}).Out;
        EXPECT_TRUE(Now == Listed || (!Now.isEmpty() && Listed.startsWith(Now))) << Now.toStdString();
    }
}

// A flipped bit in a zlib payload is found, checksum and all, or changes no pixel.
TEST_F(DamageTest, AFlippedPayloadBitIsFoundOrHarmless)
{
    for (const char* Name : {"bits.wzl", "bits.data"}) {
        SCOPED_TRACE(Name);
        const QString FileName = Library(QLatin1String(Name), 6);
        const int HeaderSize = FileName.endsWith(QStringLiteral(".wzl")) ? 16 : 14;
        const QString Reference = Temp.File(QStringLiteral("reference"));
        ASSERT_EQ(RunTool({QStringLiteral("export"), FileName, Reference}).Exit, 0);
        const TFileBytes Sound = ReadFileBytes(FileName);
        std::mt19937 Random(7);
        int Found = 0;
        for (int Round = 0; Round < 24; ++Round) {
            const size_t Image = Random() % Positions.size();
            const int32_t First = Positions[Image] + HeaderSize;
            const size_t Byte = size_t(First) + Random() % size_t(Ends[Image] - First);
            TFileBytes Flipped = Sound;
            Flipped[Byte] ^= uint8_t(1 << (Random() % 8));
            WriteFileBytes(FileName, Flipped);
            if (RunTool({QStringLiteral("verify"), FileName}).Exit != 0) {
                ++Found;
                continue;
            }
            const QString Export = Temp.File(QStringLiteral("export"));
            QDir(Export).removeRecursively();
            ASSERT_EQ(RunTool({QStringLiteral("export"), FileName, Export}).Exit, 0);
            for (const QString& Picture : QDir(Reference).entryList(QDir::Files))
                EXPECT_EQ(ReadFileBytes(Export + u'/' + Picture), ReadFileBytes(Reference + u'/' + Picture))
                    << "byte " << Byte << ": " << Picture.toStdString();
        }
        EXPECT_GT(Found, 20);
        QDir(Reference).removeRecursively();
    }
}

TEST_F(DamageTest, AWisFileIsThreeHundredThousandEmptyImages)
{
    const QString Wis = Temp.Write(QStringLiteral("x.wis"), {1, 2, 3});
    ExpectSound(Wis, 300000);
    ExpectError(RunTool({QStringLiteral("repair"), Wis}), 1, "read-only");
}

}  // namespace
