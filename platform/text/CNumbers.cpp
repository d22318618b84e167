#include "platform/text/CNumbers.h"

#include <locale.h>

namespace quorvan {
namespace {

// Made once and never freed: a thread may still be using it when statics are destroyed.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return c;
}

}  // namespace

void KeepCNumbers() { std::setlocale(LC_NUMERIC, "C"); }

// The whole C locale, not only its numbers: the calls it guards read bytes, so the other
// categories change nothing for them.
CNumbersScope::CNumbersScope() : previous_(CLocale() ? uselocale(CLocale()) : locale_t(nullptr)) {}

CNumbersScope::~CNumbersScope() {
  if (previous_) uselocale(previous_);
}

}  // namespace quorvan
