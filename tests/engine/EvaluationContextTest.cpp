// An evaluation reads only the context it is given: a set closed after one evaluation is never
// reached by the next (the sanitizer build checks the memory), and two contexts never see each
// other's set or operations.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/GridMath.h"
#include "mapsets/model/Grid.h"
#include "platform/host/fakes/FakeHost.h"

namespace quorvan {
namespace {

// A 2 x 1 set of 10 m cells whose one layer "Elev" holds A and B.
std::unique_ptr<TGridSet> TinySet(double a, double b) {
  auto set = std::make_unique<TGridSet>();
  set->SetGeometry(0, 0, 2, 1, 10);
  TGrid& layer = set->AddLayer(std::make_unique<TGrid>(*set));
  layer.SetName("Elev");
  layer.Edit().Cells()[1][1] = a;
  layer.Edit().Cells()[2][1] = b;
  return set;
}

double Number(const TEvaluationContext& context, const QString& equation) {
  bool ok = false;
  TVariable result;
  Evaluate(context, equation, QString(), ok, result, false);
  if (!ok) throw std::runtime_error("invalid: " + equation.toStdString());
  return std::get<double>(result.FValue);
}

TEST(EvaluationContext, AnEvaluationAfterTheSetIsClosedReadsNothingOfIt) {
  host::FakeHost host;
  auto set = TinySet(3, 4);
  TEvaluationContext open;
  open.GridSet = set.get();
  EXPECT_EQ(Number(open, "Sum('Elev')"), 7);
  EXPECT_EQ(Number(open, "CellArea"), 100);
  set.reset();  // the set is closed

  // What runs next has a context of its own: the layer is no longer there, and what needs a
  // set says so.
  const TEvaluationContext after;
  const struct {
    const char* equation;
    const char* error;
  } cases[] = {{"'Elev' + 1", "'ELEV' is not a number"}, {"CellArea", "CellArea needs an open map set"}};
  for (const auto& c : cases) {
    try {
      Number(after, c.equation);
      ADD_FAILURE() << c.equation << " ran without a set";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

// An operation of one context may evaluate in another (a nested evaluation was once refused
// outright): each reads its own set and runs its own operations.
TEST(EvaluationContext, ContextsDoNotMeet) {
  host::FakeHost host;
  const auto first = TinySet(1, 2), second = TinySet(10, 20);
  TEvaluationContext inner, outer;
  inner.GridSet = second.get();
  outer.GridSet = first.get();
  double seenInside = 0;
  outer.Dispatch = [&](int, std::span<TVariable>, TVariable& result) {
    seenInside = Number(inner, "Sum('Elev')");
    result.Clear();
    result.FValue = 5.0;
  };
  EXPECT_EQ(Number(outer, "Sum('Elev') + Slope('Elev')"), 3 + 5);
  EXPECT_EQ(seenInside, 30);
  EXPECT_EQ(Number(outer, "Sum('Elev')"), 3) << "the inner evaluation left the outer set in place";
}

}  // namespace
}  // namespace quorvan
