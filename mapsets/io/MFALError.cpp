/*
 * Builds the suffix of table-library failure messages from the library's last error text and code;
 * LocalizeText returns every text unchanged.
 */
#include "mapsets/io/MFALError.h"

#include "platform/tables/Mfal.h"

namespace quorvan {

QString LocalizeText(const QString& text) { return text; }

QString MFALCodeText() {
  const QString reason = QString::fromStdString(mfal::GetLastErrorText());
  return (reason.isEmpty() ? QString() : " (" + reason + ")") +
         LocalizeText(" MFAL Code = %1").arg(mfal::GetLastErrorCode());
}

EMFALError::EMFALError(const QString& message) : std::runtime_error(message.toStdString()) {}

}  // namespace quorvan
