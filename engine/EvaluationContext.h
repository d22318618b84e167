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
  // Asked, with its full path, before a step replaces a file (a report, an export) that
  // exists: an empty answer lets it; a text stops the step with that text before it writes
  // anything. A tool answers from --overwrite, the script window asks the user. Empty: files
  // are replaced (a file the user chose in a save dialog, which asked already).
  std::function<QString(const QString& path)> ReplaceRefusal;

  host::IPrompts& Messages() const;
};

}  // namespace quorvan
