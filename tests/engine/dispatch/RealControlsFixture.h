#pragma once
// The equation tests' small map set, evaluated in this process with the analysis controls the
// build registers.

#include <cstdlib>
#include <string>

#include "tests/engine/EngineFixture.h"

namespace quorvan {

class RealControlsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (const char* old = std::getenv("QUORVAN_CLASS_REGISTRY")) oldRegistry_ = old;
    setenv("QUORVAN_CLASS_REGISTRY", QUORVAN_BUILD_DIR "/classes", 1);
  }
  void TearDown() override {
    if (oldRegistry_.empty()) unsetenv("QUORVAN_CLASS_REGISTRY");
    else setenv("QUORVAN_CLASS_REGISTRY", oldRegistry_.c_str(), 1);
    EngineTest::TearDown();
  }

 private:
  std::string oldRegistry_;
};

}  // namespace quorvan
