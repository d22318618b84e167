#include "shell/charts/GraphChartOptions.h"

#include <algorithm>

#include "mapsets/options/QtColor.h"

namespace quorvan {

void ApplyGraphOptions(const TGraphOptions& o, charts::Chart2DModel& chart) {
  for (charts::ChartGroup2D& group : chart.groups) {
    if (!group.series.empty()) {
      charts::Series2D& first = group.series[0];
      first.symbolColor = ToQColor(o.SymbolColor);
      first.symbolShape = o.SymbolType;
      first.symbolSize = std::max(2, o.SymbolSize * 2);
      first.fillColor = ToQColor(o.PatternColor);
      first.fillPattern = o.PatternType;
    }
    if (group.series.size() >= 2) {
      charts::Series2D& second = group.series[1];
      second.lineColor = ToQColor(o.LineColor);
      second.lineStyle = o.LineStyle;
      second.lineWidth = o.LineSize;
      second.visible = o.ShowRegression;
    }
  }
  chart.xAxis.majorGrid = o.GraphGrid;
  chart.yAxis.majorGrid = o.GraphGrid;
  chart.background = ToQColor(o.GraphBackground);
  chart.axisColor = ToQColor(o.AxisColor);
  chart.plotInterior = ToQColor(o.GraphColor);
}

void ApplyTextOptions(charts::ChartText& text, bool visible, int border, int borderWidth, TColor background,
                      const TFont& font) {
  text.visible = visible;
  text.border = static_cast<charts::BorderType>(std::clamp(border, 0, charts::BorderTypeCount - 1));
  text.borderWidth = borderWidth;
  text.background = ToQColor(background);
  text.textColor = ToQColor(font.color);
  text.font = font.font;
}

}  // namespace quorvan
