// The undo history: its bound, its groups, and every way a map set changes undone and redone
// through it (layers removed, added, stored as results; each edit and setter of a layer).
#include "mapsets/model/UndoHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <tuple>

#include "mapsets/io/MapSetDocument.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/LayerUndoSteps.h"
#include "mapsets/model/LayerWindows.h"
#include "mapsets/model/MapSetEvents.h"
#include "platform/host/fakes/FakeHost.h"
#include "tests/mapsets/FakeMapSetWindows.h"
#include "tests/support/TempFolder.h"

namespace quorvan {

// Goes through a layer's state field by field, as the layer describes it.
struct TLayerStateProbe {
  // F(name, assigned, the field of a layer) for each field.
  template <class F>
  static void ForEach(F&& f) {
    std::apply([&](auto... field) { (Visit(field, f), ...); }, TGrid::StateFields());
  }
  // Change runs as an edit of the layer of its own, as a setter does.
  static void Edit(TGrid& layer, const std::function<void()>& change) { layer.Change(QString(), false, change); }

 private:
  template <auto Member, class F>
  static void Visit(TLayerStateField<Member> field, F& f) {
    f(QString::fromLatin1(field.Name), field.Assigned, [](TGrid& layer) -> auto& { return layer.*Member; });
  }
};

namespace {

// A step that holds Bytes and writes what it does into a log.
class LoggedStep final : public TUndoStep {
 public:
  LoggedStep(QString name, std::size_t bytes, QStringList& log) : name_(std::move(name)), bytes_(bytes), log_(log) {}
  QString Text() const override { return name_; }
  void Undo() override {
    if (name_ == QLatin1String("throws")) throw std::runtime_error("cannot");
    log_ << QStringLiteral("undo ") + name_;
  }
  void Redo() override { log_ << QStringLiteral("redo ") + name_; }
  std::size_t Bytes() const override { return bytes_; }

 private:
  QString name_;
  std::size_t bytes_;
  QStringList& log_;
};

TEST(UndoHistory, GoesAtLeastTwentyDeepAndDropsTheOldestBeyondItsBudget) {
  QStringList log;
  TUndoHistory history(250);
  for (int i = 1; i <= 30; ++i) history.Push(std::make_unique<LoggedStep>(QString::number(i), 10, log));
  EXPECT_EQ(history.UndoCount(), 25);  // 25 x 10 bytes
  EXPECT_LE(history.Bytes(), 250u);
  while (history.Undo()) {
  }
  EXPECT_EQ(log.size(), 25);
  EXPECT_EQ(log.front(), "undo 30");
  EXPECT_EQ(log.back(), "undo 6");  // 1 to 5 were dropped
  EXPECT_EQ(history.RedoCount(), 25);

  // A step bigger than the whole budget stays, alone: the last change can always be undone.
  history.Push(std::make_unique<LoggedStep>(QStringLiteral("big"), 1000, log));
  EXPECT_EQ(history.UndoCount(), 1);
  EXPECT_EQ(history.RedoCount(), 0);  // a new change ends what could be redone
  EXPECT_EQ(history.UndoText(), "big");

  // Steps that hold nothing are bounded by their number.
  TUndoHistory unbounded;
  for (int i = 0; i < MaxUndoSteps + 20; ++i) unbounded.Push(std::make_unique<LoggedStep>(QString(), 0, log));
  EXPECT_EQ(unbounded.UndoCount(), MaxUndoSteps);
}

// A step holding Bytes for as long as it lives, counted in Alive.
class HeldStep final : public TUndoStep {
 public:
  HeldStep(std::size_t bytes, int& alive) : bytes_(bytes), alive_(alive) { ++alive_; }
  ~HeldStep() override { --alive_; }
  QString Text() const override { return QStringLiteral("held"); }
  void Undo() override {}
  void Redo() override {}
  std::size_t Bytes() const override { return bytes_; }

 private:
  std::size_t bytes_;
  int& alive_;
};

// A script run is one group: older steps make room for it, and a run that alone outgrows the
// budget lets go of what it holds as soon as it does, not at its end.
TEST(UndoHistory, AGroupKeepsToTheBudgetAndOneTooBigIsLetGoAtOnce) {
  int alive = 0;
  TUndoHistory history(100);
  history.Push(std::make_unique<HeldStep>(20, alive));
  history.Push(std::make_unique<HeldStep>(20, alive));
  history.SetClean();  // saved here
  {
    TUndoGroup run(history, QStringLiteral("Run Script"));
    history.Push(std::make_unique<HeldStep>(40, alive));
    history.Push(std::make_unique<HeldStep>(40, alive));
    EXPECT_EQ(alive, 3) << "the oldest step made room";
    EXPECT_LE(history.Bytes() + 80, 100u);
  }
  EXPECT_FALSE(history.Overflowed());
  EXPECT_EQ(history.UndoCount(), 2);
  EXPECT_EQ(history.UndoText(), "Run Script");

  const auto peak = [&] {
    int most = alive;
    TUndoGroup run(history, QStringLiteral("Run Script"));
    for (int i = 0; i < 10; ++i) {
      history.Push(std::make_unique<HeldStep>(40, alive));
      most = std::max(most, alive);
    }
    return most;
  }();
  EXPECT_LE(peak, 3) << "no more than the budget is ever held";
  EXPECT_EQ(alive, 0);
  EXPECT_TRUE(history.Overflowed());
  EXPECT_FALSE(history.CanUndo()) << "nothing before the run can be reached";
  EXPECT_FALSE(history.IsClean());
  history.Push(std::make_unique<HeldStep>(10, alive));
  EXPECT_FALSE(history.Overflowed()) << "told of the newest change only";
}

TEST(UndoHistory, NothingIsRecordedSwitchedOffOrPaused) {
  int alive = 0;
  TUndoHistory history;
  history.Push(std::make_unique<HeldStep>(10, alive));
  {
    const TUndoPause paused(history);
    EXPECT_FALSE(history.Recording());
    history.Push(std::make_unique<HeldStep>(10, alive));
  }
  EXPECT_EQ(history.UndoCount(), 1);
  history.SetEnabled(false);
  EXPECT_EQ(alive, 0) << "switched off, it holds nothing";
  history.Push(std::make_unique<HeldStep>(10, alive));
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(history.CanUndo());
}

TEST(UndoHistory, AGroupUndoesAsOneLastFirstAndAFailingStepEndsTheHistory) {
  QStringList log;
  TUndoHistory history;
  int changes = 0;
  history.SetOnChanged([&] { ++changes; });
  {
    TUndoGroup group(history, QStringLiteral("both"));
    history.Push(std::make_unique<LoggedStep>(QStringLiteral("a"), 0, log));
    history.Push(std::make_unique<LoggedStep>(QStringLiteral("b"), 0, log));
    EXPECT_FALSE(history.CanUndo());  // not before the group ends
  }
  { TUndoGroup empty(history, QStringLiteral("nothing")); }
  EXPECT_EQ(history.UndoCount(), 1);
  EXPECT_EQ(history.UndoText(), "both");
  ASSERT_TRUE(history.Undo());
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(log, QStringList({"undo b", "undo a", "redo a", "redo b"}));
  EXPECT_EQ(changes, 3);

  history.Push(std::make_unique<LoggedStep>(QStringLiteral("throws"), 0, log));
  EXPECT_THROW(history.Undo(), std::runtime_error);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
}

// --- Changes of a map set ---

constexpr int kColumns = 4;
constexpr int kRows = 3;

// What a user sees of a set: each layer's id, name, units and the sum of its cells; Whole adds
// everything else the map-set file keeps of a layer.
QStringList Fingerprint(const TGridSet& set, bool whole = false) {
  QStringList list;
  for (int i = 1; i <= set.LayerCount(); ++i) {
    const TGrid& layer = set.GetLayer(i);
    const auto cells = layer.Cells().Cells();
    list << QStringLiteral("%1 %2 [%3] %4")
                .arg(int(set.LayerIdAt(i)))
                .arg(layer.Name(), layer.Units())
                .arg(std::accumulate(cells.begin(), cells.end(), 0.0));
    if (!whole) continue;
    QStringList values;
    for (const double v : layer.LabelValues()) values << QString::number(v);
    QStringList ranges;
    const TGridTheme& theme = layer.Theme();
    for (int k = 0; k < theme.GetRangeCount(); ++k)
      ranges << QStringLiteral("%1:%2").arg(theme.GetRangeLabel(k)).arg(theme.GetRangeColor(k));
    const TChartOptions& view = layer.ChartOptions();
    list << QStringLiteral("numeric %1 labels %2 at %3 history %4 alt %5 subtitle %6 source %7 %8 %9 float %10")
                .arg(layer.Numeric())
                .arg(layer.Labels().join('|'), values.join('|'), layer.History().join('|'), layer.AltLabels().join('|'),
                     layer.Subtitle())
                .arg(layer.SourceFile())
                .arg(layer.SourceColumn())
                .arg(layer.SourceFileName())
                .arg(layer.FloatCells());
    list << QStringLiteral("theme %1 mode %2 view %3 %4 %5")
                .arg(ranges.join('|'))
                .arg(int(theme.CalculationMode()))
                .arg(view.Xrot3d)
                .arg(view.Disp3d)
                .arg(view.IsMeshed);
  }
  return list;
}

class MapSetUndoTest : public ::testing::Test {
 public:  // the cases' changes reach the set
  MapSetUndoTest() {
    set.SetGeometry(0, 0, kColumns, kRows, set.CellSize());
    for (const char* name : {"Elevation", "Clay", "Yield"}) {
      TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
      layer.SetName(QString::fromLatin1(name));
      layer.SetUnits(QStringLiteral("m"));
      const TGrid::TEdit edit = layer.Edit();
      for (double& v : edit.Cells().Cells()) v = set.LayerCount();
    }
    set.ClearHistory();
  }

  TVariable Result(double value) {
    TVariable v;
    TMatrixDouble cells(kColumns + 1, kRows + 1);
    for (int c = 1; c <= kColumns; ++c)
      for (int r = 1; r <= kRows; ++r) cells[c][r] = value;
    v.SetCells(std::move(cells));
    v.FUnits = "t/ha";
    return v;
  }

  host::FakeHost host;
  test::FakeMapSetWindows windows;
  TGridSet set;
};

TEST_F(MapSetUndoTest, EveryKindOfChangeUndoesAndRedoes) {
  const struct Case {
    const char* name;
    const char* undoText;
    std::function<void(MapSetUndoTest&)> change;
  } cases[] = {
      {"remove", "Remove Layer Clay", [](MapSetUndoTest& t) { t.set.DeleteLayer(2); }},
      {"rename", "Rename Layer Yield", [](MapSetUndoTest& t) { t.set.GetLayer(3).SetName("Yield 2024"); }},
      {"clone", "Add Layer Copy of Clay(1)",
       [](MapSetUndoTest& t) {
         auto copy = std::make_unique<TGrid>(t.set);
         copy->Assign(t.set.GetLayer(2));
         copy->SetName("Copy of Clay(1)");
         t.set.AddLayer(std::move(copy));
       }},
      {"result as a new layer", "Store Result Gain",
       [](MapSetUndoTest& t) {
         TVariable v = t.Result(7);
         StoreVariableAsLayer(t.set, v, "Gain", {"Yield - Clay"}, "None");
       }},
      {"result over a layer", "Store Result Clay",
       [](MapSetUndoTest& t) {
         TVariable v = t.Result(9);
         StoreVariableAsLayer(t.set, v, "Clay", {"Clay * 2"}, "None", t.set.LayerIdAt(2));
       }},
      {"result taken over a layer", "Store Result Clay",
       [](MapSetUndoTest& t) {
         TVariable v = t.Result(9);
         StoreVariableAsLayer(t.set, std::move(v), "Clay", {"Clay * 2"}, "None", t.set.LayerIdAt(2));
       }},
      {"units converted", "Change Units of Elevation",
       [](MapSetUndoTest& t) {
         TGrid& layer = t.set.GetLayer(1);
         const TGrid::TEdit edit = layer.Edit("Change Units of Elevation");
         for (double& v : edit.Cells().Cells()) v *= 3.28084;
         layer.SetUnits("ft");
       }},
      // Every edit and setter of a layer, on its own: each is a step and marks the set.
      {"cells edited", "Change Elevation", [](MapSetUndoTest& t) { t.set.GetLayer(1).Edit().Cells()[2][2] = 40; }},
      {"cells replaced", "Change Elevation",
       [](MapSetUndoTest& t) {
         TMatrixDouble cells(kColumns + 1, kRows + 1);
         cells[1][1] = 8;
         t.set.GetLayer(1).SetCells(std::move(cells));
       }},
      {"another layer assigned", "Change Elevation", [](MapSetUndoTest& t) { t.set.GetLayer(1).Assign(t.set.GetLayer(3)); }},
      {"units", "Change Units of Elevation", [](MapSetUndoTest& t) { t.set.GetLayer(1).SetUnits("ft"); }},
      {"kind", "Change Data Type of Clay", [](MapSetUndoTest& t) { t.set.GetLayer(2).SetNumeric(false); }},
      {"labels", "Change Labels of Clay",
       [](MapSetUndoTest& t) { t.set.GetLayer(2).SetLabels({"Low", "High"}, {1, 2}); }},
      {"equation lines", "Change Yield", [](MapSetUndoTest& t) { t.set.GetLayer(3).SetHistory({"Yield * 2"}); }},
      {"subtitle", "Change Yield", [](MapSetUndoTest& t) { t.set.GetLayer(3).SetSubtitle("2024"); }},
      {"alternate labels", "Change Clay", [](MapSetUndoTest& t) { t.set.GetLayer(2).SetAltLabels({"A", "B"}); }},
      {"source", "Change Yield",
       [](MapSetUndoTest& t) {
         const TGrid::TEdit edit = t.set.GetLayer(3).Edit();
         t.set.GetLayer(3).SetSourceFile(2);
         t.set.GetLayer(3).SetSourceColumn(4);
         t.set.GetLayer(3).SetSourceFileName("yield.csv");
       }},
      {"float cells", "Change Yield", [](MapSetUndoTest& t) { t.set.GetLayer(3).SetFloatCells(true); }},
      {"theme", "Change Shading of Clay",
       [](MapSetUndoTest& t) {
         TGridTheme theme;
         theme.AddRange().SetLabel("all");
         theme.SetRangeColor(0, 0xFF);
         t.set.GetLayer(2).SetTheme(theme);
       }},
      {"chart options", "Change View of Clay",
       [](MapSetUndoTest& t) {
         TChartOptions view = t.set.GetLayer(2).ChartOptions();
         view.Xrot3d += 30;
         view.Disp3d = !view.Disp3d;
         t.set.GetLayer(2).SetChartOptions(view);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set.SetModified(false);  // saved before the change
    const QStringList before = Fingerprint(set, true);
    c.change(*this);
    const QStringList after = Fingerprint(set, true);
    ASSERT_NE(after, before);
    EXPECT_TRUE(set.Modified());
    EXPECT_EQ(set.History().UndoCount(), 1);
    EXPECT_EQ(set.History().UndoText(), c.undoText);
    // Undone back to the saved set: nothing to save.
    ASSERT_TRUE(set.Undo());
    EXPECT_EQ(Fingerprint(set, true), before);  // ids too: windows find their layers again
    EXPECT_FALSE(set.Modified());
    ASSERT_TRUE(set.Redo());
    EXPECT_TRUE(set.Modified());
    // Saved after the change: undoing moves away from the file, redoing comes back to it.
    set.SetModified(false);
    ASSERT_TRUE(set.Undo());
    EXPECT_TRUE(set.Modified());
    ASSERT_TRUE(set.Redo());
    EXPECT_EQ(Fingerprint(set, true), after);
    EXPECT_FALSE(set.Modified());
    ASSERT_TRUE(set.Undo());
    EXPECT_EQ(set.History().UndoCount(), 0);  // undoing records nothing
    set.ClearHistory();
  }
  // Which windows show a layer is bookkeeping, and a window's own view handed back was marked
  // as the window changed it: neither is a step.
  set.SetModified(false);
  set.GetLayer(1).SetWindowOpen(true);
  set.GetLayer(1).TakeWindowView(TGridTheme(), TChartOptions());
  EXPECT_FALSE(set.Modified());
  EXPECT_FALSE(set.History().CanUndo());
}

// The saved position is lost when the steps that lead back to it are: a new change made after
// undoing past it, or the oldest steps dropped for the budget. A change the history does not
// hold (a window moved) keeps the set modified whatever is undone.
TEST_F(MapSetUndoTest, TheSavedPositionIsLostWithTheStepsThatLeadBackToIt) {
  set.SetModified(false);
  set.GetLayer(1).SetName("A");
  set.GetLayer(1).SetName("B");
  set.SetModified(false);  // saved at B
  ASSERT_TRUE(set.Undo());
  set.GetLayer(2).SetName("C");  // the step to B can be redone no more
  ASSERT_TRUE(set.Undo());
  EXPECT_TRUE(set.Modified());  // at "A", never saved

  set.ClearHistory();
  set.SetModified(false);
  set.SetUndoBudget(0);  // keeps only the newest step
  set.GetLayer(1).SetName("D");
  set.GetLayer(1).SetName("E");
  ASSERT_TRUE(set.Undo());
  EXPECT_TRUE(set.Modified());  // "D", never saved

  set.SetUndoBudget(DefaultUndoBudget);
  set.ClearHistory();
  set.SetModified(false);
  set.GetLayer(1).SetName("F");
  set.MarkModified();  // a window moved
  ASSERT_TRUE(set.Undo());
  EXPECT_TRUE(set.Modified());
}

TEST_F(MapSetUndoTest, ARemovedLayersCellsAreHeldWithinTheBudget) {
  const std::size_t layerBytes = LayerBytes(set.GetLayer(1));
  EXPECT_GE(layerBytes, std::size_t(kColumns) * kRows * sizeof(double));
  set.SetUndoBudget(2 * layerBytes);
  set.DeleteLayer(1);
  set.DeleteLayer(1);
  EXPECT_EQ(set.History().Bytes(), 2 * layerBytes);
  set.DeleteLayer(1);  // the oldest removal goes
  EXPECT_EQ(set.History().UndoCount(), 2);
  EXPECT_LE(set.History().Bytes(), 2 * layerBytes);
  while (set.Undo()) {
  }
  EXPECT_EQ(Fingerprint(set), QStringList({"2 Clay [m] 40", "3 Yield [m] 60"}));  // 5 x 4 cells with margins

  // Signals tell the views: the layer is back under its own id.
  QList<int> added;
  QObject::connect(&set.Events(), &TMapSetEvents::LayerAdded, [&](TLayerId id) { added << int(id); });
  set.DeleteLayer(2);
  set.Undo();
  EXPECT_EQ(added, QList<int>({3}));
}

// A value of each field's type that differs from Value.
QString Other(const QString& v) { return v + QStringLiteral("~"); }
bool Other(bool v) { return !v; }
int Other(int v) { return v + 7; }
QStringList Other(const QStringList& v) { return v + QStringList{QStringLiteral("other")}; }
std::vector<double> Other(std::vector<double> v) {
  v.push_back(0.5);
  return v;
}
TGridTheme Other(const TGridTheme& v) {
  TGridTheme theme;
  theme.Assign(v);
  theme.AddRange().SetLabel(QStringLiteral("other"));
  return theme;
}
TChartOptions Other(const TChartOptions& v) {
  TChartOptions view = v;
  view.Xrot3d += 11;
  return view;
}
template <class T>
void Put(T& to, T&& v) {
  to = std::move(v);
}
void Put(TGridTheme& to, TGridTheme&& v) { to.Assign(v); }
template <class T>
void Copy(std::optional<T>& to, const T& from) {
  to.emplace();
  Put(*to, T(from));
}
void Copy(std::optional<TGridTheme>& to, const TGridTheme& from) {
  to.emplace();
  to->Assign(from);
}
template <class T>
bool Same(const T& a, const T& b) {
  return a == b;
}
bool Same(const TGridTheme& a, const TGridTheme& b) { return a == b; }

// Each field of the layer's state, from the layer's one description of it: an edit of it
// alone is kept, undone and redone, and Assign copies it or leaves it as the description says.
TEST_F(MapSetUndoTest, EveryFieldOfTheLayerIsKeptUndoneRedoneAndCopiedAsDescribed) {
  QStringList names;
  TLayerStateProbe::ForEach([&](const QString& name, bool assigned, auto field) {
    SCOPED_TRACE(name.toStdString());
    names << name;
    TGrid& layer = set.GetLayer(1);
    using T = std::decay_t<decltype(field(layer))>;
    std::optional<T> before, after;
    Put(field(layer), Other(field(layer)));  // unlike a new layer's
    Copy(before, field(layer));
    set.ClearHistory();
    set.SetModified(false);

    TLayerStateProbe::Edit(layer, [&] { Put(field(layer), Other(field(layer))); });
    Copy(after, field(layer));
    ASSERT_FALSE(Same(*after, *before));
    EXPECT_TRUE(set.Modified());
    ASSERT_TRUE(set.Undo());
    EXPECT_TRUE(Same(field(layer), *before)) << "undone";
    EXPECT_FALSE(set.Modified());
    ASSERT_TRUE(set.Redo());
    EXPECT_TRUE(Same(field(layer), *after)) << "redone";

    TGrid& other = set.GetLayer(2);
    std::optional<T> kept;
    Copy(kept, field(other));
    other.Assign(layer);
    EXPECT_EQ(Same(field(other), *after), assigned) << "copied by Assign";
    if (!assigned) EXPECT_TRUE(Same(field(other), *kept));
    ASSERT_TRUE(set.Undo());
    EXPECT_TRUE(Same(field(other), *kept)) << "Assign undone";
    set.ClearHistory();
  });
  EXPECT_GE(names.size(), 14);
  EXPECT_EQ(names.removeDuplicates(), 0);
}

// An undo puts back what its own edit changed, and nothing else: whatever was changed since
// in another field (as a chart window hands its shading back, with no step) stays.
TEST_F(MapSetUndoTest, AChangeOfAnotherFieldMadeAfterAnEditSurvivesItsUndo) {
  const struct Edit {
    const char* name;
    const char* field;  // the field of the state it changes; the cells are no field of it
    std::function<void(TGrid&)> change;
    std::function<QString(const TGrid&)> look;  // what the edit changes, as the user sees it
  } edits[] = {
      {"cells edited", "", [](TGrid& l) { l.Edit().Cells()[2][2] += 40; },
       [](const TGrid& l) { return QString::number(l.Cells()[2][2]); }},
      {"renamed", "name", [](TGrid& l) { l.SetName(l.Name() + "+"); }, [](const TGrid& l) { return l.Name(); }},
      {"units", "units", [](TGrid& l) { l.SetUnits(l.Units() + "/ha"); }, [](const TGrid& l) { return l.Units(); }},
      {"shaded", "theme",
       [](TGrid& l) {
         TGridTheme theme;
         theme.Assign(l.Theme());
         theme.AddRange().SetLabel("all");
         l.SetTheme(theme);
       },
       [](const TGrid& l) { return QString::number(l.Theme().GetRangeCount()); }},
  };
  for (const Edit& e : edits) {
    TLayerStateProbe::ForEach([&](const QString& name, bool, auto field) {
      if (name == QLatin1String(e.field)) return;  // undoing the edit rightly puts that back
      SCOPED_TRACE(std::string(e.name) + ", then " + name.toStdString());
      TGrid& layer = set.GetLayer(1);
      const QString before = e.look(layer);
      e.change(layer);
      const QString after = e.look(layer);
      ASSERT_NE(after, before);
      using T = std::decay_t<decltype(field(layer))>;
      Put(field(layer), Other(field(layer)));  // unrecorded
      std::optional<T> changed;
      Copy(changed, field(layer));
      ASSERT_TRUE(set.Undo());
      EXPECT_EQ(e.look(layer), before);
      EXPECT_TRUE(Same(field(layer), *changed)) << "survives the undo";
      ASSERT_TRUE(set.Redo());
      EXPECT_EQ(e.look(layer), after);
      EXPECT_TRUE(Same(field(layer), *changed)) << "and the redo";
      ASSERT_TRUE(set.Undo());
      set.ClearHistory();
    });
  }
}

// The shading a chart window hands back after an edit of the layer's cells is saved, and an
// undo of that edit, saved again, keeps it in the file.
TEST_F(MapSetUndoTest, AShadingHandedBackSurvivesUndoingAnEarlierEditInTheFile) {
  const test::TempFolder dir;
  const QString file = QString::fromStdString((dir.Path() / "field.ogs").string());
  ASSERT_TRUE(SaveMapSet(set, file));
  TMapSetDocument document;
  ASSERT_TRUE(document.Open(file));
  TGrid& elevation = document.Set().GetLayer(1);
  ASSERT_EQ(elevation.Name(), "Elevation");
  elevation.Edit().Cells()[2][2] = 40;

  TGridTheme shaded;
  shaded.AddRange().SetLabel(QStringLiteral("all"));
  elevation.SetWindowOpen(true);
  elevation.TakeWindowView(shaded, elevation.ChartOptions());  // the window saved with the set
  document.Set().MarkModified();
  ASSERT_EQ(document.Save(), TMapSetDocument::TSaveEnd::Saved);
  elevation.SetWindowOpen(false);
  elevation.TakeWindowView(shaded, elevation.ChartOptions());  // closed, its changes kept
  ASSERT_TRUE(document.Set().Undo());
  ASSERT_EQ(document.Save(), TMapSetDocument::TSaveEnd::Saved);

  TGridSet read;
  ASSERT_TRUE(LoadMapSet(read, file));
  EXPECT_EQ(read.GetLayer(1).Cells()[2][2], 1) << "the edit is undone";
  ASSERT_EQ(read.GetLayer(1).Theme().GetRangeCount(), 1) << "the shading stays";
  EXPECT_EQ(read.GetLayer(1).Theme().GetRangeLabel(0), "all");
}

QStringList* warnings = nullptr;
void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (warnings && type == QtWarningMsg) *warnings << text;
}

// What the history's callback or a view throws as an edit ends cannot end the program (the
// edit's end runs in a destructor): the edit stands, marked and undoable, the views that come
// after are told, and the error is on the log.
TEST_F(MapSetUndoTest, AThrowingCallbackAtAnEditsEndIsLoggedAndTheEditStands) {
  const struct Case {
    const char* name;
    std::function<void(MapSetUndoTest&, QObject& context)> install;
  } cases[] = {
      {"the history's callback",
       [](MapSetUndoTest& t, QObject&) { t.set.SetOnHistoryChanged([] { throw std::runtime_error("caption"); }); }},
      {"a view of the modified flag",
       [](MapSetUndoTest& t, QObject& context) {
         QObject::connect(&t.set.Events(), &TMapSetEvents::ModifiedChanged, &context,
                          [](bool) { throw std::runtime_error("title"); });
       }},
      {"a view of the layer's cells",
       [](MapSetUndoTest& t, QObject& context) {
         QObject::connect(&t.set.Events(), &TMapSetEvents::LayerDataChanged, &context,
                          [](TLayerId) { throw std::runtime_error("chart"); });
       }},
  };
  QStringList logged;
  warnings = &logged;
  const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logged.clear();
    set.ClearHistory();
    set.SetModified(false);
    TGrid& layer = set.GetLayer(1);
    const double before = layer.Cells()[2][2];
    int told = 0;
    {
      QObject context;
      c.install(*this, context);
      QObject::connect(
          &set.Events(), &TMapSetEvents::LayerDataChanged, &context, [&](TLayerId) { ++told; });
      layer.Edit().Cells()[2][2] = before + 5;
      set.SetOnHistoryChanged({});
    }
    EXPECT_EQ(layer.Cells()[2][2], before + 5);
    EXPECT_TRUE(set.Modified());
    EXPECT_EQ(logged.size(), 1) << logged.join('\n').toStdString();
    if (std::string(c.name) != "a view of the layer's cells") EXPECT_EQ(told, 1);
    ASSERT_TRUE(set.Undo());
    EXPECT_EQ(layer.Cells()[2][2], before);
  }
  qInstallMessageHandler(previous);
  warnings = nullptr;
}

// What the map-set file keeps outside the layers changes through setters that mark the set, and
// a layer added marks it whether the history records or not (a tool's set records nothing).
TEST_F(MapSetUndoTest, EveryChangeOutsideTheLayersMarksTheSet) {
  set.AppendFile(std::make_unique<TFileInfo>());
  const struct Case {
    const char* name;
    std::function<void(TGridSet&)> change;
    bool marks;
  } cases[] = {
      {"geometry", [](TGridSet& s) { s.SetGeometry(1, 2, kColumns, kRows, s.CellSize()); }, true},
      {"the same geometry", [](TGridSet& s) { s.SetGeometry(s.CellGrid(), s.CellSize()); }, false},
      {"cell size", [](TGridSet& s) { s.SetCellSize(s.CellSize() * 2); }, true},
      {"bounds", [](TGridSet& s) { s.SetBounds(1, 2, 3, 4); }, true},
      {"bounds cleared", [](TGridSet& s) { s.ClearBounds(); }, true},
      {"geometry taken from another set",
       [](TGridSet& s) {
         TGridSet other;
         other.SetGeometry(5, 6, 7, 8, 20);
         s.TakeGeometry(other);
       },
       true},
      {"geometry restored", [](TGridSet& s) { s.RestoreGeometry(TGridGeometry()); }, true},
      {"boundary file", [](TGridSet& s) { s.SetBoundaryFile("field.shp"); }, true},
      {"boundary system", [](TGridSet& s) { s.SetBoundaryFile(s.BoundaryFile(), "EPSG:32614"); }, true},
      {"the same boundary file", [](TGridSet& s) { s.SetBoundaryFile(s.BoundaryFile(), s.BoundarySystem()); }, false},
      {"boundary regions", [](TGridSet& s) { s.SetBoundaryRegions({{{{0, 0}, {0, 1}, {1, 1}, {0, 0}}}}); }, true},
      {"boundary cleared", [](TGridSet& s) { s.SetBoundaryFile(QString()); }, true},
      {"a source file", [](TGridSet& s) { s.EditFile(1).FFileName = "points.shp"; }, true},
      {"a layer added", [](TGridSet& s) { s.AddLayer(std::make_unique<TGrid>(s)); }, true},
      {"a layer added, undo switched off",
       [](TGridSet& s) {
         s.SetUndoEnabled(false);
         s.AddLayer(std::make_unique<TGrid>(s));
         s.SetUndoEnabled(true);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set.SetModified(false);
    int told = 0;
    QObject context;
    QObject::connect(&set.Events(), &TMapSetEvents::ModifiedChanged, &context, [&](bool) { ++told; });
    c.change(set);
    EXPECT_EQ(set.Modified(), c.marks);
    EXPECT_EQ(told, c.marks ? 1 : 0);
  }
}

}  // namespace
}  // namespace quorvan
