// Units files ("user.unc") through the units kit: the shipped file, then the input as the
// user's own, whose faulty lines are reported and skipped; the catalogue is then listed.
#include <QString>

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/units/UnitsKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  const QString path = QString::fromStdString(
      fuzz::WriteFile("user.unc", std::string_view(reinterpret_cast<const char*>(data), size)));
  UnitsKit kit;
  kit.SetCallbacks([](const QString&) {}, [](const QString&, const QStringList&) {}, [](const QString&) {});
  if (!kit.LoadFiles(QStringLiteral(QUORVAN_SOURCE_DIR "/data/units/unicalc.unc"), path)) return 0;
  for (const UnitCategory* category : kit.HelpCategories()) kit.HelpUnitsByCategory(category);
  kit.HelpUnitsByName(QStringLiteral("m"), false);
  kit.Line(QStringLiteral("acres ? m^2"));
  return 0;
}
