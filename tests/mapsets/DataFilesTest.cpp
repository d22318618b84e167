/*
 * Checks the order in which DataFilePath looks for a data file. A file under the directory named
 * by QUORVAN_DATA_DIR wins, then the source tree's data folder is tried, and an empty string means
 * neither has the file. The variable is cleared before any check so later tests get the default
 * lookup.
 */
#include "mapsets/options/DataFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/QtPrinters.h"

namespace quorvan {
namespace {

TEST(DataFiles, TheEnvironmentComesFirstThenTheSourceTree) {
  EXPECT_EQ(DataFilePath("units/unicalc.unc"),
            QDir::cleanPath(QStringLiteral(QUORVAN_SOURCE_DIR "/data/units/unicalc.unc")));
  EXPECT_EQ(DataFilePath("units/no-such-file"), "");

  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("units"));
  QFile own(dir.filePath("units/unicalc.unc"));
  ASSERT_TRUE(own.open(QIODevice::WriteOnly));
  // An empty file is enough, since the lookup only has to find the file there.
  own.close();
  qputenv("QUORVAN_DATA_DIR", dir.path().toUtf8());
  const QString fromEnvironment = DataFilePath("units/unicalc.unc");
  const QString notThere = DataFilePath("units/no-such-file");
  qunsetenv("QUORVAN_DATA_DIR");
  EXPECT_EQ(fromEnvironment, QDir::cleanPath(dir.filePath("units/unicalc.unc")));
  // With the variable set, a file the directory lacks still falls back to the source tree.
  EXPECT_EQ(notThere, "") << "the source tree holds no such file either";
}

}  // namespace
}  // namespace quorvan
