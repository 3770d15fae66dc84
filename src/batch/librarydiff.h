#pragma once
// Compares two open libraries image by image, by what they present: image count, and per image
// its kind, stored size, offset and flag byte, whether it is damaged, and its decoded pixels.
// Libraries of different formats compare the same way.

#include "batch/decodedimage.h"
#include "batch/progress.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace velka {

class TWMImages;

// One image as a library presents it.
struct TPresentedImage {
    bool Present = false;  // the image number lies inside the library
    QString Kind;          // "empty", "png", "bmp8", "bmp16", "bmp24" or "bmp32" (see KindName)
    TImageInfo Info;
    bool Damaged = false;
};

struct TImageDifference {
    int32_t Number = 0;
    // What differs, in this order: "presence", "kind", "size", "offset", "flag", "damage", "pixels".
    QStringList Fields;
    TPresentedImage A;
    TPresentedImage B;
    std::optional<QPoint> PixelsFrom;  // the first pixel (x, y from the top) whose colour differs
};

struct TLibraryDiff {
    int32_t CountA = 0;
    int32_t CountB = 0;
    std::vector<TImageDifference> Differences;
    bool Stopped = false;  // the progress callback asked to stop: the comparison is incomplete
    bool Equal() const { return CountA == CountB && Differences.empty() && !Stopped; }
};

// Compares image 0 onward of both libraries up to the larger count; an image number only one of
// them holds differs in "presence". Never raises for a damaged image: damage is compared.
TLibraryDiff CompareLibraries(TWMImages& A, TWMImages& B, const TProgressCallback& Progress = {});

// Where two decoded pictures of the same kind and size first differ in what they show (8-bit
// pixels through their colour tables, other bitmaps by their bytes, PNG pictures by colour and
// alpha); nullopt when they show the same. Pictures of different sizes differ at (0, 0).
std::optional<QPoint> FirstPixelDifference(const TGraphic& A, const TGraphic& B);

}  // namespace velka
