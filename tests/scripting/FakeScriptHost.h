#pragma once
// A recording stand-in for the windows around a script run: the busy cursor, the hidden
// script window, opened documents and the Macro window's text.

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "scripting/core/ScriptRunner.h"

namespace quorvan::test {

class FakeTutorialOutput final : public ITutorialOutput {
 public:
  QString text;  // everything appended since the last clear
  std::vector<std::pair<QString, std::optional<int>>> appended;
  int shows = 0;
  int clears = 0;
  bool continueShown = false;

  void ShowOutput() override { ++shows; }
  void ClearOutput() override {
    ++clears;
    text.clear();
  }
  void AppendOutput(const QString& t, std::optional<int> colour) override {
    text += t;
    appended.emplace_back(t, colour);
  }
  void ShowContinue() override {
    continueShown = true;
    ++shows;
  }
};

class FakeScriptHost final : public IScriptRunHost {
 public:
  std::vector<bool> busy;  // each SetBusy
  int eventPumps = 0;
  int hides = 0;
  QStringList opened;
  FakeTutorialOutput tutorial;
  bool tutorialMade = false;

  void SetBusy(bool on) override { busy.push_back(on); }
  void ProcessEvents() override { ++eventPumps; }
  void HideScriptWindow() override { ++hides; }
  void OpenDocument(const QString& fileName) override { opened << fileName; }
  ITutorialOutput& TutorialOutput() override {
    tutorialMade = true;
    return tutorial;
  }
  // The cursor is back to normal.
  bool Idle() const { return busy.empty() || !busy.back(); }
};

}  // namespace quorvan::test
