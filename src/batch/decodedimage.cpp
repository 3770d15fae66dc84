#include "batch/decodedimage.h"

#include "library/coretext.h"
#include "library/dib.h"
#include "library/picturefile.h"
#include "library/pngobject.h"
#include "library/wmimages.h"

#include <exception>

namespace velka {

QString KindName(const TGraphic* Graphic)
{
    if (!Graphic || Graphic->Empty()) return QStringLiteral("empty");
    if (dynamic_cast<const TPNGObject*>(Graphic)) return QStringLiteral("png");
    if (const auto* Bitmap = dynamic_cast<const TDIB*>(Graphic)) return QStringLiteral("bmp%1").arg(Bitmap->BitCount());
    return QStringLiteral("unknown");
}

TImageInfo ReadImageInfo(TWMImages& Library, int32_t Number)
{
    TImageInfo Info;
    Library.GetImageInfoEx(Number, Info.Width, Info.Height, Info.X, Info.Y, Info.Flag);
    return Info;
}

QString DamagedNumbers(const TIndexDamage& Damage)
{
    if (!Damage.HasImages()) return QStringLiteral("index");
    if (Damage.First == Damage.Last) return QString::number(Damage.First);
    return QStringLiteral("%1-%2").arg(Damage.First).arg(Damage.Last);
}

TDecodedImage DecodeImage(TWMImages& Library, int32_t Number)
{
    TDecodedImage Decoded;
    if (const TIndexDamage* Damage = Library.DamageOf(Number)) {
        Decoded.Damage = Damage->What;
        return Decoded;
    }
    const int32_t Position = Library.PositionOf(Number);
    if (Number < 0 || Number >= Library.ImageCount || Position <= 0) return Decoded;
    // The loaders GetGraphic would call, without the cache: the image is the caller's at once,
    // and no cache purge runs per PNG picture (a sweep over every image number each time).
    try {
        if (Library.GetImageKind(Number) == KindPNG)
            Library.LoadPNGAt(Position, Decoded.Graphic);
        else
            Library.LoadDIBAt(Position, Decoded.Graphic);
    } catch (const std::exception& Error) {
        Decoded.Graphic.reset();
        Decoded.Damage = QString::fromUtf8(Error.what());
        return Decoded;
    }
    if (Decoded.Graphic) {
        if (Library.LastDecodeDamaged) Decoded.Damage = TCoreText::tr("the stored pixels are damaged");
        return Decoded;
    }
    // Entries smaller than 2 x 2 legitimately give no picture in some formats; a stored entry
    // that announces a real size and gives none could not be read.
    int32_t Width = 0, Height = 0, X = 0, Y = 0;
    Library.GetImageInfo(Number, Width, Height, X, Y);
    if (Width >= 2 && Height >= 2) Decoded.Damage = TCoreText::tr("the stored image cannot be read");
    return Decoded;
}

}  // namespace velka
