// An operation's input files kept between steps: a layer that has not changed gives its kept
// file again, and after any change to what its file holds (its cells by any road, its name,
// the set's place, the null marker) the file is written afresh, the same bytes a fresh write
// gives.

#include <QDir>
#include <QFile>
#include <functional>
#include <optional>

#include "engine/InputFileCache.h"
#include "engine/MapOperations.h"
#include "engine/VFileTransfer.h"
#include "mapsets/io/PrivateTempFolder.h"
#include "mapsets/model/Grid.h"
#include "mapsets/model/UndoHistory.h"
#include "tests/engine/dispatch/DispatchFixture.h"

namespace quorvan {
namespace {

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class InputFiles : public DispatchTest {
 protected:

  QString Path(const char* name) const { return QString::fromStdString((files / name).string()); }

  // Layer Index as an operation takes it, through the kept files into Name; Reused says
  // whether a kept file served.
  QByteArray Input(int index, const char* name, bool* reused, std::optional<float> marker = std::nullopt) {
    TVariable value;
    LoadLayer(set.GetLayer(index), value);
    const long before = cache->Counts().reused;
    WriteInputFile(cache.get(), value, Path(name), &set, marker);
    *reused = cache->Counts().reused > before;
    return FileBytes(Path(name));
  }

  // The file a fresh write of the layer as it is now gives.
  QByteArray Fresh(int index, std::optional<float> marker = std::nullopt) {
    TVariable value;
    LoadLayer(set.GetLayer(index), value);
    if (marker) WriteVariableToVFileWithNull(value, Path("fresh.v"), *marker);
    else WriteVariableToVFile(value, Path("fresh.v"), &set);
    return FileBytes(Path("fresh.v"));
  }

  std::unique_ptr<TInputFileCache> cache = std::make_unique<TInputFileCache>();
};

TEST_F(InputFiles, AnUnchangedLayerGivesItsKeptFileAndAnyChangeWritesItAfresh) {
  std::optional<TGrid::TEdit> held;
  const auto none = [](TGridSet&, TGrid&) {};
  const struct {
    const char* change;
    std::function<void(TGridSet&, TGrid&)> before;  // before the layer's first file
    std::function<void(TGridSet&, TGrid&)> apply;
  } cases[] = {
      {"a cell edited", none, [](TGridSet&, TGrid& layer) { layer.Edit().Cells()[1][1] = 42; }},
      {"a cell written in an edit opened before the first file and ended after it",
       [&](TGridSet&, TGrid& layer) { held.emplace(layer); },
       [&](TGridSet&, TGrid&) {
         held->Cells()[1][2] = 99;
         held.reset();
       }},
      {"the cells replaced", none,
       [](TGridSet& s, TGrid& layer) {
         TMatrixDouble cells(s.Columns() + 1, s.Rows() + 1);
         cells[2][2] = 7;
         layer.SetCells(std::move(cells));
       }},
      {"assigned another layer's cells", none, [](TGridSet& s, TGrid& layer) { layer.Assign(s.GetLayer(3)); }},
      {"an edit undone",
       [](TGridSet&, TGrid& layer) { layer.Edit().Cells()[3][1] = -5; },
       [](TGridSet& s, TGrid&) { ASSERT_TRUE(s.Undo()); }},
      {"renamed", none, [](TGridSet&, TGrid& layer) { layer.SetName(QStringLiteral("Height")); }},
      {"the set moved", none, [](TGridSet& s, TGrid&) { s.SetGeometry(10, 20, s.Columns(), s.Rows(), 10); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    // A layer of its own for each change, a copy of Elev.
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.Assign(set.GetLayer(1));
    layer.SetName(QStringLiteral("Case"));
    const int index = set.LayerCount();
    c.before(set, layer);
    bool reused = true;
    const QByteArray first = Input(index, "temp1.v", &reused);
    EXPECT_FALSE(reused);
    EXPECT_EQ(first, Fresh(index));
    EXPECT_EQ(Input(index, "temp2.v", &reused), first);
    EXPECT_TRUE(reused) << "an unchanged layer gives its kept file";

    c.apply(set, layer);
    const QByteArray after = Input(index, "temp3.v", &reused);
    EXPECT_FALSE(reused);
    EXPECT_NE(after, first);
    EXPECT_EQ(after, Fresh(index));
    EXPECT_EQ(Input(index, "temp4.v", &reused), after);
    EXPECT_TRUE(reused);
  }
}

// Without a cache (a process of one step) every file is written, the same bytes; a new cache
// starts afresh, and the kept files go with their cache.
TEST_F(InputFiles, WithoutKeepingEveryFileIsWritten) {
  bool reused = true;
  const QByteArray kept = Input(1, "kept.v", &reused);
  TVariable value;
  LoadLayer(set.GetLayer(1), value);
  for (const char* name : {"once.v", "twice.v"}) {
    WriteInputFile(nullptr, value, Path(name), &set);
    EXPECT_EQ(FileBytes(Path(name)), kept) << name;
  }
  EXPECT_EQ(cache->Counts().written, 1);
  const QString keptFolder = PrivateTempFolder() + QStringLiteral("/inputs");
  ASSERT_FALSE(QDir(keptFolder).isEmpty());
  cache = std::make_unique<TInputFileCache>();
  EXPECT_TRUE(QDir(keptFolder).isEmpty()) << "the old cache's files are removed with it";
  EXPECT_EQ(Input(1, "again.v", &reused), kept);
  EXPECT_FALSE(reused);
  EXPECT_EQ(Input(1, "again2.v", &reused), kept);
  EXPECT_TRUE(reused);
}

TEST_F(InputFiles, TheNullMarkerAndTouchedValuesAreNeverServedAnotherFile) {
  bool reused = true;
  const QByteArray plain = Input(1, "plain.v", &reused);
  // The same cells with a marker: another file.
  const QByteArray marked = Input(1, "marked.v", &reused, 3.0f);
  EXPECT_FALSE(reused);
  EXPECT_EQ(marked, Fresh(1, 3.0f));
  EXPECT_NE(marked, plain);
  EXPECT_EQ(Input(1, "marked2.v", &reused, 3.0f), marked);
  EXPECT_TRUE(reused);
  EXPECT_NE(Input(1, "marked3.v", &reused, 4.0f), marked);
  EXPECT_FALSE(reused);

  // A value changed after it was loaded is no longer the layer's copy.
  TVariable value;
  LoadLayer(set.GetLayer(1), value);
  value.SetCell(1, 1, 77);
  const long written = cache->Counts().written;
  WriteInputFile(cache.get(), value, Path("touched.v"), &set);
  EXPECT_EQ(cache->Counts().written, written + 1);
  TVariable back;
  back.SetCells(TMatrixDouble(4, 3));
  ReadVFileToVariable(back, Path("touched.v"));
  EXPECT_EQ(back.GetCell(1, 1), 77);

  // A module that writes into its input spoils only its own copy.
  QFile spoiled(Path("plain.v"));
  ASSERT_TRUE(spoiled.open(QIODevice::ReadWrite));
  spoiled.seek(spoiled.size() - 4);
  spoiled.write("\1\2\3\4", 4);
  spoiled.close();
  EXPECT_EQ(Input(1, "again.v", &reused), plain);
  EXPECT_TRUE(reused);
}

}  // namespace
}  // namespace quorvan
