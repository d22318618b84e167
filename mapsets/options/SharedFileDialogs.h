#pragma once
// The shared file dialogs: every window opens and saves files through these, so all offer the
// same titles, filters and default extensions, and each dialog starts where its last use
// ended (the file and the filter chosen). They are shown through the host's prompts.

#include <QString>
#include <QStringList>

#include "platform/host/Prompts.h"

namespace quorvan {

class TFileDialog {
 public:
  enum class TKind { Open, Save };

  TFileDialog(TKind kind, host::FileDialogRequest request) : Request(std::move(request)), FKind(kind) {}

  TKind Kind() const { return FKind; }

  // Shows the dialog. True on OK: Files holds the chosen files, and Request.fileName (the first
  // of them) and Request.filterIndex are what the next use starts with. False on Cancel, with
  // nothing changed.
  bool Execute();

  QString FileName() const { return Request.fileName; }

  // Callers set the initial folder and the proposed name before Execute.
  host::FileDialogRequest Request;
  QStringList Files;

 private:
  TKind FKind;
};

struct TSharedFileDialogs {
  TSharedFileDialogs();

  TFileDialog LoadGridSetOpenDialog;
  TFileDialog SaveAsGridSetDialog;
  TFileDialog NewGridSetDialog;
  TFileDialog OpenBoundaryDialog;
  TFileDialog OpenTableDialog;
  TFileDialog ExportFileDialog;
  TFileDialog OpenEquationDialog;
  TFileDialog SaveAsEquationDialog;
  TFileDialog SavePictureDialog;
  TFileDialog ImportFileDialog;
  TFileDialog OpenPictureDialog;
};

// The program's one set, made on first use.
TSharedFileDialogs& SharedFileDialogs();

}  // namespace quorvan
