#pragma once
// The options dialog as data: one row per control that shows an option, carries a help
// context or is checked before anything is applied (the units of the defaults on the General
// tab, the z limits of a chart window on the Plot Cube page), in the order the checks run; and
// the help topic of each page.

#include <QString>
#include <vector>

#include "mapsets/options/ProgramOptions.h"
#include "shell/forms/DialogBinding.h"

namespace quorvan {

using TOptionBinding = TBinding<TProgramOptions>;

const std::vector<TOptionBinding>& OptionsFormBindings();

// The help topic of a page shown (its object name); Chart: the dialog is on a chart window,
// which has topics of its own for three pages. 0 for a page without one.
int OptionsPageTopic(const QString& page, bool chart);

}  // namespace quorvan
