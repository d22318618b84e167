#include "shell/main/ScriptWindowAdapter.h"

#include "scripting/core/ScriptMemory.h"
#include "scripting/ui/FormScripting.h"
#include "shell/main/MainForm.h"

namespace quorvan {

void InstallScriptWindow(TWindowFactories& factories) {
  factories.ScriptWindow = [](QWidget* owner, TGridSet& set, std::function<void()> onTerminate) -> QWidget* {
    auto* form = new TFormScripting(owner);
    form->BindGridSet(&set);
    form->OnTerminate = std::move(onTerminate);
    return form;
  };
  factories.MarkScriptUntitled = [] { ScriptUntitled = -1; };
  factories.ForgetScriptRows = [] { ForgetSavedScript(); };
  TFormScripting::SetScriptingFormProvider(
      [] { return MainForm ? qobject_cast<TFormScripting*>(MainForm->GetScriptingForm()) : nullptr; });
}

}  // namespace quorvan
