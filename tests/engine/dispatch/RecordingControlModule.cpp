// A test module that stands in for every analysis control: registered under their class ids
// in a test's own class registry, each of its controls records what the host does to it
// (puts, gets and calls by dispatch id) and answers as the test scripts it through the
// recorder object of the same module ("QVTest.OperationRecorder"), which shares its state.
//
// A run writes, when scripted to, the control's output map (its ForMap, or the output file
// of the controls without one) with Rows + delta rows and Columns columns, cell (row, column)
// of the file holding row * 1000 + column, and a one-line report to each report member set.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "controls/common/ControlIds.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/common/Varray.h"
#include "platform/automation/Module.h"
#include "platform/automation/ModuleLock.h"
#include "platform/text/NumberText.h"

#include <cstdio>

namespace quorvan {
namespace {

using namespace automation;
namespace ctl = controls;

inline constexpr Guid kRecorderClass = MakeGuid("{6A1F3C2E-5B7D-4E90-8C41-2D9E7F0A3B55}");

struct TScript {
  std::vector<std::string> log;
  std::int32_t answer = 0;
  std::vector<std::string> records;
  bool writeOutput = true;
  std::int32_t rowsDelta = 0;
  DispId refusePut = 0;              // a put of this id is refused (0: none)
  std::map<DispId, Variant> afterRun;  // what gets of these ids answer once the control ran
  bool logCells = false;  // after each put of an existing .v file, its cells in file order
  int live = 0;
  std::vector<std::string> stack;  // the module's error stack, newest last
};

TScript& Script() {
  static TScript script;
  return script;
}

void Log(std::string line) { Script().log.push_back(std::move(line)); }

// Members the controls write a report or output file to, beyond ForMap.
DispId OutputMember(const ctl::ControlModuleIds& ids, const std::map<DispId, Variant>& properties) {
  if (&ids == &ctl::tabulate::kModule) return ctl::tabulate::OutputFile;
  if (&ids == &ctl::vconvert::kModule) {
    const auto mode = properties.find(ctl::vconvert::Mode);
    return mode != properties.end() && mode->second.ToInt32() == 1 ? ctl::vconvert::ForFile : 0;
  }
  return ids.forMap;
}

std::vector<DispId> ReportMembers(const ctl::ControlModuleIds& ids, const std::map<DispId, Variant>& properties) {
  if (&ids == &ctl::compare::kModule) return {ctl::compare::OutputFile};
  if (&ids == &ctl::correlate::kModule) return {ctl::correlate::ToFile};
  if (&ids == &ctl::crosstab::kModule) return {ctl::crosstab::ToFile};
  if (&ids == &ctl::describe::kModule) return {ctl::describe::ReportFile};
  if (&ids == &ctl::configure::kModule) return {ctl::configure::ToFile};
  if (&ids == &ctl::regress::kModule) return {ctl::regress::ToFile};
  if (&ids == &ctl::export_::kModule) return {ctl::export_::OutFile};
  if (&ids == &ctl::vconvert::kModule && OutputMember(ids, properties) == 0) return {ctl::vconvert::ForFile};
  return {};
}

class FakeErrorStack final : public RefCounted<IDispatch> {
 public:
  FakeErrorStack() { ModuleLock(); }
  ~FakeErrorStack() override { ModuleUnlock(); }
  SCODE QueryInterface(const Guid& iid, void** out) override {
    if (iid != IUnknown::kIid && iid != IDispatch::kIid) return kNoInterface;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return kOk;
  }
  SCODE GetIdOfName(std::string_view name, DispId* id) override {
    if (name != "PopError") return kUnknownName;
    *id = ctl::error_stack::PopError;
    return kOk;
  }
  SCODE Invoke(DispId id, unsigned, std::span<Variant> args, Variant* result, ExcepInfo*) override {
    if (id != ctl::error_stack::PopError) return kMemberNotFound;
    auto& stack = Script().stack;
    if (stack.empty()) {
      if (!args.empty()) args[0].Target() = Variant::NullText();
      if (result) *result = Variant(std::int32_t(1));
      return kOk;
    }
    if (!args.empty()) args[0].Target() = Variant(stack.back());
    stack.pop_back();
    if (result) *result = Variant(std::int32_t(0));
    return kOk;
  }
};

class FakeControl final : public RefCounted<IDispatch> {
 public:
  explicit FakeControl(const ctl::ControlModuleIds& ids) : ids_(ids) {
    ModuleLock();
    ++Script().live;
    Log(std::string("create ") + ids.op);
  }
  ~FakeControl() override {
    --Script().live;
    Log(std::string("free ") + ids_.op);
    ModuleUnlock();
  }
  SCODE QueryInterface(const Guid& iid, void** out) override {
    if (iid != IUnknown::kIid && iid != IDispatch::kIid) return kNoInterface;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return kOk;
  }
  SCODE GetIdOfName(std::string_view, DispId*) override { return kUnknownName; }

  SCODE Invoke(DispId id, unsigned flags, std::span<Variant> args, Variant* result, ExcepInfo* excep) override {
    if (id == ids_.errorStack && (flags & kInvokePropertyGet)) {
      if (result) *result = Variant(static_cast<IDispatch*>(new FakeErrorStack));
      return kOk;
    }
    if (flags & kInvokePropertyPut) {
      Log("put " + std::to_string(id) + "=" + args.back().Display());
      if (id == Script().refusePut) {
        if (excep) *excep = ExcepInfo{kInvalidPropertyValue, {}, -1};
        return kException;
      }
      properties_[id] = args.back();
      if (Script().logCells) LogCells(args.back());
      return kOk;
    }
    if (id == ids_.run) {
      Log("run");
      ran_ = true;
      return Run(result);
    }
    if ((flags & kInvokePropertyGet) && !(flags & kInvokeMethod)) {
      Log("get " + std::to_string(id));
      const auto after = Script().afterRun.find(id);
      if (ran_ && after != Script().afterRun.end()) {
        if (result) *result = after->second;
      } else if (result) {
        const auto it = properties_.find(id);
        *result = it != properties_.end() ? it->second : Variant();
      }
      return kOk;
    }
    std::string line = "call " + std::to_string(id) + "(";
    for (std::size_t i = 0; i < args.size(); ++i) line += (i ? "," : "") + args[i].Display();
    Log(line + ")");
    if (result) *result = Variant(std::int32_t(0));
    return kOk;
  }

 private:
  std::string Text(DispId id) const {
    const auto it = properties_.find(id);
    return it == properties_.end() ? std::string() : it->second.ToText();
  }
  int Number(DispId id) const {
    const auto it = properties_.find(id);
    return it == properties_.end() ? 0 : it->second.ToInt32();
  }

  // "cells temp1.v: 1 N 2 ...": the map a put names, as the control would read it.
  void LogCells(const Variant& value) const {
    if (value.Type() != VarType::Text) return;
    const std::string path = value.ToText();
    const auto slash = path.rfind('/');
    if (path.size() < 2 || path.compare(path.size() - 2, 2, ".v") != 0) return;
    Varray map(Number(ids_.rows), Number(ids_.columns));
    if (!map.OpenVFile(path, V_OPEN)) return;
    std::string line = "cells " + path.substr(slash == std::string::npos ? 0 : slash + 1) + ":";
    for (int row = 0; row < Number(ids_.rows); ++row)
      for (int column = 0; column < Number(ids_.columns); ++column)
        line += map.IsNull(row, column) ? " N" : " " + FormatShortest(map.GetCell(row, column));
    Log(line);
  }

  SCODE Run(Variant* result) {
    TScript& s = Script();
    if (result) *result = Variant(s.answer);
    for (const auto& record : s.records) s.stack.push_back(record);
    if (s.answer != 0 && s.answer != 1) return kOk;
    const DispId output = OutputMember(ids_, properties_);
    if (s.writeOutput && output != 0 && !Text(output).empty()) {
      const int rows = Number(ids_.rows) + s.rowsDelta, columns = Number(ids_.columns);
      Varray map(rows, columns);
      if (map.OpenVFile(Text(output), V_CREATE)) {
        for (int row = 0; row < rows; ++row)
          for (int column = 0; column < columns; ++column) map.SetCell(row * 1000 + column, row, column);
        map.CloseVFile();
      }
    }
    for (const DispId report : ReportMembers(ids_, properties_)) {
      const std::string path = Text(report);
      if (path.empty()) continue;
      if (std::FILE* f = std::fopen(path.c_str(), "w")) {
        std::fprintf(f, "report of %s\n", ids_.op);
        std::fclose(f);
      }
    }
    return kOk;
  }

  const ctl::ControlModuleIds& ids_;
  std::map<DispId, Variant> properties_;
  bool ran_ = false;
};

// The test's handle on the module's script and log, by member name.
class Recorder final : public RefCounted<IDispatch> {
 public:
  Recorder() { ModuleLock(); }
  ~Recorder() override { ModuleUnlock(); }
  SCODE QueryInterface(const Guid& iid, void** out) override {
    if (iid != IUnknown::kIid && iid != IDispatch::kIid) return kNoInterface;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return kOk;
  }
  SCODE GetIdOfName(std::string_view name, DispId* id) override {
    static const std::vector<std::string> names{"Log",  "Clear",  "Answer", "AddRecord", "WriteOutput",
                                                "RowsDelta", "RefusePut", "AfterRun", "Live", "LogCells"};
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) {
        *id = static_cast<DispId>(i + 1);
        return kOk;
      }
    return kUnknownName;
  }
  SCODE Invoke(DispId id, unsigned, std::span<Variant> args, Variant* result, ExcepInfo*) override {
    TScript& s = Script();
    switch (id) {
      case 1: {
        std::string text;
        for (const auto& line : s.log) text += line + "\n";
        if (result) *result = Variant(text);
        return kOk;
      }
      case 2: {
        const int live = s.live;
        s = TScript();
        s.live = live;
        return kOk;
      }
      case 3: s.answer = args.back().ToInt32(); return kOk;
      case 4: s.records.push_back(args[0].ToText()); return kOk;
      case 5: s.writeOutput = args.back().ToBool(); return kOk;
      case 6: s.rowsDelta = args.back().ToInt32(); return kOk;
      case 7: s.refusePut = args.back().ToInt32(); return kOk;
      case 8: s.afterRun[args[0].ToInt32()] = args[1]; return kOk;
      case 9:
        if (result) *result = Variant(std::int32_t(s.live));
        return kOk;
      case 10: s.logCells = args.back().ToBool(); return kOk;
    }
    return kMemberNotFound;
  }
};

template <const ctl::ControlModuleIds& Ids>
IUnknown* MakeFake() {
  return static_cast<IUnknown*>(static_cast<IDispatch*>(new FakeControl(Ids)));
}

}  // namespace
}  // namespace quorvan

const quorvan::automation::ModuleDefinition& quorvan::automation::ThisModule() {
  using namespace quorvan::controls;
  static const ModuleDefinition module = [] {
    ModuleDefinition m;
    auto add = [&](const ControlModuleIds& ids, IUnknown* (*make)()) {
      m.classes.push_back(ClassInfo{ids.control, "", std::string("Recording ") + ids.op, make, false, 0, 0});
    };
#define QV_FAKE(ns) add(ns::kModule, &quorvan::MakeFake<ns::kModule>)
    QV_FAKE(compute); QV_FAKE(import); QV_FAKE(stream); QV_FAKE(spread); QV_FAKE(point); QV_FAKE(scan);
    QV_FAKE(configure); QV_FAKE(analyze); QV_FAKE(composite); QV_FAKE(vconvert); QV_FAKE(clump);
    QV_FAKE(cluster); QV_FAKE(compare); QV_FAKE(correlate); QV_FAKE(cover); QV_FAKE(crosstab);
    QV_FAKE(describe); QV_FAKE(drain); QV_FAKE(export_); QV_FAKE(interpolate); QV_FAKE(intersect);
    QV_FAKE(orient); QV_FAKE(profile); QV_FAKE(radiate); QV_FAKE(regress); QV_FAKE(relate);
    QV_FAKE(renumber); QV_FAKE(size); QV_FAKE(slice); QV_FAKE(slope); QV_FAKE(span); QV_FAKE(tabulate);
#undef QV_FAKE
    m.classes.push_back(ClassInfo{quorvan::kRecorderClass, "QVTest.OperationRecorder", "Operation recorder",
                                  [] { return static_cast<IUnknown*>(static_cast<IDispatch*>(new quorvan::Recorder)); },
                                  false, 0, 0});
    return m;
  }();
  return module;
}
