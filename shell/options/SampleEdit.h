#pragma once
// A text sample of the options dialog (a chart title, a legend, a graph's header or footer, the
// axis text): an edit that shows its text in the chosen font and colour on the chosen
// background, and keeps them as the options hold them.

#include <QLineEdit>

#include "mapsets/options/FontText.h"

namespace quorvan {

class TSampleEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(quorvan::TFont sampleFont READ SampleFont WRITE SetSampleFont)
  Q_PROPERTY(int background READ Background WRITE SetBackground)

 public:
  explicit TSampleEdit(const QString& text = QString(), QWidget* parent = nullptr);

  const TFont& SampleFont() const { return FFont; }
  void SetSampleFont(const TFont& font);
  TColor Background() const { return FBackground; }
  void SetBackground(TColor color);

 private:
  void ShowSample();

  TFont FFont;
  TColor FBackground = 0xFFFFFF;
};

}  // namespace quorvan
