#pragma once
// The program's own tool-bar pictures and tool cursors, drawn at start.

#include <QCursor>
#include <QIcon>
#include <QList>

namespace quorvan {

// The 41 tool-bar images by their index (0 copy view ... 40 topography): what each action's
// image index names.
inline constexpr int ToolbarImageCount = 41;
QList<QIcon> LoadToolbarImages();

// The view tools' cursors: 1 zoom in, 2 zoom out, 3 rotate, 4 move; any other number the
// arrow.
QCursor ToolCursor(int screenCursor);

}  // namespace quorvan
