/*
 * Turns a tool's arguments into a TCommandLine and drives a tool's start-up. Parse works through a
 * queue of arguments and splices the lines of any --options file in front of what is left, so
 * FValues ends with the last value of each option while FGiven keeps every occurrence in order.
 * Value falls back on the option's default through the description Parse points at, so that
 * description must outlive the line. RunTool makes the application object, then ParseOrExit prints
 * the help or the error and returns an exit status, and only when it returns nothing is the tool's
 * run function called.
 */
#include "tools/common/ToolCommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "platform/files/PrivateFolder.h"
#include "platform/files/RegularFile.h"
#include "platform/text/CNumbers.h"

namespace quorvan::tools {
namespace {

const QString kOptionsFile = QStringLiteral("options");
const QString kHelp = QStringLiteral("help");
// A job's arguments run to a few hundred lines; anything larger is not an options file.
constexpr std::uint64_t kMaxOptionsFileBytes = 1 << 20;

// Exact, case-sensitive match on the name; null for a name the tool does not describe, which Parse
// reports as an unknown option.
const TOptionDescription* FindOption(const TToolDescription& tool, const QString& name) {
  for (const TOptionDescription& option : tool.Options)
    if (option.Name == name) return &option;
  return nullptr;
}

// The arguments an options file holds, or an error text.
std::optional<QStringList> ReadOptionsFile(const QString& fileName, QString& error) {
  // Only a regular file: a FIFO would block the tool, a device such as /dev/zero or a file of
  // /proc (which says it is empty) fill its memory.
  std::string why;
  QByteArray text;
  // The name is encoded for the local file system, and the reader's reason is put into the
  // message.
  if (!ReadRegularFile(QFile::encodeName(fileName).toStdString(), kMaxOptionsFileBytes, text, &why)) {
    error = QStringLiteral("cannot read the options file %1: %2").arg(fileName, QString::fromStdString(why));
    return std::nullopt;
  }
  QStringList arguments;
  // Each line is one whole argument, so a value keeps its inner spaces; trimming also drops a
  // trailing carriage return and any indentation.
  for (const QByteArray& raw : text.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    // Any line beginning with "--options" is refused, so reading never nests.
    if (line.startsWith(QStringLiteral("--") + kOptionsFile)) {
      error = QStringLiteral("the options file %1 names another options file; give them on the command line").arg(fileName);
      return std::nullopt;
    }
    arguments << line;
  }
  return arguments;
}

}  // namespace

TCommandLine TCommandLine::Parse(const TToolDescription& tool, const QStringList& given) {
  TCommandLine line;
  line.FTool = &tool;
  // Works as a queue: Parse takes from the front, and an options file's arguments go in ahead of
  // the rest.
  QStringList pending = given;
  bool optionsEnded = false;
  while (!pending.isEmpty()) {
    const QString argument = pending.takeFirst();
    // A positional argument is one after the end of options, one not starting with "--" (so "-x"
    // counts), or the first bare "--", which only ends the options; a second "--" is kept as a
    // positional.
    if (optionsEnded || !argument.startsWith(QStringLiteral("--")) || argument == QStringLiteral("--")) {
      if (argument == QStringLiteral("--") && !optionsEnded)
        optionsEnded = true;
      else
        line.FArguments << argument;
      continue;
    }
    const int equals = argument.indexOf(QLatin1Char('='));
    // For "--wait=5", equals is 6, the name is mid(2, 4) = "wait" and the value is "5".
    // "--overwrite" has no value at all, while "--wait=" has an empty one.
    const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
    const std::optional<QString> value =
        equals < 0 ? std::nullopt : std::optional<QString>(argument.mid(equals + 1));
    // --help takes any value and parsing goes on, so an error later on the line still wins in
    // ParseOrExit.
    if (name == kHelp) {
      line.FHelp = true;
      continue;
    }
    if (name == kOptionsFile) {
      if (!value || value->isEmpty()) {
        line.FError = QStringLiteral("--options needs a file: --options=FILE");
        return line;
      }
      const std::optional<QStringList> read = ReadOptionsFile(*value, line.FError);
      if (!read) return line;
      // With pending [--wait=5, a] and a file holding --wait=3, pending becomes [--wait=3,
      // --wait=5, a], so the command line after the file wins.
      pending = *read + pending;
      continue;
    }
    const TOptionDescription* option = FindOption(tool, name);
    if (!option) {
      line.FError = QStringLiteral("unknown option --%1").arg(name);
      return line;
    }
    if (option->Value.isEmpty() && value) {
      line.FError = QStringLiteral("--%1 takes no value").arg(name);
      return line;
    }
    if (!option->Value.isEmpty() && (!value || value->isEmpty())) {
      line.FError = QStringLiteral("--%1 needs a value: --%1=%2").arg(name, option->Value);
      return line;
    }
    // A switch is stored as an empty string, so Has is true for it; a repeated option overwrites
    // its earlier value here but is added again to FGiven.
    line.FValues[name] = value.value_or(QString());
    line.FGiven.emplace_back(name, value.value_or(QString()));
  }
  // Asking for help skips the count check, so "--help" alone is never an error.
  if (line.FHelp) return line;
  // For a tool with MinArguments and MaxArguments both 2, one or three positionals give this
  // error.
  if (line.FArguments.size() < tool.MinArguments || line.FArguments.size() > tool.MaxArguments)
    line.FError = QStringLiteral("expected %1, got %2 argument(s)").arg(tool.Usage).arg(line.FArguments.size());
  return line;
}

QString TCommandLine::Value(const QString& name) const {
  if (const auto it = FValues.find(name); it != FValues.end()) return it->second;
  const TOptionDescription* option = FTool ? FindOption(*FTool, name) : nullptr;
  return option ? option->Default : QString();
}

// An option not given that has no default yields an empty text, which toInt rejects, so this gives
// an error.
std::optional<int> TCommandLine::IntValue(const QString& name, QString& error) const {
  const QString text = Value(name);
  bool ok = false;
  const int n = text.toInt(&ok);
  if (ok) return n;
  error = QStringLiteral("--%1=%2 is not a whole number").arg(name, text);
  return std::nullopt;
}

std::optional<int> TCommandLine::WaitSeconds(QString& error) const {
  const std::optional<int> wait = IntValue(QStringLiteral("wait"), error);
  // A text that is not a number is already rejected by IntValue with its own error; only negative
  // numbers are refused here.
  if (wait && *wait < 0) {
    error = QStringLiteral("--wait=%1 is not a number of seconds").arg(*wait);
    return std::nullopt;
  }
  return wait;
}

QString HelpText(const TToolDescription& tool) {
  QString text = QStringLiteral("usage: %1 [options] %2\n\n%3\n\noptions:\n").arg(tool.Program, tool.Usage, tool.Summary);
  std::vector<TOptionDescription> options = tool.Options;
  // The two options the parser handles itself are listed after the tool's own.
  options.push_back({kOptionsFile, QStringLiteral("FILE"), {},
                     QStringLiteral("read further arguments from FILE, one a line as typed (no shell quoting); "
                                    "blank lines and lines starting with # are ignored; a later value wins")});
  options.push_back({kHelp, {}, {}, QStringLiteral("print this help and exit")});
  for (const TOptionDescription& option : options) {
    const QString head = QStringLiteral("  --") + option.Name + (option.Value.isEmpty() ? QString() : QLatin1Char('=') + option.Value);
    // leftJustified pads to 22 characters without cutting, so a longer head pushes its help text
    // further right.
    text += head.leftJustified(22) + QLatin1Char(' ') + option.Help;
    if (!option.Default.isEmpty()) text += QStringLiteral(" (default: %1)").arg(option.Default);
    text += QLatin1Char('\n');
  }
  text += QStringLiteral("\nexit status: 0 done, 1 a step or job failed, 2 bad arguments or unreadable input\n");
  if (!tool.Examples.isEmpty()) {
    text += QStringLiteral("\nexample%1:\n").arg(tool.Examples.size() > 1 ? QStringLiteral("s") : QString());
    for (const QString& example : tool.Examples) text += QStringLiteral("  ") + example + QLatin1Char('\n');
  }
  return text;
}

void Message(const QString& program, const QString& text) {
  std::fprintf(stderr, "%s: %s\n", qUtf8Printable(program), qUtf8Printable(text));
  // The flush puts the line out at once, before the tool does anything more.
  std::fflush(stderr);
}

QString ExistsWithoutOverwrite(const QString& path) {
  return QStringLiteral("%1 exists; --overwrite replaces it").arg(QFileInfo(path).absoluteFilePath());
}

std::function<QString(const QString& path)> StepFilesRule(const TCommandLine& line) {
  // With --overwrite no rule function is returned at all.
  if (line.Has(QStringLiteral("overwrite"))) return {};
  return [](const QString& path) { return ExistsWithoutOverwrite(path); };
}

int RunTool(int argc, char** argv, const TToolDescription& tool, const std::function<int(const TCommandLine&)>& run) {
  // The application object lives in this frame for the whole run, including the call to the tool's
  // run function.
  QCoreApplication app(argc, argv);
  KeepCNumbers();
  // One staging folder per destination folder for the whole run, gone at its exit.
  HoldStagingFolders();
  TCommandLine line;
  // Help and bad arguments end the process here, and the run function is never called.
  if (const std::optional<int> exit = ParseOrExit(tool, argc, argv, line)) return *exit;
  return run(line);
}

std::optional<int> ParseOrExit(const TToolDescription& tool, int argc, char** argv, TCommandLine& line) {
  QStringList arguments;
  // argv[0], the program's name, is skipped, and each argument is decoded from the local 8-bit
  // encoding.
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  line = TCommandLine::Parse(tool, arguments);
  // Help is printed only on a line without errors, so "--help --bogus" reports the unknown option
  // instead.
  if (line.HelpAsked() && line.Error().isEmpty()) {
    std::fputs(qUtf8Printable(HelpText(tool)), stdout);
    return ExitDone;
  }
  if (!line.Error().isEmpty()) {
    Message(tool.Program, line.Error());
    Message(tool.Program, QStringLiteral("try '%1 --help'").arg(tool.Program));
    return ExitBadInput;
  }
  return std::nullopt;
}

}  // namespace quorvan::tools
