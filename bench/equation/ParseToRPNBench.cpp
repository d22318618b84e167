// Converting a long infix equation to postfix: 1000 tokens over 50 layers, with every level of
// precedence, parentheses, unary minus and calls.
#include <benchmark/benchmark.h>

#include "scripting/commands/ParseToRPN.h"

namespace quorvan {
namespace {

void BM_ConvertToRPN(benchmark::State& state) {
  QStringList layers;
  for (int i = 0; i < 50; ++i) layers << QStringLiteral("Layer%1").arg(i);
  // Each term is 20 tokens: ( Layer + Sqrt ( Layer ) * - 2.5 ^ 2 ) / Max ( Layer 3 ) - 
  QString infix;
  int tokens = 0;
  for (int i = 0; tokens < 1000; ++i) {
    if (i > 0) infix += QStringLiteral(" - ");
    infix += QStringLiteral("(Layer%1 + Sqrt(layer%2) * -2.5 ^ 2) / Max(LAYER%3 3)").arg(i % 50).arg((i + 7) % 50).arg((i + 13) % 50);
    tokens += 20;
  }
  const TRPNConverter converter(layers);
  for (auto _ : state) {
    TRPNResult result = converter.Convert(infix);
    if (result.Code != RPNDone) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(result);
  }
  state.counters["tokens"] = tokens;
}
BENCHMARK(BM_ConvertToRPN)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvan
