#pragma once
// The description of every operation's command dialog (see CommandModel.h): captions, slots,
// defaults, keyword lists, sentence phrases, checks, and the hooks where a dialog is planial.

#include "scripting/core/CommandModel.h"

namespace quorvan {

// Surface and flow.
const TCommandPlan& SpreadPlan();
const TCommandPlan& SlopePlan();
const TCommandPlan& OrientPlan();
const TCommandPlan& ProfilePlan();
const TCommandPlan& DrainPlan();
const TCommandPlan& StreamPlan();
const TCommandPlan& RadiatePlan();
// Neighbourhood and zone.
const TCommandPlan& ScanPlan();
const TCommandPlan& SpanPlan();
const TCommandPlan& ClumpPlan();
const TCommandPlan& SizePlan();
const TCommandPlan& CompositePlan();
const TCommandPlan& ConfigurePlan();
// Reclassify and overlay.
const TCommandPlan& SlicePlan();
const TCommandPlan& RenumberPlan();
const TCommandPlan& CoverPlan();
const TCommandPlan& AnalyzePlan();
const TCommandPlan& IntersectPlan();
const TCommandPlan& RelatePlan();
// Statistical.
const TCommandPlan& ComparePlan();
const TCommandPlan& CorrelatePlan();
const TCommandPlan& RegressPlan();
const TCommandPlan& ClusterPlan();
// Files in and out, and interpolation.
const TCommandPlan& ImportPlan();
const TCommandPlan& ExportPlan();
const TCommandPlan& CrosstabPlan();
const TCommandPlan& DescribePlan();
const TCommandPlan& InterpolatePlan();

// The format tables of EXPORT and IMPORT: what a format writes and does to the other controls.
struct TExportFormat {
  QString keyword, phrase;
  int origin;  // -1 unticked and disabled, 0 enabled (tick kept), 1 ticked and disabled
  int commas;  // -1 unticked and disabled, 0 enabled
  QString null;  // empty: enabled; else set to it and disabled
  bool columns;
  QString extension;
  int filterIndex;
};
const std::vector<TExportFormat>& ExportFormats();
// Selecting format Index as the user does: every setting of its row, the file's extension.
void ApplyExportFormat(TCommandModel& model, bool values);
void ApplyImportFormat(TCommandModel& model, bool values);
// The IMPORT format a file's extension selects (-1: none).
int ImportFormatOfFile(const QString& fileName);
// The filter the file dialogs of EXPORT and IMPORT select for the chosen format.
int ExportFilterIndex(const TCommandModel& model);
int ImportFilterIndex(const TCommandModel& model);

}  // namespace quorvan
