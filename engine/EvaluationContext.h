#pragma once
// What one evaluation runs against, handed by the caller to Evaluate and from there to every
// operation the equation calls. The engine keeps nothing of it between calls: a map set that is
// closed after an evaluation can never be read by a later one, and two callers (a script
// window, an export dialog) never see each other's set, settings or files.

#include <QString>
#include <functional>
#include <span>

#include "engine/DisplaySettings.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/Variable.h"

namespace quorvan {

namespace host {
class IPrompts;
}

class TInputFileCache;

// Runs map operation Code (37-66) on Arguments into Result; failures throw. A replacement of
// the analysis controls, for tests.
using TOperationDispatch = std::function<void(int code, std::span<TVariable> arguments, TVariable& result)>;

struct TEvaluationContext {
  // The set whose layers names resolve against (not owned; it outlives the call). Null: no
  // layer names resolve, and what needs a set (CellArea, COMPUTE's size) is refused.
  TGridSet* GridSet = nullptr;
  // Which "DisplaySettings.ini" the results' kinds, subtitles and legend names come from.
  TDisplaySettings DisplaySettings;
  // Where the operations' input files are kept between calls (not owned); null: each is
  // written afresh.
  TInputFileCache* InputFiles = nullptr;
  // Where "Invalid Equation" and the other messages go (not owned); null: the program's
  // prompts (host::Prompts()).
  host::IPrompts* Prompts = nullptr;
  // Empty: the analysis controls (RunMapOperation).
  TOperationDispatch Dispatch;
  // False for a tool run without --overwrite: a step whose file (a report, an export) exists
  // stops before it writes anything. The windows and qv-run replace the files their steps
  // name: a script is written to make them, and is run again to make them anew.
  bool ReplaceFiles = true;

  host::IPrompts& Messages() const;
};

}  // namespace quorvan
