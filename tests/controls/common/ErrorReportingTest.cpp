#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/common/Command.h"
#include "controls/common/ErrorStackXCtrl.h"
#include "controls/common/ModuleErrors.h"

namespace quorvan {
namespace {

class ErrorReporting : public ::testing::Test {
 protected:
  void SetUp() override { ClearModuleErrors(); }
  void TearDown() override { ClearModuleErrors(); }

  static std::string PopText() {
    CErrorStackXCtrl stack;
    std::optional<std::string> text;
    EXPECT_EQ(stack.PopError(&text), 0);
    return text.value_or("<null>");
  }
};

// An operation class as the controls write them: codes from 20 over the base table.
class SampleOperation : public Command {
 public:
  const ErrorTable& GetErrorTable() const override {
    static constexpr ErrorTableEntry entries[] = {
        {20, "Point at row/column %d/%d (value = %f) lies outside the map"},
        {21, "Cell sizes do not match (%.6f, %.6f)"},
        {0, nullptr},
        {22, "after the end"},
    };
    static const ErrorTable table{&Command::BaseErrorTable(), entries};
    return table;
  }
};

TEST_F(ErrorReporting, BaseTableTextsAsWritten) {
  struct Case {
    int code;
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {2, {}, "Out of heap memory"},
      {3, {"OpenOption", "opt"}, "Function received a bad value for argument OpenOption opt"},
      {4, {}, "Error encountered in math/stat library"},
      {6, {}, "Attempt to push a block of the wrong size"},
      {7, {}, "Stack pointers are corrupt or not properly initialized"},
      {8, {}, "Offset pointers are corrupted"},
      {9, {}, "Faild to push object, stack not initialized"},
      {10, {}, "Dimensions in file header don't match VArray"},
      {11, {}, "Did not read whole tile"},
      {12, {"/tmp/x.v"}, "Failed to create file /tmp/x.v"},
      {13, {"/tmp/x.v"}, "Failed to open file /tmp/x.v"},
      {14, {"/tmp/x.v"}, "Failed reading from file /tmp/x.v"},
      {15, {"/tmp/x.v"}, "Failed writing to file /tmp/x.v"},
      {16, {}, "Rows and Columns must be greater than zero"},
      {17, {}, "Token MAPNAME should be first name of kLYN header"},
      {18, {}, "Token read from import file header not expected"},
  };
  for (const Case& c : cases) {
    std::vector<PrintfArg> args(c.args.begin(), c.args.end());
    ReportLibraryErrorV(c.code, "Here", 1, "ext", args);
    CErrorStackXCtrl stack;
    EXPECT_EQ(stack.GetMessage(), c.message) << c.code;
    EXPECT_EQ(stack.GetMessageExt(), "ext");
  }
  ReportLibraryError(5, "Estack", 1, "", 4087);
  EXPECT_EQ(CErrorStackXCtrl().GetMessage(), "Cannot create an Estack for objects larger than 4087");
}

TEST_F(ErrorReporting, RecordTextForms) {
  ReportLibraryError(13, "Varray::OpenVFile", 1, "", "C:\\a.v");
  EXPECT_EQ(PopText(), "Fatal Error: Varray::OpenVFile (Failed to open file C:\\a.v)");
  ReportLibraryError(3, "Varray::OpenVFile", 0, "Assuming V_OPEN", "OpenOption", "opt");
  EXPECT_EQ(PopText(),
            " Error     : Varray::OpenVFile (Function received a bad value for argument OpenOption opt "
            "(Assuming V_OPEN))");
}

TEST_F(ErrorReporting, UnknownCodeAndTheOperationChain) {
  SampleOperation op;
  op.ReportError(99, "Sample::Run", 1, "dropped extension");
  EXPECT_EQ(PopText(), "Fatal Error: Sample::Run (Unknown Error)");
  op.ReportError(22, "Sample::Run", 1, "");  // beyond the table's end marker
  EXPECT_EQ(PopText(), "Fatal Error: Sample::Run (Unknown Error)");
  op.ReportError(20, "Point::ReadPoints", 1, "", 3, 4, 2.5);
  EXPECT_EQ(PopText(), "Fatal Error: Point::ReadPoints (Point at row/column 3/4 (value = 2.500000) lies "
                       "outside the map)");
  op.ReportError(21, "Import::DoBare", 0, "", 30.0, 25.5);
  EXPECT_EQ(PopText(), " Error     : Import::DoBare (Cell sizes do not match (30.000000, 25.500000))");
  op.ReportError(13, "Sample::Open", 1, "", "in.v");  // found in the parent table
  EXPECT_EQ(PopText(), "Fatal Error: Sample::Open (Failed to open file in.v)");
  // A plain Command knows only the base table.
  Command().ReportError(20, "Plain", 1, "");
  EXPECT_EQ(PopText(), "Fatal Error: Plain (Unknown Error)");
}

TEST_F(ErrorReporting, FieldsAreCutToTheirSizes) {
  const std::string context(60, 'c'), extension(600, 'e');
  const std::string longPath(200, 'p');
  Command::PushErrorRecord(context, 0x101, "m", extension);  // fatal is the low byte: 1
  ReportLibraryError(12, "x", 256, "", longPath);          // low byte 0: not fatal
  const ErrorRecord* record = PopErrorRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->fatal, 0);
  EXPECT_EQ(FieldText(record->message), ("Failed to create file " + longPath).substr(0, 79));
  record = PopErrorRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->fatal, 1);
  EXPECT_EQ(FieldText(record->context), context.substr(0, 49));
  EXPECT_EQ(FieldText(record->messageExt), extension.substr(0, 511));
  EXPECT_EQ(record->context[49], '\0');
  // A cut never splits a character.
  std::string accents;
  for (int i = 0; i < 30; ++i) accents += "\xC3\xA9";  // 60 bytes of "é"
  Command::PushErrorRecord(accents, 1, "", "");
  EXPECT_EQ(FieldText(PopErrorRecord()->context), accents.substr(0, 48));
}

// A user's long folder names reach the message whole, in the stack's order, though the
// record's own fields keep their fixed sizes.
TEST_F(ErrorReporting, MessagesCarryTheWholePath) {
  const std::string folder = "/tmp/" + std::string(120, 'f') + "/";
  const std::string deep = folder + std::string(600, 'd') + "/map.v";  // beyond the extension's 511 too
  ReportLibraryError(13, "Varray::OpenVFile", 1, deep, folder + "older.v");
  ReportLibraryError(12, "Varray::CopyVFile", 0, "", deep);
  ReportErrorText("Short", 0, "short", "ext");

  CErrorStackXCtrl stack;
  std::optional<std::string> text;
  ASSERT_EQ(stack.PopError(&text), 0);
  EXPECT_EQ(text, " Error     : Short (short (ext))");
  ASSERT_EQ(stack.PopError(&text), 0);
  EXPECT_EQ(text, " Error     : Varray::CopyVFile (Failed to create file " + deep + ")");
  EXPECT_EQ(stack.GetMessage(), "Failed to create file " + deep);
  ASSERT_EQ(stack.PopError(), 0);
  EXPECT_EQ(stack.GetMessage(), "Failed to open file " + folder + "older.v");
  EXPECT_EQ(stack.GetMessageExt(), deep);
  // A report after the pop shows in the buffer, as its record does.
  ReportErrorText("Later", 1, "later", "");
  EXPECT_EQ(stack.GetMessage(), "later");
  EXPECT_EQ(stack.GetMessageExt(), "");
  // A stack emptied in the middle holds no texts of the records it dropped.
  ReportErrorText("Dropped", 1, std::string(100, 'x'), "");
  ClearModuleErrors();
  ReportErrorText("Kept", 1, "kept", "");
  ASSERT_EQ(stack.PopError(&text), 0);
  EXPECT_EQ(text, "Fatal Error: Kept (kept)");
}

TEST_F(ErrorReporting, FlagsLastUntilClearedAndOnlyCountWithRecords) {
  ReportWarningText("Analyze", 0, "a warning", "");
  EXPECT_FALSE(HasErrors());
  EXPECT_TRUE(HasErrorsOrWarnings());
  ASSERT_NE(PopErrorRecord(), nullptr);
  EXPECT_FALSE(HasErrorsOrWarnings());  // no records left
  EXPECT_EQ(PopErrorRecord(), nullptr);

  ReportErrorText("Analyze", 1, "an error", "");
  EXPECT_TRUE(HasErrors());
  ASSERT_NE(PopErrorRecord(), nullptr);
  EXPECT_FALSE(HasErrors());
  // Popping leaves the error flag set: a later warning alone counts as an error.
  ReportWarningText("Analyze", 0, "a warning", "");
  EXPECT_TRUE(HasErrors());
  ClearModuleErrors();
  EXPECT_FALSE(HasErrorsOrWarnings());
  ReportWarningText("Analyze", 0, "a warning", "");
  EXPECT_FALSE(HasErrors());
}

TEST_F(ErrorReporting, SevenRecordsTakeTwoPagesAndPopNewestFirst) {
  for (int i = 0; i < 7; ++i) ReportErrorText("ctx", 1, "message " + std::to_string(i), "");
  for (int i = 6; i >= 0; --i) {
    const ErrorRecord* record = PopErrorRecord();
    ASSERT_NE(record, nullptr) << i;
    EXPECT_EQ(FieldText(record->message), "message " + std::to_string(i));
  }
  EXPECT_EQ(PopErrorRecord(), nullptr);
  EXPECT_FALSE(HasErrorsOrWarnings());
}

TEST_F(ErrorReporting, ErrorStackObjectProtocol) {
  CErrorStackXCtrl stack;
  std::optional<std::string> text = "stale";
  EXPECT_EQ(stack.PopError(&text), 1);
  EXPECT_FALSE(text.has_value());  // a null text, not an empty one
  EXPECT_EQ(stack.GetContext(), std::nullopt);  // refused: property not found
  EXPECT_EQ(stack.GetFatal(), std::nullopt);
  EXPECT_EQ(stack.SetContext("x"), 0x800A0183u);
  EXPECT_EQ(stack.SetFatal(true), 0x800A0183u);

  ReportLibraryError(13, "Varray::OpenVFile", 1, "older", "a.v");
  ReportLibraryError(12, "Varray::CopyVFile", 0, "newer", "b.v");
  EXPECT_EQ(stack.PopError(), 0);  // no out parameter
  EXPECT_EQ(stack.GetContext(), "Varray::CopyVFile");
  EXPECT_EQ(stack.GetMessage(), "Failed to create file b.v");
  EXPECT_EQ(stack.GetMessageExt(), "newer");
  EXPECT_EQ(stack.GetFatal(), false);
  EXPECT_EQ(stack.GetContext(), "Varray::CopyVFile");  // reading again does not pop
  EXPECT_TRUE(HasErrors());                            // the older record is still there

  // A fresh object pops on its first read; both then show the module's one buffer.
  CErrorStackXCtrl other;
  EXPECT_EQ(other.GetFatal(), true);
  EXPECT_EQ(other.GetMessage(), "Failed to open file a.v");
  EXPECT_EQ(stack.GetMessage(), "Failed to open file a.v");
  EXPECT_EQ(other.PopError(&text), 1);
  EXPECT_EQ(other.GetMessageExt(), std::nullopt);
}

TEST_F(ErrorReporting, StatisticsKitMessagesBecomeRecords) {
  ImslErrorHandler(3, 1234, "uvsta", "Some values are missing.");
  EXPECT_FALSE(HasErrors());
  EXPECT_TRUE(HasErrorsOrWarnings());
  const ErrorRecord* record = PopErrorRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->fatal, 0);
  EXPECT_EQ(FieldText(record->context), "IMSL function \"uvsta\"");
  EXPECT_EQ(FieldText(record->message), "IMSL Warning");
  EXPECT_EQ(FieldText(record->messageExt), "Some values are missing.");

  struct Case {
    int type;
    const char* message;
    int fatal;
    bool error;
  };
  const Case cases[] = {{1, "IMSL Note", 0, false},
                        {2, "IMSL Alert", 0, false},
                        {4, "IMSL Fatal Error", 1, true},
                        {5, "IMSL Terminal Error", 1, true},
                        {6, "IMSL Warning (Immediate)", 0, false},
                        {7, "IMSL Fatal Error (Immediate)", 1, true},
                        {9, "Unknown IMSL error type", 0, true}};
  for (const Case& c : cases) {
    ClearModuleErrors();
    ImslErrorHandler(c.type, 0, "r", "");
    EXPECT_EQ(HasErrors(), c.error) << c.type;
    record = PopErrorRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(FieldText(record->message), c.message);
    EXPECT_EQ(record->fatal, c.fatal);
  }
}

}  // namespace
}  // namespace quorvan
