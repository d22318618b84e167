// Unit expressions and conversion queries ("expr", "expr ? target") through the units kit,
// loaded once with the shipped units file.
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "mapsets/options/Unicalc.h"
#include "platform/units/UnitsKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  static UnitsKit* kit = [] {
    auto* made = new UnitsKit;  // kept for the life of the process
    made->SetCallbacks([](const QString&) {}, [](const QString&, const QStringList&) {}, [](const QString&) {});
    if (!made->LoadFiles(QStringLiteral(QUORVAN_SOURCE_DIR "/data/units/unicalc.unc"))) std::abort();
    return made;
  }();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  kit->Line(text);
  IsValidUnitsExpression(text);
  return 0;
}
