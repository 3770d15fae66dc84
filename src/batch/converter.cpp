/*
 * Converts image libraries one file at a time: ConvertLibrary runs a TFileConversion, which checks
 * the source and target, opens the source for reading, writes the target at Files.Partial() and
 * calls Commit only once every image is copied and the target is saved and released. Images are
 * decoded and appended in number order on the calling thread, while an encode pool prepares them
 * in between. Each image's offset comes either from the source's own reader or from the header
 * copy its conversion names. ConvertFolder and ConvertSingleFile gather the file results into a
 * TConvertFolderResult, whose counts cover only converted files.
 */
#include "batch/converter.h"

#include "batch/decodedimage.h"
#include "batch/encodepool.h"
#include "batch/filelists.h"
#include "batch/librarypicture.h"
#include "batch/targetfiles.h"
#include "library/coretext.h"
#include "library/dib.h"
#include "library/errors.h"
#include "library/platformfiles.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace velka {

namespace {

// Copies the two bytes at At into an int16_t in host byte order; memcpy avoids alignment rules on
// the byte array. At must be at most 14 so that both bytes lie inside the 16-byte header.
int16_t ReadInt16(const std::array<uint8_t, 16>& Header, size_t At)
{
    int16_t Value = 0;
    std::memcpy(&Value, Header.data() + At, sizeof Value);
    return Value;
}

// Result_ starts as Converted and changes only through Fail, a declined overwrite or a stop.
// Options_ and Callbacks_ are references, so the caller's objects must outlive Run; ConvertLibrary
// ensures this by running a temporary.
class TFileConversion {
public:
    TFileConversion(const QString& Source, const QString& Target, const TConvertOptions& Options,
                    const TConverterCallbacks& Callbacks)
        : Options_(Options), Callbacks_(Callbacks)
    {
        Result_.Source = Source;
        Result_.Target = Target;
    }

    TConvertFileResult Run()
    {
        // The image count is not known yet, so progress starts at 0 of 0; the answer is ignored,
        // and only the copy loop can stop the file.
        ReportProgress(Callbacks_.ImageProgress, 0, 0);
        // Exceptions from Convert become a Failed result instead of reaching the caller: a refused
        // or unstorable image, and a decode or encode failure rethrown by the pool.
        try {
            Convert();
        } catch (const std::exception& Error) {
            Fail(QString::fromUtf8(Error.what()));
        }
        // The source is closed here whether Convert succeeded, failed or stopped.
        Source_.reset();
        if (Result_.Status == TConvertFileResult::TStatus::Failed)
            Log(TCoreText::tr("effor %1: %2").arg(Result_.Source, Result_.Error));
        return Result_;
    }

private:
    // Each check returns at its first failure: a missing source is never opened, and no target is
    // created before the format and overwrite checks pass. Fail returns void, so return Fail(...)
    // both records the failure and ends the method.
    void Convert()
    {
        // Names are compared ignoring case, so a.wil against A.WIL is refused.
        if (Result_.Source.compare(Result_.Target, Qt::CaseInsensitive) == 0)
            return Fail(TCoreText::tr("source and target are the same file"));
        if (!platform::FileExists(Result_.Source)) return Fail(TCoreText::tr("source file not found"));
        Source_ = OpenImageLibrary(Result_.Source, true);
        if (!Source_) return Fail(TCoreText::tr("not a library file"));
        // The callback is assigned before Initialize, so it is already in place when the library
        // opens. PasswordOK, checked after Initialize, decides whether the conversion goes on.
        if (Options_.OnPassword) Source_->OnPassword = Options_.OnPassword;
        Source_->Access = TOpenAccess::Read;
        Source_->Initialize();
        if (!Source_->PasswordOK) return Fail(TCoreText::tr("wrong password"));
        // The target type comes from the target's own extension, not from Options_.Conversion. A
        // known format without the Writable capability is refused in the same way as an unknown
        // one.
        const TLibraryFormat* TargetFormat = FormatOfFile(Result_.Target);
        if (!TargetFormat || !TargetFormat->Can(TFormatCapability::Writable))
            return Fail(TCoreText::tr("the target must be a .wzl or .data file: %1").arg(Result_.Target));
        // A missing ConfirmOverwrite callback counts as a refusal, so an existing target is kept
        // and the file is Declined rather than Failed.
        if (platform::PathExists(Result_.Target) && !ConfirmOverwrite()) {
            Result_.Status = TConvertFileResult::TStatus::Declined;
            return;
        }
        Result_.Images = Source_->ImageCount;
        // Computed once per file; ReadDecodedOffset switches on it for every image.
        OffsetsFrom_ = Options_.OffsetsBySourceType ? THeaderCopy::None : OffsetHeaderCopy();
        ReportProgress(Callbacks_.ImageProgress, 0, Result_.Images);
        TTargetFiles Files(Result_.Target);
        std::unique_ptr<TWMImages> Target = CreateImageLibrary(Files.Partial());
        Target.reset();
        Target = OpenImageLibrary(Files.Partial(), true);
        if (!Target) return Fail(TCoreText::tr("cannot create the target: %1").arg(Result_.Target));
        Target->Initialize();
        // The password passes to the target only when all three conditions hold; otherwise the
        // target is written without one.
        if (Options_.KeepImagePassword && Source_->HasImagePassword() &&
            Target->Capabilities().testFlag(TFormatCapability::ImagePassword))
            Target->SetPassword(Source_->ImagePassword());
        // An empty source skips BeforeSave and Save, but its target is still released and
        // committed.
        if (Source_->ImageCount > 0) {
            Target->BeforeSave();
            // After a stop, the partial target is released on return without Commit.
            if (!CopyImages(*Target)) return;
            Target->Save();
        }
        // Releasing the target first means Commit runs after the library object is gone.
        Target.reset();
        Files.Commit();
        if (!Result_.DamagedImages.empty()) Log(ConvertedWithDamageText(Result_));
    }

    bool ConfirmOverwrite() const
    {
        return Callbacks_.ConfirmOverwrite && Callbacks_.ConfirmOverwrite(Result_.Target);
    }

    // Decodes in order on this thread, encodes on the pool, appends in order.
    bool CopyImages(TWMImages& Target)
    {
        // Append numbers start at 0, so progress reports Number + 1 of Count; for example, 1 of 3
        // after the first image. A false progress answer ends the pool's Run.
        TEncodePool Pool(Target, Options_.WorkerCount);
        const int32_t Count = Source_->ImageCount;
        const bool Copied = Pool.Run(
            Count, [&](int32_t Number) { return DecodeForTarget(Target, Number); },
            [&](int32_t Number, const TPreparedImage& Image) {
                if (!Target.AddPreparedImage(Image))
                    throw EVelkaError(TCoreText::tr("the target library refused image %1").arg(Number));
                return ReportProgress(Callbacks_.ImageProgress, Number + 1, Count);
            });
        // A false from Run means only that the progress callback declined. Failures arrive as
        // exceptions, which Run turns into Failed.
        if (!Copied) {
            Result_.Status = TConvertFileResult::TStatus::Stopped;
            Result_.Error = TCoreText::tr("stopped");
        }
        return Copied;
    }

    // Called by the pool on the calling thread in image order, so the Last*Header copies that
    // ReadDecodedOffset reads still belong to image Number. A damaged image is logged and still
    // passed on, possibly with a null Graphic.
    TEncodeInput DecodeForTarget(const TWMImages& Target, int32_t Number)
    {
        TDecodedImage Decoded = DecodeImage(*Source_, Number);
        if (!Decoded.Damage.isEmpty()) Damaged(Number, Decoded.Damage);
        TEncodeInput Input;
        Input.Graphic = std::move(Decoded.Graphic);
        // Only a decoded picture gets its offset read; a null one keeps X and Y as TEncodeInput
        // leaves them.
        if (Input.Graphic) ReadDecodedOffset(Number, Input.X, Input.Y);
        PrepareForLibrary(Input.Graphic, true);
        // Passing over a picture would renumber every later image: the file fails instead.
        if (Input.Graphic && !Target.CanStore(Input.Graphic.get()))
            throw EVelkaError(TCoreText::tr("image %1: the target cannot store it").arg(Number));
        return Input;
    }

    // The older conversions read offsets from the header copy of their source format's reader,
    // whatever format the file read is; None stands for the source's own reader.
    THeaderCopy OffsetHeaderCopy() const
    {
        // Only the SourceFormatHeaderCopy rule reads a header copy; any other rule falls back to
        // the source's own reader.
        const TLibraryConversion& Conversion = ConversionOf(Options_.Conversion);
        return Conversion.Offsets == TOffsetRule::SourceFormatHeaderCopy ? Conversion.Source->HeaderCopy
                                                                         : THeaderCopy::None;
    }

    // The offset of the image just decoded.
    void ReadDecodedOffset(int32_t Number, int32_t& X, int32_t& Y) const
    {
        // Wil reads X and Y from header bytes 4–5 and 6–7, Wzl from bytes 8–9 and 10–11, each as a
        // signed 16-bit value, so bytes holding -10 give X = -10. None asks the source for image
        // Number's info and drops the width and height.
        switch (OffsetsFrom_) {
        case THeaderCopy::Wil:
            X = ReadInt16(Source_->LastWilHeader, 4);
            Y = ReadInt16(Source_->LastWilHeader, 6);
            break;
        case THeaderCopy::Wzl:
            X = ReadInt16(Source_->LastWzlHeader, 8);
            Y = ReadInt16(Source_->LastWzlHeader, 10);
            break;
        case THeaderCopy::None: {
            int32_t Width = 0, Height = 0;
            Source_->GetImageInfo(Number, Width, Height, X, Y);
            break;
        }
        }
    }

    // The image is recorded and logged at once. The file stays Converted, and its summary line is
    // logged at the end of Convert.
    void Damaged(int32_t Number, const QString& Reason)
    {
        Result_.DamagedImages.push_back({Number, Reason});
        Log(TCoreText::tr("effor %1: image %2: %3").arg(Result_.Source, QString::number(Number), Reason));
    }

    // Only sets the status and message; callers return right after, and Run logs the failure once.
    void Fail(const QString& Reason)
    {
        Result_.Status = TConvertFileResult::TStatus::Failed;
        Result_.Error = Reason;
    }

    void Log(const QString& Line) const
    {
        if (Callbacks_.Log) Callbacks_.Log(Line);
    }

    const TConvertOptions& Options_;
    const TConverterCallbacks& Callbacks_;
    TConvertFileResult Result_;
    // Open from Convert until Run resets it.
    std::unique_ptr<TWMImages> Source_;
    THeaderCopy OffsetsFrom_ = THeaderCopy::None;
};

}  // namespace

// The enum value is the row index; for example, WisToWzl (4) is the fifth row.
const TLibraryConversion& ConversionOf(TConversion Conversion)
{
    return LibraryConversions().at(static_cast<size_t>(Conversion));
}

int ConversionCount() { return static_cast<int>(LibraryConversions().size()); }

// Numbers keep the order in which they were recorded, so 14 then 20 gives "14, 20". A file with no
// damaged images gives an empty string.
QString DamagedImageNumbers(const TConvertFileResult& File)
{
    QStringList Numbers;
    for (const TImageFailure& Image : File.DamagedImages)
        Numbers.append(QString::number(Image.Number));
    return Numbers.join(QStringLiteral(", "));
}

QString ConvertedWithDamageText(const TConvertFileResult& File)
{
    return TCoreText::tr("%1: converted, %2 damaged images: %3")
        .arg(File.Source)
        .arg(File.DamagedImages.size())
        .arg(DamagedImageNumbers(File));
}

// The temporary runs to completion here, so the references it holds never outlive this call.
TConvertFileResult ConvertLibrary(const QString& Source, const QString& Target, const TConvertOptions& Options,
                                  const TConverterCallbacks& Callbacks)
{
    return TFileConversion(Source, Target, Options, Callbacks).Run();
}

QString FolderTargetName(const QString& TargetFolder, const QString& Source, TConversion Conversion)
{
    return WithTrailingSeparator(TargetFolder) + ExtractNameBeforeExt(Source) +
           ConversionOf(Conversion).Target->TargetExtension();
}

// Files of each extension are appended in the order of the source format's Extensions.
QStringList ListSourceFiles(const QString& Folder, TConversion Conversion)
{
    QStringList Files;
    for (const QString& Extension : ConversionOf(Conversion).Source->Extensions)
        ListFilesByExt(Folder, Extension, Files);
    return Files;
}

// A stopped run is never Ok. A declined file is passed over, but any failed, stopped or damaged
// file makes the run not Ok.
bool TConvertFolderResult::Ok() const
{
    if (Stopped) return false;
    for (const TConvertFileResult& File : Files)
        if (!File.Ok() && File.Status != TConvertFileResult::TStatus::Declined) return false;
    return true;
}

int TConvertFolderResult::ConvertedFiles() const
{
    return static_cast<int>(std::count_if(Files.begin(), Files.end(), [](const TConvertFileResult& File) {
        return File.Converted();
    }));
}

// Damaged images of failed or stopped files are left out, although they were recorded before the
// file ended.
int TConvertFolderResult::DamagedImages() const
{
    int Count = 0;
    for (const TConvertFileResult& File : Files)
        if (File.Converted()) Count += static_cast<int>(File.DamagedImages.size());
    return Count;
}

TConvertFolderResult ConvertSingleFile(const QString& Source, const QString& Target, const TConvertOptions& Options,
                                       const TConverterCallbacks& Callbacks)
{
    TConvertFolderResult Result;
    Result.Files.push_back(ConvertLibrary(Source, Target, Options, Callbacks));
    // Stopped mirrors the single file's status, as ConvertFolder would set it.
    Result.Stopped = Result.Files.back().Status == TConvertFileResult::TStatus::Stopped;
    return Result;
}

TConvertFolderResult ConvertFolder(const QStringList& Sources, const QString& TargetFolder,
                                   const TConvertOptions& Options, const TConverterCallbacks& Callbacks)
{
    TConvertFolderResult Result;
    // Blanks are trimmed once, so every target name is built from the same folder.
    const QString Folder = TrimBlanks(TargetFolder);
    const int Total = static_cast<int>(Sources.size());
    ReportProgress(Callbacks.FileProgress, 0, Total);
    for (int I = 0; I < Total; ++I) {
        const QString Target = FolderTargetName(Folder, Sources[I], Options.Conversion);
        if (Callbacks.Log) Callbacks.Log(Sources[I] + QStringLiteral(" -> ") + Target);
        Result.Files.push_back(ConvertLibrary(Sources[I], Target, Options, Callbacks));
        // Either a stopped file or a false from file progress ends the run. Files already
        // converted stay, and later sources get no result entry.
        if (Result.Files.back().Status == TConvertFileResult::TStatus::Stopped ||
            !ReportProgress(Callbacks.FileProgress, I + 1, Total)) {
            Result.Stopped = true;
            break;
        }
    }
    return Result;
}

}  // namespace velka
