// Shading templates in "Shading.Ini": the file written byte for byte, read back, listed and
// deleted, also for a user whose locale writes decimal commas.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <string>

#include "mapsets/model/ShadingIni.h"
#include "tests/support/QtFiles.h"

namespace quorvan {
namespace {

using test::ReadAll;
using test::WriteAll;

// Bounds that six significant digits would change, and a null-sized top.
TGridTheme ThreeRangeTheme() {
  // Three ranges plus settings that differ from OneRangeTheme's, so each key of kSectionB is
  // checked against a value set here; the label is set only to show that it is not written.
  TGridTheme t;
  for (int i = 0; i < 3; ++i) t.AddRange();
  t.SetRangeBounds(0, 0, 1.5);
  t.SetRangeBounds(1, 1.5, 1234.56789);
  // The file gives this bound back as 3.4e+38, in exponent form with a signed exponent.
  t.SetRangeBounds(2, 1234.56789, 3.4e38);
  // Colours are written with their low and high bytes swapped: 0x00FF8000 is stored as
  // Color1=33023, which is 0x0080FF.
  t.SetRangeColor(0, 0x00FF8000);
  t.SetRangeColor(1, 0x000000FF);
  t.SetRangeColor(2, 0);
  t.SetRangeLabel(0, "low");
  t.SetInterpolateMethod(1);
  // EqualCount is written as Calculation Mode=2 and UserDefinedRanges as 6, as the two expected
  // sections show.
  t.SetCalculationMode(TCalculationMode::EqualCount);
  t.SetRoundBy(0.01);
  t.SetUseAllOthersColor(true);
  t.SetOtherColor(0x00FF0000);
  return t;
}

// A single range whose bounds must come out as Range1=-2.5,7, with no trailing zeros, and a
// whole-number Round By=1.
TGridTheme OneRangeTheme() {
  TGridTheme t;
  t.AddRange();
  t.SetRangeBounds(0, -2.5, 7);
  t.SetRangeColor(0, 0x00123456);
  t.SetCalculationMode(TCalculationMode::UserDefinedRanges);
  t.SetRoundBy(1);
  return t;
}

// The exact bytes written for ThreeRangeTheme: keys in this fixed order, each range as RangeN,
// ColorN and FixedN counted from 1, and no key for the label.
const QByteArray kSectionB =
    "[b]\n"
    "NumRanges=3\n"
    "Interpolate Method=1\n"
    "Calculation Mode=2\n"
    "Round By=0.01\n"
    "UseAllOthersColor=1\n"
    "OtherColor=255\n"
    "Range1=0,1.5\n"
    "Color1=33023\n"
    "Fixed1=1\n"
    "Range2=1.5,1234.56789\n"
    "Color2=16711680\n"
    "Fixed2=0\n"
    "Range3=1234.56789,3.4e+38\n"
    "Color3=0\n"
    "Fixed3=1\n";

const QByteArray kSectionA =
    "[A]\n"
    "NumRanges=1\n"
    "Interpolate Method=0\n"
    "Calculation Mode=6\n"
    "Round By=1\n"
    "UseAllOthersColor=0\n"
    "OtherColor=0\n"
    "Range1=-2.5,7\n"
    "Color1=5649426\n"
    "Fixed1=1\n";

// Saves b, then A, then deletes A, checking the file after each step.
void SaveListDelete(const QString& path) {
  QString error;
  {
    // Each step builds a fresh TShadingIni in its own scope, so what is checked next comes from
    // the file on disk, not from an earlier object's memory.
    TShadingIni ini(path);
    ASSERT_TRUE(ini.SaveTemplate("b", ThreeRangeTheme(), &error)) << error.toStdString();
  }
  // Into a file that did not exist, the index is written first, then the new section.
  EXPECT_EQ(ReadAll(path), "[Shading Template Index]\nTemplate1=b\n" + kSectionB);
  {
    TShadingIni ini(path);
    ASSERT_TRUE(ini.SaveTemplate("A", OneRangeTheme(), &error)) << error.toStdString();
    // Names are listed in case-insensitive order, so A comes before b.
    EXPECT_EQ(ini.GetTemplateNames(), QStringList({"A", "b"}));
  }
  // A save drops the index and the section being saved, keeps the other sections where they are,
  // then appends the index and the section; here b stays first and the index, now listing A before
  // b, follows it.
  EXPECT_EQ(ReadAll(path),
            kSectionB + "[Shading Template Index]\nTemplate1=A\nTemplate2=b\n" + kSectionA);
  {
    TShadingIni ini(path);
    ASSERT_TRUE(ini.DeleteTemplate("A", &error)) << error.toStdString();
    EXPECT_EQ(ini.GetTemplateNames(), QStringList({"b"}));
  }
  // Deleting removes section A and rewrites the index at the end, renumbered from 1.
  EXPECT_EQ(ReadAll(path), kSectionB + "[Shading Template Index]\nTemplate1=b\n");

  TGridTheme loaded;
  // The lookup ignores case, so B finds section b; the bounds below are compared exactly, so the
  // written text must give back the same doubles.
  TShadingIni(path).LoadTemplate("B", loaded);
  ASSERT_EQ(loaded.GetRangeCount(), 3);
  EXPECT_EQ(loaded.GetRangeMax(1), 1234.56789);
  EXPECT_EQ(loaded.GetRangeMin(2), 1234.56789);
  EXPECT_EQ(loaded.GetRangeMax(2), 3.4e38);
  EXPECT_EQ(loaded.RoundBy(), 0.01);
}

// dir is declared before path so that it exists when path is built from it; each test gets a new
// empty directory with no Shading.Ini in it yet.
class ShadingIniTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path = dir.filePath("Shading.Ini");
};

TEST_F(ShadingIniTest, SaveListAndDeleteByteForByte) { SaveListDelete(path); }

TEST_F(ShadingIniTest, SaveListAndDeleteUnderADecimalCommaLocale) {
  // The expected bytes use decimal points, so the same checks fail if the locale's comma reaches
  // the written file or the reader.
  test::DecimalCommaLocale locale;
  if (!locale.Active()) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  SaveListDelete(path);
}

// A hand-edited or damaged file whose range count no section could hold is refused before
// anything is made for it.
TEST_F(ShadingIniTest, AnAbsurdRangeCountIsRefused) {
  // The section declares 2000000000 ranges but holds only three keys, and the message counts those
  // keys.
  WriteAll(path,
           "[Shading Template Index]\nTemplate1=Huge\n"
           "[Huge]\nNumRanges=2000000000\nRange1=1,2\nColor1=255\n");
  // t starts with one range so the check below shows that the failed load still empties it.
  TGridTheme t = OneRangeTheme();
  QString error;
  EXPECT_FALSE(TShadingIni(path).LoadTemplate("Huge", t, &error));
  EXPECT_EQ(t.GetRangeCount(), 0);
  EXPECT_EQ(error.toStdString(), "The shading template \"Huge\" in \"" + path.toStdString() +
                                     "\" gives 2000000000 ranges, more than its 3 entries can hold; the file is damaged.");
}

TEST_F(ShadingIniTest, LoadedTemplateMatchesTheSavedThemeAndIsUnchanged) {
  QString error;
  TShadingIni ini(path);
  ASSERT_TRUE(ini.SaveTemplate("Yield", ThreeRangeTheme(), &error));
  TGridTheme t = OneRangeTheme();  // loading replaces whatever the theme held
  // Saved as Yield and loaded as yield: template names are matched without regard to case.
  ini.LoadTemplate("yield", t);
  const TGridTheme saved = ThreeRangeTheme();
  ASSERT_EQ(t.GetRangeCount(), 3);
  // Loading leaves the theme and each range item marked unchanged.
  EXPECT_FALSE(t.GetChanged());
  EXPECT_EQ(t.InterpolateMethod(), 1);
  EXPECT_EQ(t.CalculationMode(), TCalculationMode::EqualCount);
  EXPECT_TRUE(t.UseAllOthersColor());
  EXPECT_EQ(t.OtherColor(), 0x00FF0000);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.GetRangeMin(i), saved.GetRangeMin(i));
    EXPECT_EQ(t.GetRangeMax(i), saved.GetRangeMax(i));
    EXPECT_EQ(t.GetRangeColor(i), saved.GetRangeColor(i));
    // Only the middle range reads back as not fixed, from Fixed2=0.
    EXPECT_EQ(t.GetRangeItem(i).GetFixed(), i != 1);
    EXPECT_FALSE(t.GetRangeItem(i).Changed());
  }
  EXPECT_EQ(t.GetRangeLabel(0), "");  // labels are not kept
}

TEST_F(ShadingIniTest, ResavingAShorterThemeLeavesNoOldRanges) {
  QString error;
  TShadingIni ini(path);
  ASSERT_TRUE(ini.SaveTemplate("b", ThreeRangeTheme(), &error));
  ASSERT_TRUE(ini.SaveTemplate("b", OneRangeTheme(), &error));
  // Resaving b replaces its whole section, so the three-range save's Range2, Range3 and their
  // colours and flags are gone, leaving kSectionA under the name b.
  QByteArray expected = kSectionA;
  expected.replace("[A]", "[b]");
  EXPECT_EQ(ReadAll(path), "[Shading Template Index]\nTemplate1=b\n" + expected);
}

TEST_F(ShadingIniTest, TemplateNamesNeedRangesAndAreSortedWithoutDuplicates) {
  // Index entries are trimmed and matched to sections without regard to case; an empty name, a
  // section with NumRanges=0, a name with no section and a second spelling of a listed name are
  // dropped, and Template7 counts even though it is numbered past Template6.
  WriteAll(path,
           "[Shading Template Index]\n"
           "Template1= Zeta \n"
           "Template2=\n"
           "Template7=alpha\n"
           "Template3=Empty\n"
           "Template4=Missing\n"
           "Template5=ALPHA\n"
           "Template6=beta\n"
           "[zeta]\nNumRanges=2\n"
           "[Alpha]\nNumRanges=1\n"
           "[Empty]\nNumRanges=0\n"
           "[beta]\nNumRanges=1\n");
  TShadingIni ini(path);
  // The listed spelling is the trimmed index entry, Zeta rather than the section's zeta, and the
  // order ignores case.
  EXPECT_EQ(ini.GetTemplateNames(), QStringList({"alpha", "beta", "Zeta"}));
  QString error;
  // Rebuilding writes only the kept names, renumbered 1 to 3, as the file's last section.
  ASSERT_TRUE(ini.RebuildTemplateIndex(&error));
  EXPECT_TRUE(ReadAll(path).endsWith(
      "[Shading Template Index]\nTemplate1=alpha\nTemplate2=beta\nTemplate3=Zeta\n"));
}

TEST_F(ShadingIniTest, MissingKeysTakeTheirDefaults) {
  // There is no index section here: loading finds a template by its section name alone.
  WriteAll(path,
           "[Sparse]\n"
           "NumRanges=4\n"
           "Range1=5\n"
           "Range2=1.5,abc\n"
           "Range3= 2.5 , 3e2 \n"
           "Color3=$0080FF\n"
           "Fixed3=1\n"
           "[None]\n"
           "NumRanges=0\n");
  TShadingIni ini(path);
  TGridTheme t;
  ini.LoadTemplate("Sparse", t);
  ASSERT_EQ(t.GetRangeCount(), 4);
  EXPECT_EQ(t.InterpolateMethod(), 0);
  EXPECT_FALSE(t.UseAllOthersColor());
  EXPECT_EQ(t.OtherColor(), 0xFFFFFF);
  EXPECT_EQ(t.CalculationMode(), TCalculationMode::UserDefinedRanges);
  EXPECT_EQ(t.RoundBy(), 0.01);
  // A bound that is missing or not a number reads as -1: Range1 has one value, Range2's top is abc
  // and Range4 is absent, while spaces around a number are ignored and 3e2 gives 300.
  const double bounds[4][2] = {{-1, -1}, {1.5, -1}, {2.5, 300}, {-1, -1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t.GetRangeMin(i), bounds[i][0]) << i;
    EXPECT_EQ(t.GetRangeMax(i), bounds[i][1]) << i;
  }
  // A missing colour defaults to 0xFFFFFF; a $-prefixed hex value is read and byte-swapped, so
  // $0080FF gives 0xFF8000.
  EXPECT_EQ(t.GetRangeColor(0), 0xFFFFFF);
  EXPECT_EQ(t.GetRangeColor(2), 0xFF8000);
  EXPECT_TRUE(t.GetRangeItem(2).GetFixed());
  EXPECT_FALSE(t.GetRangeItem(1).GetFixed());
  EXPECT_FALSE(t.GetChanged());

  // A template with no ranges and then one that does not exist both leave the theme empty; the
  // added range shows that the second load clears it.
  ini.LoadTemplate("None", t);
  EXPECT_EQ(t.GetRangeCount(), 0);
  t.AddRange();
  ini.LoadTemplate("No such template", t);
  EXPECT_EQ(t.GetRangeCount(), 0);
}

TEST_F(ShadingIniTest, NamesTheFileCannotHoldAreRefused) {
  QString error;
  {
    TShadingIni ini(path);
    ASSERT_TRUE(ini.SaveTemplate("b", ThreeRangeTheme(), &error));
  }
  const QByteArray before = ReadAll(path);
  // Each name is refused: empty or blank, the index's own name in any case, a bracket, a line
  // break or a quote.
  for (const char* name : {"", "   ", "shading template index", "a]b", "[x", "two\nlines", "\"quoted\""}) {
    TShadingIni ini(path);
    error.clear();
    EXPECT_FALSE(ini.SaveTemplate(name, OneRangeTheme(), &error)) << name;
    EXPECT_FALSE(error.isEmpty()) << name;
  }
  TShadingIni ini(path);
  EXPECT_FALSE(ini.DeleteTemplate("Shading Template Index", &error));
  // None of the refused calls changed the file.
  EXPECT_EQ(ReadAll(path), before);
}

TEST_F(ShadingIniTest, FailedWritesReportAndLeaveTheFileAlone) {
  QString error;
  // The parent folder does not exist, so the write fails.
  TShadingIni nowhere(dir.filePath("no such folder/Shading.Ini"));
  EXPECT_FALSE(nowhere.SaveTemplate("b", ThreeRangeTheme(), &error));
  EXPECT_TRUE(error.contains("Cannot write")) << error.toStdString();
  EXPECT_TRUE(nowhere.GetTemplateNames().isEmpty());  // the unsaved edit is forgotten

  // A file that cannot be read is never overwritten by one that lost its templates.
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
  // A directory stands at the file's path, so reading fails and the save stops before anything is
  // written.
  TShadingIni unreadable(dir.filePath("folder.ini"));
  error.clear();
  EXPECT_FALSE(unreadable.SaveTemplate("b", ThreeRangeTheme(), &error));
  EXPECT_TRUE(error.contains("Cannot read")) << error.toStdString();
  EXPECT_TRUE(QFileInfo(dir.filePath("folder.ini")).isDir());
}

TEST(ShippedShadingIni, HoldsNoTemplatesAndIsCopiedForTheUser) {
  // QUORVAN_SOURCE_DIR is a string macro joined with the literal to name the Shading.Ini kept in
  // the source tree.
  const QString shipped = QStringLiteral(QUORVAN_SOURCE_DIR "/data/Shading.Ini");
  const QByteArray shippedBytes = ReadAll(shipped);
  ASSERT_FALSE(shippedBytes.isEmpty());
  EXPECT_TRUE(TShadingIni(shipped).GetTemplateNames().isEmpty());

  QString error;
  // The user's copy is a path under the home directory that starts as a byte-for-byte copy of the
  // shipped file.
  const QString user = UserShadingIniFileName(shipped, &error);
  ASSERT_FALSE(user.isEmpty()) << error.toStdString();
  EXPECT_NE(QFileInfo(user).canonicalFilePath(), QFileInfo(shipped).canonicalFilePath());
  EXPECT_TRUE(user.startsWith(QDir::homePath()));
  EXPECT_EQ(ReadAll(user), shippedBytes);

  TShadingIni ini(user);
  ASSERT_TRUE(ini.SaveTemplate("Mine", OneRangeTheme(), &error));
  EXPECT_EQ(UserShadingIniFileName(shipped, &error), user);  // the user's copy is kept
  EXPECT_EQ(TShadingIni(user).GetTemplateNames(), QStringList({"Mine"}));
  // Saving into the user's copy leaves the shipped file untouched.
  EXPECT_EQ(ReadAll(shipped), shippedBytes);
}

}  // namespace
}  // namespace quorvan
