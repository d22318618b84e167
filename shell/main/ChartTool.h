#pragma once
// The pointer tools of chart and graph windows, as the Tool menu and the Tools toolbar offer
// them. The zoom, rotate and move tools take the program's screen cursors of their numbers.

namespace quorvan {

enum class TChartTool : int { Selector = 0, ZoomIn = 1, ZoomOut = 2, Rotate = 3, Move = 4 };

}  // namespace quorvan
