#pragma once
// The description of every operation's command dialog (see CommandModel.h): captions, slots,
// defaults, keyword lists, sentence phrases, checks, and the hooks where a dialog is special.

#include "scripting/core/CommandModel.h"

namespace quorvan {

// Surface and flow.
const TCommandSpec& SpreadSpec();
const TCommandSpec& SlopeSpec();
const TCommandSpec& OrientSpec();
const TCommandSpec& ProfileSpec();
const TCommandSpec& DrainSpec();
const TCommandSpec& StreamSpec();
const TCommandSpec& RadiateSpec();
// Neighbourhood and zone.
const TCommandSpec& ScanSpec();
const TCommandSpec& SpanSpec();
const TCommandSpec& ClumpSpec();
const TCommandSpec& SizeSpec();
const TCommandSpec& CompositeSpec();
const TCommandSpec& ConfigureSpec();
// Reclassify and overlay.
const TCommandSpec& SliceSpec();
const TCommandSpec& RenumberSpec();
const TCommandSpec& CoverSpec();
const TCommandSpec& AnalyzeSpec();
const TCommandSpec& IntersectSpec();
const TCommandSpec& RelateSpec();
// Statistical.
const TCommandSpec& CompareSpec();
const TCommandSpec& CorrelateSpec();
const TCommandSpec& RegressSpec();
const TCommandSpec& ClusterSpec();
// Files in and out, and interpolation.
const TCommandSpec& ImportSpec();
const TCommandSpec& ExportSpec();
const TCommandSpec& CrosstabSpec();
const TCommandSpec& DescribeSpec();
const TCommandSpec& InterpolateSpec();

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
