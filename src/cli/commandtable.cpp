/*
 * Holds the command table: for each command, its name, its usage synopsis, its help text and the
 * function that runs it. Commands() exposes the table as a span, and SynopsisOf spells out the
 * TYPES placeholder from the format registry. The help texts describe behaviour implemented in the
 * Run functions, so changing an option means editing both places.
 */
#include "cli/commands.h"

#include "library/libraryformats.h"

namespace velka::cli {

namespace {

// Each entry is name, synopsis, help and Run function, in the order Commands() returns them.
// Continuation lines of a synopsis are indented with seven spaces. The options named in a synopsis
// must match the flag list the Run function gives TCommandArgs, or the documented option is
// rejected as unknown. For example, convert documents --folder, --type, --yes and --drop-password,
// exactly the four flags RunConvert accepts.
const TCommand CommandTable[] = {
    {"info", "info LIB",
     "Prints the library's format (WIL, WIS, WZL or DATA), its number of images and of index\n"
     "entries, whether it can be edited, and for DATA whether it has an image password.",
     RunInfo},
    {"list", "list LIB [--range A:B] [--json]",
     "One line per image A..B (default: all): number, width, height, offset x, offset y, flag\n"
     "and kind (empty, png, bmp8, bmp16, bmp24 or bmp32), separated by tabs.\n"
     "  --range A:B  only the images A to B\n"
     "  --json       a JSON array of objects with the keys number, width, height, x, y, flag, kind",
     RunList},
    {"export", "export LIB DIR [--range A:B]",
     "Writes the images A..B (default: all) into DIR as numbered BMP or PNG files (00000.BMP, ...)\n"
     "with their placement files in DIR/Placements; empty images become 1 x 1 bitmaps.",
     RunExport},
    {"import",
     "import LIB DIR [--content all|pictures|offsets|empty] [--mode append|insert|overwrite]\n"
     "       [--start N] [--end N] [--offset X,Y] [--keep-1x1] [--interleave EVERY,COUNT]",
     "Imports the BMP and PNG pictures of DIR in the order of the numbers their names stand for.\n"
     "  --content all       pictures with offsets (default); pictures: pictures only;\n"
     "                      offsets: entries without picture carrying the placement values;\n"
     "                      empty: empty images END - START + 1 of them (DIR may be left out)\n"
     "  --mode append       after the last image (default); insert: from number START on,\n"
     "                      moving later images up; overwrite: replacing images from START on\n"
     "  --start N, --end N  start and end numbers (default 0 and the last image number)\n"
     "  --offset X,Y        one offset for every image instead of the placement files\n"
     "  --keep-1x1          store 1 x 1 pictures instead of making them empty images\n"
     "  --interleave E,C    append mode: after every E pictures add C empty images",
     RunImport},
    {"convert",
     "convert SRC DST [--yes] [--drop-password]\n"
     "       convert --folder SRCDIR DSTDIR --type TYPES [--yes] [--drop-password]",
     "Converts the library SRC into the new library DST (.wzl or .data by its extension), or every\n"
     "library of the type's source kind in SRCDIR into DSTDIR. Damaged images of a source go to\n"
     "the target as blank images: the file counts as converted, they are listed, and the exit\n"
     "status is 1.\n"
     "  --yes            replace existing targets (without it an existing target is an error)\n"
     "  --drop-password  a DATA copy of a DATA library leaves out its image password (kept by\n"
     "                   default; give the source's with --password)",
     RunConvert},
    {"create", "create FILE", "Creates a new empty .wzl or .data library.", RunCreate},
    {"delete", "delete LIB A B [--blank]",
     "Deletes the images A to B (later images move down), or with --blank turns them into empty\n"
     "images. The range is clamped to the library's images.",
     RunDelete},
    {"offset",
     "offset LIB N X Y\n"
     "       offset LIB --range A:B --set X,Y\n"
     "       offset LIB --range A:B --add DX,DY",
     "Sets the offset of image N, sets one offset on the images A to B, or adds a delta to the\n"
     "offsets of the images A to B. Offsets lie in -32768..32767; empty images have none and are\n"
     "skipped (an empty image N is an error).",
     RunOffset},
    {"password", "password LIB NEW",
     "Sets the image password of a DATA library: at most 16 bytes in GBK, GBK characters only;\n"
     "an empty NEW removes the protection. Give the current password with --password.",
     RunPassword},
    {"verify", "verify LIB",
     "Checks the index and decodes every image, every zlib stream to its checksum; prints one\n"
     "line per damaged image (or run of images) and a summary. Exit status 1 when anything is\n"
     "damaged: an entry, an index that points outside the data file, a count the index or\n"
     "header cannot hold, a missing index. A library with a damaged index takes no edits.",
     RunVerify},
    {"repair", "repair LIB",
     "Rewrites a damaged index: every image that can still be read keeps its number; the others\n"
     "are dropped (emptied, or cut off where they end the library) and listed. Exit status 0\n"
     "when the library was repaired or needed nothing, 1 when it could not be repaired. Like\n"
     "every edit it holds the library's lock and saves both files or neither.",
     RunRepair},
    {"sheet", "sheet LIB OUT.png [--range A:B] [--columns N] [--padding P] [--transparent-black]",
     "Packs the images A..B (default: all) into the sprite sheet OUT.png, row by row, and writes\n"
     "OUT.json beside it in the \"JSON hash\" layout game engines read: frames keyed by the\n"
     "five-digit image number, each with frame {x, y, w, h}, rotated and trimmed false,\n"
     "spriteSourceSize, sourceSize, pivot (the anchor: x = -offset x / w, y = -offset y / h), and\n"
     "the image's own offset {x, y} and flag; meta with image, size, format RGBA8888 and app.\n"
     "Empty images are listed with w = h = 0. 8-, 16- and 24-bit pixels become opaque; 32-bit\n"
     "pixels keep their fourth byte as alpha unless it is 0 in every pixel; PNG pictures stay as\n"
     "they are.\n"
     "  --range A:B          only the images A to B\n"
     "  --columns N          images per row (default: about as many columns as rows)\n"
     "  --padding P          transparent pixels around every image (default 0)\n"
     "  --transparent-black  pure black pixels become transparent",
     RunSheet},
    {"import-sheet", "import-sheet LIB SHEET.json [--mode append|insert|overwrite] [--start N]",
     "Imports the frames of a sprite sheet in the JSON hash layout (in the order of the numbers\n"
     "their names stand for) or the JSON array layout (in order); the picture is meta.image beside\n"
     "SHEET.json. Offsets come from each frame's offset, else from its pivot. A frame with\n"
     "transparent pixels, or flag 2, becomes a PNG picture (a 32-bit bitmap in a WZL library),\n"
     "any other a 24-bit bitmap with the frame's flag; an empty frame an empty image. Everything\n"
     "is checked before anything is written.\n"
     "  --mode append     after the last image (default); insert: from number START on, moving\n"
     "                    later images up; overwrite: replacing images from START on (the\n"
     "                    library must hold them all)\n"
     "  --start N         the number the first frame goes to (default 0)",
     RunImportSheet},
    {"diff", "diff A B [--password-a PW] [--password-b PW] [--json]",
     "Compares the libraries A and B image by image, by what they present (so libraries of\n"
     "different formats compare too): image count, and per image its kind, size, offset, flag,\n"
     "damage and decoded pixels (bitmap depth and pixel rows, PNG colours and alpha). Prints one\n"
     "line per differing image and a summary. Exit status 0 equal, 1 different, 2 error.\n"
     "  --password-a PW, --password-b PW  the image password of A or B (default: --password)\n"
     "  --json  a JSON object with the keys equal, images_a, images_b and differences (number,\n"
     "          fields, a, b, pixels_from)",
     RunDiff},
};

}  // namespace

// The span views a static array, so it stays valid for the whole program and holds all fourteen
// entries.
std::span<const TCommand> Commands() { return CommandTable; }

// Every occurrence of "TYPES" is replaced by the conversion names joined by "|". Only the convert
// synopsis contains it, so the other synopses come back unchanged. Help texts are not passed
// through this function, which is why they name --type's values only as TYPES.
QString SynopsisOf(const TCommand& Command)
{
    return QString::fromUtf8(Command.Synopsis).replace(QStringLiteral("TYPES"), ConversionNames(QStringLiteral("|")));
}

}  // namespace velka::cli
