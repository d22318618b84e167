// The cells of a big map-set file, which are written in blocks of rows and read in pieces on
// all cores: every byte is the row-by-row text of the values (a float result's values as the
// float's shortest text), the same on one thread as on eight; they read back exactly, and a
// damaged value deep in the file is reported with its line.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <cmath>
#include <string>

#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/NullCell.h"
#include "platform/host/fakes/FakeHost.h"
#include "platform/text/NumberText.h"
#include "tests/mapsets/FakeMapSetWindows.h"
#include "tests/support/QtFiles.h"

namespace quorvan {
namespace {

// Enough rows for many blocks and a short last one, and several megabytes of text.
constexpr int kBigColumns = 257;
constexpr int kBigRows = 1001;
constexpr int kHeaderLines = 4 + 3 * 5;  // version, geometry, boundary, blank; 5 lines a layer
// The one float whose shortest text a double reading rounds to its neighbour.
constexpr float kMisreadFloat = 7.038531e-26f;

double DoubleValue(int c, int r) { return c / 3.0 + r * 1e-3; }
double FloatValue(int c, int r) {
  if (c == 5 && r == 7) return kMisreadFloat;
  if (c == 6 && r == 7) return 0.1;  // a double that is no float keeps its double text
  return double(float(50 * std::sin(c * 0.07) * std::cos(r * 0.011) + 100));
}
bool IsNullAt(int c, int r) { return (c * 7 + r * 13) % 97 == 0; }

// Layers "Double" (values that need 17 digits), "Float" (an operation's float result) and
// "Whole" (small integers), a few cells null in each.
void BuildBigSet(TGridSet& set) {
  set.SetGeometry(41.25, -96.5, kBigColumns, kBigRows, 2);
  for (const char* name : {"Double", "Float", "Whole"}) {
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(QString::fromLatin1(name));
  }
  const TGrid::TEdit doubles = set.GetLayer(1).Edit(), floats = set.GetLayer(2).Edit(), wholes = set.GetLayer(3).Edit();
  for (int c = 1; c <= kBigColumns; ++c)
    for (int r = 1; r <= kBigRows; ++r) {
      const bool null = IsNullAt(c, r);
      doubles.Cells()[c][r] = null ? NullCellValue : DoubleValue(c, r);
      floats.Cells()[c][r] = null ? NullCellValue : FloatValue(c, r);
      wholes.Cells()[c][r] = null ? NullCellValue : (c + r) % 11;
    }
  set.GetLayer(2).SetFloatCells(true);
}

// The text a cell line must have, value by value.
std::string ExpectedLine(const TGridSet& set, int c, int r) {
  std::string line;
  for (int i = 1; i <= 3; ++i) {
    const double v = set.GetLayer(i).Cells()[c][r];
    const bool floatText = i == 2 && !IsNullCellValue(v) && double(float(v)) == v && float(v) != kMisreadFloat;
    line += floatText ? FormatShortest(float(v)) : FormatShortest(v);
    line += ' ';
  }
  return line;
}

class MapSetFileCells : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir.filePath(name); }

  // The file written on Threads threads.
  QByteArray Written(int threads, const QString& name) {
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, std::size_t(threads));
    TGridSet set;
    BuildBigSet(set);
    EXPECT_TRUE(SaveMapSet(set, Path(name)));
    return test::ReadAll(Path(name));
  }

  host::FakeHost host;
  test::FakeMapSetWindows windows;
  QTemporaryDir dir;
};

TEST_F(MapSetFileCells, EveryLineIsTheRowByRowTextOnOneThreadAsOnEight) {
  TGridSet model;
  BuildBigSet(model);
  const QByteArray one = Written(1, "one.ogs");
  const QByteArray eight = Written(8, "eight.ogs");
  EXPECT_TRUE(one == eight);
  const QList<QByteArray> lines = eight.split('\n');
  ASSERT_GT(lines.size(), kHeaderLines + kBigColumns * kBigRows);
  int wrong = 0;
  for (int r = 1; r <= kBigRows; ++r)
    for (int c = 1; c <= kBigColumns; ++c) {
      const QByteArray& line = lines[kHeaderLines + (r - 1) * kBigColumns + (c - 1)];
      const std::string expected = ExpectedLine(model, c, r) + '\r';
      if (line.toStdString() != expected && ++wrong <= 3)
        ADD_FAILURE() << "row " << r << " column " << c << ": \"" << line.toStdString() << "\" instead of \""
                      << expected << "\"";
    }
  EXPECT_EQ(wrong, 0);
  // The line after the cells is the blank before the window count.
  EXPECT_EQ(lines[kHeaderLines + kBigColumns * kBigRows], "\r");
  // A float result's value takes the float's text, not the double's 17 digits.
  EXPECT_TRUE(eight.contains(" " + QByteArray::fromStdString(FormatShortest(float(FloatValue(1, 1)))) + " "));
  EXPECT_FALSE(eight.contains(QByteArray::fromStdString(FormatShortest(FloatValue(1, 1)))));
}

TEST_F(MapSetFileCells, ReadBackExactlyOnAnyNumberOfThreads) {
  Written(8, "big.ogs");
  TGridSet model;
  BuildBigSet(model);
  for (int threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, std::size_t(threads));
    TGridSet set;
    LoadMapSet(set, Path("big.ogs"));
    ASSERT_EQ(set.LayerCount(), 3);
    int wrong = 0;
    for (int c = 1; c <= kBigColumns; ++c)
      for (int r = 1; r <= kBigRows; ++r) {
        const double d = set.GetLayer(1).Cells()[c][r], f = set.GetLayer(2).Cells()[c][r];
        const double w = set.GetLayer(3).Cells()[c][r];
        const double md = model.GetLayer(1).Cells()[c][r], mf = model.GetLayer(2).Cells()[c][r];
        const double mw = model.GetLayer(3).Cells()[c][r];
        // A float's text reads back as the same float.
        const bool floatSame = IsNullAt(c, r) ? f == NullCellValue : float(f) == float(mf) && (c != 6 || r != 7 || f == mf);
        if ((d != md || w != mw || !floatSame) && ++wrong <= 3)
          ADD_FAILURE() << "column " << c << " row " << r << ": " << d << ' ' << f << ' ' << w;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(set.GetLayer(2).Cells()[5][7], double(kMisreadFloat));
    EXPECT_EQ(set.GetLayer(1).Statistics().Count, model.GetLayer(1).Statistics().Count);
    EXPECT_EQ(set.GetLayer(1).Statistics().Sum, model.GetLayer(1).Statistics().Sum);
    EXPECT_EQ(set.GetLayer(1).Median(), model.GetLayer(1).Median());
    EXPECT_EQ(set.GetLayer(3).Median(), 5);
  }
}

TEST_F(MapSetFileCells, ADamagedCellDeepInTheFileNamesItsLine) {
  const QByteArray good = Written(8, "good.ogs");
  const int lastLine = kHeaderLines + kBigColumns * kBigRows;  // from 1: the last cell line
  const struct {
    const char* name;
    int line;  // from 1
    const char* replacement;
    const char* problem;
  } cases[] = {
      {"a word", kHeaderLines + 200000, "1 Yes 3 ", "a cell value is not a number (\"Yes\")"},
      {"a comma", lastLine, "1 2,5 3 ", "a cell value is not a number (\"2,5\")"},
      {"a missing value", lastLine, "1 2 ", "the file ends where"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QList<QByteArray> lines = good.split('\n');
    int shownLine = c.line;
    if (std::string(c.name) == "a missing value") {
      // The file cut after the last line's first two values.
      lines = lines.mid(0, c.line);
      lines.back() = c.replacement;
      shownLine = c.line;
    } else {
      lines[c.line - 1] = QByteArray(c.replacement) + '\r';
    }
    const QString path = Path("damaged.ogs");
    test::WriteAll(path, lines.join('\n'));
    TGridSet set;
    try {
      LoadMapSet(set, path);
      ADD_FAILURE() << "read";
    } catch (const EMapSetFileError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("line " + std::to_string(shownLine) + ":"), std::string::npos) << message;
      EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    }
    EXPECT_EQ(set.LayerCount(), 0);
  }
}

TEST_F(MapSetFileCells, TheSampleKeepsEveryByte) {
  const QString sample = QStringLiteral(QUORVAN_SOURCE_DIR "/data/sample/Sample.ogs");
  TGridSet set;
  LoadMapSet(set, sample);
  ASSERT_TRUE(SaveMapSet(set, Path("Sample.ogs")));
  EXPECT_TRUE(test::ReadAll(sample) == test::ReadAll(Path("Sample.ogs")));
}

}  // namespace
}  // namespace quorvan
