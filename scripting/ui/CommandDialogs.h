#pragma once
// The command dialogs the script window opens, by command word: the word a dialog writes into
// a step's first cell ("SPREAD", "CALCULATE" for the equation editor, "REMOVE" ...). A command
// with no dialog here has its actions disabled, and its rows cannot be edited.
//
// A dialog is opened by running its entry on the script window: the entry makes the dialog
// with the window as owner, shows it modally and frees it. While the window's NewEntry() is
// true the dialog writes a new step; otherwise it decodes the window's CurrentScriptRow() and
// rewrites that row. Either way it writes through TFormScripting::WriteStep.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

namespace quorvan {

class TFormScripting;

using TCommandDialog = std::function<void(TFormScripting& window)>;

class TCommandDialogs {
 public:
  void Register(const QString& commandWord, TCommandDialog dialog) { FDialogs[commandWord] = std::move(dialog); }
  void Unregister(const QString& commandWord) { FDialogs.erase(commandWord); }
  // The dialog of CommandWord (exact case), or null.
  const TCommandDialog* Find(const QString& commandWord) const {
    auto it = FDialogs.find(commandWord);
    return it == FDialogs.end() ? nullptr : &it->second;
  }
  QStringList Words() const {
    QStringList words;
    for (const auto& [word, dialog] : FDialogs) words << word;
    return words;
  }

 private:
  std::map<QString, TCommandDialog> FDialogs;
};

// The program's dialogs, filled by FillCommandDialogs on first use.
TCommandDialogs& CommandDialogs();

// Registers every command dialog there is (scripting/commands/CommandDialogs.cpp: one line
// per dialog).
void FillCommandDialogs(TCommandDialogs& dialogs);

// The entry of a dialog class whose constructor takes the script window as owner.
template <class TDialog>
TCommandDialog ModalCommandDialog() {
  return [](TFormScripting& window) {
    TDialog dialog(&window);
    dialog.exec();
  };
}

}  // namespace quorvan
