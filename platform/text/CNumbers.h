#pragma once
// The C library's number locale held at "C", so that libraries which read or write numbers
// through it (strtod, printf: UDUNITS-2, GDAL, the controls) give the same results for every
// user. Qt sets the whole C locale from the environment when the application object is made;
// the windows still show numbers in the user's locale, which Qt takes from the environment
// itself, not from the C library.

#include <clocale>

namespace quorvan {

// Sets LC_NUMERIC back to "C" for the process. Every program and tool calls it right after
// making its Q(Core)Application.
void KeepCNumbers();

// LC_NUMERIC is "C" on this thread for the scope's life, whatever the process's locale is;
// the previous locale of the thread comes back at its end. For calls into a library that
// reads numbers through the C library, in code that cannot rely on KeepCNumbers (libraries,
// tests, tools that never call it).
class CNumbersScope {
 public:
  CNumbersScope();
  ~CNumbersScope();
  CNumbersScope(const CNumbersScope&) = delete;
  CNumbersScope& operator=(const CNumbersScope&) = delete;

 private:
  locale_t previous_;
};

}  // namespace quorvan
