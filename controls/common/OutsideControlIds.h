#pragma once
// Identifiers of the 22 further operation controls of the family and of the two grid-file
// controls the engine drives: class ids and the dispatch id of every member, as the hosts
// rely on them. Members the hosts never use are each control's own (ids not listed here).
// ProgIDs, type libraries and interface ids are ours: the hosts create these controls by
// class id only. A 0 in ControlModuleIds (ForMap, the asynchronous pair) means no such member.

#include "controls/common/ControlIds.h"

namespace quorvan::controls {

// The grid-file control: one .v file per instance.
namespace varray {
inline constexpr ControlModuleIds kModule{
    "Varray", "KLYNVARRAYX",
    "CVarrayXCtrl", "KLYN.KLYNVarrayXCtrl.1", MakeGuid("{F4F0AD18-7F5F-11D2-ABC8-99D015E704D5}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{0C1C8E7D-2B64-4E0A-9A55-6D3E8F1B7A21}"), MakeGuid("{5B0E44A2-91C3-4F6B-8E2D-7A9C1D3E5F60}"),
    MakeGuid("{A7D3F5C1-3E8B-4C29-B6E4-2F1A9D8C7B30}"),
    1, 3, 4, 0, 0, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Map = 2,
  Rows = 3,
  Columns = 4,
  MinValue = 5,
  MaxValue = 6,
  Null = 7,
  MapName = 8,
  CellUnits = 9,
  CellSize = 10,
  OppositeYCoordinate = 11,
  OppositeXCoordinate = 12,
  OriginYCoordinate = 13,
  OriginXCoordinate = 14,
  MeanValue = 15,
  SetNull = 19,    // method (row, column)
  CloseMap = 20,   // method
  CreateMap = 21,  // method
  OpenMap = 22,    // method
  Cell = 24,       // indexed property (row, column): single precision
};

// Whole rows of the open map in one call, for hosts that move whole maps: through Cell every
// cell would cost a dispatch. Rows count from 0 at the top, as Cell's do; a row is Columns
// floats, so Count rows are Count x Columns floats, row after row. Read nulls come back as the
// null value (3.4e38); written values are stored as Cell stores them. kOk; kInvalidArg when no
// map is open or the rows are not all inside it; kFail when the file failed, with the records
// on the control's error stack.
class IVarrayRows : public automation::IUnknown {
 public:
  static constexpr Guid kIid = MakeGuid("{3D6F0B52-8A41-4C7E-9E15-2B7C4A9D0E68}");
  virtual SCODE ReadRows(std::int32_t firstRow, std::int32_t count, float* cells) = 0;
  virtual SCODE WriteRows(std::int32_t firstRow, std::int32_t count, const float* cells) = 0;
};
}  // namespace varray

// The MapInfo grid converter.
namespace vconvert {
inline constexpr ControlModuleIds kModule{
    "Vconvert", "KLYNVCONVERTX",
    "CVconvertXCtrl", "KLYN.KLYNVconvertXCtrl.1", MakeGuid("{6E2FB57B-A0B1-4D4E-B33D-8BF0D796C725}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{E3B1C9A4-6D2F-4A8E-9C17-5F0B2D4A6E83}"), MakeGuid("{1F9A7C3E-8B5D-4E21-A6C4-3D7E9B0F2A15}"),
    MakeGuid("{C4E6A8B2-0D1F-4357-9A8C-6E2B4D0F1A97}"),
    1, 2, 3, 0, 15, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Rows = 2,
  Columns = 3,
  ForFile = 4,
  Mode = 5,  // 0: .v to MapInfo grid, 1: MapInfo grid to .v
  LLXCoordinate = 6,
  LLYCoordinate = 7,
  URXCoordinate = 8,
  URYCoordinate = 9,
  NullValue = 10,
  Projection = 11,
  FromFile = 12,
  CellSize = 13,
  DLLPath = 14,
  Vconvert = 15,       // the run method
  AddColorBreak = 18,  // method (red, green, blue: bytes; value: single precision)
};
}  // namespace vconvert

namespace clump {
inline constexpr ControlModuleIds kModule{
    "Clump", "KLYNCLUMPX",
    "CClumpXCtrl", "KLYN.KLYNClumpXCtrl.1", MakeGuid("{D00FC548-D1A1-11D2-9FF4-004033E09298}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{EE642DD7-357B-4A4B-A0D4-047C6534D80C}"), MakeGuid("{7CFEB3F3-EF9C-4FDC-8C6A-8DDB17962E8B}"),
    MakeGuid("{2BD09E2D-17DD-492A-B6BC-2273962AC8C9}"),
    7, 1, 2, 3, 8, 0, 0};
enum Members : DispId {
  Rows = 1,
  Columns = 2,
  ForMap = 3,
  OldMap = 4,
  At = 5,
  Mode = 6,
  ErrorStack = 7,
  Clump = 8,  // the run method
};
}  // namespace clump

namespace cluster {
inline constexpr ControlModuleIds kModule{
    "Cluster", "KLYNCLUSTERX",
    "CClusterXCtrl", "KLYN.KLYNClusterXCtrl.1", MakeGuid("{E04E9AC6-AE79-11D3-9FF4-406608C10000}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{6CC06AAE-99FE-4016-8175-5220F959E161}"), MakeGuid("{FC764213-B0D9-4C24-931D-B3088A1CBD92}"),
    MakeGuid("{4C04EC7E-E533-43BF-A707-71B546F42FEA}"),
    4, 1, 2, 3, 6, 0, 0};
enum Members : DispId {
  Rows = 1,
  Columns = 2,
  ForMap = 3,
  ErrorStack = 4,
  NumberOfClusters = 5,
  Cluster = 6,  // the run method
  AddMap = 9,  // method (map)
};
}  // namespace cluster

namespace compare {
inline constexpr ControlModuleIds kModule{
    "Compare", "KLYNCOMPAREX",
    "CCompareXCtrl", "KLYN.KLYNCompareXCtrl.1", MakeGuid("{C5092066-B26F-11D3-9FF4-406608C10000}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{478FCDF9-91D2-437B-B958-78FFF3C91A8B}"), MakeGuid("{0FF2BF6A-DE84-4019-979C-686954056C14}"),
    MakeGuid("{A502E936-5B3A-4D41-92C1-A6E5652BBB35}"),
    1, 2, 3, 0, 7, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Rows = 2,
  Columns = 3,
  OutputFile = 4,
  Map1 = 5,
  Map2 = 6,
  Compare = 7,  // the run method
  Map1Classes = 8,
  Map2Classes = 9,
};
}  // namespace compare

namespace correlate {
inline constexpr ControlModuleIds kModule{
    "Correlate", "KLYNCORRELATEX",
    "CCorrelateXCtrl", "KLYN.KLYNCorrelateXCtrl.1", MakeGuid("{ACDD47A6-7E76-11D3-9FF4-2C6608C10000}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{98A3642E-DE5A-4B42-83C0-A88C4D208B27}"), MakeGuid("{B46D45A2-96D0-4ADA-B766-5101DB62FA79}"),
    MakeGuid("{C39FFB9E-9046-4ED3-9873-9B1D6605D662}"),
    1, 2, 3, 0, 6, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Rows = 2,
  Columns = 3,
  ToFile = 4,
  DependentMap = 5,
  Correlate = 6,  // the run method
  AddMap = 10,  // method (map)
};
}  // namespace correlate

namespace cover {
inline constexpr ControlModuleIds kModule{
    "Cover", "KLYNCOVERX",
    "CCoverXCtrl", "KLYN.KLYNCoverXCtrl.1", MakeGuid("{4C87FD66-D182-11D2-9FF4-004033E09298}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{6B7937CF-B74C-426E-98BD-E24A89CFC5EF}"), MakeGuid("{BF9F9641-C8E0-4B89-A1A7-298B48A112C6}"),
    MakeGuid("{F40FD3EC-1F08-4E85-A814-D482A8E110E9}"),
    1, 2, 3, 4, 6, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Rows = 2,
  Columns = 3,
  ForMap = 4,
  Ignoring = 5,
  Cover = 6,  // the run method
  AddMap = 9,  // method (map)
};
}  // namespace cover

namespace crosstab {
inline constexpr ControlModuleIds kModule{
    "Crosstab", "KLYNCROSSTABX",
    "CCrosstabXCtrl", "KLYN.KLYNCrosstabXCtrl.1", MakeGuid("{1D924FA5-7B25-11D2-9FF4-004033E09298}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{9CE41BA9-609E-4FF4-B651-EB480CEA88F2}"), MakeGuid("{6B85904B-1ACC-42CD-943C-C9D85C0F7213}"),
    MakeGuid("{3EBD32BB-3E78-4DA6-A8C9-2044F7EAE7DD}"),
    1, 2, 3, 0, 10, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Rows = 2,
  Columns = 3,
  Map1 = 4,
  Map2 = 5,
  Mode = 6,
  ToFile = 7,
  Map1Label = 8,
  Map2Label = 9,
  Crosstab = 10,  // the run method
  Map1Classes = 11,
  Map2Classes = 12,
};
}  // namespace crosstab

namespace describe {
inline constexpr ControlModuleIds kModule{
    "Describe", "KLYNDESCRIBEX",
    "CDescribeXCtrl", "KLYN.KLYNDescribeXCtrl.1", MakeGuid("{5B3427A7-15CD-11D3-9FF4-004033E09298}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{DD880728-61E7-4E08-8324-3EB0A518713E}"), MakeGuid("{2A224248-BA28-47E5-947E-9AB47FE4BFD0}"),
    MakeGuid("{A967BCD8-EF24-4872-8A2C-1A6745E60749}"),
    5, 1, 2, 0, 6, 0, 0};
enum Members : DispId {
  Rows = 1,
  Columns = 2,
  ReportFile = 3,
  DescribeMap = 4,
  ErrorStack = 5,
  Describe = 6,  // the run method
  MapClasses = 7,
};
}  // namespace describe

namespace drain {
inline constexpr ControlModuleIds kModule{
    "Drain", "KLYNDRAINX",
    "CDrainXCtrl", "KLYN.KLYNDrainXCtrl.1", MakeGuid("{76AEEAC2-CCFE-11D2-9FF4-004033E09298}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{CF8026A7-332D-4473-B083-9AD3A4C8DEEB}"), MakeGuid("{F67BCEF4-10FE-4AF9-A7AA-7C53A3A007BC}"),
    MakeGuid("{934DA67C-8644-4F6C-B147-4212334A5CF5}"),
    1, 2, 3, 4, 10, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Rows = 2,
  Columns = 3,
  ForMap = 4,
  SourceMap = 5,
  OverMap = 6,
  Mode = 7,
  Weight = 8,
  Scale = 9,
  Drain = 10,  // the run method
};
}  // namespace drain

namespace export_ {
inline constexpr ControlModuleIds kModule{
    "Export", "KLYNEXPORTX",
    "CExportXCtrl", "KLYN.KLYNExportXCtrl.1", MakeGuid("{99A76FDE-51DA-11D2-A453-0020AF6CF20B}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{42E73946-A229-42B7-A66A-F459F77471AA}"), MakeGuid("{496FFC65-5775-4993-A107-19AEEEA248C5}"),
    MakeGuid("{8484AB05-3763-4359-8FB8-48E2C128F990}"),
    1, 2, 3, 0, 14, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Rows = 2,
  Columns = 3,
  ExportMap = 4,
  Format = 5,
  CSV = 6,
  NullValue = 7,
  Header = 8,
  OutFile = 9,
  ZeroRelative = 10,
  ColumnsPerOutputLine = 11,
  Origin = 12,
  OutMapName = 13,
  Export = 14,  // the run method
};
}  // namespace export_

namespace interpolate {
inline constexpr ControlModuleIds kModule{
    "Interpolate", "KLYNINTERPOLATEX",
    "CInterpolateXCtrl", "KLYN.KLYNInterpolateXCtrl.1", MakeGuid("{C6BA3EA8-B326-11D3-9FF4-406608C10000}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{E6597166-40F5-4578-8262-7B49DBED5585}"), MakeGuid("{9E547E42-D505-4EEE-A46E-C73F8B9813C2}"),
    MakeGuid("{16FB19AA-DF4F-4098-9BBE-DC7D703FF023}"),
    12, 1, 2, 10, 14, 0, 0};
enum Members : DispId {
  Rows = 1,
  Columns = 2,
  DataMap = 3,
  Continuously = 4,
  Within = 5,
  Using = 6,
  Substituting = 7,
  Maximum = 8,
  Ignoring = 9,
  ForMap = 10,
  AroundMap = 11,
  ErrorStack = 12,
  ReportFile = 13,
  Interpolate = 14,  // the run method
};
}  // namespace interpolate

namespace intersect {
inline constexpr ControlModuleIds kModule{
    "Intersect", "KLYNINTERSECTX",
    "CIntersectXCtrl", "KLYN.KLYNIntersectXCtrl.1", MakeGuid("{F72E74C7-2302-11D3-9FF4-004033E09298}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{9AE0208B-7A5B-4B01-B2C8-B2458048B793}"), MakeGuid("{6DDF1AD9-B908-4299-A381-3B4C367D803B}"),
    MakeGuid("{F877EA13-CE64-49E4-8204-4CB4956A80FF}"),
    1, 2, 3, 6, 9, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Rows = 2,
  Columns = 3,
  IntersectMap = 4,
  WithMap = 5,
  ForMap = 6,
  Fill = 7,
  Completely = 8,
  Intersect = 9,  // the run method
  AddCombination = 13,  // method (new value, first value, second value)
};
}  // namespace intersect

namespace orient {
inline constexpr ControlModuleIds kModule{
    "Orient", "KLYNORIENTX",
    "COrientXCtrl", "KLYN.KLYNOrientXCtrl.1", MakeGuid("{D57F2BE9-5705-11D2-9FF2-004033E09298}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{BEC81A09-2466-4980-94C3-1CD67EF6D37D}"), MakeGuid("{82CCE393-EBB5-4080-8ED6-117005F22961}"),
    MakeGuid("{EAC2DF83-19DD-4C57-94AA-4C8D750678D5}"),
    1, 2, 3, 4, 8, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Rows = 2,
  Columns = 3,
  ForMap = 4,
  SurfaceMap = 5,
  Mode = 6,
  Scale = 7,
  Orient = 8,  // the run method
};
}  // namespace orient

namespace profile {
inline constexpr ControlModuleIds kModule{
    "Profile", "KLYNPROFILEX",
    "CProfileXCtrl", "KLYN.KLYNProfileXCtrl.1", MakeGuid("{45E36047-EE96-11D2-9FF4-004033E09298}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{B0A29023-C4AF-4F9F-A5A1-B64AAA8F5CE6}"), MakeGuid("{A398D167-CDD1-4343-9E8E-DCCC0ACA11A9}"),
    MakeGuid("{1F5BE6B1-90FE-40AE-98DD-3E02C3AAAB12}"),
    8, 1, 2, 5, 9, 0, 0};
enum Members : DispId {
  Rows = 1,
  Columns = 2,
  Scale = 3,
  SurfaceMap = 4,
  ForMap = 5,
  Direction = 6,
  At = 7,
  ErrorStack = 8,
  Profile = 9,  // the run method
};
}  // namespace profile

namespace radiate {
inline constexpr ControlModuleIds kModule{
    "Radiate", "KLYNRADIATEX",
    "CRadiateXCtrl", "KLYN.KLYNRadiateXCtrl.1", MakeGuid("{E1C6D426-DC89-11D2-9FF4-004033E09298}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{C67C8043-0844-46DE-BC70-1478D68FCEFF}"), MakeGuid("{87C601B0-7E58-40B8-91EC-D63F6454B1E5}"),
    MakeGuid("{F7785785-7F7D-4355-8A9A-6D14526D9676}"),
    1, 2, 3, 10, 14, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Rows = 2,
  Columns = 3,
  To_ = 4,
  ThruMap = 5,
  Mode = 6,
  ViewersMap = 7,
  OntoMap = 8,
  OverMap = 9,
  ForMap = 10,
  Scale = 11,
  At = 12,
  Ignoring = 13,
  Radiate = 14,  // the run method
};
}  // namespace radiate

namespace regress {
inline constexpr ControlModuleIds kModule{
    "Regress", "KLYNREGRESSX",
    "CRegressXCtrl", "KLYN.KLYNRegressXCtrl.1", MakeGuid("{8A430046-7B60-11D3-9FF4-2C6608C10000}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{FB119BF1-4BE6-4F4B-AEDD-E951AFC34950}"), MakeGuid("{66BA97AB-FBE1-433C-A2F4-E9A7355C1C3B}"),
    MakeGuid("{96B96D41-0329-46A2-AE12-50B9829C18D1}"),
    1, 2, 3, 4, 7, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Rows = 2,
  Columns = 3,
  ForMap = 4,
  DependentMap = 5,
  ToFile = 6,
  Regress = 7,  // the run method
  AddIndependentMap = 11,  // method (map, name)
};
}  // namespace regress

namespace relate {
inline constexpr ControlModuleIds kModule{
    "Relate", "KLYNRELATEX",
    "CRelateXCtrl", "KLYN.KLYNRelateXCtrl.1", MakeGuid("{FBE5E806-96E2-11D3-9FF4-2C6608C10000}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{687A29F2-34F6-4450-B6BC-2755CB1AE8E7}"), MakeGuid("{B0AB090C-E33C-4493-8A61-EFEA6A402A2A}"),
    MakeGuid("{4F48B869-C926-4E03-8988-6B99ED96D294}"),
    1, 2, 3, 4, 5, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Rows = 2,
  Columns = 3,
  ForMap = 4,
  Relate = 5,  // the run method
  AddMap = 8,  // method (map, weight, comparison value)
};
}  // namespace relate

namespace renumber {
inline constexpr ControlModuleIds kModule{
    "Renumber", "KLYNRENUMBERX",
    "CRenumberXCtrl", "KLYN.KLYNRenumberXCtrl.1", MakeGuid("{B58FF6D4-630E-11D2-A4A6-0020AF6CF20B}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{C8084C40-236E-45F5-AB74-2C0288ECCC1C}"), MakeGuid("{3FD41A44-860D-457E-893A-6A4AA69AE58B}"),
    MakeGuid("{395AA146-8650-435D-ACDE-3D7854E31612}"),
    1, 2, 3, 4, 7, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Rows = 2,
  Columns = 3,
  ForMap = 4,
  RenumberMap = 5,
  ComparisonTolerance = 6,
  Renumber = 7,  // the run method
  AddAssignment = 10,  // method (new, old)
  AddRangeAssignment = 11,  // method (new, low, high)
};
}  // namespace renumber

namespace size {
inline constexpr ControlModuleIds kModule{
    "Size", "KLYNSIZEX",
    "CSizeXCtrl", "KLYN.KLYNSizeXCtrl.1", MakeGuid("{5E3A0AE6-7E3E-11D2-9FF4-004033E09298}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{23ADD11A-557C-4E49-A4F5-5D05BFAB75EE}"), MakeGuid("{8D32C032-8154-4F1F-B31D-F8AF848B68F2}"),
    MakeGuid("{674A37D6-AFA9-4D7C-B779-2F6EAA3EBE38}"),
    1, 2, 3, 5, 6, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Rows = 2,
  Columns = 3,
  OldMap = 4,
  ForMap = 5,
  Size = 6,  // the run method
};
}  // namespace size

namespace slice {
inline constexpr ControlModuleIds kModule{
    "Slice", "KLYNSLICEX",
    "CSliceXCtrl", "KLYN.KLYNSliceXCtrl.1", MakeGuid("{B0408FC5-6788-11D2-9FF3-004033E09298}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{95FC8379-062B-4033-8BC4-8D5BF308F5A3}"), MakeGuid("{38F98BB4-226C-419B-B4C6-D60024304AE7}"),
    MakeGuid("{3D9571A2-D758-4059-BCDB-46DA397EFA16}"),
    3, 1, 2, 4, 10, 0, 0};
enum Members : DispId {
  Rows = 1,
  Columns = 2,
  ErrorStack = 3,
  ForMap = 4,
  SliceMap = 5,
  Levels = 6,
  LowValue = 7,
  HighValue = 8,
  Mode = 9,
  Slice = 10,  // the run method
};
}  // namespace slice

namespace slope {
inline constexpr ControlModuleIds kModule{
    "Slope", "KLYNSLOPEX",
    "CSlopeXCtrl", "KLYN.KLYNSlopeXCtrl.1", MakeGuid("{06DC5305-532A-11D2-9FF2-004033E09298}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{770C20D3-45A3-4AF0-92CB-7B4D88254D1A}"), MakeGuid("{CFA1A1B2-2657-495A-9D10-C4C5239CED0B}"),
    MakeGuid("{3736FA58-C8C6-4181-9008-FCBD765B5F88}"),
    1, 2, 3, 4, 8, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Rows = 2,
  Columns = 3,
  ForMap = 4,
  SurfaceMap = 5,
  Mode = 6,
  Scale = 7,
  Slope = 8,  // the run method
};
}  // namespace slope

namespace span {
inline constexpr ControlModuleIds kModule{
    "Span", "KLYNSPANX",
    "CSpanXCtrl", "KLYN.KLYNSpanXCtrl.1", MakeGuid("{561CC346-E129-11D2-9FF4-004033E09298}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{014A1354-CF45-4719-9AB1-3D4F231382D1}"), MakeGuid("{9B699A38-3235-477C-B342-22156D3F0920}"),
    MakeGuid("{F3034863-F3B3-495B-9D20-58CA3639E843}"),
    1, 2, 3, 5, 9, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Rows = 2,
  Columns = 3,
  SpanMap = 4,
  ForMap = 5,
  Within = 6,
  Precisely = 7,
  Scale = 8,
  Span = 9,  // the run method
};
}  // namespace span

namespace tabulate {
inline constexpr ControlModuleIds kModule{
    "Tabulate", "KLYNTABULATEX",
    "CTabulateXCtrl", "KLYN.KLYNTabulateXCtrl.1", MakeGuid("{82339005-8097-11D2-9FF4-004033E09298}"),
    nullptr, nullptr, Guid{},
    MakeGuid("{9214AB8A-D6DC-4D54-9473-E714A0BB67EA}"), MakeGuid("{98E60366-AFFB-4032-B2E2-97246F62D5E1}"),
    MakeGuid("{0D4319C9-6C63-4757-A809-9DA0B6833165}"),
    1, 2, 3, 0, 9, 0, 0};
enum Members : DispId {
  ErrorStack = 1,
  Rows = 2,
  Columns = 3,
  OutputFile = 4,
  Mode = 5,
  WithHeaders = 6,
  NumberOfArrayRows = 7,
  NumberOfArrayColumns = 8,
  Tabulate = 9,  // the run method
  // The map to tabulate, handed over as Describe's is (a .v file); the hosts' table names no
  // input, so this id is the control's own.
  TabulateMap = 10,
};
}  // namespace tabulate

inline constexpr const ControlModuleIds* kOutsideOperationModules[] = {
    &clump::kModule,     &cluster::kModule,  &compare::kModule,     &correlate::kModule, &cover::kModule,
    &crosstab::kModule,  &describe::kModule, &drain::kModule,       &export_::kModule,   &interpolate::kModule,
    &intersect::kModule, &orient::kModule,   &profile::kModule,     &radiate::kModule,   &regress::kModule,
    &relate::kModule,    &renumber::kModule, &size::kModule,        &slice::kModule,     &slope::kModule,
    &span::kModule,      &tabulate::kModule};

}  // namespace quorvan::controls
