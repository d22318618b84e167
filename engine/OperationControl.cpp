#include "engine/OperationControl.h"

#include "platform/automation/ClassLoader.h"

namespace quorvan {

using namespace automation;

TOperationControl::TOperationControl(const controls::ControlModuleIds& ids) : ids_(ids) {
  SCODE code = kOk;
  ComPtr<IDispatch> object = CreateInstance<IDispatch>(ids.control, &code);
  if (!object)
    throw EOperationFailure(QStringLiteral("The %1 control (%2, class %3) cannot be created: %4\n%5")
                                .arg(QString::fromLatin1(ids.op), QString::fromLatin1(ids.deliverable),
                                     QString::fromStdString(ids.control.ToString()),
                                     QString::fromStdString(DescribeCode(code)),
                                     QString::fromStdString(LastLoadError())));
  driver_ = DispatchDriver(std::move(object));
}

void TOperationControl::Refused(const QString& what, const char* member, const AutomationError& e) const {
  throw EOperationFailure(QStringLiteral("The %1 control refused %2 %3: %4")
                              .arg(QString::fromLatin1(ids_.op), what, QString::fromLatin1(member),
                                   QString::fromStdString(e.what())));
}

void TOperationControl::Put(TMember member, Variant value) const {
  try {
    driver_.Put(member.id, value);
  } catch (const AutomationError& e) {
    Refused("the value " + QString::fromStdString(value.Display()) + " for", member.name, e);
  }
}

Variant TOperationControl::Get(TMember member) const {
  try {
    return driver_.Get(member.id);
  } catch (const AutomationError& e) {
    Refused(QStringLiteral("to give"), member.name, e);
  }
}

Variant TOperationControl::Call(TMember member, std::vector<Variant> args) const {
  try {
    return driver_.Call(member.id, std::move(args));
  } catch (const AutomationError& e) {
    Refused(QStringLiteral("the call of"), member.name, e);
  }
}

SCODE TOperationControl::Run() const {
  return Call(TMember{ids_.run, ids_.op}).ToInt32();
}

QStringList TOperationControl::DrainErrors() const {
  QStringList records;
  try {
    const Variant object = driver_.Get(ids_.errorStack);
    const DispatchDriver stack(ComPtr<IDispatch>::Share(object.ToObject()));
    if (!stack) return records;
    const DispId popError = stack.IdOf("PopError");
    for (;;) {
      Variant text;
      if (stack.Call(popError, {Variant::Ref(&text)}).ToInt32() != 0) break;
      records << QString::fromStdString(text.ToText());
    }
  } catch (const AutomationError& e) {
    records << QStringLiteral("The error stack of the %1 control cannot be read: %2")
                   .arg(QString::fromLatin1(ids_.op), QString::fromStdString(e.what()));
  }
  return records;
}

}  // namespace quorvan
