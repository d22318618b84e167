// Every command dialog the script window can open, by the command word it writes.
#include "scripting/ui/CommandDialogs.h"

#include "scripting/commands/EquationForm.h"
#include "scripting/commands/FormCompute.h"
#include "scripting/commands/FormHelp.h"
#include "scripting/commands/FormNote.h"
#include "scripting/commands/FormZap.h"
#include "scripting/commands/OperationDialogs.h"

namespace quorvan {

void FillCommandDialogs(TCommandDialogs& dialogs) {
  dialogs.Register(QStringLiteral("REMOVE"), ModalCommandDialog<TFormZap>());
  dialogs.Register(QStringLiteral("NOTE"), ModalCommandDialog<TFormNote>());
  dialogs.Register(QStringLiteral("HELP"), ModalCommandDialog<TFormHelp>());
  dialogs.Register(QStringLiteral("CALCULATE"), ModalCommandDialog<TEquationForm>());
  dialogs.Register(QStringLiteral("COMPUTE"), ModalCommandDialog<TFormCompute>());
  dialogs.Register(QStringLiteral("SPREAD"), ModalCommandDialog<TFormSPREAD>());
  dialogs.Register(QStringLiteral("SLOPE"), ModalCommandDialog<TFormSLOPE>());
  dialogs.Register(QStringLiteral("ORIENT"), ModalCommandDialog<TFormOrient>());
  dialogs.Register(QStringLiteral("PROFILE"), ModalCommandDialog<TFormProfile>());
  dialogs.Register(QStringLiteral("DRAIN"), ModalCommandDialog<TFormDrain>());
  dialogs.Register(QStringLiteral("STREAM"), ModalCommandDialog<TFormSTREAM>());
  dialogs.Register(QStringLiteral("RADIATE"), ModalCommandDialog<TFormRadiate>());
}

}  // namespace quorvan
