// What "DisplaySettings.ini" tells about each operation's result, and what holds without it.

#include <gtest/gtest.h>

#include "engine/DisplaySettings.h"
#include "engine/Functions.h"
#include "platform/settings/IniFile.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

TEST(DisplaySettings, EveryOperationHasItsSection) {
  const TDisplaySettings settings;
  const QString file = settings.FileName();
  ASSERT_FALSE(file.isEmpty());
  const IniFile ini(file);
  const QStringList categorical{"Cluster", "Clump", "Intersect", "Orient", "Profile", "Renumber", "Slice"};
  for (int code = FirstOperationCode; code < ErrorFunctionCode; ++code) {
    const QString name = FunctionNames()[code];
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(ini.SectionExists(name));
    EXPECT_EQ(settings.IsContinuousOperation(name), !categorical.contains(name));
    EXPECT_EQ(settings.IsContinuousOperation(name.toUpper()), !categorical.contains(name));  // sections ignore case
  }
}

TEST(DisplaySettings, SubtitlesAndLegendNames) {
  const TDisplaySettings settings;
  EXPECT_EQ(settings.OperationFooterItem("Slope", 0), "Fitted slope in percent");
  EXPECT_EQ(settings.OperationFooterItem("Slope", 3), "Average slope in percent");
  EXPECT_EQ(settings.OperationFooterItem("Slope", 4), "");  // no such mode
  EXPECT_EQ(settings.OperationFooterItem("Radiate", 3), "Angle each cell is seen at, in degrees");
  EXPECT_EQ(settings.OperationFooterItem("Orient", 1), "Aspect in degrees clockwise from north");
  EXPECT_EQ(settings.ReadOperationFooterText("Profile"), "Profile");
  EXPECT_EQ(settings.ReadOperationIndividualNames("Orient"),
            "Flat,North,Northeast,East,Southeast,South,Southwest,West,Northwest");
  EXPECT_EQ(SplitSettingsList(settings.ReadOperationIndividualNames("Profile")),
            (QStringList{"Flat", "Peak", "Valley", "Shoulder", "Foot", "Rising", "Falling"}));
  EXPECT_EQ(settings.ReadOperationFooterText("Scan"), "");
}

TEST(DisplaySettings, ListsKeepTheirItemsWhole) {
  // The reader takes the outer quotes off; the list puts them back.
  EXPECT_EQ(SplitSettingsList("Octants\",\"Precise, in degrees"), (QStringList{"Octants", "Precise, in degrees"}));
  EXPECT_EQ(SplitSettingsList("One item"), QStringList{"One item"});
  EXPECT_EQ(SplitSettingsList(""), QStringList{""});
}

TEST(DisplaySettings, WithoutTheFileEveryResultIsPlain) {
  test::TempFolder folder;
  const TDisplaySettings settings(QString::fromStdString((folder / "none.ini").string()));
  for (const char* name : {"Cluster", "Orient", "Slope"}) {
    EXPECT_TRUE(settings.IsContinuousOperation(name));
    EXPECT_EQ(settings.ReadOperationFooterText(name), "");
    EXPECT_EQ(settings.ReadOperationIndividualNames(name), "");
    EXPECT_EQ(settings.OperationFooterItem(name, 0), "");
  }
}

}  // namespace
}  // namespace quorvan
