// Source data files of a map set: adding (with the column scan), finding, removing, the limit.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "mapsets/model/FileInfo.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/io/MapFile.h"
#include "mapsets/options/RegistryStrings.h"

namespace quorvan {
namespace {

class SourceFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  // A shapefile with a numeric and a text column holding Count points or squares; returns the
  // name of its ".shp" file.
  QString WriteShapefile(const QString& baseName, int count, bool regions) {
    const QString path = dir.filePath(baseName + ".shp");
    TMapFile file(path, TMapFile::kShapefile);
    file.AddField("Yield", "Float", 0, 0);
    file.AddField("Soil", "Char", 8, 0);
    file.CreateFiles("test");
    for (int i = 0; i < count; ++i) {
      file.WriteFieldValue(0, 100.0 + i);
      file.WriteFieldValue(1, "loam");
      const double x = -96 + i * 0.001;
      if (regions)
        file.WriteRegion({QPointF(x, 41), QPointF(x, 41.001), QPointF(x + 0.001, 41.001), QPointF(x + 0.001, 41)});
      else
        file.WritePoint(41, x, 1, 1, 0);
    }
    file.CloseFiles();
    return path;
  }

  QTemporaryDir dir;
  TGridSet set;
};

TEST_F(SourceFilesTest, AddFileScansColumnsWithTheirRememberedUnits) {
  WriteRegistryString(ColumnUnitsKey("YIELD"), "Units", "bu/ac");
  WriteRegistryString(ColumnUnitsKey("SOIL"), "Units", "no such unit");
  const QString path = WriteShapefile("Points", 3, false);

  ASSERT_EQ(set.AddFile(path, TMapFile::kShapefile), 1);
  const TFileInfo& file = set.GetFile(1);
  EXPECT_EQ(file.FFileName, path);
  EXPECT_EQ(file.FFileKind, TMapFile::kShapefile);
  EXPECT_EQ(file.FRecordCount, 3);
  EXPECT_EQ(file.FGeometry, 0);
  EXPECT_FALSE(file.FUseCentroids) << "fewer than 200 objects";
  ASSERT_EQ(file.ColumnCount(), 2);
  EXPECT_EQ(file.GetColumn(1).FName, "YIELD");
  EXPECT_EQ(file.GetColumn(1).FFieldType, 'N');
  EXPECT_EQ(file.GetColumn(1).FUnits, "bu/ac");
  EXPECT_EQ(file.GetColumn(1).FDefValue, "0");
  EXPECT_EQ(file.GetColumn(2).FFieldType, 'C');
  EXPECT_EQ(file.GetColumn(2).FUnits, "") << "stored units that are no units expression are dropped";
  EXPECT_EQ(file.GetColumn(2).FDefValue, "<Null>");
}

TEST_F(SourceFilesTest, ARegionFileOf200ObjectsKeepsCentroids) {
  const QString path = WriteShapefile("Soils", 200, true);
  ASSERT_EQ(set.AddFile(path, TMapFile::kShapefile), 1);
  EXPECT_EQ(set.GetFile(1).FRecordCount, 200);
  EXPECT_EQ(set.GetFile(1).FGeometry, 1);
  EXPECT_TRUE(set.GetFile(1).FUseCentroids);
}

TEST_F(SourceFilesTest, AMissingFileGetsNoColumns) {
  ASSERT_EQ(set.AddFile(dir.filePath("Gone.shp"), TMapFile::kShapefile), 1);
  EXPECT_EQ(set.GetFile(1).ColumnCount(), 0);
  EXPECT_EQ(set.GetFile(1).FRecordCount, 0);
}

TEST_F(SourceFilesTest, FindAndAddIgnoreCaseAndRemoveHandsTheFileOver) {
  ASSERT_EQ(set.AddFile("/data/Field A.shp", TMapFile::kShapefile), 1);
  ASSERT_EQ(set.AddFile("/data/Field B.TAB", TMapFile::kMapInfoTable), 2);
  EXPECT_EQ(set.FindFile("/DATA/field b.tab"), 2);
  EXPECT_EQ(set.FindFile("/data/Field C.shp"), 0);

  EXPECT_EQ(set.AddFile("/DATA/FIELD A.SHP", TMapFile::kShapefile), 0);
  EXPECT_EQ(set.FileCount(), 2);
  EXPECT_EQ(set.GetFile(1).FFileName, "/data/Field A.shp") << "the listed name keeps its case";

  std::unique_ptr<TFileInfo> removed = set.RemoveFile(1);
  EXPECT_EQ(removed->FFileName, "/data/Field A.shp");
  EXPECT_EQ(set.FileCount(), 1);
  EXPECT_EQ(set.FindFile("/data/Field B.TAB"), 1);
  EXPECT_THROW(set.GetFile(2), std::out_of_range);
}

TEST_F(SourceFilesTest, AFileThatCannotBeScannedIsNotAdded) {
  QFile bad(dir.filePath("Bad.shp"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a shapefile");
  bad.close();
  EXPECT_ANY_THROW(set.AddFile(bad.fileName(), TMapFile::kShapefile));
  EXPECT_EQ(set.FileCount(), 0);
}

TEST_F(SourceFilesTest, The128thFileIsRefused) {
  for (int i = 1; i <= MaxFileCount; ++i) ASSERT_EQ(set.AddFile(dir.filePath(QString("f%1.shp").arg(i)), 2), i);
  EXPECT_EQ(set.AddFile(dir.filePath("F1.SHP"), 2), 0) << "a listed file is still found at the limit";
  try {
    set.AddFile(dir.filePath("f128.shp"), 2);
    FAIL() << "the 128th file was added";
  } catch (const std::length_error& e) {
    EXPECT_STREQ(e.what(), "A map set holds at most 127 source data files: no file can be added to it.");
  }
  EXPECT_EQ(set.FileCount(), 127);
}

}  // namespace
}  // namespace quorvan
