#pragma once
// Numbers for people: as the user's locale writes them in windows and on printed pages, and
// as users type them into fields. Files and steps keep the C form (NumberText.h).
//
// Shown: the digits of the C form (NumberText.h) with the locale's decimal mark: "2,5" under
// de_DE and fr_FR, "2.5" under en_GB and C. Nothing else changes, so a shown number is never
// grouped or rounded differently from its C form.
//
// Typed: the locale's form, its decimal mark and the thousands separators it writes where
// they group whole thousands ("1.234,5" under de_DE), or the C form ("2.5"); blanks around it
// are ignored. Where both read a text and differ ("1.234" under de_DE), the locale's reading
// holds: it is how the program shows that number to this user.
//
// The locale is QLocale()'s: the user's unless a test or the program sets another default.

#include <QString>
#include <string_view>

namespace quorvan {

// C Text ("-2.5e-05") as the locale shows it.
QString LocaleNumberText(std::string_view cText);
// FormatGeneral and FormatFixed (NumberText.h) as the locale shows them.
QString LocaleGeneral(double value, int precision);
QString LocaleFixed(double value, int decimals);

// The finite number Text holds, in the locale's form or the C form; false (Value unchanged)
// for anything else.
bool ReadLocaleNumber(const QString& text, double& value);

// The number of Text in the C form, for a step or a file that takes what the user typed: its
// digits as typed where they allow ("0,50" gives "0.50", "0.0" stays), else the shortest C
// text ("1.234,5" under de_DE gives "1234.5"); Text itself when it is no number (KLYN_NULL).
QString CNumberOf(const QString& text);

// Text that begins with a number as the user types it, followed by more ("40,5 m"), with that
// number in the C form ("40.5 m"), for readers of C text such as the units kit. Text that does
// not begin with a number is returned as it is.
QString LeadingNumberInC(const QString& text);

// What a field says when it refuses Text that should be a number: the text, why, and how to
// write one in this locale.
QString NotANumberMessage(const QString& text);

}  // namespace quorvan
