#include "engine/OperationDispatch.h"

#include <array>

#include "engine/Functions.h"
#include "engine/MapOperations.h"
#include "platform/host/Services.h"

namespace quorvan {
namespace {

// In function-code order, from FirstOperationCode.
constexpr std::array<TOperationHandler, 30> Handlers{
    RunAnalyze,  RunCluster,  RunClump,     RunComposite, RunCompare,     RunCompute,   RunConfigure, RunCorrelate,
    RunCover,    RunCrosstab, RunDescribe,  RunDrain,     RunExport,      RunImport,    RunInterpolate,
    RunIntersect, RunOrient,  RunProfile,   RunRadiate,   RunRegress,     RunRelate,    RunRenumber,  RunScan,
    RunSize,     RunSlice,    RunSlope,     RunSpan,      RunSpread,      RunStream,    RunTabulate};
static_assert(FirstOperationCode + Handlers.size() == ErrorFunctionCode);

void EndWithText(TVariable& result, const QString& text) {
  result.Clear();
  result.FValue = text;
  result.FSubtitle.clear();
  result.FAltLabels.clear();
  result.FReportFile.clear();
}

}  // namespace

void RunMapOperation(const TEvaluationContext& context, int code, std::span<TVariable> arguments, TVariable& result) {
  if (code < FirstOperationCode || code >= ErrorFunctionCode)
    throw EOperationFailure(QStringLiteral("No map operation has the code %1").arg(code));
  const QString name = FunctionNames()[code];
  if (!arguments.empty()) result.FUnits = arguments.front().FUnits;
  try {
    TOperationRun run(context, name, arguments, result);
    Handlers[code - FirstOperationCode](run);
  } catch (const EMissingMap& e) {
    EndWithText(result, e.Text());
    context.Messages().Message(e.Message(), QString(), host::MessageIcon::None, host::Buttons::Ok);
  } catch (const EOperationFailure& e) {
    EndWithText(result, e.Text());
  }
}

}  // namespace quorvan
