#pragma once
// What the nine analysis controls share: the common properties (Rows, Columns, ForMap,
// ErrorStack), the do-nothing asynchronous pair, the about box, drawing, size and property
// page through the container's site, and the run pattern with its result codes.
//
// A control class derives from ControlBase<itself>, names its module (`static constexpr const
// controls::ControlModuleIds& kIds`), and builds its member table from ShellMembers plus its
// own members. Its run method calls RunOperation with the steps of its operation.

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "controls/common/ControlIds.h"
#include "controls/common/ModuleErrors.h"
#include "platform/automation/ControlSite.h"
#include "platform/automation/DispatchObject.h"
#include "platform/automation/Module.h"

namespace quorvan {

// Import accepts 0 for Rows and Columns (the file gives them); every other control refuses it.
enum class DimensionRule { Positive, NonNegative };

// The texts a module shows, derived from the operation's name.
struct ControlTexts {
  std::string typeName;            // "KLYNComputeX Control" (string 1)
  std::string pageTypeName;        // "KLYNComputeX Property Page" (string 2)
  std::string typeLibName;         // "KLYNCOMPUTEXLib"
  std::string typeLibDescription;  // "kLYNComputeX ActiveX Control module"
  std::string helpFile;            // "kLYNComputeX.hlp"
  std::string aboutTitle;          // "About kLYNComputeX Control"
  std::string aboutText;           // "kLYNComputeX Control, Version 1.0"
};
ControlTexts TextsOf(const controls::ControlModuleIds& ids);

inline constexpr std::uint32_t kControlMiscStatus = 0x20591;
inline constexpr int kControlToolboxBitmap = 1;
inline constexpr int kControlSize = 48;

// The bitmap drawn into `bounds`: 48 px when its right and bottom edges both reach 48, 16 px
// when either is below 32, else 32 px. Returns the resource id; *size gets the pixels.
int ControlBitmapFor(const controls::ControlModuleIds& ids, const automation::Rect& bounds, int* size);

class ControlShell : public automation::IControlObject {
 public:
  explicit ControlShell(const controls::ControlModuleIds& ids, DimensionRule rule = DimensionRule::Positive);

  const controls::ControlModuleIds& Ids() const { return ids_; }

  // Common members.
  automation::ComPtr<automation::IDispatch> GetErrorStack() const;  // a new object each time
  void SetErrorStack(const automation::Variant& value);             // always 0x800A017F
  std::int16_t GetRows() const { return rows_; }
  void SetRows(std::int16_t value);                                 // refused: 0x800A017C
  std::int16_t GetColumns() const { return columns_; }
  void SetColumns(std::int16_t value);
  std::string GetForMap() const { return forMap_; }
  void SetForMap(const std::string& value);
  automation::SCODE RunA() { return 0; }
  automation::SCODE CancelA() { return 0; }
  void AboutBox();

  // The container's face.
  void SetClientSite(automation::IControlSite* site) override { site_ = site; }
  automation::SCODE ShowPropertyPages() override;
  void Draw(automation::IControlCanvas& canvas, const automation::Rect& bounds) override;
  automation::Extent GetExtent() override { return {kControlSize, kControlSize}; }
  automation::SCODE SetExtent(automation::Extent extent) override;
  bool IsModified() override { return modified_; }
  void ResetState() override;

  virtual automation::PropertyPageInfo PageInfo() const = 0;

 protected:
  // Every run starts from an empty error stack with both flags cleared, so records left by an
  // earlier operation of the module never turn a clean run into a failure. Then: dimensions
  // (scode_IllegalMapDimension), making the operation (scode_ConstructionFailure, also when it
  // reported an error), handing over the properties (scode_InitializationFailure), executing
  // (scode_ExecutionFailure); 1 when errors were reported, else 0. The operation is freed
  // after the run unless `keep` (a kept one is reused by the next run).
  template <class Op, class Make, class HandOver, class Execute>
  automation::SCODE RunOperationWith(std::unique_ptr<Op>& op, bool keep, Make make, HandOver handOver,
                                     Execute execute);

  template <class Op, class HandOver, class Execute>
  automation::SCODE RunOperation(HandOver handOver, Execute execute) {
    std::unique_ptr<Op> op;
    return RunOperationWith(op, false, [this] { return std::make_unique<Op>(rows_, columns_); }, handOver,
                            execute);
  }

  bool DimensionsValid() const;
  bool DimensionAccepted(std::int16_t value) const;

  // Stores an accepted value; the control counts as modified only when it changed.
  template <class V, class W>
  void Change(V& field, W&& value) {
    if (!(field == value)) {
      field = std::forward<W>(value);
      modified_ = true;
    }
  }

  // For members that add to a list rather than store a value: every call changes the control.
  void MarkModified() { modified_ = true; }

  // The operation's own defaults and lists, on top of the common ones.
  virtual void OnResetState() {}
  virtual automation::IDispatch* DispatchFace() = 0;
  automation::IControlSite* Site() const { return site_; }

 private:
  const controls::ControlModuleIds& ids_;
  DimensionRule rule_;
  std::int16_t rows_ = -1;
  std::int16_t columns_ = -1;
  std::string forMap_;
  bool modified_ = false;
  automation::IControlSite* site_ = nullptr;
};

template <class Op, class Make, class HandOver, class Execute>
automation::SCODE ControlShell::RunOperationWith(std::unique_ptr<Op>& op, bool keep, Make make,
                                                 HandOver handOver, Execute execute) {
  ClearModuleErrors();
  if (!DimensionsValid()) return controls::scode_IllegalMapDimension;
  // Allocation failures become an error record and the code of the step that met them.
  auto outOfMemory = [&](automation::SCODE code) {
    ReportLibraryError(2, "", 1, "");
    if (!keep) op.reset();
    return code;
  };
  if (!op) {
    try {
      op = make();
    } catch (const std::bad_alloc&) {
      op.reset();
      return outOfMemory(controls::scode_ConstructionFailure);
    }
    if (!op || HasErrors()) {
      op.reset();
      return controls::scode_ConstructionFailure;
    }
  }
  bool ok = false;
  try {
    ok = handOver(*op);
  } catch (const std::bad_alloc&) {
    return outOfMemory(controls::scode_InitializationFailure);
  }
  if (!ok) {
    if (!keep) op.reset();
    return controls::scode_InitializationFailure;
  }
  try {
    ok = execute(*op);
  } catch (const std::bad_alloc&) {
    return outOfMemory(controls::scode_ExecutionFailure);
  }
  if (!keep) op.reset();
  if (!ok) return controls::scode_ExecutionFailure;
  return HasErrors() ? 1 : 0;
}

// The automation body of a control class T.
template <class T>
class ControlBase : public automation::DispatchObject<T>, public ControlShell {
 public:
  explicit ControlBase(DimensionRule rule = DimensionRule::Positive) : ControlShell(T::kIds, rule) {}

  // One identity for both faces.
  automation::SCODE QueryInterface(const automation::Guid& iid, void** out) override {
    return automation::DispatchObject<T>::QueryInterface(iid, out);
  }
  std::uint32_t AddRef() override { return automation::DispatchObject<T>::AddRef(); }
  std::uint32_t Release() override { return automation::DispatchObject<T>::Release(); }

  // The common members under the module's dispatch ids, and the run method.
  static std::vector<automation::Member<T>> ShellMembers(automation::SCODE (T::*run)()) {
    using namespace automation;
    const controls::ControlModuleIds& ids = T::kIds;
    // A 0 id: the control has no such member (the further operations have no asynchronous
    // pair, and some write a report instead of a ForMap).
    std::vector<Member<T>> members{
        Property<T>(ids.errorStack, "ErrorStack", &ControlShell::GetErrorStack, &ControlShell::SetErrorStack),
        Property<T>(ids.rows, "Rows", &ControlShell::GetRows, &ControlShell::SetRows),
        Property<T>(ids.columns, "Columns", &ControlShell::GetColumns, &ControlShell::SetColumns)};
    if (ids.forMap != 0)
      members.push_back(Property<T>(ids.forMap, "ForMap", &ControlShell::GetForMap, &ControlShell::SetForMap));
    members.push_back(Method<T>(ids.run, ids.op, run));
    if (ids.runA != 0) members.push_back(Method<T>(ids.runA, std::string(ids.op) + "A", &ControlShell::RunA));
    if (ids.cancelA != 0) members.push_back(Method<T>(ids.cancelA, "CancelA", &ControlShell::CancelA));
    members.push_back(Method<T>(kDispIdAboutBox, "AboutBox", &ControlShell::AboutBox));
    return members;
  }
  static std::vector<automation::Member<T>> ShellMembers(automation::SCODE (T::*run)(),
                                                         std::vector<automation::Member<T>> own) {
    auto members = ShellMembers(run);
    for (auto& m : own) members.push_back(std::move(m));
    return members;
  }

  // The fields of the control's property page; a control lists its own.
  static std::vector<automation::PageField> PageFields() { return {}; }

  automation::PropertyPageInfo PageInfo() const override { return PageInfoOf(T::kIds, T::PageFields()); }

  static automation::PropertyPageInfo PageInfoOf(const controls::ControlModuleIds& ids,
                                                 std::vector<automation::PageField> fields) {
    automation::PropertyPageInfo info;
    info.pageClass = ids.page;
    info.fields = std::move(fields);
    return info;
  }

 protected:
  automation::Guid DispatchIid() const override { return T::kIds.dispatch; }
  void* FindInterface(const automation::Guid& iid) override {
    return iid == automation::IControlObject::kIid ? static_cast<automation::IControlObject*>(this) : nullptr;
  }
  automation::IDispatch* DispatchFace() override { return this; }
};

// The property page class of a module: registered and creatable; it carries the page's fields.
class PropertyPageObject final : public automation::DispatchObject<PropertyPageObject> {
 public:
  explicit PropertyPageObject(automation::PropertyPageInfo info) : info_(std::move(info)) {}
  static const automation::DispatchTable<PropertyPageObject>& Table();
  const automation::PropertyPageInfo& Info() const { return info_; }

 private:
  automation::PropertyPageInfo info_;
};

// The module of control class T: its type library, the control and its property page (if any).
template <class T>
automation::ModuleDefinition MakeControlModule() {
  using namespace automation;
  const controls::ControlModuleIds& ids = T::kIds;
  const ControlTexts texts = TextsOf(ids);
  ModuleDefinition module;
  module.typeLib = TypeLibEntry{ids.typeLib, texts.typeLibName, texts.typeLibDescription, "1.0", texts.helpFile, {}};
  module.classes.push_back(ClassInfo{ids.control, ids.progId, texts.typeName,
                                     [] { return static_cast<IUnknown*>(static_cast<IDispatch*>(new T)); },
                                     true, kControlMiscStatus, kControlToolboxBitmap});
  if (!ids.pageProgId) return module;  // a control without a property page
  module.classes.push_back(ClassInfo{
      ids.page, ids.pageProgId, texts.pageTypeName,
      [] {
        return static_cast<IUnknown*>(static_cast<IDispatch*>(
            new PropertyPageObject(ControlBase<T>::PageInfoOf(T::kIds, T::PageFields()))));
      },
      false, 0, 0});
  return module;
}

}  // namespace quorvan
