#include "scripting/core/TutorialSteps.h"

#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

TScriptRow TutorialRow(const QString& command, const QString& sentence, const QString& equation) {
  TScriptRow row;
  row.Command = command;
  row.Sentence = sentence;
  row.Display = QStringLiteral("2D");
  row.Equation = equation;
  return row;
}

// The text after the first "(" (empty without one).
QString Arguments(const QString& equation) {
  const qsizetype open = equation.indexOf(QLatin1Char('('));
  return open < 0 ? QString() : equation.mid(open + 1);
}

std::optional<int> IntegerOf(const QString& text) {
  int value = 0;
  if (!ParseInt(text.toStdString(), value)) return std::nullopt;
  return value;
}

}  // namespace

TScriptRow PauseRow() {
  TScriptRow row = TutorialRow(PauseWord, {}, {});
  row.Display = QStringLiteral("None");
  return row;
}

QString NoteEquation(int colour, const QString& text) {
  return QStringLiteral("NOTE(") + QString::number(colour) + QLatin1Char(',') + text + QLatin1Char(')');
}

TScriptRow NoteRow(int colour, const QString& text) { return TutorialRow(NoteWord, text, NoteEquation(colour, text)); }

TNoteStep DecodeNote(const QString& equation) {
  const QString arguments = Arguments(equation);
  const qsizetype comma = arguments.indexOf(QLatin1Char(','));
  TNoteStep step;
  step.Colour = IntegerOf(comma < 0 ? arguments : arguments.left(comma));
  const QString rest = comma < 0 ? QString() : arguments.mid(comma + 1);
  if (rest.size() > 1) step.Text = rest.chopped(1);
  return step;
}

const std::vector<THelpTopic>& HelpTopics() {
  static const std::vector<THelpTopic> topics{
      {QStringLiteral("Analyze"), 211},   {QStringLiteral("Clump"), 201},     {QStringLiteral("Cluster"), 212},
      {QStringLiteral("Compare"), 213},   {QStringLiteral("Composite"), 206}, {QStringLiteral("Compute"), 207},
      {QStringLiteral("Configure"), 202}, {QStringLiteral("Correlate"), 214}, {QStringLiteral("Cover"), 208},
      {QStringLiteral("Drain"), 217},     {QStringLiteral("Export"), 228},    {QStringLiteral("Import"), 227},
      {QStringLiteral("Intersect"), 210}, {QStringLiteral("Interpolate"), 226}, {QStringLiteral("Orient"), 222},
      {QStringLiteral("Profile"), 223},   {QStringLiteral("Radiate"), 218},   {QStringLiteral("Renumber"), 203},
      {QStringLiteral("Scan"), 224},      {QStringLiteral("Size"), 205},      {QStringLiteral("Slice"), 204},
      {QStringLiteral("Slope"), 225},     {QStringLiteral("Spread"), 220},    {QStringLiteral("Stream"), 221},
      {QStringLiteral("Describe"), 229}};
  return topics;
}

int LookupHelpTopic(int context) {
  const auto& topics = HelpTopics();
  for (int i = int(topics.size()) - 1; i >= 0; --i)
    if (topics[std::size_t(i)].Context == context) return i;
  return 0;
}

QString HelpEquation(int context) { return QStringLiteral("HELP(") + QString::number(context) + QLatin1Char(')'); }

QString HelpSentence(const QString& topicName) { return QStringLiteral("Help ") + topicName; }

TScriptRow HelpRow(const THelpTopic& topic) {
  return TutorialRow(HelpWord, HelpSentence(topic.Name), HelpEquation(topic.Context));
}

std::optional<int> DecodeHelp(const QString& equation) {
  const QString arguments = Arguments(equation);
  const qsizetype close = arguments.indexOf(QLatin1Char(')'));
  return IntegerOf(close < 0 ? arguments : arguments.left(close));
}

QString ZapEquation(bool warnFirst, const QStringList& names) {
  QString equation = QStringLiteral("ZAP(") + (warnFirst ? QStringLiteral("True") : QStringLiteral("False"));
  for (const QString& name : names) equation += QLatin1Char(',') + name;
  return equation + QLatin1Char(')');
}

QString ZapSentence(const QStringList& names) {
  QString sentence = RemoveWord;
  for (const QString& name : names) sentence += QLatin1Char(' ') + name;
  return sentence;
}

TScriptRow ZapRow(bool warnFirst, const QStringList& names) {
  return TutorialRow(RemoveWord, ZapSentence(names), ZapEquation(warnFirst, names));
}

TZapStep DecodeZap(const QString& equation) {
  const QString arguments = Arguments(equation);
  const qsizetype comma = arguments.indexOf(QLatin1Char(','));
  TZapStep step;
  step.WarnFirst = (comma < 0 ? arguments : arguments.left(comma)) == QLatin1String("True");
  const QString rest = comma < 0 ? QString() : arguments.mid(comma + 1);
  if (rest.size() > 1) step.Names = rest.chopped(1).split(QLatin1Char(','));
  return step;
}

}  // namespace quorvan
