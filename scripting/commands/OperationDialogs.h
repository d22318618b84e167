#pragma once
// The operations' command dialogs. Each is the family's dialog over its description
// (scripting/core/CommandSpecs.h); only IMPORT and EXPORT add a Browse button of their own.

#include "scripting/core/CommandSpecs.h"
#include "scripting/ui/DlgBaseProperty.h"

namespace quorvan {

template <const TCommandSpec& (*Spec)()>
class TSpecDialog : public TfrmBaseProperty {
 public:
  explicit TSpecDialog(TFormScripting* owner) : TfrmBaseProperty(owner, Spec()) {}
};

// Surface and flow.
using TFormSPREAD = TSpecDialog<&SpreadSpec>;
using TFormSLOPE = TSpecDialog<&SlopeSpec>;
using TFormOrient = TSpecDialog<&OrientSpec>;
using TFormProfile = TSpecDialog<&ProfileSpec>;
using TFormDrain = TSpecDialog<&DrainSpec>;
using TFormSTREAM = TSpecDialog<&StreamSpec>;
using TFormRadiate = TSpecDialog<&RadiateSpec>;
// Neighbourhood and zone.
using TFormScan = TSpecDialog<&ScanSpec>;
using TFormSPAN = TSpecDialog<&SpanSpec>;
using TFormClump = TSpecDialog<&ClumpSpec>;
using TFormSize = TSpecDialog<&SizeSpec>;
using TFormCOMPOSITE = TSpecDialog<&CompositeSpec>;
using TFormConfigure = TSpecDialog<&ConfigureSpec>;
// Reclassify and overlay.
using TFormSLICE = TSpecDialog<&SliceSpec>;
using TFormRenumber = TSpecDialog<&RenumberSpec>;
using TFormCover = TSpecDialog<&CoverSpec>;
using TFormAnalyze = TSpecDialog<&AnalyzeSpec>;
using TFormIntersect = TSpecDialog<&IntersectSpec>;
using TFormRelate = TSpecDialog<&RelateSpec>;
// Statistical.
using TFormCompare = TSpecDialog<&CompareSpec>;
using TFormCorrelate = TSpecDialog<&CorrelateSpec>;
using TFormRegress = TSpecDialog<&RegressSpec>;
using TFormCluster = TSpecDialog<&ClusterSpec>;
// Files and interpolation.
using TFormCrosstab = TSpecDialog<&CrosstabSpec>;
using TFormDescribe = TSpecDialog<&DescribeSpec>;
using TFormInterpolate = TSpecDialog<&InterpolateSpec>;

// EXPORT: Browse opens a save dialog in the current folder with the file name, on the filter
// of the chosen format.
class TFormExport final : public TfrmBaseProperty {
 public:
  explicit TFormExport(TFormScripting* owner) : TfrmBaseProperty(owner, ExportSpec()) {}

 protected:
  void BrowseClick(int slot) override;
};

// IMPORT: Browse opens an open dialog; the chosen file's extension selects the format.
class TFormImport final : public TfrmBaseProperty {
 public:
  explicit TFormImport(TFormScripting* owner) : TfrmBaseProperty(owner, ImportSpec()) {}

 protected:
  void BrowseClick(int slot) override;
};

}  // namespace quorvan
