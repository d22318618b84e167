#include "controls/common/MapTextHeader.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ControlFixture.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/TextTokenReader.h"

namespace quorvan {
namespace {

// A C stream over a copy of the text, as the controls get from fopen.
class TextStream {
 public:
  explicit TextStream(std::string text) : text_(std::move(text)) {
    file_ = text_.empty() ? ::fopen("/dev/null", "r") : ::fmemopen(text_.data(), text_.size(), "r");
  }
  ~TextStream() {
    if (file_) std::fclose(file_);
  }
  std::FILE* get() const { return file_; }
  // The next token from the stream's position.
  std::string NextToken() const {
    TextTokenReader reader(file_);
    TextTokenReader::Result r;
    while ((r = reader.Next()) == TextTokenReader::kLineEnd) {
    }
    return r == TextTokenReader::kToken ? reader.Token() : "<end>";
  }

 private:
  std::string text_;
  std::FILE* file_ = nullptr;
};

const std::string kHeader =
    "MAPNAME Elevation\n"
    "NCOLS 4 NROWS 3\n"
    "ORIGIN 1\n"
    "MATRIX\n"
    "MIN -2.5 MAX 1e3\n"
    "LLX 100.5 LLY -40.25\n"
    "URX 104.5 URY -37.25\n"
    "NULL -9999\n"
    "CELLSIZE 1\n"
    "7 8 9\n";

class HeaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearModuleErrors(); }
  void TearDown() override { ClearModuleErrors(); }
};

TEST_F(HeaderTest, NumbersFirstMeanNoHeaderAndTheStreamGoesBack) {
  for (const char* text : {"12.5 3 4\n1 2\n", "-1 2\n", "+3\n", "", "\n\nMAPNAME x\n", "  \t\n5\n"}) {
    TextStream in(text);
    MapTextHeader header;
    EXPECT_FALSE(header.DetectHeader(in.get())) << text;
    EXPECT_EQ(std::ftell(in.get()), 0) << text;
    EXPECT_FALSE(HasErrorsOrWarnings()) << text;
  }
  TextStream in(kHeader);
  MapTextHeader header;
  EXPECT_TRUE(header.DetectHeader(in.get()));
  EXPECT_EQ(in.NextToken(), "MAPNAME");
}

TEST_F(HeaderTest, AnyOtherFirstTokenIsReported) {
  for (const char* text : {"mapname x\n7\n", ".5 1\n7\n", "Elevation\n7\n"}) {
    TextStream in(text);
    MapTextHeader header;
    EXPECT_FALSE(header.DetectHeader(in.get())) << text;
    EXPECT_EQ(in.NextToken(), "7") << "the stream stays after the first line";
    EXPECT_EQ(test::PopModuleErrors(), std::vector<std::string>{
                            "Fatal Error: kLYNHeader::DetectHeader (Token MAPNAME should be first name of kLYN header)"})
        << text;
  }
}

TEST_F(HeaderTest, ReadsTheNineLinesAndStopsBeforeTheData) {
  TextStream in(kHeader);
  MapTextHeader header;
  ASSERT_TRUE(header.DetectHeader(in.get()));
  ASSERT_TRUE(header.ReadHeader(in.get()));
  EXPECT_EQ(header.GetMapName(), "Elevation");
  EXPECT_EQ(header.GetColumns(), 4);
  EXPECT_EQ(header.GetRows(), 3);
  EXPECT_EQ(header.GetOrigin(), 1);
  EXPECT_EQ(header.IsCartesian(), 0);
  EXPECT_EQ(header.GetMinimum(), -2.5);
  EXPECT_EQ(header.GetMaximum(), 1000);
  EXPECT_EQ(header.GetLLX(), 100.5);
  EXPECT_EQ(header.GetLLY(), -40.25);
  EXPECT_EQ(header.GetURX(), 104.5);
  EXPECT_EQ(header.GetURY(), -37.25);
  EXPECT_EQ(header.GetNullValue(), -9999);
  EXPECT_EQ(header.GetCellSize(), 1);
  EXPECT_EQ(in.NextToken(), "7");
  EXPECT_FALSE(HasErrorsOrWarnings());
}

TEST_F(HeaderTest, SeparatorsNamesAndLongLines) {
  const std::string longName(80, 'n');
  const std::string text = "MAPNAME " + longName + " second word\r\n" +
                           "NCOLS,10,NROWS,\t2\r\n"
                           "ORIGIN 0\r\n"
                           "CARTESIAN\r\n"
                           "MIN 0 MAX 1 and more\r\n"
                           "LLX,100.5,LLY,200\r\n" +
                           std::string(20000, ' ') + "URX 1 URY 2" + std::string(20000, ',') + "\r\n" +
                           "NULL 3.4e38\r\n"
                           "CELLSIZE +0.5\r\n";
  TextStream in(text);
  MapTextHeader header;
  ASSERT_TRUE(header.DetectHeader(in.get()));
  ASSERT_TRUE(header.ReadHeader(in.get())) << test::PopModuleErrors().front();
  EXPECT_EQ(header.GetMapName(), longName.substr(0, 49));
  EXPECT_EQ(header.GetColumns(), 10);
  EXPECT_EQ(header.GetRows(), 2);
  EXPECT_EQ(header.IsCartesian(), 1);
  EXPECT_EQ(header.GetLLX(), 100.5);
  EXPECT_EQ(header.GetLLY(), 200);
  EXPECT_EQ(header.GetURX(), 1);
  EXPECT_EQ(header.GetURY(), 2);
  EXPECT_EQ(header.GetNullValue(), 3.4e38);
  EXPECT_EQ(header.GetCellSize(), 0.5);
  EXPECT_EQ(in.NextToken(), "<end>");
}

TEST_F(HeaderTest, UnexpectedTokensStopTheReadingWithTheTokenNamed) {
  struct Case {
    std::string from, to;  // replaced in the good header
    std::string extension;
  };
  const Case cases[] = {
      {"MATRIX", "Matrix", "Matrix"},
      {"NROWS 3", "NRWOS 3", "NRWOS"},
      {"NCOLS 4", "NCOLS abc", "abc"},
      {"NCOLS 4", "NCOLS 40000", "40000"},
      {"NCOLS 4", "NCOLS 4.0", "4.0"},
      {"MAX 1e3", "MAX 1e3x", "1e3x"},
      {"MAX 1e3", "MAX", ""},
      {"CELLSIZE 1\n", "\n", ""},
      {"CELLSIZE 1\n7 8 9\n", "", ""},
  };
  for (const Case& c : cases) {
    std::string text = kHeader;
    text.replace(text.find(c.from), c.from.size(), c.to);
    TextStream in(text);
    MapTextHeader header;
    ASSERT_TRUE(header.DetectHeader(in.get())) << c.to;
    EXPECT_FALSE(header.ReadHeader(in.get())) << c.to;
    const std::string extension = c.extension.empty() ? "" : " (" + c.extension + ")";
    EXPECT_EQ(test::PopModuleErrors(), std::vector<std::string>{" Error     : kLYNHeader::ReadHeader (Token read from import file "
                                                 "header not expected" + extension + ")"})
        << c.to;
  }

  // Values read before the failure stay; the cell size stays null without its line.
  std::string text = kHeader;
  text.replace(text.find("NROWS"), 5, "NRWOS");
  TextStream in(text);
  MapTextHeader header;
  ASSERT_TRUE(header.DetectHeader(in.get()));
  EXPECT_FALSE(header.ReadHeader(in.get()));
  EXPECT_EQ(header.GetColumns(), 4);
  EXPECT_EQ(header.GetRows(), 0);
  EXPECT_EQ(header.GetCellSize(), 3.4e38);
}

TEST(TextTokenReaderTest, OverlongTokensComeBackCutAndMarked) {
  const std::string huge(5000, '1');
  TextStream in("1 " + huge + " 2\n3");
  TextTokenReader reader(in.get());
  std::vector<std::string> tokens;
  ASSERT_EQ(reader.ReadLine(tokens, 5), TextTokenReader::kLineEnd);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[1], huge.substr(0, TextTokenReader::kMaxTokenChars) + "...");
  EXPECT_EQ(tokens[2], "2");
  EXPECT_EQ(reader.ReadLine(tokens, 5), TextTokenReader::kLineEnd) << "a last line without a line end";
  EXPECT_EQ(tokens, std::vector<std::string>{"3"});
  EXPECT_EQ(reader.ReadLine(tokens, 5), TextTokenReader::kEndOfFile);
}

}  // namespace
}  // namespace quorvan
