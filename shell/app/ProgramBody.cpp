/*
 * Runs the whole session: it builds the application, applies start-up settings, installs the
 * shared prompt and help services, builds the main window from the filled factories, and runs the
 * event loop. The services, the help-key filter and the main form all live on this function's
 * stack, so they end when the loop returns. The quit-after-startup switch is taken out of the
 * arguments before the main window is given them.
 */
#include "shell/app/ProgramBody.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "mapsets/options/ErrorBox.h"
#include "mapsets/options/ProgramOptions.h"
#include "mapsets/options/ProgramTitle.h"
#include "mapsets/ui/GridCommon.h"
#include "platform/files/PrivateFolder.h"
#include "platform/host/Services.h"
#include "platform/text/CNumbers.h"
#include "shell/app/FillWindowFactories.h"
#include "shell/app/HelpService.h"
#include "shell/app/SplashScreen.h"
#include "shell/help/HelpKey.h"
#include "shell/main/MainForm.h"

namespace quorvan {
namespace {

const QString kQuitAfterStartUp = QStringLiteral("--quit-after-startup");

}  // namespace

int RunProgram(int argc, char** argv) {
  QApplication app(argc, argv);
  // One staging folder per destination folder for the whole session, gone at its exit.
  HoldStagingFolders();
  KeepCNumbers();
  QCoreApplication::setApplicationVersion(QStringLiteral(QUORVAN_VERSION));
  QApplication::setWindowIcon(ProgramIcon());
  // Closing the last window does not quit the program; quitting follows the main window's Closed
  // signal, which is queued so it runs after the close completes.
  QApplication::setQuitOnLastWindowClosed(false);

  QStringList parameters = QCoreApplication::arguments().mid(1);
  // removeAll answers how many copies it took out, so the switch given any number of times turns
  // the mode on.
  const bool quitAfterStartUp = parameters.removeAll(kQuitAfterStartUp) > 0;

  {
    // These options exist only inside this block, to read whether the splash screen shows.
    const TGeneralOptions general;
    if (general.DispSplashScreen) CreateSplashScreen();
  }

  TGridCommon gridCommon;
  THelpService help;
  host::Services services;
  services.prompts = &gridCommon;
  services.help = &help;
  const host::ScopedServices scope(services);
  THelpKey helpKey;
  app.installEventFilter(&helpKey);

  TWindowFactories factories;
  FillWindowFactories(factories);
  TMainForm mainForm(std::move(factories));
  if (!mainForm.StartUpOK()) {
    ReleaseSplashScreen();
    QString message = QStringLiteral("The application could not be initiated.  Please try reinstalling the product.");
    if (!mainForm.StartUpError().isEmpty()) message += QStringLiteral("\n\n") + mainForm.StartUpError();
    // On the terminal too, where a start from a script or a desktop entry's log can be read.
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (!quitAfterStartUp) ShowErrorBox(message, ProgramTitle);
    return 1;
  }
  gridCommon.SetOwner(&mainForm);
  mainForm.SetStartUpParameters(parameters);
  QObject::connect(&mainForm, &TMainForm::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  if (quitAfterStartUp)
    QObject::connect(&mainForm, &TMainForm::StartUpFinished, &mainForm, [&mainForm] {
      const TGridSet* set = mainForm.GridSet();
      // The layer count is printed as -1 when no map set is open.
      std::printf("%s\n%d\n%s %s\n", qPrintable(mainForm.windowTitle()), set ? set->LayerCount() : -1,
                  qPrintable(GetDistUnitsName()), qPrintable(GetAreaUnitsName()));
      std::fflush(stdout);
      // The zero-delay timer lets the start-up signal return before the window closes; the close
      // then emits Closed, and Closed quits the loop.
      QTimer::singleShot(0, &mainForm, &QWidget::close);
    });

  ShowSplashScreen();
  mainForm.show();
  return app.exec();
}

}  // namespace quorvan
