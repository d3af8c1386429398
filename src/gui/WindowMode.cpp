#include "gui/WindowMode.h"

#include "app/AppContext.h"
#include "app/CommandLine.h"
#include "app/Startup.h"
#include "base/DataDirs.h"
#include "base/Language.h"
#include "base/Shutdown.h"
#include "gui/FormMain.h"
#include "gui/ManualTab.h"

#include <QApplication>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace sw {

namespace {

// Without a display Qt would abort; say why and show what else works.
bool DisplayAvailable()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
           || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

}  // namespace

int RunWindows(int& argc, char** argv, bool trayOnly, const QStringList& addPaths)
{
    if (!DisplayAvailable()) {
        std::fputs("Slidewright: no display to open the window on; the command line works without one.\n\n",
                   stderr);
        std::fputs(UsageText().toUtf8().constData(), stdout);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Slidewright"));
    InstallShutdownSignalHandlers();
    int status = 0;
    {
        AppContext ctx(DataDir());
        const QString languageError = PrepareContext(ctx);
        if (!languageError.isEmpty())
            QMessageBox::warning(nullptr, Tr(kLocalizationProblem), languageError);
        auto window = std::make_unique<FormMain>(ctx);
        QObject::connect(ShutdownNotifier::instance(), &ShutdownNotifier::requested, window.get(),
                         &FormMain::exitProgram);
        window->showAtStart(trayOnly);
        if (!addPaths.isEmpty()) {
            // Once the window shows, so the destination question has its parent.
            QTimer::singleShot(0, window.get(), [&window, addPaths] {
                window->tabs()->setCurrentWidget(window->manualTab());
                window->manualTab()->dropPaths(addPaths);
            });
        }
        QApplication::exec();
        // The window goes first: its watches stop before the workers and
        // the host are released, so nothing is submitted after that.
        window.reset();
        status = FinishContext(ctx);
    }
    return status;
}

}  // namespace sw
