#pragma once
// The operations' command dialogs. Each is the family's dialog over its description
// (scripting/core/CommandPlans.h); only IMPORT and EXPORT add a Browse button of their own.

#include "scripting/core/CommandPlans.h"
#include "scripting/ui/DlgBaseProperty.h"

namespace quorvan {

template <const TCommandPlan& (*Plan)()>
class TPlanDialog : public TfrmBaseProperty {
 public:
  explicit TPlanDialog(TFormScripting* owner) : TfrmBaseProperty(owner, Plan()) {}
};

// Surface and flow.
using TFormSPREAD = TPlanDialog<&SpreadPlan>;
using TFormSLOPE = TPlanDialog<&SlopePlan>;
using TFormOrient = TPlanDialog<&OrientPlan>;
using TFormProfile = TPlanDialog<&ProfilePlan>;
using TFormDrain = TPlanDialog<&DrainPlan>;
using TFormSTREAM = TPlanDialog<&StreamPlan>;
using TFormRadiate = TPlanDialog<&RadiatePlan>;
// Neighbourhood and zone.
using TFormScan = TPlanDialog<&ScanPlan>;
using TFormSPAN = TPlanDialog<&SpanPlan>;
using TFormClump = TPlanDialog<&ClumpPlan>;
using TFormSize = TPlanDialog<&SizePlan>;
using TFormCOMPOSITE = TPlanDialog<&CompositePlan>;
using TFormConfigure = TPlanDialog<&ConfigurePlan>;
// Reclassify and overlay.
using TFormSLICE = TPlanDialog<&SlicePlan>;
using TFormRenumber = TPlanDialog<&RenumberPlan>;
using TFormCover = TPlanDialog<&CoverPlan>;
using TFormAnalyze = TPlanDialog<&AnalyzePlan>;
using TFormIntersect = TPlanDialog<&IntersectPlan>;
using TFormRelate = TPlanDialog<&RelatePlan>;
// Statistical.
using TFormCompare = TPlanDialog<&ComparePlan>;
using TFormCorrelate = TPlanDialog<&CorrelatePlan>;
using TFormRegress = TPlanDialog<&RegressPlan>;
using TFormCluster = TPlanDialog<&ClusterPlan>;
// Files and interpolation.
using TFormCrosstab = TPlanDialog<&CrosstabPlan>;
using TFormDescribe = TPlanDialog<&DescribePlan>;
using TFormInterpolate = TPlanDialog<&InterpolatePlan>;

// EXPORT: Browse opens a save dialog in the current folder with the file name, on the filter
// of the chosen format.
class TFormExport final : public TfrmBaseProperty {
 public:
  explicit TFormExport(TFormScripting* owner) : TfrmBaseProperty(owner, ExportPlan()) {}

 protected:
  void BrowseClick(int slot) override;
};

// IMPORT: Browse opens an open dialog; the chosen file's extension selects the format.
class TFormImport final : public TfrmBaseProperty {
 public:
  explicit TFormImport(TFormScripting* owner) : TfrmBaseProperty(owner, ImportPlan()) {}

 protected:
  void BrowseClick(int slot) override;
};

}  // namespace quorvan
