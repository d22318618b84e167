#pragma once
// A dialog's screen position kept between sessions under the program's settings key:
// sub-key the form's object name, values "Left" and "Top".

class QWidget;

namespace quorvan {

// Moves Form to its stored position; without one, or when that place is on no screen, the
// form keeps the place Qt gives it (centred).
void RestoreFormPosition(QWidget* form);
void SaveFormPosition(const QWidget* form);

// The same for a window the user sizes: its position and its size ("Width", "Height").
void RestoreFormBounds(QWidget* form);
void SaveFormBounds(const QWidget* form);

}  // namespace quorvan
