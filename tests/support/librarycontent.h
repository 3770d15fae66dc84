#pragma once
// What a library shows, image by image, as text lines that compare equal exactly when two
// libraries show the same: every image's size, offset, flag, kind and pixels, and for a DATA
// library whether it is protected and by which password.

#include "library/dib.h"
#include "library/packageimages.h"
#include "library/pngobject.h"
#include "library/wmimages.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QStringList>

#include <memory>

namespace velka::test {

inline QString PixelDigest(const TGraphic* Graphic)
{
    if (!Graphic || Graphic->Empty()) return QStringLiteral("empty");
    QCryptographicHash Hash(QCryptographicHash::Sha1);
    if (const auto* Bitmap = dynamic_cast<const TDIB*>(Graphic)) {
        Hash.addData(QByteArrayView(reinterpret_cast<const char*>(Bitmap->PBits()), qsizetype(Bitmap->PixelBytes())));
        return QStringLiteral("bmp%1 ").arg(Bitmap->BitCount()) + QString::fromLatin1(Hash.result().toHex());
    }
    if (const auto* Png = dynamic_cast<const TPNGObject*>(Graphic)) {
        const QImage Image = Png->Image().convertToFormat(QImage::Format_ARGB32);
        Hash.addData(QByteArrayView(reinterpret_cast<const char*>(Image.constBits()), Image.sizeInBytes()));
        return QStringLiteral("png ") + QString::fromLatin1(Hash.result().toHex());
    }
    return QStringLiteral("unknown");
}

// The library File as a reader opens it ("absent" when there is no such file); Password answers
// a protected library's question.
inline QStringList LibraryContent(const QString& File, const QString& Password = QString())
{
    if (!QFileInfo::exists(File)) return {QStringLiteral("absent")};
    std::unique_ptr<TWMImages> Library = OpenImageLibrary(File, true);
    if (!Library) return {QStringLiteral("not a library")};
    Library->Access = TOpenAccess::Read;
    Library->OnPassword = [Password](TWMImages&, QString& Answer) { Answer = Password; };
    try {
        Library->Initialize();
    } catch (const std::exception& Error) {
        return {QStringLiteral("unreadable: ") + QString::fromUtf8(Error.what())};
    }
    QStringList Lines;
    if (const auto* Package = dynamic_cast<const TWMPackageImages*>(Library.get()))
        Lines.append(QStringLiteral("password '%1'").arg(QString::fromLatin1(PasswordBytes(Package->Header))));
    for (int32_t I = 0; I < Library->ImageCount; ++I) {
        int32_t W = 0, H = 0, X = 0, Y = 0;
        uint8_t Flag = 0;
        Library->GetImageInfoEx(I, W, H, X, Y, Flag);
        Library->LastDecodeDamaged = false;
        const TGraphic* Graphic = Library->GetGraphic(I);
        const QString Damage = Library->LastDecodeDamaged ? QStringLiteral(" damaged") : QString();
        Lines.append(QStringLiteral("%1: %2x%3 at %4,%5 flag %6 ").arg(I).arg(W).arg(H).arg(X).arg(Y).arg(Flag) +
                     PixelDigest(Graphic) + Damage);
    }
    return Lines;
}

}  // namespace velka::test
