/*
 * Checks a step's equation for its shape and rewrites it into the quoted form the engine reads,
 * splitting off the output name. StepShapeProblem is the gate ParseEquation passes first, so the
 * rewrite can rely on one "(" and one final ")". StepRowProblem and SlotTextProblem refuse quotes
 * and parentheses inside names and texts, which would move arguments once quoted. EquationOfCell
 * turns a grid cell's text into CR LF lines.
 */
#include "scripting/core/ParseEquation.h"

#include <algorithm>

namespace quorvan {
namespace {

// Also true for empty text, since all_of over no characters holds, so an empty slot passes as a
// number and stays unquoted.
bool OnlyOf(const QString& text, QStringView allowed) {
  return std::all_of(text.begin(), text.end(), [allowed](QChar c) { return allowed.contains(c); });
}

// Wraps without escaping; a quote inside would end the engine's text early, which SlotTextProblem
// keeps out.
QString Quoted(const QString& text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

// The commands whose output file the engine must still receive, so ParseEquation keeps it as the
// last argument instead of dropping it.
bool IsFileCommand(const QString& command) {
  static const QStringList words{QStringLiteral("EXPORT"), QStringLiteral("CROSSTAB"), QStringLiteral("COMPARE"),
                                 QStringLiteral("CORRELATE"), QStringLiteral("DESCRIBE")};
  return words.contains(command);  // exact case, as the dialogs write them
}

}  // namespace

QString StepShapeProblem(const QString& equation) {
  const QString text = equation.trimmed();
  const QString shown = QStringLiteral("\"%1\" is not a step: ").arg(text.simplified());
  const QString shape = QStringLiteral("A step is a command and its arguments in one pair of parentheses, such as "
                                       "SLOPE(Elevation,FITTED,NewMap).");
  const qsizetype open = text.indexOf(QLatin1Char('('));
  // With no "(" the word is empty, so the letter test fails and only the plain shape message is
  // given.
  const QString word = text.left(std::max<qsizetype>(open, 0)).trimmed();
  const bool letters = !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
  });
  if (open < 0 || !letters) return shown + shape;
  // Counted over the whole text, so "SLOPE(A(1),B)" has two "(" and fails as unbalanced even
  // though each "(" is closed.
  const qsizetype opens = text.count(QLatin1Char('(')), closes = text.count(QLatin1Char(')'));
  if (closes == 0) return shown + QStringLiteral("it has no closing parenthesis. ") + shape;
  if (opens != 1 || closes != 1) return shown + QStringLiteral("its parentheses do not balance. ") + shape;
  if (!text.endsWith(QLatin1Char(')'))) return shown + QStringLiteral("text follows its closing parenthesis. ") + shape;
  return {};
}

bool IsFileResultCommand(const QString& command) {
  static const QStringList words{QStringLiteral("EXPORT"),    QStringLiteral("CROSSTAB"), QStringLiteral("DESCRIBE"),
                                 QStringLiteral("CORRELATE"), QStringLiteral("COMPARE"),  QStringLiteral("REGRESS"),
                                 QStringLiteral("CONFIGURE")};
  return words.contains(command);
}

QString NoResultNameProblem(const QString& equation) {
  return QStringLiteral("\"%1\" names no layer for its result").arg(equation.simplified());
}

QString ParseEquation(QString& equation, QString& output, QString& command, QString& fileName) {
  output.clear();
  command.clear();
  fileName.clear();
  if (QString problem = StepShapeProblem(equation); !problem.isEmpty()) return problem;
  const qsizetype open = equation.indexOf(QLatin1Char('('));
  // With no comma this is open itself, so a one-argument call "X(Out)" gives Out as the output and
  // leaves no argument before it.
  const qsizetype last = std::max(equation.lastIndexOf(QLatin1Char(',')), open);
  const qsizetype close = equation.indexOf(QLatin1Char(')'));
  if (close > last) output = equation.mid(last + 1, close - last - 1).trimmed();
  command = equation.left(open).trimmed();

  // For SPREAD(...,SIMPLY,NewMap) the second branch keeps the text up to the comma before NewMap
  // and closes it again; "X(Out)" keeps "X(" and becomes "X()", whose lone empty argument is
  // written bare.
  QString working;
  if (IsFileCommand(command) && close > open)
    working = equation.left(close + 1);
  else
    working = equation.left(std::max(last, open + 1)) + QLatin1Char(')');

  // Blanks around an argument are no part of it: " FITTED" is the keyword FITTED.
  QStringList arguments = working.mid(open + 1, working.size() - open - 2).split(QLatin1Char(','));
  for (QString& argument : arguments) argument = argument.trimmed();
  QString rewritten = command + QLatin1Char('(');
  for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    rewritten += OnlyOf(argument, u"-.0123456789") ? argument : Quoted(argument);
    rewritten += QLatin1Char(',');
  }
  const QString& lastArgument = arguments.back();
  // No "-" is allowed here, so a last argument of -10 is quoted and also reported as FileName.
  if (OnlyOf(lastArgument, u".0123456789")) {
    rewritten += lastArgument;
  } else {
    rewritten += Quoted(lastArgument);
    fileName = lastArgument;
  }
  rewritten += QLatin1Char(')');
  equation = rewritten;
  return {};
}

QString EquationOfCell(const QString& cell, QStringList& lines) {
  lines.clear();
  // An empty cell gives no lines at all and no line end.
  if (cell.isEmpty()) return {};
  QString normal = cell;
  normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  lines = normal.split(QLatin1Char('\n'));
  // Drops the one empty piece a final line end leaves, so "A\nB\n" gives lines A and B and the
  // text "A\r\nB\r\n".
  if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
  return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

bool ImportsRaster(const QString& equation) {
  const qsizetype open = equation.indexOf(QLatin1Char('('));
  if (open < 0 || equation.left(open).trimmed().compare(QLatin1String("IMPORT"), Qt::CaseInsensitive) != 0) return false;
  // Section counts fields of the text after "(", so index 1 is the field after the first comma.
  QString format = equation.mid(open + 1).section(QLatin1Char(','), 1, 1).trimmed();
  format.remove(QLatin1Char('\''));
  return format.compare(QLatin1String("RASTER"), Qt::CaseInsensitive) == 0;
}

QString SlotTextProblem(const QString& text) {
  for (QChar c : text)
    if (ReservedStepCharacters.contains(c))
      return QStringLiteral("\"%1\" cannot be used in a step: names and texts of a step cannot contain the "
                            "characters ' , ( ) or ~.")
          .arg(text);
  return {};
}

QString StepRowProblem(const TScriptRow& row) {
  if (row.Command == NoteWord) return {};
  const QString& equation = row.Equation;
  const qsizetype open = equation.indexOf(QLatin1Char('('));
  if (open < 0) {
    // Without "(" only a quote or ")" is refused; SlotTextProblem then finds one of them in the
    // whole text.
    if (!equation.contains(QLatin1Char('\'')) && !equation.contains(QLatin1Char(')'))) return {};
    return SlotTextProblem(equation);
  }
  qsizetype close = equation.size();
  while (close > 0 && equation[close - 1].isSpace()) --close;
  // Drops only the final ")", so a stray one earlier in the arguments is still caught; commas are
  // not checked, being the separators.
  if (close > open + 1 && equation[close - 1] == QLatin1Char(')')) --close;
  const QStringList arguments = equation.mid(open + 1, close - open - 1).split(QLatin1Char(','));
  for (const QString& argument : arguments)
    if (argument.contains(QLatin1Char('\'')) || argument.contains(QLatin1Char('(')) ||
        argument.contains(QLatin1Char(')')))
      return SlotTextProblem(argument);
  // The command word is checked after the arguments, so an argument at fault is named first.
  if (equation.left(open).contains(QLatin1Char('\''))) return SlotTextProblem(equation.left(open));
  return {};
}

}  // namespace quorvan
