// velka-bench: the speed figures of the engines, each as a ratio to a baseline measured in the
// same run on the same data. Usage: velka-bench --help.
#include "sprites.h"
#include "workbench.h"

#include "batch/batchexport.h"
#include "batch/batchimport.h"
#include "batch/converter.h"
#include "batch/decodedimage.h"
#include "library/dib.h"
#include "library/stream.h"
#include "library/wmimages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace velka;
using namespace velka::bench;

namespace {

// Measures each engine of the library against a baseline timed in the same run on the same bytes,
// and prints their ratio: one figure per function from BenchConvert to BenchOpen, plus the two
// window figures of the workbench. main parses the options into TSettings, picks a folder and runs
// the figures in a fixed order, so later figures can reuse files that earlier ones left there.
// Decode reuses convert's sprites.wzl, export reuses import's imported.wzl, and import and export
// share the pictures folder. Baselines come from the same seeded sprite makers as the libraries,
// so both sides see the same pixels. Any failure throws and ends the run with exit code 1.
struct TSettings {
    int Images = 20000;        // sprites of the convert and decode figures
    int Pictures = 8000;       // picture files of the import figure
    int CompactMegabytes = 320;
    int OpenImages = 200000;
    int Repeat = 3;            // each short timing is the best of this many runs
    int ConvertRepeat = 1;     // the conversion figure runs for many seconds: once is enough
    int Workers = 2;
    TWorkbenchSettings Workbench;
    QString Only;              // run one figure: convert, decode, import, export, compact, open, anim or repaint
    QString Folder;            // where the libraries go (default: a fresh temporary folder)
};

// Wall time of one call of Work on the monotonic clock, in seconds; an exception from Work passes
// straight through.
double Seconds(const std::function<void()>& Work)
{
    const auto Start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// Shortest of Repeat timings: the 1e300 start is beaten by the first run, and a Repeat of zero or
// less still times Work once.
double BestOf(int Repeat, const std::function<void()>& Work)
{
    double Best = 1e300;
    for (int I = 0; I < std::max(1, Repeat); ++I) Best = std::min(Best, Seconds(Work));
    return Best;
}

// Prints one line per figure. The ratio is Measured / Baseline, so 150 ms against a 300 ms
// baseline prints 0.500, and a ratio under 1 means the engine beat the baseline.
void Report(const char* Name, double Measured, double Baseline, const char* BaselineName, const char* Target)
{
    std::printf("%-8s %10.2f ms   baseline (%s) %10.2f ms   ratio %.3f   target %s\n", Name, Measured * 1e3,
                BaselineName, Baseline * 1e3, Measured / Baseline, Target);
    std::fflush(stdout);
}

// Returns the int32 positions that follow HeaderBytes of header in an index file, copied in host
// byte order. The count is (size - HeaderBytes) / 4, so a 48-byte header with 20000 entries is an
// 80048-byte file giving 20000 positions; a trailing partial word is dropped.
std::vector<int32_t> ReadPositions(const QString& IndexFile, size_t HeaderBytes)
{
    TFileStream Index(IndexFile, TFileStream::Mode::ReadShared);
    std::vector<uint8_t> Bytes(size_t(Index.Size()));
    Index.ReadBuffer(Bytes.data(), Bytes.size());
    std::vector<int32_t> Positions((Bytes.size() - HeaderBytes) / 4);
    std::memcpy(Positions.data(), Bytes.data() + HeaderBytes, Positions.size() * 4);
    return Positions;
}

// The pixel blocks the converter compresses: each WIL sprite as the bitmap that holds it.
std::vector<std::vector<uint8_t>> SpriteBlocks(int Count, uint32_t Seed)
{
    std::vector<std::vector<uint8_t>> Blocks;
    // With the same Seed as WriteWilLibrary, the maker yields the same sprites in the same order,
    // so these blocks equal the rows that file stores.
    TSpriteMaker Maker(Seed);
    for (int K = 0; K < Count; ++K) Blocks.push_back(Maker.Next().Rows);
    return Blocks;
}

// The pixel blocks of the import figure's pictures.
std::vector<std::vector<uint8_t>> PictureBlocks(int Count, int Width, int Height, uint32_t Seed)
{
    std::vector<std::vector<uint8_t>> Blocks;
    // Same pairing as SpriteBlocks: an equal Seed, Width and Height give the pixels that
    // WritePictureFolder wrote into the pictures.
    TSpriteMaker Maker(Seed);
    for (int K = 0; K < Count; ++K) Blocks.push_back(Maker.Next(Width, Height).Rows);
    return Blocks;
}

// Compresses each block on its own at level 9 into one reused buffer sized by compressBound, which
// compress2 cannot overrun. The output is thrown away, only the time counts, and any zlib error
// throws.
void ZlibCompressAll(const std::vector<std::vector<uint8_t>>& Blocks)
{
    std::vector<uint8_t> Out;
    for (const std::vector<uint8_t>& Block : Blocks) {
        Out.resize(compressBound(uLong(Block.size())));
        uLongf Length = uLongf(Out.size());
        if (compress2(Out.data(), &Length, Block.data(), uLong(Block.size()), 9) != Z_OK) throw std::runtime_error("zlib");
    }
}

void BenchConvert(const TSettings& Settings, const QString& Folder)
{
    const QString Wil = Folder + QStringLiteral("/sprites.wil");
    std::printf("convert: writing %d sprites ...\n", Settings.Images);
    // Seed 1 here and in SpriteBlocks below means the baseline and the converter handle identical
    // pixels.
    WriteWilLibrary(Wil, Settings.Images, 1);
    const std::vector<std::vector<uint8_t>> Blocks = SpriteBlocks(Settings.Images, 1);
    size_t Raw = 0;
    // Total raw pixel size, used only in the printed line.
    for (const auto& Block : Blocks) Raw += Block.size();
    const double Baseline = BestOf(Settings.ConvertRepeat, [&] { ZlibCompressAll(Blocks); });
    const QString Wzl = Folder + QStringLiteral("/sprites.wzl");
    TConvertOptions Options;
    Options.Conversion = TConversion::WilToWzl;
    Options.WorkerCount = Settings.Workers;
    TConverterCallbacks Callbacks;
    // Answers yes to every overwrite prompt, so each repeat can replace the .wzl left by the one
    // before.
    Callbacks.ConfirmOverwrite = [](const QString&) { return true; };
    const double Converted = BestOf(Settings.ConvertRepeat, [&] {
        if (!ConvertLibrary(Wil, Wzl, Options, Callbacks).Ok()) throw std::runtime_error("conversion failed");
    });
    std::printf("convert: %d images, %.1f MB of pixels -> %.1f MB WZL\n", Settings.Images, Raw / 1e6,
                QFile(Wzl).size() / 1e6);
    Report("convert", Converted, Baseline, "zlib -9, one thread", "<= 0.5");
}

constexpr int PictureWidth = 64, PictureHeight = 96;

// The folder of pictures the import reads, written unless an earlier figure of this run did.
QString PictureFolder(const TSettings& Settings, const QString& Folder)
{
    // Existence is the only check, so an existing pictures folder is used as it stands, whatever
    // number of pictures it holds.
    const QString Pictures = Folder + QStringLiteral("/pictures");
    if (!QDir(Pictures).exists()) {
        std::printf("writing %d pictures ...\n", Settings.Pictures);
        std::fflush(stdout);
        QDir().mkpath(Pictures);
        // Seed 2 matches PictureBlocks in BenchImport, so the baseline compresses the same pixels
        // the import reads.
        WritePictureFolder(Pictures, Settings.Pictures, PictureWidth, PictureHeight, 2);
    }
    return Pictures;
}

void BenchImport(const TSettings& Settings, const QString& Folder)
{
    constexpr int Width = PictureWidth, Height = PictureHeight;
    const QString Pictures = PictureFolder(Settings, Folder);
    const std::vector<std::vector<uint8_t>> Blocks = PictureBlocks(Settings.Pictures, Width, Height, 2);
    const QString Wzl = Folder + QStringLiteral("/imported.wzl");
    TBatchImportOptions Options;
    Options.Folder = Pictures;
    Options.WorkerCount = Settings.Workers;
    // Baseline and import take turns, so that the load of other programs weighs on both alike.
    double Baseline = 1e300, Imported = 1e300;
    for (int I = 0; I < std::max(1, Settings.Repeat); ++I) {
        Baseline = std::min(Baseline, Seconds([&] { ZlibCompressAll(Blocks); }));
        // Creating, opening and initializing the library stay outside the timed lambda. Each turn
        // starts from a freshly created library, so every import adds all pictures to an empty
        // one.
        CreateImageLibrary(Wzl);
        std::unique_ptr<TWMImages> Library = OpenImageLibrary(Wzl, true);
        Library->Initialize();
        Imported = std::min(Imported, Seconds([&] {
            const TBatchImportResult Result = BatchImport(*Library, Options);
            // A turn fails unless the result is clean and exactly Settings.Pictures images went
            // in.
            if (!Result.Clean() || Result.Imported != Settings.Pictures) throw std::runtime_error("import failed");
        }));
    }
    std::printf("import: %d pictures of %d x %d, 16 bits -> %.1f MB WZL\n", Settings.Pictures, Width, Height,
                QFile(Wzl).size() / 1e6);
    Report("import", Imported, Baseline, "zlib -9, one thread", "<= 0.35");
}

// Inflates every payload of a 16-bit WZL with plain zlib, reading each entry as the reader does,
// and hands each image's pixels to Use when it is set.
void ZlibInflateAll(const QString& Wzl, const std::vector<int32_t>& Positions,
                    const std::function<void(int Width, int Height, const std::vector<uint8_t>& Pixels)>& Use = {})
{
    TFileStream Data(Wzl, TFileStream::Mode::ReadShared);
    std::vector<uint8_t> Payload, Pixels;
    for (const int32_t Position : Positions) {
        // Index slots at zero or below hold no entry and are skipped.
        if (Position <= 0) continue;
        uint8_t Header[16];
        Data.Seek(Position);
        Data.ReadBuffer(Header, sizeof Header);
        int16_t Width, Height;
        uint32_t Length;
        // The 16-byte entry header holds the width at byte 4 and the height at byte 6 (both int16)
        // and the payload length at byte 12 (uint32); this is the layout WriteBulkWzlLibrary
        // writes. The payload follows directly after the header.
        std::memcpy(&Width, Header + 4, 2);
        std::memcpy(&Height, Header + 6, 2);
        std::memcpy(&Length, Header + 12, 4);
        Payload.resize(Length);
        Data.ReadBuffer(Payload.data(), Length);
        // The output buffer fits exactly one image of 16-bit rows; if a payload inflates to more,
        // uncompress fails and this throws.
        Pixels.resize(size_t(WidthBytes(Width, 16)) * Height);
        uLongf Size = uLongf(Pixels.size());
        if (uncompress(Pixels.data(), &Size, Payload.data(), uLong(Length)) != Z_OK) throw std::runtime_error("inflate");
        // Pixels is reused from entry to entry, so Use must copy whatever it keeps.
        if (Use) Use(Width, Height, Pixels);
    }
}

// Times the library's own decoder over every image in index order; any image that reports damage
// stops the run.
void DecodeAll(const QString& Wzl)
{
    std::unique_ptr<TWMImages> Library = OpenImageLibrary(Wzl, true);
    Library->Initialize();
    for (int32_t N = 0; N < Library->ImageCount; ++N)
        if (!DecodeImage(*Library, N).Damage.isEmpty()) throw std::runtime_error("damaged image");
}

void BenchDecode(const TSettings& Settings, const QString& Folder)
{
    const QString Wzl = Folder + QStringLiteral("/sprites.wzl");
    // Reuses sprites.wzl when the convert figure, or an earlier run into the same --dir, left it.
    // Otherwise it builds the file untimed, without setting a worker count or callbacks.
    if (!QFile::exists(Wzl)) {
        std::printf("decode: building the WZL library ...\n");
        WriteWilLibrary(Folder + QStringLiteral("/sprites.wil"), Settings.Images, 1);
        TConvertOptions Options;
        Options.Conversion = TConversion::WilToWzl;
        if (!ConvertLibrary(Folder + QStringLiteral("/sprites.wil"), Wzl, Options).Ok()) throw std::runtime_error("convert");
    }
    // The positions start after a 48-byte index header.
    const std::vector<int32_t> Positions = ReadPositions(ChangeFileExt(Wzl, QStringLiteral(".wzx")), 48);
    // Both timings read the same file: the baseline only inflates the payloads, while DecodeAll
    // does the decoder's full work.
    const double Baseline = BestOf(Settings.Repeat, [&] { ZlibInflateAll(Wzl, Positions); });
    const double Decoded = BestOf(Settings.Repeat, [&] { DecodeAll(Wzl); });
    // The printed count includes any zero slots that the baseline skipped.
    std::printf("decode: %zu images\n", Positions.size());
    Report("decode", Decoded, Baseline, "zlib inflate", "<= 1.1");
}

// The import figure's library, imported anew unless an earlier figure of this run left it.
QString ImportedLibrary(const TSettings& Settings, const QString& Folder)
{
    const QString Wzl = Folder + QStringLiteral("/imported.wzl");
    // As in PictureFolder, only existence is checked. A fresh import here is untimed and does not
    // set a worker count.
    if (!QFile::exists(Wzl)) {
        const QString Pictures = PictureFolder(Settings, Folder);
        CreateImageLibrary(Wzl);
        std::unique_ptr<TWMImages> Library = OpenImageLibrary(Wzl, true);
        Library->Initialize();
        TBatchImportOptions Options;
        Options.Folder = Pictures;
        if (!BatchImport(*Library, Options).Clean()) throw std::runtime_error("import failed");
    }
    return Wzl;
}

// Starts a timing that writes Bytes into new page-cache pages on equal terms with the other: as
// many page-cache pages as it will fill were just freed (a scratch file of that size written and
// removed), and the disk has finished what earlier steps left to it. On a virtual machine whose
// host backs guest memory only when it is first touched, pages the system had not used for a
// while cost many times more to fill than pages just freed (3 s instead of 0.3 s for 320 MB
// here), and which kind a timing got decided the figure more than the work timed.
void StartOnEqualTerms(const QString& Folder, int64_t Bytes)
{
    const QString Scratch = Folder + QStringLiteral("/scratch.bin");
    {
        TFileStream File(Scratch, TFileStream::Mode::Create);
        // Writes 8 MiB blocks until at least Bytes are written, so the size rounds up: 163,840,000
        // bytes take 20 blocks, about 168 MB.
        const std::vector<uint8_t> Block(8 << 20, uint8_t(1));
        for (int64_t Written = 0; Written < Bytes; Written += int64_t(Block.size()))
            File.WriteBuffer(Block.data(), Block.size());
    }
    // The stream's scope has already ended, so the file is closed before it is removed.
    QFile::remove(Scratch);
#ifdef Q_OS_UNIX
    ::sync();
#endif
}

void BenchExport(const TSettings& Settings, const QString& Folder)
{
    const QString Wzl = ImportedLibrary(Settings, Folder);
    // Positions for the baseline's inflate pass, read from the library's .wzx after
    // ImportedLibrary has made sure it exists.
    const std::vector<int32_t> Positions = ReadPositions(ChangeFileExt(Wzl, QStringLiteral(".wzx")), 48);
    // The baseline writes what the export must write for each image: the picture and, since the
    // picture cannot carry the image's offset, its placement file.
    const QString Plain = Folder + QStringLiteral("/plain/");
    const QString PlainPlacements = Plain + QStringLiteral("Placements/");
    QDir().mkpath(PlainPlacements);
    TDIB Bitmap;
    // The baseline's bitmap is 16-bit RGB565, the depth of the pictures the import stored.
    Bitmap.SetMasks(0xF800, 0x07E0, 0x001F);
    Bitmap.SetBitCount(16);
    std::unique_ptr<TWMImages> Library = OpenImageLibrary(Wzl, true);
    // Access is set before Initialize, so the library is opened for reading only.
    Library->Access = TOpenAccess::Read;
    Library->Initialize();
    // Exports the whole range, from image 0 to the last one.
    TBatchExportOptions Options{Folder + QStringLiteral("/exported"), 0, Library->ImageCount - 1};
    Options.WorkerCount = Settings.Workers;
    // Each image fills five pages: a picture of 12 KB and its placement file.
    const int64_t WrittenBytes = int64_t(Library->ImageCount) * 5 * 4096;
    double Baseline = 1e300, Exported = 1e300;
    for (int I = 0; I < std::max(1, Settings.Repeat); ++I) {
        // Number restarts every turn, so each turn overwrites the same 0.bmp, 1.bmp, ... and
        // placement files instead of adding new ones.
        int Number = 0;
        // Each timing gets its own page-cache preparation, and the baseline and the export
        // alternate turn by turn.
        StartOnEqualTerms(Folder, WrittenBytes);
        Baseline = std::min(Baseline, Seconds([&] {
            ZlibInflateAll(Wzl, Positions, [&](int Width, int Height, const std::vector<uint8_t>& Pixels) {
                Bitmap.SetSize(Width, Height);
                std::memcpy(Bitmap.PBits(), Pixels.data(), Pixels.size());
                const QString Name = QString::number(Number++);
                Bitmap.SaveToFile(Plain + Name + QStringLiteral(".bmp"));
                TFileStream Placement(PlainPlacements + Name + QStringLiteral(".txt"), TFileStream::Mode::Create);
                // The placement file is three lines of 0 with CRLF endings, 9 bytes in all.
                Placement.WriteBuffer("0\r\n0\r\n0\r\n", 9);
            });
        }));
        StartOnEqualTerms(Folder, WrittenBytes);
        Exported = std::min(Exported, Seconds([&] {
            if (!BatchExport(*Library, Options).Ok()) throw std::runtime_error("export failed");
        }));
    }
    std::printf("export: %d images with their placement files\n", Library->ImageCount);
    Report("export", Exported, Baseline, "zlib inflate + BMP and placement write", "<= 0.5");
}

void CopyOnce(const QString& From, const QString& To)
{
    // Copies in 1 MiB chunks until Read returns 0 bytes.
    TFileStream Source(From, TFileStream::Mode::ReadShared);
    TFileStream Target(To, TFileStream::Mode::Create);
    std::vector<uint8_t> Buffer(1 << 20);
    for (;;) {
        const size_t Got = Source.Read(Buffer.data(), Buffer.size());
        if (Got == 0) break;
        Target.WriteBuffer(Buffer.data(), Got);
    }
    Target.Flush();  // the compacting save makes its new file durable before renaming it
}

void BenchCompact(const TSettings& Settings, const QString& Folder)
{
    constexpr int Width = 256, Height = 256;
    const int64_t EntryBytes = int64_t(WidthBytes(Width, 16)) * Height + 16 + 64;
    // Enough images for CompactMegabytes million bytes. With 512-byte rows an entry is 131,152
    // bytes; 320,000,000 / 131,152 truncates to 2439, and the + 1 makes 2440.
    const int Count = int(int64_t(Settings.CompactMegabytes) * 1000000 / EntryBytes) + 1;
    const QString Wzl = Folder + QStringLiteral("/bulk.wzl");
    std::printf("compact: writing %d images ...\n", Count);
    double Baseline = 1e300, Saved = 1e300;
    for (int I = 0; I < std::max(1, Settings.Repeat); ++I) {
        // The library is written anew each turn, because the previous turn's timed save changed
        // it.
        WriteBulkWzlLibrary(Wzl, Count, Width, Height);
        // On the disk before either timing starts, so neither pays for writing the library back.
        TFileStream(Wzl, TFileStream::Mode::ReadShared).Flush();
        TFileStream(ChangeFileExt(Wzl, QStringLiteral(".wzx")), TFileStream::Mode::ReadShared).Flush();
        StartOnEqualTerms(Folder, QFile(Wzl).size());
        // The copy goes to a separate file that is removed right after, so each baseline turn
        // writes a new file.
        Baseline = std::min(Baseline, Seconds([&] { CopyOnce(Wzl, Folder + QStringLiteral("/bulk-copy.wzl")); }));
        QFile::remove(Folder + QStringLiteral("/bulk-copy.wzl"));
        std::unique_ptr<TWMImages> Library = OpenImageLibrary(Wzl, true);
        Library->Initialize();
        // BeforeSave and the deletion run outside the timing; only Save is timed.
        Library->BeforeSave();
        Library->DeleteImages(Count / 2, Count / 2);
        StartOnEqualTerms(Folder, QFile(Wzl).size());
        Saved = std::min(Saved, Seconds([&] { Library->Save(); }));
        // The save must leave exactly one image fewer than were written.
        if (Library->ImageCount != Count - 1) throw std::runtime_error("save lost images");
    }
    // The printed size is that of the library after the last save.
    std::printf("compact: %.1f MB library\n", QFile(Wzl).size() / 1e6);
    Report("compact", Saved, Baseline, "copy + fsync", "<= 1.15");
}

void BenchOpen(const TSettings& Settings, const QString& Folder)
{
    const QString Wzl = Folder + QStringLiteral("/many.wzl");
    // Images of 2 x 2 pixels keep the data small, so opening is dominated by the index of
    // OpenImages entries.
    WriteBulkWzlLibrary(Wzl, Settings.OpenImages, 2, 2);
    const QString Index = ChangeFileExt(Wzl, QStringLiteral(".wzx"));
    // Three times Repeat runs, since each run is short. The baseline only reads the whole .wzx
    // into memory.
    const double Baseline = BestOf(Settings.Repeat * 3, [&] {
        TFileStream File(Index, TFileStream::Mode::ReadShared);
        std::vector<uint8_t> Bytes(size_t(File.Size()));
        File.ReadBuffer(Bytes.data(), Bytes.size());
    });
    const double Opened = BestOf(Settings.Repeat * 3, [&] {
        std::unique_ptr<TWMImages> Library = OpenImageLibrary(Wzl, true);
        Library->Initialize();
        // An open counts only if every image is listed.
        if (Library->ImageCount != Settings.OpenImages) throw std::runtime_error("open");
    });
    std::printf("open: %d images\n", Settings.OpenImages);
    Report("open", Opened, Baseline, "read the index", "report");
}

void PrintHelp()
{
    std::puts("usage: velka-bench [--images N] [--pictures P] [--compact-mb M] [--open-images N] [--repeat R]\n"
              "                   [--convert-repeat C] [--workers W] [--anim-seconds S]\n"
              "                   [--only convert|decode|import|export|compact|open|anim|repaint]\n"
              "                   [--dir FOLDER]\n"
              "Each figure is a ratio to a baseline timed in the same run on the same data; the short\n"
              "timings are the best of R runs (default 3), the conversion the best of C (default 1).\n"
              "  --images N       sprites (about 64 x 96, 16 bits) for convert and decode (default 20000)\n"
              "  --pictures P     picture files (64 x 96, 16 bits) the batch import reads and the export\n"
              "                   writes back (default 8000)\n"
              "  --compact-mb M   size of the library the compacting save runs on (default 320)\n"
              "  --open-images N  images of the library that is opened (default 200000)\n"
              "  --workers W      threads of the converter and the import (compressing) and of the export\n"
              "                   (decoding) (default 2)\n"
              "  --anim-seconds S how long the 64-frame animation plays in the editor's window (default 4)\n"
              "anim and repaint run the editor's window on the offscreen platform unless QT_QPA_PLATFORM is set.\n"
              "  --dir FOLDER     where the libraries are written (default: a temporary folder)");
}

bool ParseSettings(const QStringList& Arguments, TSettings& Settings)
{
    // Maps each numeric option to the field it fills; every one must parse as a positive integer.
    const std::map<QString, int*> Numbers = {{QStringLiteral("--images"), &Settings.Images},
                                             {QStringLiteral("--pictures"), &Settings.Pictures},
                                             {QStringLiteral("--compact-mb"), &Settings.CompactMegabytes},
                                             {QStringLiteral("--open-images"), &Settings.OpenImages},
                                             {QStringLiteral("--repeat"), &Settings.Repeat},
                                             {QStringLiteral("--convert-repeat"), &Settings.ConvertRepeat},
                                             {QStringLiteral("--workers"), &Settings.Workers},
                                             {QStringLiteral("--anim-seconds"), &Settings.Workbench.Seconds}};
    // Arguments come in option and value pairs, and any word in option position takes the next
    // word as its value. So "--only --help" sets Only to "--help" instead of printing help.
    for (qsizetype I = 0; I < Arguments.size(); ++I) {
        const QString& Word = Arguments[I];
        // --help in option position stops parsing and tells the caller to print help; fields set
        // before it stay set.
        if (Word == QStringLiteral("--help")) return false;
        if (I + 1 >= Arguments.size()) throw std::runtime_error("missing value after " + Word.toStdString());
        const QString Value = Arguments[++I];
        if (const auto Found = Numbers.find(Word); Found != Numbers.end()) {
            bool Ok = false;
            *Found->second = Value.toInt(&Ok);
            // The field is written before the check, but a bad value throws and ends the run.
            if (!Ok || *Found->second <= 0) throw std::runtime_error("not a positive number: " + Value.toStdString());
        } else if (Word == QStringLiteral("--only")) {
            // Only and Folder are taken as given; an --only that names no figure runs nothing.
            Settings.Only = Value;
        } else if (Word == QStringLiteral("--dir")) {
            Settings.Folder = Value;
        } else {
            throw std::runtime_error("unknown option " + Word.toStdString());
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // The workbench figures draw the editor's real window, without needing a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Application(argc, argv);
    TSettings Settings;
    try {
        if (!ParseSettings(Application.arguments().mid(1), Settings)) {
            PrintHelp();
            return 0;
        }
        // The window figures get the same repeat count as the others.
        Settings.Workbench.Repeat = Settings.Repeat;
        // The temporary folder is created even when --dir is given, and it is removed with its
        // contents when main returns; a --dir folder is kept.
        QTemporaryDir Temporary(QDir::tempPath() + QStringLiteral("/velka-bench-XXXXXX"));
        const QString Folder = Settings.Folder.isEmpty() ? Temporary.path() : Settings.Folder;
        QDir().mkpath(Folder);
        // The order matters: decode, export and the import's pictures reuse files that earlier
        // figures wrote to Folder.
        const std::pair<const char*, void (*)(const TSettings&, const QString&)> Figures[] = {
            {"convert", BenchConvert},
            {"decode", BenchDecode},
            {"import", BenchImport},
            {"export", BenchExport},
            {"compact", BenchCompact},
            {"open", BenchOpen},
            {"anim", [](const TSettings& S, const QString& F) { BenchAnimation(S.Workbench, F); }},
            {"repaint", [](const TSettings& S, const QString& F) { BenchRepaint(S.Workbench, F); }}};
        for (const auto& [Name, Run] : Figures)
            if (Settings.Only.isEmpty() || Settings.Only == QLatin1String(Name)) Run(Settings, Folder);
        return 0;
    } catch (const std::exception& Error) {
        // Parse errors and failed figures alike end here with exit code 1.
        std::fprintf(stderr, "velka-bench: %s\n", Error.what());
        return 1;
    }
}
