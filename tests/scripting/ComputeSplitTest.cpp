// Cutting a COMPUTE step longer than one call into a chain of calls through temporaries: the
// cut is checked against a postfix evaluator of the test's own, which runs the original list
// and the chain over the same numbers.
#include "scripting/core/ComputeSplit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace quorvan {
namespace {

QStringList ItemsOf(const QString& equation) {
  const qsizetype open = equation.indexOf('(');
  QStringList items = equation.mid(open + 1, equation.size() - open - 2).split(',');
  items.removeLast();
  return items;
}
QString OutputOf(const QString& equation) {
  return equation.mid(equation.lastIndexOf(',') + 1).chopped(1);
}

// The Compute operation's stack over plain numbers; names are looked up in Values.
double Evaluate(const QStringList& items, const std::map<QString, double>& values) {
  std::vector<double> stack;
  for (const QString& raw : items) {
    const QString item = raw.toUpper();
    if (item.isEmpty()) continue;
    auto pop = [&]() -> double {
      if (stack.empty()) return NAN;
      const double x = stack.back();
      stack.pop_back();
      return x;
    };
    if (auto it = values.find(raw); it != values.end()) {
      stack.push_back(it->second);
    } else if (item == "PLUS" || item == "MINUS" || item == "TIMES" || item == "ATAN2") {
      const double b = pop(), a = pop();
      stack.push_back(item == "PLUS" ? a + b : item == "MINUS" ? a - b : item == "TIMES" ? a * b : std::atan2(a, b));
    } else if (item == "MAXIMUM" || item == "MINIMUM") {
      if (stack.size() == 1) continue;
      const double b = pop(), a = pop();
      stack.push_back(item == "MAXIMUM" ? std::max(a, b) : std::min(a, b));
    } else if (item == "SQR") {
      const double a = pop();
      stack.push_back(a * a);
    } else {
      stack.push_back(raw.toDouble());
    }
  }
  EXPECT_EQ(stack.size(), 1u) << items.join(',').toStdString();
  return stack.empty() ? NAN : stack.back();
}

// The chain's result: each call's value becomes its output's.
double EvaluateChain(const TComputeSplit& split, std::map<QString, double> values) {
  double last = NAN;
  for (const QString& equation : split.Equations) {
    EXPECT_LE(ItemsOf(equation).size(), MaxStepArguments) << equation.toStdString();
    last = Evaluate(ItemsOf(equation), values);
    values[OutputOf(equation)] = last;
  }
  return last;
}

const std::map<QString, double> kLayers{{"A", 1.5}, {"B", -2}, {"C", 3.25}, {"D", 0.5}, {"E", 7}, {"F", -1}};

QString SixWeightedLayers() {
  QString equation = "COMPUTE(A,0.3,Times";
  for (const char* layer : {"B", "C", "D", "E", "F"}) equation += QString(",%1,0.1,Times,Plus").arg(layer);
  return equation + ",Out)";
}

TEST(ComputeSplit, SixWeightedLayersRunAsTwoCallsThroughOneTemporary) {
  const auto split = SplitComputeEquation(SixWeightedLayers(), nullptr, nullptr);
  ASSERT_TRUE(split);
  EXPECT_EQ(split->Temporaries, QStringList{"ComputePart1"});
  ASSERT_EQ(split->Equations.size(), 2);
  EXPECT_EQ(split->Equations[1], "COMPUTE(ComputePart1,F,0.1,Times,Plus,Out)");
  EXPECT_DOUBLE_EQ(EvaluateChain(*split, kLayers), Evaluate(ItemsOf(SixWeightedLayers()), kLayers));
}

TEST(ComputeSplit, LeavesAloneWhatFitsOrCannotBeCut) {
  QString twenty = "COMPUTE(A";
  for (int i = 0; i < 19; ++i) twenty += ",2,Times";
  const struct {
    const char* why;
    QString equation;
  } cases[] = {
      {"twenty items fit one call", "COMPUTE(A" + QString(",1,Plus").repeated(9) + ",1,Out)"},
      {"no COMPUTE call", "SPREAD(" + QString("A,").repeated(25) + "Out)"},
      {"a list that leaves many values", "COMPUTE(" + QString("A,").repeated(25) + "Out)"},
      {"an operation with nothing to apply to", "COMPUTE(Plus," + QString("A,").repeated(24) + "Out)"},
  };
  for (const auto& c : cases) EXPECT_FALSE(SplitComputeEquation(c.equation, nullptr, nullptr)) << c.why;
}

TEST(ComputeSplit, EmptySlotsAloneMakeOneCallWithoutThem) {
  const QString equation = "COMPUTE(A" + QString(",,1,Plus").repeated(8) + ",Out)";  // 25 items, 8 empty
  const auto split = SplitComputeEquation(equation, nullptr, nullptr);
  ASSERT_TRUE(split);
  EXPECT_TRUE(split->Temporaries.isEmpty());
  EXPECT_EQ(split->Equations, QStringList{"COMPUTE(A" + QString(",1,Plus").repeated(8) + ",Out)"});
}

TEST(ComputeSplit, TemporariesTakeNoNameInUseAndLayersNamedLikeWordsAreOperands) {
  // "ComputePart1" is a layer of the set and "ComputePart2" an item of the step.
  QString equation = "COMPUTE(ComputePart2";
  for (int i = 0; i < 12; ++i) equation += ",Times,Plus";
  equation += ",Out)";
  auto isLayer = [](const QString& name) { return name == "Times" || name == "ComputePart1"; };
  const auto split = SplitComputeEquation(equation, isLayer, isLayer);
  ASSERT_TRUE(split);
  EXPECT_EQ(split->Temporaries.first(), "ComputePart3");
  const std::map<QString, double> values{{"ComputePart2", 2}, {"Times", 3}};
  EXPECT_DOUBLE_EQ(EvaluateChain(*split, values), 2 + 12 * 3);
  // Without the layer, "Times" is an operation and the list cannot run.
  EXPECT_FALSE(SplitComputeEquation(equation, nullptr, nullptr));
}

// Random formulas of up to 80 items, nested as well as chained, with MAXIMUM and MINIMUM over a
// lone value and over two: the chain computes what the list does, every call fits.
TEST(ComputeSplit, ChainsComputeWhatTheirListDoes) {
  std::mt19937 random(40);
  const QStringList binary{"Plus", "Minus", "Times", "Maximum", "Minimum", "Atan2"};
  const QStringList names{"A", "B", "C", "D", "E", "F", "0.5", "2"};
  int cut = 0;
  for (int trial = 0; trial < 300; ++trial) {
    QStringList items;
    int depth = 0;
    const int length = 21 + int(random() % 60);
    while (int(items.size()) < length || depth != 1) {
      const unsigned pick = random() % 10;
      if (depth >= 2 && pick < 4) {
        items << binary[random() % binary.size()];
        --depth;
      } else if (depth >= 1 && pick == 4) {
        items << (random() % 2 ? "Sqr" : (random() % 2 ? "Maximum" : ""));
        if (items.back() == "Maximum" && depth > 1) --depth;
      } else if (int(items.size()) < length || depth < 1) {
        items << names[random() % names.size()];
        ++depth;
      } else {
        items << binary[random() % binary.size()];
        --depth;
      }
    }
    const QString equation = "COMPUTE(" + items.join(',') + ",Out)";
    const auto split = SplitComputeEquation(equation, nullptr, nullptr);
    ASSERT_TRUE(split) << equation.toStdString();
    cut += split->Temporaries.size() > 0;
    const double want = Evaluate(items, kLayers), got = EvaluateChain(*split, kLayers);
    if (std::isnan(want)) EXPECT_TRUE(std::isnan(got)) << equation.toStdString();
    else EXPECT_DOUBLE_EQ(got, want) << equation.toStdString();
  }
  EXPECT_GT(cut, 250);
}

}  // namespace
}  // namespace quorvan
