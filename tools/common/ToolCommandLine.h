#pragma once
// The command line of every qv- tool: long options in --name=value form, switches as --name,
// positional arguments, `--` ending the options, --help, and --options=FILE reading further
// arguments from a file (one a line as they would be typed, without shell quoting; blank lines
// and lines starting with # ignored), so a job can be kept with its data. Arguments are read in
// order and the last value of an option holds, so the command line overrides a file given
// before it. Messages go to standard error prefixed with the program's name; exit status 0 done,
// 1 a step or job failed, 2 bad arguments or unreadable input.
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace quorvan::tools {

enum ExitCode : int { ExitDone = 0, ExitFailed = 1, ExitBadInput = 2 };

struct TOptionDescription {
  QString Name;     // without the dashes
  QString Value;    // the value's placeholder in --help ("N", "FILE"); empty for a switch
  QString Default;  // shown in --help; empty: no default
  QString Help;
};

struct TToolDescription {
  QString Program;  // "qv-run"
  QString Usage;    // the positional arguments: "<map set.ogs> <script.scr>"
  QString Summary;  // what the tool does, a few lines
  std::vector<TOptionDescription> Options;  // --help and --options are added by the parser
  int MinArguments = 0;
  int MaxArguments = 0;
  QStringList Examples;
};

class TCommandLine {
 public:
  // Empty Error() when Arguments (without the program's name) fit Tool.
  static TCommandLine Parse(const TToolDescription& tool, const QStringList& arguments);

  QString Error() const { return FError; }
  bool HelpAsked() const { return FHelp; }
  const QStringList& Arguments() const { return FArguments; }
  bool Has(const QString& name) const { return FValues.count(name) > 0; }
  // The last value given, else the option's default.
  QString Value(const QString& name) const;
  // Every option given, in order (an options file's where it was named), as name and value:
  // for tools whose options apply to the item named before them.
  const std::vector<std::pair<QString, QString>>& Given() const { return FGiven; }
  // An option's whole-number value; an error text naming the option when it is not one.
  std::optional<int> IntValue(const QString& name, QString& error) const;
  // --wait: how many seconds to wait for another program changing the map set; nothing, with
  // Error set, when it is not a whole number of seconds.
  std::optional<int> WaitSeconds(QString& error) const;

 private:
  const TToolDescription* FTool = nullptr;
  QString FError;
  bool FHelp = false;
  QStringList FArguments;
  std::map<QString, QString> FValues;
  std::vector<std::pair<QString, QString>> FGiven;
};

// Usage, summary, every option with its default, the options file and the examples.
QString HelpText(const TToolDescription& tool);

// "program: text" on standard error.
void Message(const QString& program, const QString& text);

// What every tool says of an output that exists when --overwrite is not given: its full path.
QString ExistsWithoutOverwrite(const QString& path);
// The rule for the files a tool's script steps write: replaced only with --overwrite.
std::function<QString(const QString& path)> StepFilesRule(const TCommandLine& line);

// Parses the process's arguments into Line. ExitDone after printing --help, ExitBadInput after
// a message for bad arguments, nullopt when the tool goes on.
std::optional<int> ParseOrExit(const TToolDescription& tool, int argc, char** argv, TCommandLine& line);

// A tool's main: the application object, numbers in files and texts read and written with a
// full stop, the command line parsed (ParseOrExit), then Run on it; the exit status.
int RunTool(int argc, char** argv, const TToolDescription& tool, const std::function<int(const TCommandLine&)>& run);

}  // namespace quorvan::tools
