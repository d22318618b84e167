#pragma once
// Pieces every command dialog has: the read-only sentence memo on silver, and the row of OK,
// Cancel and Help buttons.

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

namespace quorvan {

inline QPlainTextEdit* MakeSentenceMemo(QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setReadOnly(true);
  memo->setFixedHeight(64);
  QPalette palette = memo->palette();
  palette.setColor(QPalette::Base, QColor(192, 192, 192));
  memo->setPalette(palette);
  return memo;
}

inline QHBoxLayout* MakeButtonRow(QPushButton* ok, QPushButton* cancel, QPushButton* help) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  return row;
}

}  // namespace quorvan
