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

using TFormSPREAD = TSpecDialog<&SpreadSpec>;
using TFormSLOPE = TSpecDialog<&SlopeSpec>;
using TFormOrient = TSpecDialog<&OrientSpec>;
using TFormProfile = TSpecDialog<&ProfileSpec>;
using TFormDrain = TSpecDialog<&DrainSpec>;
using TFormSTREAM = TSpecDialog<&StreamSpec>;
using TFormRadiate = TSpecDialog<&RadiateSpec>;

}  // namespace quorvan
