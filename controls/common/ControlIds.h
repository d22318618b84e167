#pragma once
// Identifiers of the nine analysis control modules: class ids, ProgIDs, interface ids, the
// result codes of their type libraries and the dispatch id of every member. Hosts (the
// engine) and the modules themselves read them from here only.

#include <cstdint>

#include "platform/automation/Guid.h"
#include "platform/automation/Interfaces.h"

namespace quorvan::controls {

using automation::DispId;
using automation::Guid;
using automation::MakeGuid;
using automation::SCODE;

// Result codes (the enumeration of every type library).
inline constexpr SCODE scode_IllegalMapDimension = automation::MakeCode(0x80040001);
inline constexpr SCODE scode_ConstructionFailure = automation::MakeCode(0x80040002);
inline constexpr SCODE scode_InitializationFailure = automation::MakeCode(0x80040003);
inline constexpr SCODE scode_ExecutionFailure = automation::MakeCode(0x80040004);
inline constexpr SCODE scode_LaunchingFailure = automation::MakeCode(0x80040005);
inline constexpr SCODE scode_InterruptionFailure = automation::MakeCode(0x80040006);
inline constexpr SCODE scode_NoAssignments = automation::MakeCode(0x80040007);
inline constexpr SCODE scode_DataEntryFailure = automation::MakeCode(0x8004000A);
inline constexpr SCODE scode_DataRecoveryFailure = automation::MakeCode(0x8004000B);
inline constexpr SCODE scode_ExecuteCommandFirst = automation::MakeCode(0x8004000C);
inline constexpr SCODE scode_NoData = automation::MakeCode(0x8004000D);
inline constexpr SCODE scode_NoStarters = automation::MakeCode(0x8004000E);  // Stream; Configure's bad Scale

// _DkLYNErrorStackX, the same in every module.
namespace error_stack {
inline constexpr Guid kInterface = MakeGuid("{99A77008-51DA-11D2-A453-0020AF6CF20B}");
enum Members : DispId { Context = 1, Message = 2, MessageExt = 3, Fatal = 4, PopError = 5 };
}  // namespace error_stack

// The event interfaces declare these and never fire them.
enum EventMembers : DispId { StayAlive = 1, Complete = 2 };

// What the shell needs to know of a module.
struct ControlModuleIds {
  const char* op;           // "Compute": the run method's name and the texts' stem
  const char* deliverable;  // "KLYNCOMPUTEX"
  const char* controlClass;
  const char* progId;
  Guid control;
  const char* pageClass;
  const char* pageProgId;
  Guid page;
  Guid typeLib;
  Guid dispatch;
  Guid events;
  // Common members.
  DispId errorStack, rows, columns, forMap, run, runA, cancelA;
  // Bitmap resources for 16, 32 and 48 pixels.
  int bitmap16 = 1, bitmap32 = 2, bitmap48 = 3;
};

namespace compute {
inline constexpr ControlModuleIds kModule{
    "Compute", "KLYNCOMPUTEX",
    "CComputeXCtrl", "KLYN.KLYNComputeXCtrl.1", MakeGuid("{42B6BC47-620B-11D2-9FF3-004033E09298}"),
    "CComputeXPropPage", "KLYN.KLYNComputeXPropPage.1", MakeGuid("{42B6BC48-620B-11D2-9FF3-004033E09298}"),
    MakeGuid("{42B6BC44-620B-11D2-9FF3-004033E09298}"), MakeGuid("{42B6BC45-620B-11D2-9FF3-004033E09298}"),
    MakeGuid("{42B6BC46-620B-11D2-9FF3-004033E09298}"),
    1, 2, 3, 4, 9, 10, 11};
enum Members : DispId {
  ErrorStack = 1, Rows = 2, Columns = 3, ForMap = 4, DatabasePath = 5, Operation = 6,
  OperandMap = 7, Constant = 8, Compute = 9, ComputeA = 10, CancelA = 11,
  ResetOperationStack = 12, AboutBox = automation::kDispIdAboutBox,
};
}  // namespace compute

namespace import {
inline constexpr ControlModuleIds kModule{
    "Import", "KLYNIMPORTX",
    "CImportXCtrl", "KLYN.KLYNImportXCtrl.1", MakeGuid("{99A7702D-51DA-11D2-A453-0020AF6CF20B}"),
    "CImportXPropPage", "KLYN.KLYNImportXPropPage.1", MakeGuid("{99A7702E-51DA-11D2-A453-0020AF6CF20B}"),
    MakeGuid("{99A7702A-51DA-11D2-A453-0020AF6CF20B}"), MakeGuid("{99A7702B-51DA-11D2-A453-0020AF6CF20B}"),
    MakeGuid("{99A7702C-51DA-11D2-A453-0020AF6CF20B}"),
    1, 2, 3, 4, 15, 16, 17};
enum Members : DispId {
  ErrorStack = 1, Rows = 2, Columns = 3, ForMap = 4, FromFile = 5, Format = 6, NullValue = 7,
  MapName = 8, LLXCoordinate = 9, LLYCoordinate = 10, URXCoordinate = 11, URYCoordinate = 12,
  CellSize = 13, Origin = 14, Import = 15, ImportA = 16, CancelA = 17,
  AboutBox = automation::kDispIdAboutBox,
};
}  // namespace import

namespace stream {
inline constexpr ControlModuleIds kModule{
    "Stream", "KLYNSTREAMX",
    "CStreamXCtrl", "KLYN.KLYNStreamXCtrl.1", MakeGuid("{BC134167-0AA0-11D3-9FF4-004033E09298}"),
    "CStreamXPropPage", "KLYN.KLYNStreamXPropPage.1", MakeGuid("{BC134168-0AA0-11D3-9FF4-004033E09298}"),
    MakeGuid("{BC134164-0AA0-11D3-9FF4-004033E09298}"), MakeGuid("{BC134165-0AA0-11D3-9FF4-004033E09298}"),
    MakeGuid("{BC134166-0AA0-11D3-9FF4-004033E09298}"),
    12, 1, 2, 11, 13, 14, 15,
    1, 202, 201};
enum Members : DispId {
  Rows = 1, Columns = 2, Scale = 3, StarterMap = 4, SurfaceMap = 5, Type = 6, Mode = 7, Hill = 8,
  Across = 9, Completely = 10, ForMap = 11, ErrorStack = 12, Stream = 13, StreamA = 14,
  CancelA = 15, AddStarterCell = 16, ResetStarterCells = 17, AboutBox = automation::kDispIdAboutBox,
};
}  // namespace stream

namespace spread {
inline constexpr ControlModuleIds kModule{
    "Spread", "KLYNSPREADX",
    "CSpreadXCtrl", "KLYN.KLYNSpreadXCtrl.1", MakeGuid("{42B6BC61-620B-11D2-9FF3-004033E09298}"),
    "CSpreadXPropPage", "KLYN.KLYNSpreadXPropPage.1", MakeGuid("{42B6BC62-620B-11D2-9FF3-004033E09298}"),
    MakeGuid("{42B6BC5E-620B-11D2-9FF3-004033E09298}"), MakeGuid("{42B6BC5F-620B-11D2-9FF3-004033E09298}"),
    MakeGuid("{42B6BC60-620B-11D2-9FF3-004033E09298}"),
    1, 2, 3, 4, 17, 18, 19};
enum Members : DispId {
  ErrorStack = 1, Rows = 2, Columns = 3, ForMap = 4, StarterMap = 5, FrictionMap = 6,
  SurfaceMap = 7, StarterList = 8, Hill = 9, How = 10, Mode = 11, To = 12, Scale = 13,
  ControlMap = 14, MapName = 15, Extend = 16, Spread = 17, SpreadA = 18, CancelA = 19,
  AddStartPoint = 20, AddStopPoint = 21, Label = 22, AboutBox = automation::kDispIdAboutBox,
};
}  // namespace spread

namespace point {
inline constexpr ControlModuleIds kModule{
    "Point", "KLYNPOINTX",
    "CPointXCtrl", "KLYN.KLYNPointXCtrl.1", MakeGuid("{52FEED25-5723-11D2-A45E-0020AF6CF20B}"),
    "CPointXPropPage", "KLYN.KLYNPointXPropPage.1", MakeGuid("{52FEED26-5723-11D2-A45E-0020AF6CF20B}"),
    MakeGuid("{52FEED22-5723-11D2-A45E-0020AF6CF20B}"), MakeGuid("{52FEED23-5723-11D2-A45E-0020AF6CF20B}"),
    MakeGuid("{52FEED24-5723-11D2-A45E-0020AF6CF20B}"),
    1, 2, 3, 4, 21, 22, 23};
enum Members : DispId {
  ErrorStack = 1, Rows = 2, Columns = 3, ForMap = 4, OnMap = 5, PointList = 6, FromFile = 7,
  Method = 8, RowOffset = 9, ColumnOffset = 10, NullValue = 11, Origin = 12, LLXcoordinate = 13,
  LLYcoordinate = 14, URXcoordinate = 15, URYcoordinate = 16, CellSize = 17, NumberOfRows = 18,
  NumberOfColumns = 19, ZeroRelative = 20, Point = 21, PointA = 22, CancelA = 23, AddPoint = 24,
  AboutBox = automation::kDispIdAboutBox,
};
}  // namespace point

namespace scan {
inline constexpr ControlModuleIds kModule{
    "Scan", "KLYNSCANX",
    "CScanXCtrl", "KLYN.KLYNScanXCtrl.1", MakeGuid("{C9695145-6048-11D2-9FF3-004033E09298}"),
    "CScanXPropPage", "KLYN.KLYNScanXPropPage.1", MakeGuid("{C9695146-6048-11D2-9FF3-004033E09298}"),
    MakeGuid("{C9695142-6048-11D2-9FF3-004033E09298}"), MakeGuid("{C9695143-6048-11D2-9FF3-004033E09298}"),
    MakeGuid("{C9695144-6048-11D2-9FF3-004033E09298}"),
    1, 2, 3, 4, 11, 12, 13};
enum Members : DispId {
  ErrorStack = 1, Rows = 2, Columns = 3, ForMap = 4, ScanMap = 5, Mode = 6, Shape = 7, Within = 8,
  ScannerMap = 9, Ignoring = 10, Scan = 11, ScanA = 12, CancelA = 13,
  AboutBox = automation::kDispIdAboutBox,
};
}  // namespace scan

namespace configure {
inline constexpr ControlModuleIds kModule{
    "Configure", "KLYNCONFIGUREX",
    "CConfigureXCtrl", "KLYN.kLYNConfigureXCtrl.1", MakeGuid("{04AC7707-E951-11D2-9FF4-004033E09298}"),
    "CConfigureXPropPage", "KLYN.kLYNConfigureXPropPage.1", MakeGuid("{04AC7708-E951-11D2-9FF4-004033E09298}"),
    MakeGuid("{04AC7704-E951-11D2-9FF4-004033E09298}"), MakeGuid("{04AC7705-E951-11D2-9FF4-004033E09298}"),
    MakeGuid("{04AC7706-E951-11D2-9FF4-004033E09298}"),
    1, 2, 3, 5, 10, 11, 12};
enum Members : DispId {
  ErrorStack = 1, Rows = 2, Columns = 3, ConfigureMap = 4, ForMap = 5, Mode = 6, Scale = 7,
  ReportMode = 8, ToFile = 9, Configure = 10, ConfigureA = 11, CancelA = 12,
  AboutBox = automation::kDispIdAboutBox,
};
}  // namespace configure

namespace analyze {
inline constexpr ControlModuleIds kModule{
    "Analyze", "KLYNANALYZEX",
    "CAnalyzeXCtrl", "KLYN.KLYNAnalyzeXCtrl.1", MakeGuid("{B58FF6A0-630E-11D2-A4A6-0020AF6CF20B}"),
    "CAnalyzeXPropPage", "KLYN.KLYNAnalyzeXPropPage.1", MakeGuid("{B58FF6A1-630E-11D2-A4A6-0020AF6CF20B}"),
    MakeGuid("{B58FF69D-630E-11D2-A4A6-0020AF6CF20B}"), MakeGuid("{B58FF69E-630E-11D2-A4A6-0020AF6CF20B}"),
    MakeGuid("{B58FF69F-630E-11D2-A4A6-0020AF6CF20B}"),
    1, 2, 3, 4, 9, 10, 11};
enum Members : DispId {
  ErrorStack = 1, Rows = 2, Columns = 3, ForMap = 4, Command = 5, Mask = 6, Ignoring = 7,
  MinStatCount = 8, Analyze = 9, AnalyzeA = 10, CancelA = 11, AddMap = 12, AddWeightedMap = 13,
  ResetMapList = 14, AboutBox = automation::kDispIdAboutBox,
};
}  // namespace analyze

namespace composite {
inline constexpr ControlModuleIds kModule{
    "Composite", "KLYNCOMPOSITEX",
    "CCompositeXCtrl", "KLYN.KLYNCompositeXCtrl.1", MakeGuid("{B58FF686-630E-11D2-A4A6-0020AF6CF20B}"),
    "CCompositeXPropPage", "KLYN.KLYNCompositeXPropPage.1", MakeGuid("{B58FF687-630E-11D2-A4A6-0020AF6CF20B}"),
    MakeGuid("{B58FF683-630E-11D2-A4A6-0020AF6CF20B}"), MakeGuid("{B58FF684-630E-11D2-A4A6-0020AF6CF20B}"),
    MakeGuid("{B58FF685-630E-11D2-A4A6-0020AF6CF20B}"),
    1, 2, 3, 4, 9, 10, 11};
enum Members : DispId {
  ErrorStack = 1, Rows = 2, Columns = 3, ForMap = 4, TemplateMap = 5, DataMap = 6, Command = 7,
  Ignoring = 8, Composite = 9, CompositeA = 10, CancelA = 11, Label = 12, DataIgnoring = 13,
  AboutBox = automation::kDispIdAboutBox,
};
}  // namespace composite

inline constexpr const ControlModuleIds* kAllModules[] = {
    &compute::kModule, &import::kModule, &stream::kModule, &spread::kModule, &point::kModule,
    &scan::kModule, &configure::kModule, &analyze::kModule, &composite::kModule};

}  // namespace quorvan::controls
