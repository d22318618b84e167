#pragma once
// Where the program's own windows stand. A dialog's screen position is kept between sessions
// under the program's settings key: sub-key the form's object name, values "Left" and "Top".
//
// A position is that of the window's inside, never of its frame: the frame is the window
// manager's, known only once it has framed the window, so a frame position read at closing
// and given back before the next showing puts the inside where the frame was, and the
// dialog climbs by its title bar each time it opens. A window placed here lies whole on the
// available area of its screen, frame included.

class QPoint;
class QRect;
class QSize;
class QWidget;

namespace quorvan {

// Moves Form to its stored position, as it shows (at once when it is shown already); without
// one, or when that place is on no screen, the form keeps the place Qt gives it (centred).
// Either way it is whole on its screen once it has shown.
void RestoreFormPosition(QWidget* form);
void SaveFormPosition(const QWidget* form);

// The same for a window the user sizes: its position and its size ("Width", "Height").
void RestoreFormBounds(QWidget* form);
void SaveFormBounds(const QWidget* form);

// Frame moved, and cut where it is larger, so that it lies inside Area: its left and top
// edges are kept in preference to its right and bottom.
QRect FitInside(const QRect& frame, const QRect& area);

// Puts the top-level Window's inside at Inside (position and size), moved and cut so that the
// window, frame included, lies whole on the available area of the screen it is on.
void PlaceWindow(QWidget* window, const QRect& inside);

// A window of Size that belongs to Over (a tool window of a dialog): beside Over on the right
// where the screen has room, else on its left, else on the side with more room and as little
// over Over as the screen allows; whole on Over's screen.
void PlaceBeside(QWidget* window, const QWidget* over, const QSize& size);

// The top-level Window at the top right of Area (a widget of another window, such as the main
// window's window area), whole inside it where it fits, so that it covers no menu, tool bar or
// dock of that window; whole on the screen in any case.
void PlaceInside(QWidget* window, const QWidget* area);

}  // namespace quorvan
