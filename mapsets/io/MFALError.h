#pragma once
// Errors of MapInfo table access. Messages about a failed library call end with
// " MFAL Code = n", the library's code, preceded by its reason in parentheses when it gave one.

#include <QString>

#include <stdexcept>

namespace quorvan {

// The hook every message text of table access passes through before use; returns it unchanged.
QString LocalizeText(const QString& text);

// " (reason) MFAL Code = n" for the table library's last failure on this thread.
QString MFALCodeText();

class EMFALError : public std::runtime_error {
 public:
  explicit EMFALError(const QString& message);
  QString Message() const { return QString::fromUtf8(what()); }
};

class ECannotInitMFAL : public EMFALError { using EMFALError::EMFALError; };
class EMFALTableError : public EMFALError { using EMFALError::EMFALError; };
class EMFALTableEditError : public EMFALError { using EMFALError::EMFALError; };
class EMFALTableReadError : public EMFALError { using EMFALError::EMFALError; };
class EMFALDeletedRecordError : public EMFALTableReadError { using EMFALTableReadError::EMFALTableReadError; };
class EMFALTableAccessError : public EMFALError { using EMFALError::EMFALError; };
class EMFALRegionError : public EMFALError { using EMFALError::EMFALError; };
class EMFALTableIDError : public EMFALError { using EMFALError::EMFALError; };

}  // namespace quorvan
