#pragma once
// Fonts of the options and their stored form, the font text: ten comma-text items
// Name, Size, Height, Pitch (0 default, 1 variable, 2 fixed), Color, Charset, Bold, Italic,
// Underline, StrikeOut (each "1" or "0"); an item holding blanks or commas is quoted.
// "Arial,7,-9,0,0,1,1,0,0,0" is a bold seven-point Arial.

#include <QFont>
#include <QString>

#include "mapsets/options/Color.h"

namespace quorvan {

// Qt keeps colour apart from a font; the options keep it with the font, as the stored text
// does, and keep pitch and character set so that the text reads back as it was written.
struct TFont {
  QFont font;
  TColor color = 0;
  int pitch = 0;
  int charset = 1;  // the default character set

  bool operator==(const TFont&) const = default;
};

QString FontToString(const TFont& font);

// Leaves Font unchanged, answering false, unless Text holds exactly ten items whose
// numbers read. Height wins over Size: a negative height is the character height in
// pixels at 96 dots per inch, a positive one the pixel size.
bool StringToFont(const QString& text, TFont& font);

}  // namespace quorvan
