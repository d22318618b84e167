/*
 * Fills the script-window entries of TWindowFactories with lambdas around TFormScripting. They
 * share one TScriptMemory made here, which stays alive as long as the lambdas that capture it. The
 * entries that take a window cast it back with qobject_cast and give a neutral answer when it is
 * not a TFormScripting.
 */
#include "shell/main/ScriptWindowAdapter.h"

#include <memory>

#include "scripting/core/ScriptMemory.h"
#include "scripting/ui/FormScripting.h"

namespace quorvan {

void InstallScriptWindow(TWindowFactories& factories) {
  // One memory for every script window the program makes.
  auto memory = std::make_shared<TScriptMemory>();
  factories.ScriptWindow = [memory](QWidget* owner, TGridSet& set, std::function<void()> onTerminate) -> QWidget* {
    auto* form = new TFormScripting(owner, memory);
    form->BindGridSet(&set);
    form->OnTerminate = std::move(onTerminate);
    return form;
  };
  factories.OpenScriptFile = [](QWidget* window, const QString& fileName) {
    auto* form = qobject_cast<TFormScripting*>(window);
    return form && form->OpenScript(fileName);
  };
  factories.ScriptHistory = [](QWidget* window) -> TUndoHistory* {
    auto* form = qobject_cast<TFormScripting*>(window);
    return form ? &form->History() : nullptr;
  };
  factories.MarkScriptUntitled = [memory] { memory->Untitled = true; };
  factories.ForgetScriptRows = [memory] { memory->Forget(); };
  factories.ScriptChanged = [memory](QWidget* window) {
    auto* form = qobject_cast<TFormScripting*>(window);
    // Without a script window, the memory's own Changed answers for the rows a closed window left.
    return form ? form->ScriptChanged() : memory->Changed();
  };
  factories.QuerySaveScript = [](QWidget* window) {
    auto* form = qobject_cast<TFormScripting*>(window);
    // No script window means nothing to save, so the caller may go on.
    return !form || form->QuerySaveScript();
  };
  factories.ProvideScriptWindow = [](std::function<QWidget*()> provider) {
    // An empty provider clears the form provider. Otherwise it is wrapped so callers get a
    // TFormScripting, or null when the widget is not one.
    if (!provider) {
      TFormScripting::SetScriptingFormProvider({});
      return;
    }
    TFormScripting::SetScriptingFormProvider(
        [provider = std::move(provider)] { return qobject_cast<TFormScripting*>(provider()); });
  };
}

}  // namespace quorvan
