// The script file: the byte layout, round trips of every command's step, and the files that
// must be refused without touching anything.
#include "scripting/core/ScrFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <csignal>

#include <sys/resource.h>

#include "scripting/core/TutorialSteps.h"
#include "tests/support/QtFiles.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

// Builds one row field by field, the way the grid would hold it; display defaults to "2D" and the
// clean-up box to clear, which most rows in these tests use.
TScriptRow Step(const QString& command, const QString& sentence, const QString& equation,
                const QString& display = QStringLiteral("2D"), bool cleanUp = false) {
  TScriptRow row;
  row.Command = command;
  row.Sentence = sentence;
  row.Display = display;
  row.CleanUp = cleanUp;
  row.Equation = equation;
  return row;
}

// Wraps rows in a script through SetRows, so tests can build a script without the window that
// normally fills it.
TScript ScriptOf(std::vector<TScriptRow> rows) {
  TScript script;
  script.SetRows(std::move(rows));
  return script;
}

// Counts must match first: the ASSERT stops the comparison before Row(r) could be asked for a row
// the read script lacks. Rows are numbered from 1, which is why the loop runs 1..RowCount.
void ExpectSameRows(const TScript& read, const TScript& written) {
  ASSERT_EQ(read.RowCount(), written.RowCount());
  for (int r = 1; r <= written.RowCount(); ++r) EXPECT_EQ(read.Row(r), written.Row(r)) << "row " << r;
}

// The exact bytes of a save. "5,3" counts five columns and three rows, the header row 0 included.
// A line break inside a cell is written as a tab and a backspace. The clean-up box appears as "Y"
// only when ticked, and column 4, the equation, has no header cell.
TEST(ScrFile, WritesTheGridAsTheFormatLaysItOut) {
  TScript script = ScriptOf({Step("SLOPE", "SLOPE Elevation FITTED FOR Slope", "SLOPE(Elevation,FITTED,Slope)"),
                             Step("NOTE", "Two\r\nlines", "NOTE(255,Two\r\nlines)", "2D", true)});
  // Only column 1 is widened; the other four widths are written at their defaults 70, 65, 64 and
  // 64.
  script.ColumnWidths[1] = 400;
  const QByteArray expected =
      "5,3\r\n"
      "cw 0,70\r\ncw 1,400\r\ncw 2,65\r\ncw 3,64\r\ncw 4,64\r\n"
      "0,0,Operation\r\n1,0,Operation Detail\r\n2,0,Display\r\n3,0,Clean Up\r\n"
      "0,1,SLOPE\r\n1,1,SLOPE Elevation FITTED FOR Slope\r\n2,1,2D\r\n4,1,SLOPE(Elevation,FITTED,Slope)\r\n"
      "0,2,NOTE\r\n1,2,Two\t\blines\r\n2,2,2D\r\n3,2,Y\r\n4,2,NOTE(255,Two\t\blines)\r\n";
  // Compared as std::string so that a failure prints both texts readably.
  EXPECT_EQ(FormatScriptText(script).toStdString(), expected.toStdString());
}

// One step of every command as its dialog writes it, and cells that stress the line form.
TEST(ScrFile, EveryCommandsStepSurvivesASaveAndARead) {
  // Besides each dialog's step, this list holds the rows built by the tutorial helpers and
  // sentences with commas, line breaks and non-ASCII letters, all of which the line form must
  // carry through.
  const std::vector<TScriptRow> rows{
      Step("SPREAD", "SPREAD Roads NULLVALUE KLYN_NULL TO 5 OVER Elevation Uphill Only Simply FOR NewMap",
           "SPREAD(Roads,KLYN_NULL,5,,Elevation,UPHILL,ONLY,SIMPLY,NewMap)"),
      Step("SLOPE", "SLOPE Elevation Fitted FOR Slope", "SLOPE(Elevation,FITTED,Slope)", "3D"),
      Step("SCAN", "SCAN Elevation Average IGNORE 0.0 WITHIN 1 CIRCLE FOR NewMap",
           "SCAN(Elevation,AVERAGE,0.0,1,CIRCLE,,NewMap)"),
      Step("SPAN", "SPAN Roads WITHIN 3 FOR Near", "SPAN(Roads,3,PRECISELY,-9999,Near)"),
      Step("SLICE", "SLICE Elevation INTO 4 ZeroFill FOR NewMap", "SLICE(Elevation,4,,,ZEROFILL,NewMap)"),
      Step("STREAM", "STREAM ~3~4~1 OVER Elev", "STREAM(~3~4~1,~5~6~1,Elev,SIMPLY,STEEPEST,DOWNHILL,ONLY,,Flow)"),
      Step("CLUMP", "CLUMP Zones AT 1 Diagonally FOR Clumps", "CLUMP(Zones,1,Diagonally,Clumps)"),
      Step("COMPOSITE", "COMPOSITE Fields WITH Yield Average FOR Mean", "COMPOSITE(Fields,Yield,AVERAGE,0,Mean)"),
      Step("COVER", "COVER Roads WITH Fields FOR NewMap", "COVER(Roads,Fields,,0,NewMap)"),
      Step("DRAIN", "DRAIN Wells OVER Elev FOR Paths", "DRAIN(Wells,Elev,WEIGHTED,THINNED,Paths)"),
      Step("ORIENT", "ORIENT Elev Octants FOR Aspect", "ORIENT(Elev,OCTANTS,Aspect)"),
      Step("EXPORT", "EXPORT Elev SURFER TO /data/Elev.grd",
           "EXPORT(Elev,,SURFER,,Origin Cartesian,SURFER_NULL,10,/data/Elev.grd)", "None"),
      Step("RENUMBER", "RENUMBER Zones ASSIGNING 1 TO 3", "RENUMBER(Zones,1~3,2~4~6,NewMap)"),
      Step("RADIATE", "RADIATE Towers OVER Elev TO 5 FOR Seen", "RADIATE(Towers,Elev,5,10,-9999,,,DEGREES,Seen)"),
      Step("PROFILE", "PROFILE Elev FROM North AT 2 FOR Side", "PROFILE(Elev,NORTH,2,Side)"),
      Step("CONFIGURE", "CONFIGURE Zones Edges TO NewTextFile.txt FOR NewMap",
           "CONFIGURE(Zones,EDGES,BOTH,NewTextFile.txt,NewMap)"),
      Step("CROSSTAB", "CROSSTAB Soil WITH Zones TO /tmp/x.txt", "CROSSTAB(Soil,Zones,COMPLETELY,/tmp/x.txt)"),
      Step("ANALYZE", "ANALYZE Yield1 WITH Yield2 Mean FOR NewMap",
           "ANALYZE(Yield1,,~Yield2,~Yield3~2,KLYN_NULL,,MEAN,NewMap)"),
      Step("COMPUTE", "COMPUTE Soil Plus Elevation Times 2 FOR Result", "COMPUTE(Soil,Elevation,Plus,,2,Times,Result)"),
      Step("INTERSECT", "INTERSECT Soil WITH Zones FOR Both", "INTERSECT(Soil,Zones,1~2~3,COMPLETELY,OLDFILL,Both)"),
      Step("IMPORT", "IMPORT /data/in.asc GridAscii FOR Imported", "IMPORT(/data/in.asc,GRIDASCII,-9999,FALSE,Imported)"),
      Step("COMPARE", "COMPARE A WITH B TO /tmp/c.txt", "COMPARE(A,B,/tmp/c.txt)"),
      Step("CORRELATE", "CORRELATE A WITH B TO /tmp/r.txt", "CORRELATE(A,~B,~C,,/tmp/r.txt)"),
      Step("REGRESS", "REGRESS Yield ON OM FOR Fit", "REGRESS(Yield,~OM,~Elev,,/tmp/fit.txt,Fit)"),
      Step("RELATE", "RELATE A 1 0 FOR R", "RELATE(A,1,,B~2~5,R)"),
      Step("CLUSTER", "CLUSTER A WITH B INTO 3 FOR Groups", "CLUSTER(A,~B,3,Groups)"),
      Step("SIZE", "SIZE Zones FOR Sizes", "SIZE(Zones,Sizes)"),
      Step("DESCRIBE", "DESCRIBE Elev TO /tmp/d.txt", "DESCRIBE(Elev,/tmp/d.txt)"),
      Step("INTERPOLATE", "INTERPOLATE Wells WITHIN 3 FOR Filled",
           "INTERPOLATE(Wells,,3,2,CONTINUOUSLY,MAXIMUM,SUBSTITUTING,0,Filled)"),
      Step("CALCULATE", "CALCULATE (Layer1 - Layer2) * Sqrt(Layer3) FOR Diff",
           "COMPUTE(Layer1,Layer2,MINUS,Layer3,Sqrt,TIMES,Diff)"),
      ZapRow(true, {"Temp A", "Temp B"}),
      NoteRow(0x0000FF, "A note, with commas,\nand two lines"),
      HelpRow({"Spread", 220}),
      PauseRow(),
      Step("SCAN", "temporary", "SCAN(Elev,TOTAL,,3,Square,,Tmp)", "None", true),
      Step("COMPUTE", "Läuft über Flächen", "COMPUTE(Höhe,2,TIMES,Doppelt)")};
  // The file is written and read back, so both the writer and the reader are exercised together.
  const TScript written = ScriptOf(rows);

  test::TempFolder folder;
  const QString path = QString::fromStdString((folder / "All.scr").string());
  WriteScriptFile(path, written);
  const TScript read = ReadScriptFile(path);
  ExpectSameRows(read, written);
  // The name comes from the file's base name without ".scr"; FileName keeps the full path, and
  // widths the file never changed read back as the defaults.
  EXPECT_EQ(read.Name, "All");
  EXPECT_EQ(read.FileName, path);
  EXPECT_EQ(read.ColumnWidths, DefaultColumnWidths);

  // The save and read are repeated under a locale whose decimal separator is a comma, so numbers
  // in the file must not follow the locale; the test is skipped where that locale is not
  // installed.
  test::DecimalCommaLocale german;
  if (!german.Active()) GTEST_SKIP() << "no de_DE locale";
  WriteScriptFile(path, written);
  ExpectSameRows(ReadScriptFile(path), written);
}

// Hand-made bytes in the older layout: "Y" and "N" boxes, a row with only command and equation,
// and a sentence stored in single bytes.
TEST(ScrFile, ReadsWhatTheEarlierProgramWrote) {
  // Boxes only where a loaded row was toggled, a row made in the window without one, and a
  // Latin 1 sentence.
  const QByteArray bytes =
      "5,4\r\ncw 0,70\r\ncw 1,421\r\ncw 2,80\r\ncw 3,64\r\ncw 4,64\r\n"
      "0,0,Operation\r\n1,0,Operation Detail\r\n2,0,Display\r\n3,0,Clean Up\r\n"
      "0,1,SIZE\r\n1,1,SIZE Zones FOR A\r\n2,1,None\r\n3,1,Y\r\n4,1,SIZE(Zones,A)\r\n"
      "0,2,SIZE\r\n1,2,Gr\xf6\xdf" "e\r\n2,2,2D\r\n3,2,N\r\n4,2,SIZE(Zones,B)\r\n"
      "0,3,SIZE\r\n4,3,SIZE(Zones,C)\r\n";
  // "5,4" counts the header row, so three steps are expected.
  const TScript read = ParseScriptText(bytes, "old.scr");
  ASSERT_EQ(read.RowCount(), 3);
  EXPECT_TRUE(read.Row(1).CleanUp);
  EXPECT_EQ(read.Row(1).Display, "None");
  EXPECT_FALSE(read.Row(2).CleanUp);
  // The single-byte sentence must read back as the letters this literal spells.
  EXPECT_EQ(read.Row(2).Sentence, QString::fromUtf8("Größe"));
  EXPECT_FALSE(read.Row(3).CleanUp);
  // Row 3 has no display cell, so its display stays empty instead of taking a default.
  EXPECT_EQ(read.Row(3).Display, "");
  EXPECT_EQ(read.ColumnWidths[2], 80);
}

// The counts "3,2" allow columns 0..2 and rows 0..1. Therefore "cw 7", the cell "4,1", the row-2
// "SLOPE" and "1,5,far" are all dropped. Lines ending in LF alone, and a blank line, are still
// accepted.
TEST(ScrFile, IgnoresCellsAndWidthsOutsideTheCounts) {
  const QByteArray bytes =
      "3,2\ncw 7,99\ncw 1,300\n"
      "0,1,SIZE\n4,1,SIZE(Zones,A)\n0,2,SLOPE\n1,5,far\n\n";
  const TScript read = ParseScriptText(bytes, "x.scr");
  ASSERT_EQ(read.RowCount(), 1);
  EXPECT_EQ(read.Row(1).Command, "SIZE");
  EXPECT_EQ(read.Row(1).Equation, "") << "column 4 is beyond the file's 3 columns";
  EXPECT_EQ(read.ColumnWidths[1], 300);
  // Column 1 takes the file's 300; every other column keeps its default, including those beyond
  // the file's three.
  EXPECT_EQ(read.ColumnWidths, (TColumnWidths{70, 300, 65, 64, 64}));
}

// "5,5" counts rows 0..4, but rows 2 to 4 hold only empty cells or an "N" box. They are dropped,
// leaving one step.
TEST(ScrFile, TrailingRowsOfEmptyCellsAreNoRows) {
  // The writer leaves empty cells and a clear box out, so rows of nothing else would be lost
  // on the next save.
  const TScript read = ParseScriptText("5,5\r\n0,1,SIZE\r\n4,1,SIZE(A,B)\r\n1,3,\r\n3,4,N\r\n2,2,\r\n", "x.scr");
  ASSERT_EQ(read.RowCount(), 1);
  EXPECT_EQ(read.Row(1).Command, "SIZE");
  // A save of what was read must read back to the same rows, or the dropped rows would come back
  // on the next save.
  EXPECT_EQ(ParseScriptText(FormatScriptText(read), "x.scr").Rows(), read.Rows());
  // The count line alone still yields one blank row, the minimum a script has.
  EXPECT_EQ(ParseScriptText("5,2\r\n", "x.scr").RowCount(), 1) << "the one blank row every script has";
  // Nor does the writer count them, so its file reads back whole.
  TScript blankEnd = ScriptOf({Step("SIZE", "SIZE Zones FOR A", "SIZE(Zones,A)"), BlankRow(), BlankRow()});
  EXPECT_TRUE(FormatScriptText(blankEnd).startsWith("5,2\r\n"));
  EXPECT_EQ(ParseScriptText(FormatScriptText(blankEnd), "x.scr").RowCount(), 1);
  EXPECT_TRUE(FormatScriptText(TScript()).startsWith("5,2\r\n"));
}

// A count of two billion rows must be refused with EScriptFileError rather than accepted. This
// holds whether the only cell lies at a low row or near the count.
TEST(ScrFile, AFileOfHugeCountsIsRefusedWithoutGrowing) {
  EXPECT_THROW(ParseScriptText("5,2000000000\r\n0,3,SIZE\r\n", "x.scr"), EScriptFileError);
  EXPECT_THROW(ParseScriptText("5,2000000000\r\n0,1999999999,SIZE\r\n", "x.scr"), EScriptFileError);
}

// A file cut anywhere after its first line: it reads whole or is refused, never as a
// shorter script.
TEST(ScrFile, AFileCutShortIsRefused) {
  // Every prefix of a valid file is tried, cut at each byte after the count line. Each must throw
  // with the "is cut short" message, and only the full bytes may read.
  const TScript whole = ScriptOf({Step("SIZE", "SIZE Zones FOR A", "SIZE(Zones,A)"),
                                  Step("SLOPE", "SLOPE Elev FITTED FOR S", "SLOPE(Elev,FITTED,S)", "None"),
                                  Step("SIZE", "SIZE A FOR B", "SIZE(A,B)")});
  const QByteArray bytes = FormatScriptText(whole);
  // Cuts start just past the first '\n', so the count line is always whole and only the body is
  // cut.
  const qsizetype firstLine = bytes.indexOf('\n') + 1;
  for (qsizetype cut = firstLine; cut < bytes.size(); ++cut) {
    try {
      ParseScriptText(bytes.left(cut), "cut.scr");
      ADD_FAILURE() << "a file cut at byte " << cut << " of " << bytes.size() << " was read";
    } catch (const EScriptFileError& e) {
      EXPECT_TRUE(QString::fromStdString(e.what()).startsWith("The script file cut.scr is cut short: ")) << e.what();
    }
  }
  // The uncut bytes must still read back to the same three rows, so the refusals above are not
  // from a reader that refuses everything.
  ExpectSameRows(ParseScriptText(bytes, "whole.scr"), whole);
}

// A leading UTF-8 byte order mark is skipped. Inside a cell "\t\b" reads as CRLF and "\b" alone as
// LF: "a\tb\t\bc\bd" becomes "a\tb", "\r\n", "c", "\n", "d".
TEST(ScrFile, ReadsAByteOrderMarkAndKeepsTabsOfNotes) {
  const TScript read = ParseScriptText("\xEF\xBB\xBF" "5,2\r\n0,1,NOTE\r\n1,1,a\tb\t\bc\bd\r\n4,1,NOTE(0,a)\r\n", "bom.scr");
  ASSERT_EQ(read.RowCount(), 1);
  EXPECT_EQ(read.Row(1).Command, "NOTE");
  EXPECT_EQ(read.Row(1).Sentence, "a\tb\r\nc\nd");
  // Tabs next to line breaks of either kind survive a save and a read.
  for (const QString& text : {QString("x\ty"), QString("\tlead\nand\t\nend\t"), QString("t\t\r\nu"),
                              QString("Col1\tCol2\r\n1\t2")}) {
    TScript script = ScriptOf({Step("NOTE", text, "NOTE(0," + text + ")")});
    const TScript back = ParseScriptText(FormatScriptText(script), "tab.scr");
    // A tab just before a lone LF is kept, but the LF comes back as CRLF. For example "and\t\nend"
    // returns as "and\t\r\nend", and the tab count stays the same.
    QString expected = text;
    expected.replace("\t\n", "\t\r\n");
    EXPECT_EQ(back.Row(1).Sentence, expected);
    EXPECT_EQ(back.Row(1).Sentence.count('\t'), text.count('\t'));
  }
  // A CR alone inside a cell reads as a line break, so what is read is what a save writes back.
  const TScript lone = ParseScriptText("5,2\r\n0,1,NOTE\r\n1,1,a\rb\r\n4,1,NOTE(0,a)\r\n", "cr.scr");
  EXPECT_EQ(lone.Row(1).Sentence, "a\r\nb");
  EXPECT_EQ(ParseScriptText(FormatScriptText(lone), "cr.scr").Rows(), lone.Rows());
}

TEST(ScrFile, RefusesFilesThatDoNotParseNamingTheProblem) {
  struct Case {
    QByteArray bytes;
    QString message;
  };
  const QString corrupt = "File contains no data or corrupt file bad.scr";
  const std::vector<Case> cases{
      {"", corrupt},
      {"\r\n0,1,SIZE\r\n", corrupt},
      {"5\r\n", corrupt},
      {"0,3\r\n", corrupt},
      {"5,0\r\n", corrupt},
      {"five,3\r\n", corrupt},
      {"5,3\r\ncw 0,70\r\n0,1,SIZE\r\ngarbage\r\n",
       "Line 4 of bad.scr is neither a column width nor a cell: garbage"},
      {"5,3\r\n0;1;SIZE\r\n", "Line 2 of bad.scr is neither a column width nor a cell: 0;1;SIZE"},
      {"5,3\r\ncw x,70\r\n", "Line 2 of bad.scr is neither a column width nor a cell: cw x,70"},
      {"5,3\r\n0,one,SIZE\r\n", "Line 2 of bad.scr is neither a column width nor a cell: 0,one,SIZE"},
  };
  // ADD_FAILURE reports any text that is accepted, and the message of each refusal is compared
  // exactly.
  for (const Case& c : cases) {
    try {
      ParseScriptText(c.bytes, "bad.scr");
      ADD_FAILURE() << "accepted: " << c.bytes.toStdString();
    } catch (const EScriptFileError& e) {
      EXPECT_EQ(QString::fromStdString(e.what()), c.message) << c.bytes.toStdString();
    }
  }
  // The inner catch checks the message of the missing-file error and then rethrows, so that
  // EXPECT_THROW still sees the exception type.
  EXPECT_THROW(
      {
        try {
          ReadScriptFile("/nonexistent/none.scr");
        } catch (const EScriptFileError& e) {
          EXPECT_STREQ(e.what(), "File /nonexistent/none.scr not found");
          throw;
        }
      },
      EScriptFileError);
}

// A save that fails partway must leave the earlier file byte for byte, with no other file left in
// its folder.
TEST(ScrFile, AFailedSaveLeavesTheOldFileWhole) {
  test::TempFolder folder;
  const QString path = QString::fromStdString((folder / "Keep.scr").string());
  WriteScriptFile(path, ScriptOf({Step("SIZE", "SIZE Zones FOR A", "SIZE(Zones,A)")}));
  const QByteArray before = test::ReadAll(path);

  // Files may not grow past 300 bytes for a moment: the new script cannot be written whole.
  std::vector<TScriptRow> many(20, Step("SLOPE", "SLOPE Elevation FITTED FOR Slope", "SLOPE(Elevation,FITTED,Slope)"));
  // The file-size limit of this process is cut to 300 bytes, too small for twenty rows. SIGXFSZ is
  // ignored so that going past the limit makes the write fail, instead of killing the test. Both
  // the limit and the handler are restored before the checks.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 300;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(WriteScriptFile(path, ScriptOf(many)), EScriptFileError);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  // The old bytes are unchanged and "Keep.scr" is the folder's only file, so the failed write left
  // nothing behind.
  EXPECT_EQ(test::ReadAll(path), before);
  EXPECT_EQ(QDir(QString::fromStdString(folder.Path().string())).entryList(QDir::Files), QStringList{"Keep.scr"});
}

}  // namespace
}  // namespace quorvan
