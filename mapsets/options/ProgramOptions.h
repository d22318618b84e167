#pragma once
// The program's options: five groups (general, analysis, report, chart, graph) and the
// display units, with their defaults and their values under "Options\Defaults" of the
// settings key. New option objects start from the stored defaults: each constructor sets
// the defaults, then loads what is stored. A stored value that does not read as its type
// leaves the default.
//
// Groups are plain values: Assign copies one into another of the same class (an object of
// another class throws std::invalid_argument "You cannot assign a X to a Y."; a null source
// is ignored). The options dialog writes them back with SaveToRegistry.

#include <QLocale>
#include <QString>
#include <optional>

#include "mapsets/options/Color.h"
#include "mapsets/options/FontText.h"

namespace quorvan {

class TOptionsBase {
 public:
  virtual ~TOptionsBase() = default;
  virtual const char* ClassName() const = 0;
  virtual void Assign(const TOptionsBase* source) = 0;
  virtual void SetDefaults() = 0;
  // Reads every stored value of the group; a missing one leaves the field as it is.
  virtual void LoadFromRegistry() = 0;
  virtual void SaveToRegistry() const = 0;
  // No fields of its own: a group compares field by field with its own operator==.
  bool operator==(const TOptionsBase&) const = default;

 protected:
  // The source's class when it is this class; throws for another class. Null for null.
  template <class Options>
  const Options* SourceOf(const TOptionsBase* source) const;
};

class TGeneralOptions final : public TOptionsBase {
 public:
  TGeneralOptions();
  const char* ClassName() const override { return "TGeneralOptions"; }
  void Assign(const TOptionsBase* source) override;
  void SetDefaults() override;
  void LoadFromRegistry() override;
  void SaveToRegistry() const override;

  int QuickStartWith;  // 0 new map set, 1 the last one, 2 open one, 3 blank screen
  bool DispQuickStart;
  bool DispSplashScreen;
};

class TAnalysisOptions final : public TOptionsBase {
 public:
  TAnalysisOptions();
  const char* ClassName() const override { return "TAnalysisOptions"; }
  void Assign(const TOptionsBase* source) override;
  void SetDefaults() override;
  void LoadFromRegistry() override;
  void SaveToRegistry() const override;

  bool QuickExecute;  // a script step runs as soon as its dialog is confirmed
  bool UseWorkspace;  // results share one work-space chart window
  bool EnableMacro;
};

class TReportOptions final : public TOptionsBase {
 public:
  TReportOptions();
  const char* ClassName() const override { return "TReportOptions"; }
  void Assign(const TOptionsBase* source) override;
  void SetDefaults() override;  // the header fonts keep what they have
  void LoadFromRegistry() override;
  void SaveToRegistry() const override;

  QString LogoFileName;
  QString HeaderLeft;
  QString HeaderRight;
  bool ShowFooter;
  bool ShowDate;
  bool ShowGridSet;
  bool ShowPageNum;
  bool ShowHeader;
  TFont HeaderRightFont;  // the platform's default font until set
  TFont HeaderLeftFont;
};

// View settings of a layer chart. Each layer keeps one; the map-set file stores the fields
// marked "map-set file only", which have no stored default.
class TChartOptions final : public TOptionsBase {
 public:
  TChartOptions();
  const char* ClassName() const override { return "TChartOptions"; }
  void Assign(const TOptionsBase* source) override;  // everything but FWindowOpen
  void SetDefaults() override;                         // FWindowOpen untouched
  void LoadFromRegistry() override;
  void SaveToRegistry() const override;
  // Every field, FWindowOpen among them.
  bool operator==(const TChartOptions&) const = default;

  bool ShowTitle;
  int TitleBorder;  // None, 3D Out, 3D In, Shadow, Plain, Etched In, Etched Out, Frame In, Frame Out, Bevel
  int LegendBorderWidth;
  int TitleBorderWidth;
  int LegendBorder;  // same list as TitleBorder
  TColor TitleBackground;
  TColor LegendBackground;
  bool ZUnits;
  bool ZGrid;
  int ZSize;  // "Font Size" 10..200 on the options dialog
  bool LegendUnits;
  TColor ZIntColor;
  TColor ZColor;
  TColor ChartBackground;
  bool TitleLayer;  // the title is the layer name
  bool FWindowOpen = false;  // map-set file only
  double Xrot3d;
  double Yrot3d;
  double Zrot3d;
  double FScaleFactor;      // map-set file only
  double FHorizontalShift;  // map-set file only
  double FVerticalShift;    // map-set file only
  bool Disp3d;
  bool NorthArrow;
  bool ScaleBar;
  bool SurfaceContoured;
  bool SurfaceLines;
  bool FloorContoured;
  bool FloorLines;
  bool CeilingContoured;
  bool CeilingLines;
  bool IsMeshed;
  bool IsRowMeshed;
  bool IsColMeshed;
  int RowMeshFilter;  // every n-th row of the mesh
  int ColMeshFilter;
  bool ShowLegend;
  bool ShowFieldBoundary;
  bool UseCells;  // cells rather than a mesh surface
  int LegendPos;  // 1 right, 2 left, 16 top, 32 bottom
  TFont TitleFont;
  TFont LegendFont;
};

class TGraphOptions final : public TOptionsBase {
 public:
  TGraphOptions();
  const char* ClassName() const override { return "TGraphOptions"; }
  void Assign(const TOptionsBase* source) override;
  void SetDefaults() override;
  void LoadFromRegistry() override;
  void SaveToRegistry() const override;

  bool ShowTitle;
  bool FooterDefault;  // automatic footer (the regression equation)
  bool ShowFooter;
  bool ShowRegression;
  bool TitleDefault;
  int TitleBorderWidth;
  int TitleBorder;
  int FooterBorder;
  int FooterBorderWidth;
  TColor GraphColor;
  TColor AxisColor;
  TColor GraphBackground;
  TColor TitleBackground;
  TColor FooterBackground;
  bool GraphUnits;
  bool GraphGrid;
  int LineSize;
  TColor LineColor;
  int LineStyle;  // 1 none, 2 solid, 3 long dash, 4 dotted, 5 short dash, 6 long-short-long, 7 dash-dot
  bool StdDevLines;
  TColor PatternColor;
  TColor SymbolColor;
  int PatternType;  // 1..17
  int SymbolType;   // 1..11
  int SymbolSize;
  bool UseBarsForHist;  // false: area
  int NumHistRanges;    // 0 automatic
  TFont TitleFont;
  TFont FooterFont;
  TFont AxisFont;
};

// The distance and area units a user starts with, before any are saved: feet and acres where
// the locale measures as the United States do, metres and hectares everywhere else (the
// British and the C locales included).
struct TStartUnits {
  QString Distance;
  QString Area;
};
TStartUnits StartUnitsFor(const QLocale& locale);

class TProgramOptions final : public TOptionsBase {
 public:
  TProgramOptions();
  const char* ClassName() const override { return "TProgramOptions"; }
  void Assign(const TOptionsBase* source) override;
  void SetDefaults() override;  // every group's, then the units of StartUnitsFor(QLocale())
  void LoadFromRegistry() override;
  void SaveToRegistry() const override;

  TGeneralOptions& General() { return FGeneral; }
  TChartOptions& Chart() { return FChart; }
  TGraphOptions& Graph() { return FGraph; }
  TReportOptions& Report() { return FReport; }
  TAnalysisOptions& Analysis() { return FAnalysis; }
  const TGeneralOptions& General() const { return FGeneral; }
  const TChartOptions& Chart() const { return FChart; }
  const TGraphOptions& Graph() const { return FGraph; }
  const TReportOptions& Report() const { return FReport; }
  const TAnalysisOptions& Analysis() const { return FAnalysis; }

  // How many Name make a metre (a square metre), when Name is a plain length (area): bu/ac
  // is no distance unit, though its dimension is a length. Nothing otherwise.
  static std::optional<double> DistUnitsFactor(const QString& name);
  static std::optional<double> AreaUnitsFactor(const QString& name);
  // Name and its factor, when it has one; else the units and their factor both stay as they
  // were, and the answer is false.
  bool SetDistUnits(const QString& name);
  bool SetAreaUnits(const QString& name);
  const QString& DistUnits() const { return FDistUnits; }
  const QString& AreaUnits() const { return FAreaUnits; }
  double DistFactor() const { return FDistFactor; }  // display distance units per metre
  double AreaFactor() const { return FAreaFactor; }  // display area units per square metre

  double MetresToDistUnits(double metres) const { return metres * FDistFactor; }
  double SquareMetresToAreaUnits(double squareMetres) const { return squareMetres * FAreaFactor; }

 private:
  TGeneralOptions FGeneral;
  TChartOptions FChart;
  TGraphOptions FGraph;
  TReportOptions FReport;
  TAnalysisOptions FAnalysis;
  // Metres until the kit gives a factor for the defaults.
  QString FDistUnits = QStringLiteral("m");
  QString FAreaUnits = QStringLiteral("m^2");
  double FDistFactor = 1;
  double FAreaFactor = 1;
};

// The program's options, owned by the main window, which installs them here. Until it does
// (tools, tests), options made from the stored defaults on first use stand in; every
// SetMainOptions call drops that stand-in, so the next one is made from the store as it is then.
void SetMainOptions(TProgramOptions* options);
TProgramOptions& MainOptions();

QString GetDistUnitsName();
QString GetAreaUnitsName();
double MetresToDistUnits(double metres);
double SquareMetresToAreaUnits(double squareMetres);
// Metres in the display distance units with Precision significant digits and the unit name,
// as "%.3g m" writes them with the user's decimal mark (a window's text: LocaleNumbers.h).
QString DistanceText(double metres, int precision);

}  // namespace quorvan
