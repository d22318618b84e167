#include "controls/common/ErrorStackXCtrl.h"

#include "controls/common/ModuleErrors.h"

namespace quorvan {

std::int32_t CErrorStackXCtrl::PopError(std::optional<std::string>* error) {
  current_ = PopErrorRecord();
  if (!current_) {
    if (error) error->reset();
    return 1;
  }
  if (error) *error = FormatErrorRecord(*current_, &BufferedErrorTexts());
  return 0;
}

const ErrorRecord* CErrorStackXCtrl::Current() {
  if (!current_) PopError();
  return current_;
}

std::optional<std::string> CErrorStackXCtrl::GetContext() {
  const ErrorRecord* record = Current();
  if (!record) return std::nullopt;
  return std::string(FieldText(record->context));
}

std::optional<std::string> CErrorStackXCtrl::GetMessage() {
  const ErrorRecord* record = Current();
  if (!record) return std::nullopt;
  return BufferedErrorTexts().message;
}

std::optional<std::string> CErrorStackXCtrl::GetMessageExt() {
  const ErrorRecord* record = Current();
  if (!record) return std::nullopt;
  return BufferedErrorTexts().extension;
}

std::optional<bool> CErrorStackXCtrl::GetFatal() {
  const ErrorRecord* record = Current();
  if (!record) return std::nullopt;
  return record->fatal != 0;
}

}  // namespace quorvan
