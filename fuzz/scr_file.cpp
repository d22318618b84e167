// Script files (".scr") through the script file codec: any bytes read as a script or are
// refused with EScriptFileError. A script read is written and read again, and must come
// back as it was: the window saves what it opened.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "scripting/core/ScrFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  const QString path = QString::fromStdString(
      fuzz::WriteFile("Fuzz.script.scr", std::string_view(reinterpret_cast<const char*>(data), size)));
  TScript script;
  try {
    script = ReadScriptFile(path);
  } catch (const EScriptFileError&) {
    return 0;  // refused with a message naming the file
  }
  const QByteArray written = FormatScriptText(script);
  try {
    const TScript again = ParseScriptText(written, path);
    if (again.Rows() != script.Rows() || again.ColumnWidths != script.ColumnWidths) {
      std::fputs("a script read back differs from the one written\n", stderr);
      std::abort();
    }
  } catch (const EScriptFileError& error) {
    std::fprintf(stderr, "a written script does not read back: %s\n", error.what());
    std::abort();
  }
  return 0;
}
