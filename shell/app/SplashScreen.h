#pragma once
// The splash screen shown while the program starts, and the about box. Both are our own art:
// the program's name over a shaded map of contour bands.

#include <QSplashScreen>

class QIcon;
class QWidget;

namespace quorvan {

class TSplashScreen final : public QSplashScreen {
  Q_OBJECT

 public:
  TSplashScreen();
};

// The splash screen while it shows; null otherwise. The main window's 3000 ms timer (or the
// first dialog of the start-up) closes it.
extern TSplashScreen* SplashScreen;

void CreateSplashScreen();
void ShowSplashScreen();
// Closes and frees the splash screen, when there is one.
void ReleaseSplashScreen();

// "About Quorvan": the program's name, version and file, modal to Parent.
void ShowAboutBox(QWidget* parent, const QString& caption, const QIcon& icon);

// The program's icon.
QIcon ProgramIcon();

// The full path of the running program; empty when it cannot be told.
QString ProgramFileName();

}  // namespace quorvan
