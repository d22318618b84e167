/*
 * Create deletes any .DBF of that name and starts a .dbf dated as created; Close completes the
 * table through close steps.
 */
#include "mapsets/io/vector/DBaseFormat.h"

#include <QFile>

namespace quorvan {

void TDBaseFormat::Create(const QString&, const QDateTime& created) {
  StartCreating();
  QFile::remove(files_.Path(".DBF"));
  dbf_.Create(files_.Path(".dbf"), created.date());
}

void TDBaseFormat::Close() {
  TCloseSteps close;
  dbf_.Close(close);
  close.Finish();
}

}  // namespace quorvan
