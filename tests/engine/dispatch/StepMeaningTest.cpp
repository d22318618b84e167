// Steps that run must mean what they say: an omitted argument takes the dialog's default or
// is refused by name, and a literal no cell can hold is refused where it stands.

#include <gtest/gtest.h>

#include <gdal.h>

#include <cmath>
#include <fstream>

#include "tests/engine/dispatch/RealControlsFixture.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

class StepMeaning : public RealControlsTest {
 protected:
  static QString Text(const TVariable& v) {
    const QString* text = std::get_if<QString>(&v.FValue);
    return text ? *text : QStringLiteral("(a map)");
  }
  // Equation is refused, the refusal its result.
  void ExpectRefused(const QString& equation, const QString& refusal) {
    SCOPED_TRACE(equation.toStdString());
    EvalResult r = Eval(equation);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Text(r.value), refusal);
  }
  QString Grid() const { return QString::fromStdString((files / "in.asc").string()); }
  test::TempFolder files;
};

// One starter in the corner of a 3 x 2 set: distances by hand, in cells (1 across, sqrt 2
// diagonally). Without its null argument the step spreads as the dialog's KLYN_NULL does.
TEST_F(StepMeaning, SpreadWithoutItsNullArgumentSpreadsAsTheDialogsStep) {
  AddLayer("Start", "", {1, 0, 0, 0, 0, 0});
  const double s2 = std::sqrt(2.0);
  const std::vector<double> expected{0, 1, 1, s2, 2, 1 + s2};
  for (const char* equation : {"SPREAD('Start',,5)", "SPREAD('Start','KLYN_NULL',5)"}) {
    SCOPED_TRACE(equation);
    EvalResult r = Eval(equation);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.value.IsGrid()) << std::get<QString>(r.value.FValue).toStdString();
    const std::vector<double> cells = Cells(r.value);
    ASSERT_EQ(cells.size(), expected.size());
    for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_NEAR(cells[i], expected[i], 1e-5) << i;
  }
}

// A call without an argument its operation cannot run without is refused before anything
// runs, naming the argument and what it takes, as a wrong word is.
TEST_F(StepMeaning, MissingKeyArgumentsAreNamed) {
  static const char* kIntersectRows =
      "INTERSECT needs one or more rows, each <new value>~<first map's value>~<second map's value>, or COMPLETELY "
      "(argument 3)";
  const struct {
    const char* equation;
    const char* refusal;
  } cases[] = {
      {"COMPOSITE('Elev')", "COMPOSITE needs a map of the values to composite (argument 2)"},
      {"COMPOSITE('Elev',,'AVERAGE')", "COMPOSITE needs a map of the values to composite (argument 2)"},
      {"CONFIGURE('Elev','EDGES')", "CONFIGURE needs what to make (argument 3): MAPONLY, REPORTONLY or BOTH"},
      {"EXPORT('Elev',,,,,,,'<grid>')",
       "EXPORT needs a format (argument 3): POINT, BARE, SURFER, GRID, MIG, GEOTIFF or COG"},
      {"EXPORT('Elev',,'BARE')", "EXPORT needs the name of the file to write (argument 8)"},
      {"REGRESS('Elev')", "REGRESS needs one or more independent maps, each written ~<layer> (argument 2)"},
      {"RENUMBER('Elev')",
       "RENUMBER needs one or more rows, each <new value>~<old value> or <new value>~<low>~<high> (argument 2)"},
      {"IMPORT(,'GRIDASCII')", "IMPORT needs the name of the file to read (argument 1)"},
      {"IMPORT('<grid>')", "IMPORT needs the file's format (argument 2): BARE, GRIDASCII, SURFER, RASTER or MIG"},
      {"IMPORT(,'RASTER')", "IMPORT needs the name of the file to read (argument 1)"},
      {"INTERSECT('Soil','Flag')", kIntersectRows},
      {"INTERSECT('Soil','Flag',,'OLDFILL')", kIntersectRows},
      {"RELATE('Elev',1,5)", "RELATE needs one or more maps to relate it to, each <layer>~<weight>~<comparison value> "
                             "(argument 4)"},
      {"RELATE('Elev')", "RELATE needs one or more maps to relate it to, each <layer>~<weight>~<comparison value> "
                         "(argument 4)"},
  };
  for (const auto& c : cases) ExpectRefused(QString::fromLatin1(c.equation).replace("<grid>", Grid()), c.refusal);
  // COMPLETELY numbers every pair without rows: (0,0) 1, (0,1) 2, (1,0) 3, (1,1) 4.
  EvalResult r = Eval("INTERSECT('Soil','Flag','COMPLETELY')");
  ASSERT_TRUE(r.value.IsGrid()) << Text(r.value).toStdString();
  const std::vector<double> expected{1, 4, 2, 3, 2, N};
  EXPECT_EQ(Cells(r.value), expected);
}

// A number no cell can hold is refused where it stands, whichever way it is written: a step's
// constant, a quoted one, one made negative, a row of RENUMBER.
TEST_F(StepMeaning, NumbersOutOfRangeAreRefusedWithTheirPlace) {
  const QString range = QStringLiteral("is a number out of range: a map's cells hold numbers from -3.4e38 to 3.3e38");
  const struct {
    const char* equation;
    QString refusal;
  } cases[] = {
      {"COMPUTE('Elev',1e39,'PLUS')", "\"1e+39\" (argument 2) " + range},
      {"COMPUTE('Elev','1e39','PLUS')", "\"1e39\" (argument 2) " + range},
      {"COMPUTE('Elev',-1e39,'PLUS')", "\"-1e+39\" (argument 2) " + range},
      {"SLICE('Elev',4e38)", "\"4e+38\" (argument 2) " + range},
      {"RENUMBER('Elev','1e39~5')", "'1e39' in the row 1e39~5 (argument 2) " + range},
      {"RENUMBER('Elev','1~2','7~-1e39~0')", "'-1e39' in the row 7~-1e39~0 (argument 3) " + range},
      // Just beyond the range the message gives.
      {"COMPUTE('Elev','3.31e38','PLUS')", "\"3.31e38\" (argument 2) " + range},
      {"COMPUTE('Elev',-3.401e38,'PLUS')", "\"-3.401e+38\" (argument 2) " + range},
      {"RENUMBER('Elev','3.35e38~5')", "'3.35e38' in the row 3.35e38~5 (argument 2) " + range},
      {"INTERSECT('Soil','Flag','1e39~0~1')", "'1e39' in the row 1e39~0~1 " + range},
  };
  for (const auto& c : cases) ExpectRefused(c.equation, c.refusal);
}

// A number in exponent form is a number in every step, quoted by the script window or not,
// up to both ends of the range the refusal gives. Elev is 1 to 5 and a null.
TEST_F(StepMeaning, NumbersInExponentFormAreNumbers) {
  const struct {
    const char* equation;
    std::vector<double> cells;
  } cases[] = {
      {"COMPUTE('Elev','1e3','PLUS')", {1001, 1002, 1003, 1004, 1005, N}},
      {"COMPUTE('Elev','1E3','PLUS')", {1001, 1002, 1003, 1004, 1005, N}},
      {"COMPUTE('Elev','-2.5e-1','TIMES')", {-0.25, -0.5, -0.75, -1, -1.25, N}},
      {"COMPUTE('Elev','1e-30','TIMES')", {1e-30, 2e-30, 3e-30, 4e-30, 5e-30, N}},
      {"COMPUTE('Elev','1e37','TIMES')", {1e37, 2e37, 3e37, 4e37, 5e37, N}},
      {"COMPUTE('Elev',1e37,'TIMES')", {1e37, 2e37, 3e37, 4e37, 5e37, N}},
      {"COMPUTE('Elev','3.3e38','MINIMUM')", {1, 2, 3, 4, 5, N}},
      {"COMPUTE('Elev','3.3e38','MAXIMUM')", {3.3e38, 3.3e38, 3.3e38, 3.3e38, 3.3e38, N}},
      {"COMPUTE('Elev','-3.4e38','MAXIMUM')", {1, 2, 3, 4, 5, N}},
      {"COMPUTE('Elev','-3.4e38','MINIMUM')", {-3.4e38, -3.4e38, -3.4e38, -3.4e38, -3.4e38, N}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.equation);
    EvalResult r = Eval(c.equation);
    ASSERT_TRUE(r.value.IsGrid()) << Text(r.value).toStdString();
    const std::vector<double> cells = Cells(r.value);
    ASSERT_EQ(cells.size(), c.cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (IsNullCellValue(c.cells[i])) EXPECT_TRUE(IsNullCellValue(cells[i])) << i;
      else EXPECT_NEAR(cells[i], c.cells[i], 1e-6 * std::fabs(c.cells[i])) << i;
    }
  }
}

// An ESRI grid GDAL wrote for a raster whose no-data value is NaN says "NODATA_value nan":
// IMPORT reads it with those cells null.
TEST_F(StepMeaning, AnEsriGridWithNanNoDataIsImported) {
  GDALAllRegister();
  GDALDriverH mem = GDALGetDriverByName("MEM"), aaigrid = GDALGetDriverByName("AAIGrid");
  ASSERT_TRUE(mem && aaigrid);
  GDALDatasetH source = GDALCreate(mem, "", 3, 2, 1, GDT_Float32, nullptr);
  double transform[6] = {0, 1, 0, 2, 0, -1};
  GDALSetGeoTransform(source, transform);
  GDALRasterBandH band = GDALGetRasterBand(source, 1);
  GDALSetRasterNoDataValue(band, std::nan(""));
  // North row first, as GDAL holds rows.
  float rows[6] = {1, std::nanf(""), 3, std::nanf(""), 5, 6};
  ASSERT_EQ(GDALRasterIO(band, GF_Write, 0, 0, 3, 2, rows, 3, 2, GDT_Float32, 0, 0), CE_None);
  const std::string file = (files / "nan.asc").string();
  GDALDatasetH written = GDALCreateCopy(aaigrid, file.c_str(), source, FALSE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(written);
  GDALClose(written);
  GDALClose(source);
  std::string header;
  std::getline(std::ifstream(file) >> std::ws, header, '\0');
  ASSERT_NE(QString::fromStdString(header).indexOf("NODATA_value", 0, Qt::CaseInsensitive), -1) << header;

  EvalResult r = Eval(QStringLiteral("IMPORT('%1','GRIDASCII')").arg(QString::fromStdString(file)));
  ASSERT_TRUE(r.ok);
  ASSERT_TRUE(r.value.IsGrid()) << Text(r.value).toStdString() << "\n" << header;
  // Column after column, south first: (5, 1), (6, nan), (3, nan)... as the set lists cells.
  const std::vector<double> cells = Cells(r.value);
  const std::vector<double> expected{N, 1, 5, N, 6, 3};
  ASSERT_EQ(cells.size(), expected.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (expected[i] == N) EXPECT_TRUE(IsNullCellValue(cells[i])) << i;
    else EXPECT_EQ(cells[i], expected[i]) << i;
  }
}

// IMPORT of a raster is checked against its positions as the text formats are.
TEST_F(StepMeaning, RasterImportIsCheckedAsOtherCalls) {
  const struct {
    const char* equation;
    const char* refusal;
  } cases[] = {
      {"IMPORT('<grid>','RASTER',,'SIDEWAYS')",
       "\"SIDEWAYS\" (argument 4) is not a word IMPORT takes there: NEAREST, BILINEAR, CUBIC, AVERAGE, TRUE or FALSE"},
      {"IMPORT('<grid>','RASTER','NONE')",
       "\"NONE\" (argument 3) is not a null value, which IMPORT takes there: a number, KLYN_NULL or SURFER_NULL"},
      {"IMPORT('<grid>','RASTER',,,'m','EXTRA')", "\"EXTRA\" (argument 6) is more than IMPORT takes"},
      {"IMPORT('Elev','RASTER')",
       "\"Elev\" (argument 1) names a layer of the map set, but IMPORT takes the name of a file there: name a file "
       "that is no layer's name (give its folder or its extension)"},
  };
  for (const auto& c : cases) ExpectRefused(QString::fromLatin1(c.equation).replace("<grid>", Grid()), c.refusal);
}

}  // namespace
}  // namespace quorvan
