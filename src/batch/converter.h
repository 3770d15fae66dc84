#pragma once
// The batch format converter: one library file, or a list of them, into new WZL or DATA
// libraries, image by image with each image's offset, in image-number order.

#include "batch/decodedimage.h"
#include "batch/encodepool.h"
#include "batch/progress.h"
#include "library/libraryformats.h"
#include "library/wmimages.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace velka {

// A conversion: its position in LibraryConversions() (libraryformats.h), which is the table of
// every conversion; the names are those the code refers to.
enum class TConversion : int {
    WilToData = 0,   // WIL 转 DATA
    WilToWzl = 1,    // WIL 转 WZL
    WzlToData = 2,   // WZL 转 DATA
    WisToData = 3,   // WIS 转 DATA
    WisToWzl = 4,    // WIS 转 WZL
    DataToWzl = 5,   // DATA 转 WZL
    WzlToWzl = 6,    // WZL 转 WZL: a clean, compacted copy
    DataToData = 7,  // DATA 转 DATA: a clean, compacted copy
};

// The table row of Conversion: its source and target formats and where offsets come from.
const TLibraryConversion& ConversionOf(TConversion Conversion);
// How many conversions there are (the converter dialog's items).
int ConversionCount();

struct TConvertOptions {
    // Decides where offsets are read from (its offset rule), and the source files and target
    // extension of a folder run; a single file's target type comes from its own extension.
    TConversion Conversion = TConversion::WilToData;
    // True: offsets are read by the source file's own reader whatever the conversion's rule.
    bool OffsetsBySourceType = false;
    // A source with an image password gives it to a target whose format can carry one; false
    // makes the copy unprotected.
    bool KeepImagePassword = true;
    int WorkerCount = DefaultWorkerCount();  // compressing threads
    TPasswordEvent OnPassword;  // assigned to the source library when set
};

struct TConverterCallbacks {
    TProgressCallback ImageProgress;  // images of the library being converted
    TProgressCallback FileProgress;   // files of a folder run
    // Asked when the target exists; true replaces it, false skips this file.
    std::function<bool(const QString& Target)> ConfirmOverwrite;
    // The log: "S -> T" per file of a folder run, "effor <source>: <reason>" per failure and per
    // damaged image, and "<source>: converted, N damaged images: a, b" for a file with such.
    std::function<void(const QString& Line)> Log;
};

struct TConvertFileResult {
    enum class TStatus {
        Converted,  // the target holds every image of the source
        Declined,   // the target existed and the overwrite was declined: nothing written
        Failed,     // nothing usable was written; Error says why (missing source, bad type, ...)
        Stopped,    // the image progress callback asked to stop; the target is incomplete
    };
    TStatus Status = TStatus::Converted;
    QString Source;
    QString Target;
    int Images = 0;  // images of the source
    // Source images whose stored data is damaged; they went to the target as decoded (blank),
    // or as empty images when nothing could be decoded. The file still counts as converted.
    std::vector<TImageFailure> DamagedImages;
    QString Error;
    bool Converted() const { return Status == TStatus::Converted; }
    // Converted, and no image of the source was damaged.
    bool Ok() const { return Converted() && DamagedImages.empty(); }
};

// The numbers of a converted file's damaged images, "14, 20".
QString DamagedImageNumbers(const TConvertFileResult& File);
// "<source>: converted, N damaged images: 14, 20", the log line of such a file.
QString ConvertedWithDamageText(const TConvertFileResult& File);

// Converts Source into the new library Target (type by Target's extension).
TConvertFileResult ConvertLibrary(const QString& Source, const QString& Target, const TConvertOptions& Options,
                                  const TConverterCallbacks& Callbacks = {});

// The target of a folder run for Source: TargetFolder + ExtractNameBeforeExt(Source) + the
// conversion's target extension.
QString FolderTargetName(const QString& TargetFolder, const QString& Source, TConversion Conversion);

// The source files of a folder run: Folder's files with the conversion's source extension.
QStringList ListSourceFiles(const QString& Folder, TConversion Conversion);

struct TConvertFolderResult {
    std::vector<TConvertFileResult> Files;
    bool Stopped = false;
    // True when no file failed, stopped or had damaged images (a declined overwrite is the
    // user's choice, not a failure).
    bool Ok() const;
    // Files converted, damaged images or not.
    int ConvertedFiles() const;
    // Damaged images of the converted files.
    int DamagedImages() const;
};

// ConvertLibrary's outcome as a run of one file, so that it is reported as folder runs are.
TConvertFolderResult ConvertSingleFile(const QString& Source, const QString& Target, const TConvertOptions& Options,
                                       const TConverterCallbacks& Callbacks);

// Converts every file of Sources in order into TargetFolder, logging "S -> T" before each.
TConvertFolderResult ConvertFolder(const QStringList& Sources, const QString& TargetFolder,
                                   const TConvertOptions& Options, const TConverterCallbacks& Callbacks = {});

}  // namespace velka
