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
  dialogs.Register(QStringLiteral("SCAN"), ModalCommandDialog<TFormScan>());
  dialogs.Register(QStringLiteral("SPAN"), ModalCommandDialog<TFormSPAN>());
  dialogs.Register(QStringLiteral("CLUMP"), ModalCommandDialog<TFormClump>());
  dialogs.Register(QStringLiteral("SIZE"), ModalCommandDialog<TFormSize>());
  dialogs.Register(QStringLiteral("COMPOSITE"), ModalCommandDialog<TFormCOMPOSITE>());
  dialogs.Register(QStringLiteral("CONFIGURE"), ModalCommandDialog<TFormConfigure>());
  dialogs.Register(QStringLiteral("SLICE"), ModalCommandDialog<TFormSLICE>());
  dialogs.Register(QStringLiteral("RENUMBER"), ModalCommandDialog<TFormRenumber>());
  dialogs.Register(QStringLiteral("COVER"), ModalCommandDialog<TFormCover>());
  dialogs.Register(QStringLiteral("ANALYZE"), ModalCommandDialog<TFormAnalyze>());
  dialogs.Register(QStringLiteral("INTERSECT"), ModalCommandDialog<TFormIntersect>());
  dialogs.Register(QStringLiteral("RELATE"), ModalCommandDialog<TFormRelate>());
  dialogs.Register(QStringLiteral("COMPARE"), ModalCommandDialog<TFormCompare>());
  dialogs.Register(QStringLiteral("CORRELATE"), ModalCommandDialog<TFormCorrelate>());
  dialogs.Register(QStringLiteral("REGRESS"), ModalCommandDialog<TFormRegress>());
  dialogs.Register(QStringLiteral("CLUSTER"), ModalCommandDialog<TFormCluster>());
  dialogs.Register(QStringLiteral("IMPORT"), ModalCommandDialog<TFormImport>());
  dialogs.Register(QStringLiteral("EXPORT"), ModalCommandDialog<TFormExport>());
  dialogs.Register(QStringLiteral("CROSSTAB"), ModalCommandDialog<TFormCrosstab>());
  dialogs.Register(QStringLiteral("DESCRIBE"), ModalCommandDialog<TFormDescribe>());
  dialogs.Register(QStringLiteral("INTERPOLATE"), ModalCommandDialog<TFormInterpolate>());
}

}  // namespace quorvan
