// Every control of the family that the build registers, made to fail while writing its results
// (tests/support/WriteFailure.h): each result must keep its old bytes, nothing staged may be
// left beside it, and the run must not answer 0. The controls are created from the build's
// class registry, as a host creates them, and set up as the engine sets them up; a control
// whose module the build has not registered fails, naming it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "controls/common/ControlIds.h"
#include "controls/common/OutsideControlIds.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/ClassLoader.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WriteFailure.h"

namespace quorvan {
namespace {

namespace c = controls;
namespace fs = std::filesystem;
using automation::DispatchDriver;
using automation::Variant;
using testing::N;

constexpr int kSide = 60;  // a few tiles: writing a result takes several pages

Variant Int16(int v) { return Variant(static_cast<std::int16_t>(v)); }
Variant Int32(int v) { return Variant(static_cast<std::int32_t>(v)); }
Variant Float(double v) { return Variant(static_cast<float>(v)); }
Variant Bool(bool v) { return Variant(v); }
Variant Text(const fs::path& path) { return Variant(path.string()); }

// The inputs every case reads, written once into a folder of their own.
struct Inputs {
  fs::path folder;
  fs::path operator/(const char* name) const { return folder / name; }
};

void WriteInputs(const fs::path& folder) {
  std::vector<double> classes(kSide * kSide), zones(classes.size()), data(classes.size()), surface(classes.size()),
      start(classes.size(), 0.0), sparse(classes.size(), N);
  for (int row = 0; row < kSide; ++row)
    for (int column = 0; column < kSide; ++column) {
      const std::size_t i = std::size_t(row) * kSide + column;
      classes[i] = static_cast<double>(i % 7 % 3);
      zones[i] = static_cast<double>(i / 600);
      data[i] = static_cast<double>(i % 13 + 1);
      surface[i] = 200.0 - row - column + (column % 3) * 0.5;
      if (row % 7 == 0 && column % 7 == 0) sparse[i] = static_cast<double>(row + column);
    }
  start[30 * kSide + 30] = 1;
  testing::WriteMap(folder / "classes.v", kSide, kSide, classes);
  testing::WriteMap(folder / "zones.v", kSide, kSide, zones);
  testing::WriteMap(folder / "data.v", kSide, kSide, data);
  testing::WriteMap(folder / "surface.v", kSide, kSide, surface);
  testing::WriteMap(folder / "start.v", kSide, kSide, start);
  testing::WriteMap(folder / "sparse.v", kSide, kSide, sparse);
  std::ofstream(folder / "points.txt") << "0 0 1.5\n30 40 7\n59 59 2\n";
  std::ofstream grid(folder / "grid.txt");
  for (int row = 0; row < kSide; ++row) {
    for (int column = 0; column < kSide; ++column) grid << row * column % 13 << ' ';
    grid << '\n';
  }
}

// One run of a control: `setUp` puts everything but the grid's size (put before it) and the
// result files, named in `results` and written into `out`; the run method is called after.
struct Case {
  const char* name;
  const c::ControlModuleIds* ids;
  std::vector<std::string> results;
  std::function<void(const DispatchDriver&, const Inputs& in, const fs::path& out)> setUp;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> AllStatsResults() {
  std::vector<std::string> names;
  for (const char* statistic : {"MEAN", "VARIANCE", "STDDEV", "SKEW", "KURTOSIS", "MINIMUM", "MAXIMUM", "RANGE",
                                "COEFFVAR", "MEDIAN", "AVGDEV", "MEDDEV", "MAJORITY", "MINORITY", "VARIETY"})
    names.push_back(std::string("out") + statistic + ".v");
  return names;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases{
      {"Compute", &c::compute::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::compute;
         d.Put(ids::DatabasePath, Text(in.folder));
         d.Put(ids::ForMap, Text(out / "out.v"));
         d.Put(ids::OperandMap, Text(in / "data.v"));
         d.Put(ids::OperandMap, Text(in / "surface.v"));
         d.Put(ids::Operation, Int32(0));  // PLUS
       }},
      {"Import", &c::import::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::import;
         d.Put(ids::FromFile, Text(in / "grid.txt"));
         d.Put(ids::ForMap, Text(out / "out.v"));
         d.Put(ids::Format, Int32(0));  // a bare grid
       }},
      {"Stream", &c::stream::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::stream;
         d.Put(ids::Scale, Float(10));
         d.Put(ids::SurfaceMap, Text(in / "surface.v"));
         d.Put(ids::ForMap, Text(out / "out.v"));
         d.Call(ids::AddStarterCell, {Int16(0), Int16(0), Float(1)});
       }},
      {"Spread", &c::spread::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::spread;
         d.Put(ids::StarterMap, Text(in / "start.v"));
         d.Put(ids::FrictionMap, Text(in / "data.v"));
         d.Put(ids::ForMap, Text(out / "out.v"));
         d.Put(ids::To, Int16(100));
         d.Put(ids::MapName, Variant("Distance"));
       }},
      {"Point", &c::point::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::point;
         d.Put(ids::NumberOfRows, Int16(kSide));
         d.Put(ids::NumberOfColumns, Int16(kSide));
         d.Put(ids::FromFile, Text(in / "points.txt"));
         d.Put(ids::ForMap, Text(out / "out.v"));
       }},
      {"Scan", &c::scan::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::scan;
         d.Put(ids::ScanMap, Text(in / "data.v"));
         d.Put(ids::ForMap, Text(out / "out.v"));
       }},
      // The map and the report are replaced both or neither.
      {"Configure", &c::configure::kModule, {"out.v", "report.txt"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::configure;
         d.Put(ids::Scale, Float(1));
         d.Put(ids::ConfigureMap, Text(in / "classes.v"));
         d.Put(ids::ForMap, Text(out / "out.v"));
         d.Put(ids::ReportMode, Int32(2));  // both
         d.Put(ids::ToFile, Text(out / "report.txt"));
       }},
      {"Analyze", &c::analyze::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::analyze;
         d.Put(ids::ForMap, Text(out / "out.v"));
         d.Call(ids::AddMap, {Text(in / "data.v")});
         d.Call(ids::AddMap, {Text(in / "classes.v")});
         d.Put(ids::Command, Int32(0));  // MEAN
       }},
      // The fifteen results of every statistic are replaced all or none.
      {"AnalyzeAllStatistics", &c::analyze::kModule, AllStatsResults(),
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::analyze;
         d.Put(ids::ForMap, Text(out / "out.v"));
         d.Call(ids::AddMap, {Text(in / "data.v")});
         d.Call(ids::AddMap, {Text(in / "classes.v")});
         d.Put(ids::Command, Int32(15));  // ALLSTATS
       }},
      {"Composite", &c::composite::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::composite;
         d.Put(ids::TemplateMap, Text(in / "zones.v"));
         d.Put(ids::DataMap, Text(in / "data.v"));
         d.Put(ids::ForMap, Text(out / "out.v"));
       }},
      {"Clump", &c::clump::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::clump;
         d.Put(ids::OldMap, Text(in / "classes.v"));
         d.Put(ids::ForMap, Text(out / "out.v"));
       }},
      {"Cluster", &c::cluster::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::cluster;
         d.Put(ids::ForMap, Text(out / "out.v"));
         d.Call(ids::AddMap, {Text(in / "data.v")});
         d.Call(ids::AddMap, {Text(in / "surface.v")});
         d.Put(ids::NumberOfClusters, Int32(3));
       }},
      {"Compare", &c::compare::kModule, {"report.txt"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::compare;
         d.Put(ids::Map1, Text(in / "classes.v"));
         d.Put(ids::Map2, Text(in / "zones.v"));
         d.Put(ids::OutputFile, Text(out / "report.txt"));
       }},
      {"Correlate", &c::correlate::kModule, {"report.txt"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::correlate;
         d.Call(ids::AddMap, {Text(in / "data.v")});
         d.Call(ids::AddMap, {Text(in / "surface.v")});
         d.Put(ids::ToFile, Text(out / "report.txt"));
       }},
      {"Cover", &c::cover::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::cover;
         d.Put(ids::ForMap, Text(out / "out.v"));
         d.Put(ids::Ignoring, Float(0));
         d.Call(ids::AddMap, {Text(in / "classes.v")});
         d.Call(ids::AddMap, {Text(in / "data.v")});
       }},
      {"Crosstab", &c::crosstab::kModule, {"report.txt"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::crosstab;
         d.Put(ids::Map1, Text(in / "classes.v"));
         d.Put(ids::Map2, Text(in / "zones.v"));
         d.Put(ids::Map1Label, Variant("Classes"));
         d.Put(ids::Map2Label, Variant("Zones"));
         d.Put(ids::ToFile, Text(out / "report.txt"));
       }},
      {"Describe", &c::describe::kModule, {"report.txt"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::describe;
         d.Put(ids::DescribeMap, Text(in / "data.v"));
         d.Put(ids::ReportFile, Text(out / "report.txt"));
       }},
      {"Drain", &c::drain::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::drain;
         d.Put(ids::SourceMap, Text(in / "start.v"));
         d.Put(ids::OverMap, Text(in / "surface.v"));
         d.Put(ids::Scale, Float(10));
         d.Put(ids::ForMap, Text(out / "out.v"));
       }},
      {"Export", &c::export_::kModule, {"export.txt"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::export_;
         d.Put(ids::ExportMap, Text(in / "data.v"));
         d.Put(ids::OutMapName, Variant("Data"));
         d.Put(ids::Format, Int32(1));  // a bare grid
         d.Put(ids::OutFile, Text(out / "export.txt"));
       }},
      {"Interpolate", &c::interpolate::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::interpolate;
         d.Put(ids::DataMap, Text(in / "sparse.v"));
         d.Put(ids::ForMap, Text(out / "out.v"));
       }},
      {"Intersect", &c::intersect::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::intersect;
         d.Put(ids::IntersectMap, Text(in / "classes.v"));
         d.Put(ids::WithMap, Text(in / "zones.v"));
         d.Put(ids::ForMap, Text(out / "out.v"));
         d.Put(ids::Completely, Bool(true));
       }},
      {"Orient", &c::orient::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::orient;
         d.Put(ids::SurfaceMap, Text(in / "surface.v"));
         d.Put(ids::Scale, Float(10));
         d.Put(ids::ForMap, Text(out / "out.v"));
       }},
      {"Profile", &c::profile::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::profile;
         d.Put(ids::SurfaceMap, Text(in / "surface.v"));
         d.Put(ids::Scale, Float(1));
         d.Put(ids::ForMap, Text(out / "out.v"));
       }},
      {"Radiate", &c::radiate::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::radiate;
         d.Put(ids::ViewersMap, Text(in / "start.v"));
         d.Put(ids::OverMap, Text(in / "surface.v"));
         d.Put(ids::To_, Int32(20));
         d.Put(ids::Scale, Float(10));
         d.Put(ids::ForMap, Text(out / "out.v"));
       }},
      // The map and the report are replaced both or neither.
      {"Regress", &c::regress::kModule, {"out.v", "report.txt"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::regress;
         d.Put(ids::DependentMap, Text(in / "surface.v"));
         d.Call(ids::AddIndependentMap, {Text(in / "data.v"), Variant("Data")});
         d.Put(ids::ForMap, Text(out / "out.v"));
         d.Put(ids::ToFile, Text(out / "report.txt"));
       }},
      {"Relate", &c::relate::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::relate;
         d.Put(ids::ForMap, Text(out / "out.v"));
         d.Call(ids::AddMap, {Text(in / "data.v"), Float(1), Float(5)});
         d.Call(ids::AddMap, {Text(in / "surface.v"), Float(2), Float(150)});
       }},
      {"Renumber", &c::renumber::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::renumber;
         d.Put(ids::RenumberMap, Text(in / "data.v"));
         d.Put(ids::ForMap, Text(out / "out.v"));
         d.Call(ids::AddAssignment, {Float(1), Float(3)});
         d.Call(ids::AddRangeAssignment, {Float(2), Float(4), Float(6)});
       }},
      {"Size", &c::size::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::size;
         d.Put(ids::OldMap, Text(in / "classes.v"));
         d.Put(ids::ForMap, Text(out / "out.v"));
       }},
      {"Slice", &c::slice::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::slice;
         d.Put(ids::SliceMap, Text(in / "surface.v"));
         d.Put(ids::ForMap, Text(out / "out.v"));
         d.Put(ids::Levels, Int32(4));
         d.Put(ids::LowValue, Float(80));
         d.Put(ids::HighValue, Float(200));
       }},
      {"Slope", &c::slope::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::slope;
         d.Put(ids::SurfaceMap, Text(in / "surface.v"));
         d.Put(ids::Scale, Float(10));
         d.Put(ids::ForMap, Text(out / "out.v"));
       }},
      {"Span", &c::span::kModule, {"out.v"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::span;
         d.Put(ids::SpanMap, Text(in / "start.v"));
         d.Put(ids::Within, Int32(20));
         d.Put(ids::Scale, Float(1));
         d.Put(ids::ForMap, Text(out / "out.v"));
       }},
      {"Tabulate", &c::tabulate::kModule, {"table.txt"},
       [](const DispatchDriver& d, const Inputs& in, const fs::path& out) {
         namespace ids = c::tabulate;
         d.Put(ids::TabulateMap, Text(in / "data.v"));
         d.Put(ids::NumberOfArrayRows, Int32(4));
         d.Put(ids::NumberOfArrayColumns, Int32(4));
         d.Put(ids::OutputFile, Text(out / "table.txt"));
       }},
  };
  return cases;
}

// The grid-file controls write no result of a run: Varray edits the map the host opened, as
// the host asks cell by cell, and Vconvert only refuses (the MapInfo grid format).
const std::set<std::string> kWithoutResults{c::varray::kModule.deliverable, c::vconvert::kModule.deliverable};

// A control missing from the build's registry is a fault of the build, which the suite reports.
::testing::AssertionResult Registered(const c::ControlModuleIds& ids) {
  if (automation::ClassRegistry(QUORVAN_BUILD_DIR "/classes").FindClass(ids.control)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the " << ids.deliverable << " module is not in the build's class registry";
}

TEST(ControlsWriteFailure, EveryControlOfTheFamilyHasACase) {
  std::vector<const c::ControlModuleIds*> family(std::begin(c::kAllModules), std::end(c::kAllModules));
  family.insert(family.end(), std::begin(c::kOutsideOperationModules), std::end(c::kOutsideOperationModules));
  for (const c::ControlModuleIds* ids : family) {
    if (kWithoutResults.count(ids->deliverable)) continue;
    bool found = false;
    for (const Case& one : Cases()) found = found || one.ids == ids;
    EXPECT_TRUE(found) << ids->deliverable << " has no write-failure case";
  }
}

class ControlWriteFailure : public ::testing::TestWithParam<Case> {};

TEST_P(ControlWriteFailure, TheEarlierResultsSurvive) {
  const Case& run = GetParam();
  ASSERT_TRUE(Registered(*run.ids));
  setenv("QUORVAN_CLASS_REGISTRY", QUORVAN_BUILD_DIR "/classes", 1);
  test::TempFolder inputs;
  WriteInputs(inputs.Path());
  if (HasFailure()) return;
  const Inputs in{inputs.Path()};
  test::ExpectResultsSurviveWriteFailure(run.results, [&](const fs::path& folder) -> std::int32_t {
    try {
      DispatchDriver control(automation::CreateDispatch(run.ids->progId));
      if (!control) return -1;
      control.Put(run.ids->rows, Int16(kSide));
      control.Put(run.ids->columns, Int16(kSide));
      run.setUp(control, in, folder);
      return control.Call(run.ids->run).ToInt32();
    } catch (const automation::AutomationError&) {
      return -1;  // refused: the results must still be as they were
    }
  });
}

INSTANTIATE_TEST_SUITE_P(, ControlWriteFailure, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvan
