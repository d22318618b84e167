#pragma once
// One analysis control as the engine drives it: created by class id through the class
// registry, its members reached by dispatch id, its error stack read through PopError. Every
// failure of the platform (a class that is not registered, a property value the control
// refuses) becomes an EOperationFailure whose text names the control and the member, so the
// dispatch can end the operation with it.

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

#include "controls/common/ControlIds.h"
#include "platform/automation/DispatchDriver.h"

namespace quorvan {

// An operation that cannot go on; the text is what the user is shown.
class EOperationFailure : public std::runtime_error {
 public:
  explicit EOperationFailure(const QString& text) : std::runtime_error(text.toStdString()) {}
  QString Text() const { return QString::fromStdString(what()); }
};

// A member with the name the messages use.
struct TMember {
  automation::DispId id;
  const char* name;
};
#define QV_MEMBER(ns, member) ::quorvan::TMember{::quorvan::controls::ns::member, #member}

class TOperationControl {
 public:
  explicit TOperationControl(const controls::ControlModuleIds& ids);

  const controls::ControlModuleIds& Ids() const { return ids_; }
  const automation::DispatchDriver& Driver() const { return driver_; }

  void Put(TMember member, automation::Variant value) const;
  automation::Variant Get(TMember member) const;
  automation::Variant Call(TMember member, std::vector<automation::Variant> args = {}) const;
  // The run method: its result code.
  automation::SCODE Run() const;

  // Every record of the control's error stack, newest first, as PopError hands them out.
  QStringList DrainErrors() const;

  template <class I>
  automation::ComPtr<I> As() const {
    return automation::ComPtr<automation::IDispatch>::Share(driver_.Object()).template As<I>();
  }

 private:
  [[noreturn]] void Refused(const QString& what, const char* member, const automation::AutomationError& e) const;

  const controls::ControlModuleIds& ids_;
  automation::DispatchDriver driver_;
};

}  // namespace quorvan
