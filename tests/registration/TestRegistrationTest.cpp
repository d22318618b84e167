// The test programs as CTest runs them: every registration shuffles the cases by the build's
// seed and takes the skipped status for a skip; the shared main gives that status only when
// every case that ran passed.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <string>

#include "tests/support/RunProcess.h"

namespace quorvan {
namespace {

TEST(TestRegistration, AProgramWithASkippedCaseIsSkippedUnlessACaseFailed) {
  const struct {
    std::vector<std::string> env;
    std::string filter;
    int exit;
  } cases[] = {
      {{}, "*", QV_TEST_SKIPPED_EXIT},
      {{"QV_FIXTURE_FAILS=1"}, "*", 1},
      {{}, "Fixture.Passes:Fixture.FailsWhenTold", 0},
      {{"QV_FIXTURE_FAILS=1"}, "Fixture.FailsWhenTold", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter + (c.env.empty() ? "" : " failing"));
    const test::ProcessResult r =
        test::RunProcess({QV_SKIPPING_FIXTURE, "--gtest_brief=1", "--gtest_filter=" + c.filter}, c.env);
    EXPECT_EQ(r.exitCode, c.exit) << r.out << r.err;
  }
  // A failing run names the order it ran in, to run it again.
  const test::ProcessResult shuffled = test::RunProcess(
      {QV_SKIPPING_FIXTURE, "--gtest_brief=1", "--gtest_shuffle", "--gtest_random_seed=7"}, {"QV_FIXTURE_FAILS=1"});
  EXPECT_NE(shuffled.out.find("--gtest_shuffle --gtest_random_seed=7"), std::string::npos) << shuffled.out;
}

TEST(TestRegistration, EveryTestProgramRunsShuffledAndReportsItsSkips) {
  const test::ProcessResult r = test::RunProcess({QV_CTEST, "--show-only=json-v1"}, {}, QUORVAN_BUILD_DIR);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const QJsonArray tests = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object()["tests"].toArray();
  int programs = 0;
  for (const QJsonValue& entry : tests) {
    const QJsonObject test = entry.toObject();
    const QString program = test["command"].toArray().first().toString();
    // The test programs of this build; other registrations (the install check) run no cases.
    if (!program.startsWith(QStringLiteral(QUORVAN_BUILD_DIR "/tests/"))) continue;
    ++programs;
    SCOPED_TRACE(test["name"].toString().toStdString());
    QStringList environment;
    int skipCode = 0;
    for (const QJsonValue& property : test["properties"].toArray()) {
      const QJsonObject p = property.toObject();
      if (p["name"] == QStringLiteral("ENVIRONMENT"))
        for (const QJsonValue& v : p["value"].toArray()) environment << v.toString();
      if (p["name"] == QStringLiteral("SKIP_RETURN_CODE")) skipCode = p["value"].toInt();
    }
    EXPECT_TRUE(environment.contains("GTEST_SHUFFLE=1")) << environment.join(' ').toStdString();
    EXPECT_TRUE(environment.contains(QStringLiteral("GTEST_RANDOM_SEED=%1").arg(QV_TEST_SEED)))
        << environment.join(' ').toStdString();
    EXPECT_EQ(skipCode, QV_TEST_SKIPPED_EXIT);
  }
  EXPECT_GT(programs, 50);
}

}  // namespace
}  // namespace quorvan
