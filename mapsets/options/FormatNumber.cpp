#include "mapsets/options/FormatNumber.h"

#include <QLocale>
#include <cmath>

#include "platform/text/NumberText.h"

namespace quorvan {

QString FormatNumber(int digits, double x) {
  QLocale locale;
  const double magnitude = std::abs(x);
  if (magnitude >= std::pow(10.0, digits) && magnitude < 1e9) {
    // The C locale omits group separators unless asked; the thousands are always grouped here.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(x, 'f', 0);
  }
  QString text = QString::fromStdString(FormatGeneral(x, digits));
  text.replace(QLatin1Char('.'), locale.decimalPoint());
  return text;
}

}  // namespace quorvan
