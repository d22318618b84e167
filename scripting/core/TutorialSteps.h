#pragma once
// The rows of the tutorial steps, as their dialogs write them and a script run reads them.
//   PAUSE   no sentence, display "None", no equation
//   NOTE    sentence the note; NOTE(<colour>,<text>), the colour a decimal $00BBGGRR integer,
//           the text as typed (commas and line breaks included)
//   HELP    sentence "Help " + topic; HELP(<context>)
//   REMOVE  sentence "REMOVE" + " " + each name; ZAP(<True|False>,<name>,...), the flag
//           alone when no layer is chosen
// Every tutorial row has a clear Clean Up box; all but PAUSE show "2D".

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "scripting/core/Script.h"

namespace quorvan {

TScriptRow PauseRow();

QString NoteEquation(int colour, const QString& text);
TScriptRow NoteRow(int colour, const QString& text);
struct TNoteStep {
  std::optional<int> Colour;  // none when the text before the first "," is no integer
  QString Text;               // empty when the equation holds none
};
TNoteStep DecodeNote(const QString& equation);

struct THelpTopic {
  QString Name;
  int Context;
};
// The 25 topics of the HELP dialog, in its list order.
const std::vector<THelpTopic>& HelpTopics();
// The index of the last topic of Context; 0 when none has it.
int LookupHelpTopic(int context);
QString HelpEquation(int context);
QString HelpSentence(const QString& topicName);
TScriptRow HelpRow(const THelpTopic& topic);
// The context between the first "(" and the next ")"; none when it is no integer.
std::optional<int> DecodeHelp(const QString& equation);

QString ZapEquation(bool warnFirst, const QStringList& names);
QString ZapSentence(const QStringList& names);
TScriptRow ZapRow(bool warnFirst, const QStringList& names);
struct TZapStep {
  bool WarnFirst = false;
  QStringList Names;
};
TZapStep DecodeZap(const QString& equation);

}  // namespace quorvan
