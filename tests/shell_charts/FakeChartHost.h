#pragma once
// A main window for chart windows under test: one checkable action per command (triggers
// counted), the requests to recompute its commands (counted), the status bar text, a cell-data list and the chart windows it is told of.

#include <QAction>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

#include "shell/charts/ChartWindowHost.h"

namespace quorvan::test {

class FakeDataInspection final : public IDataInspection {
 public:
  struct Row {
    QString caption, value, units;
  };
  bool shown = false;
  QString caption;
  std::vector<Row> rows;
  int clears = 0;

  bool IsShown() const override { return shown; }
  int RowCount() const override { return int(rows.size()); }
  void ClearRows() override {
    rows.clear();
    ++clears;
  }
  void AddRow(const QString& text) override { rows.push_back({text, {}, {}}); }
  QString RowValue(int row) const override { return rows[std::size_t(row)].value; }
  void SetRow(int row, const QString& value, const QString& units) override {
    rows[std::size_t(row)].value = value;
    rows[std::size_t(row)].units = units;
  }
  void SetCaption(const QString& text) override { caption = text; }
  void ShowWindow() override { shown = true; }
};

class FakeChartHost final : public IChartWindowHost {
 public:
  FakeChartHost() : previous_(InstallChartWindowHost(this)) {
    for (int i = 0; i < ChartCommandCount; ++i) {
      actions_[std::size_t(i)] = std::make_unique<QAction>();
      actions_[std::size_t(i)]->setCheckable(true);
      QObject::connect(actions_[std::size_t(i)].get(), &QAction::triggered, [this, i] { triggered.push_back(i); });
    }
  }
  ~FakeChartHost() override { InstallChartWindowHost(previous_); }

  QAction* ChartAction(TChartCommand command) override { return actions_[std::size_t(command)].get(); }
  void UpdateActions() override { ++updates; }
  void SetStatusText(const QString& text) override { statusTexts << text; }
  IDataInspection* DataInspection() override { return &inspection; }
  std::vector<TSurfaceChartForm*> ChartWindows() const override { return windows; }
  TSaveChangesAnswer& SaveChangesAnswer() override { return saveChangesAnswer; }

  QAction& Action(TChartCommand command) { return *actions_[std::size_t(command)]; }

  FakeDataInspection inspection;
  TSaveChangesAnswer saveChangesAnswer = TSaveChangesAnswer::Ask;
  QStringList statusTexts;
  std::vector<int> triggered;
  int updates = 0;  // times a window asked the main window to follow its view
  std::vector<TSurfaceChartForm*> windows;  // front first

 private:
  std::array<std::unique_ptr<QAction>, ChartCommandCount> actions_;
  IChartWindowHost* previous_;
};

}  // namespace quorvan::test
