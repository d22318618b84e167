/*
 * The fakes stand behind IChartWindow and IGraphWindow and reach the main window through
 * FakeDisplayFactories, so a suite drives the real main window while each fake records what was
 * asked of it in public fields the test reads afterwards. FakeChart's close path shares one
 * SaveChangesAnswer through ChartWindowHost: an answer given in one CloseQuery stands for the next
 * until a closeEvent accepts a close and sets it back to Ask. RejectModals works by polling rather
 * than by signal, and FillSet and WriteSet build the small numeric sets the suites open.
 */
#pragma once
// What the program's window suites share: the application object, answers to modal dialogs,
// stand-ins for the chart and graph windows that other folders build, and small map sets.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/GridSet.h"
#include "platform/host/Services.h"
#include "platform/settings/Registry.h"
#include "shell/main/WindowFactories.h"
#include "tests/support/WidgetTests.h"

namespace quorvan::test {

// Closes every modal dialog that comes up (with Cancel) for the life of the object, and counts
// them by class name.
class RejectModals {
 public:
  RejectModals() {
    // Runs only while events are processed, such as inside a dialog's exec. A QDialog is rejected
    // so exec returns Rejected; any other modal widget is just closed.
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        shown << QString::fromLatin1(modal->metaObject()->className());
        if (auto* dialog = qobject_cast<QDialog*>(modal))
          dialog->reject();
        else
          modal->close();
      }
    });
    poll_.start(5);
  }
  // One entry per tick that found a modal, so a modal that survives its reject or close is counted
  // again 5 ms later.
  QStringList shown;

 private:
  QTimer poll_;
};

// A layer chart window as far as the main window sees one. Its close question follows the
// program's: asked only with changes, one answer kept in the host's SaveChangesAnswer.
class FakeChart final : public QWidget, public IChartWindow {
 public:
  FakeChart(TGridSet& set, const TChartWindowState& state) : set_(&set), state_(state) {
    options_.Assign(&state.ChartOptions);
    // The automatic title becomes the layer's name only when the layer is found; otherwise it
    // stays as given.
    if (const TGrid* layer = set.FindLayer(state.Layer); state_.Title == AutomaticText && layer)
      state_.Title = layer->Name();
    setWindowTitle(QStringLiteral("Layer : ") + state_.Title);
    resize(300, 200);
  }

  QWidget* Widget() override { return this; }
  TGridSet* GridSet() const override { return set_; }
  // Copies the live options_ into the state, so edits made through ChartOptions show up in State
  // and Entry.
  TChartWindowState State() const override {
    TChartWindowState s = state_;
    s.ChartOptions.Assign(&options_);
    return s;
  }
  TMapSetWindow Entry() const override {
    TMapSetWindow entry;
    entry.Handle = const_cast<FakeChart*>(this);
    entry.Caption = windowTitle();
    entry.Changed = changed;
    entry.State = State();
    return entry;
  }
  TChartOptions& ChartOptions() override { return options_; }
  void SetChanged(bool value) override { changed = value; }
  bool CloseQuery() override {
    if (!changed) return true;
    // Trace: shared Yes answers Yes without a prompt; Ask prompts through the host. A Yes from the
    // prompt is kept, so a later CloseQuery closes without asking.
    TSaveChangesAnswer& shared = ChartWindowHost().SaveChangesAnswer();
    host::Answer answer = host::Answer::None;
    if (shared == TSaveChangesAnswer::Yes)
      answer = host::Answer::Yes;
    else if (shared == TSaveChangesAnswer::No)
      answer = host::Answer::No;
    else
      answer = host::Prompts().Message(QStringLiteral("Do you want to save your changes?"), QString(),
                                       host::MessageIcon::Question, host::Buttons::YesNoCancel);
    // Cancel or no answer refuses the close and sets the shared answer back to Ask, so the next
    // window prompts again.
    if (answer == host::Answer::Cancel || answer == host::Answer::None) {
      shared = TSaveChangesAnswer::Ask;
      return false;
    }
    shared = answer == host::Answer::Yes ? TSaveChangesAnswer::Yes : TSaveChangesAnswer::No;
    return true;
  }
  // Recorded in call order with the checked flag, for a test to compare against the menu or button
  // it pressed.
  void Command(TChartCommand command, bool checked) override { commands.append({command, checked}); }
  TChartTool Tool() const override { return tool; }
  void SetTool(TChartTool value) override { tool = value; }
  // The request is recorded whether or not pictureWritten lets it succeed.
  bool SavePicture(const QString& fileName, int format) override {
    pictures.append({fileName, format});
    return pictureWritten;
  }
  void BuildOverlayMenu(QMenu* menu) override {
    menu->clear();
    menu->addAction(QStringLiteral("&None"));
  }
  // Rebinds the fake to the result's set and takes its layer, title and 3D setting, as State then
  // reports.
  void ShowResult(TGridSet& set, const TResultView& view) override {
    set_ = &set;
    state_.Layer = view.Layer;
    state_.Title = view.Title;
    options_.Disp3d = view.Disp3d;
  }

  bool changed = false;
  QList<QPair<TChartCommand, bool>> commands;
  TChartTool tool = TChartTool::Selector;
  QList<QPair<QString, int>> pictures;
  bool pictureWritten = true;  // what SavePicture answers

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (!CloseQuery()) {
      event->ignore();
      return;
    }
    // An accepted close clears the shared answer, so one close through the window does not decide
    // the next window's question.
    ChartWindowHost().SaveChangesAnswer() = TSaveChangesAnswer::Ask;
    event->accept();
  }

 private:
  TGridSet* set_;
  TChartWindowState state_;
  TChartOptions options_;
};

// Counts refreshes, resets, pictures and histograms; Slope, Intercept and RSquared return whatever
// the test puts in the public fields.
class FakeGraph final : public QWidget, public IGraphWindow {
 public:
  FakeGraph(TGridSet& set, const TGraphWindowState& state) : set_(&set), state_(state) {
    options_.Assign(&state.GraphOptions);
    setWindowTitle(QStringLiteral("Graph"));
  }
  QWidget* Widget() override { return this; }
  TGridSet* GridSet() const override { return set_; }
  TGraphWindowState State() const override {
    TGraphWindowState s = state_;
    s.GraphOptions.Assign(&options_);
    return s;
  }
  TGraphOptions& Options() override { return options_; }
  void RefreshGraph() override { ++refreshes; }
  void SetHeaderText(const QString& text) override { state_.HeaderText = text; }
  void SetFooterText(const QString& text) override { state_.FooterText = text; }
  void BuildHistogram(TLayerId layer) override {
    state_.Layer = layer;
    ++histograms;
  }
  double Slope() const override { return slope; }
  double Intercept() const override { return intercept; }
  double RSquared() const override { return rSquared; }
  void ResetGraphView() override { ++resets; }
  TChartTool Tool() const override { return tool; }
  void SetTool(TChartTool value) override { tool = value; }
  void SavePicture() override { ++pictures; }

  int refreshes = 0;
  int resets = 0;
  TChartTool tool = TChartTool::Selector;
  int pictures = 0;
  int histograms = 0;
  double slope = 0, intercept = 0, rSquared = 0;

 private:
  TGridSet* set_;
  TGraphWindowState state_;
  TGraphOptions options_;
};

// Factories whose chart and graph windows are the fakes above.
inline TWindowFactories FakeDisplayFactories() {
  TWindowFactories f;
  f.ChartWindow = [](TGridSet& set, const TChartWindowState& state) -> IChartWindow* {
    return new FakeChart(set, state);
  };
  // The third argument is ignored: every graph window is a FakeGraph.
  f.GraphWindow = [](TGridSet& set, const TGraphWindowState& state, bool) -> IGraphWindow* {
    return new FakeGraph(set, state);
  };
  return f;
}

// A set of Columns x Rows cells with one numeric layer per name, cell (c, r) of layer i holding
// 10 * i + c + r.
inline void FillSet(TGridSet& set, const QStringList& names, int columns = 3, int rows = 2) {
  // Cells are indexed from 1; with the default 3 x 2, layer 2's cell (3, 2) holds 20 + 3 + 2 = 25,
  // and no layer has labels.
  set.SetGeometry(41.5, -96.25, columns, rows, 10);
  for (int i = 1; i <= names.size(); ++i) {
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(names[i - 1]);
    layer.SetUnits(QStringLiteral("m"));
    const TGrid::TEdit edit = layer.Edit();
    for (int c = 1; c <= columns; ++c)
      for (int r = 1; r <= rows; ++r) edit.Cells()[c][r] = 10 * i + c + r;
  }
}

// Writes such a set to FileName (no windows).
inline void WriteSet(const QString& fileName, const QStringList& names) {
  // Uses FillSet's default 3 x 2 geometry; the set lives only for the save.
  TGridSet set;
  FillSet(set, names);
  SaveMapSet(set, fileName);
}

}  // namespace quorvan::test
