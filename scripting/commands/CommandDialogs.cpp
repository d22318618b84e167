// Every command dialog the script window can open, by the command word it writes.
#include "scripting/ui/CommandDialogs.h"

#include "scripting/commands/EquationForm.h"
#include "scripting/commands/FormCompute.h"
#include "scripting/commands/FormHelp.h"
#include "scripting/commands/FormNote.h"
#include "scripting/commands/FormZap.h"

namespace quorvan {

void FillCommandDialogs(TCommandDialogs& dialogs) {
  dialogs.Register(QStringLiteral("REMOVE"), ModalCommandDialog<TFormZap>());
  dialogs.Register(QStringLiteral("NOTE"), ModalCommandDialog<TFormNote>());
  dialogs.Register(QStringLiteral("HELP"), ModalCommandDialog<TFormHelp>());
  dialogs.Register(QStringLiteral("CALCULATE"), ModalCommandDialog<TEquationForm>());
  dialogs.Register(QStringLiteral("COMPUTE"), ModalCommandDialog<TFormCompute>());
}

}  // namespace quorvan
