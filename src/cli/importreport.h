#pragma once
// What the two import commands (import, import-sheet) share: the --mode option and the report
// of a run.

#include "batch/batchimport.h"

#include <QString>

namespace velka {
class TWMImages;
}

namespace velka::cli {

// The value of --mode: append, insert or overwrite (TUsageError otherwise).
TImportMode ParseImportMode(const QString& Text);

// Prints what the run did: undecodable pictures on stderr, then "imported N <Entries>; the
// library has M images" with the PNG pictures stored as 32-bit bitmaps. A failed run raises
// TFailure naming where it failed and what was saved. Returns the exit status.
int ReportImport(const TBatchImportResult& Result, const TWMImages& Library, const QString& Entries);

}  // namespace velka::cli
