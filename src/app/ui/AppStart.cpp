#include "app/ui/AppStart.h"

#include <QApplication>
#include <QLocale>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <exception>
#include <sys/socket.h>
#include <unistd.h>

#include "app/FileAssociations.h"
#include "app/Language.h"
#include "app/LanguageMenu.h"
#include "app/Settings.h"
#include "app/ui/AppForms.h"
#include "app/ui/FormTranslation.h"
#include "app/ui/HelpCommands.h"
#include "app/ui/MainWindowAccess.h"
#include "platform/MessageBox.h"
#include "platform/Product.h"
#include "platform/UiServices.h"
#include "platform/ui/Fonts.h"

namespace {

// Errors that escape an event handler are shown and the loop goes on.
class FrameApplication : public QApplication {
public:
    FrameApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            ShowExceptionMessage(e);
        }
        return false;
    }
};

// SIGINT and SIGTERM close the main window the normal way (settings are
// written), through a socket pair read by the event loop; nobody is there to
// answer a box, so that close asks nothing. A further signal while the first
// one is pending or its close runs ends the program at once.
int g_signalFds[2] = {-1, -1};
bool g_loopRunning = false;
bool g_closeRequested = false;
std::vector<std::string> g_arguments;
volatile std::sig_atomic_t g_signalCloseStarted = 0;

void OnTerminationSignal(int signal) {
    if (g_signalCloseStarted) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_signalCloseStarted = 1;
    const char byte = 1;
    if (g_signalFds[0] >= 0) {
        [[maybe_unused]] const auto n = ::write(g_signalFds[0], &byte, 1);
    }
}

void InstallTerminationHandler(QObject* owner) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        char byte = 0;
        [[maybe_unused]] const auto n = ::read(g_signalFds[1], &byte, 1);
        if (g_loopRunning && MainWindowWidget()) {
            CloseMainWindowAskingNothing();
            return;
        }
        // Still starting: end a box that waits for an answer and close the
        // main window as soon as the loop runs.
        g_closeRequested = true;
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void RemoveTerminationHandler() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    g_signalCloseStarted = 0;
    for (int& fd : g_signalFds) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void ReportStartupError(const char* reason) {
    std::fprintf(stderr, "%s: the program could not start: %s\n", ProductName, reason);
    ShowMessageBox(Utf8ToWide(reason), MB_OK | MB_ICONHAND);
}

} // namespace

void LoadShowSplashFlag() { ReadShowSplash(); }

void CloseMainWindowAskingNothing() {
    QWidget* main = MainWindowWidget();
    if (!main) return;
    QuietUiServices quiet(Ui());
    const ScopedUiServices installed(quiet);
    main->close();
}

int RunFrame(const std::function<void()>& createForms, const std::function<int()>& runLoop) {
    try {
        createForms();
        return runLoop();
    } catch (const std::exception& e) {
        ReportStartupError(e.what());
    } catch (...) {
        ReportStartupError("unknown error");
    }
    // A failed start ends with an exit code that says so.
    return 1;
}

const std::vector<std::string>& CommandLineArguments() { return g_arguments; }

struct ApplicationRun::Parts {
    Parts(int& argc, char** argv) : app(argc, argv) {}
    FrameApplication app;
};

ApplicationRun::ApplicationRun(int& argc, char** argv) {
    InitLanguageUnit();
    LoadShowSplashFlag();
    parts_ = std::make_unique<Parts>(argc, argv);
    // Taken before Qt decodes them: a name that is no text of the locale would be lost.
    if (argc > 1) g_arguments.assign(argv + 1, argv + argc);
    QApplication::setApplicationName(QString::fromLatin1(ProductName));
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own texts in the system's language until the program's is applied.
    LoadQtTexts(QLocale::system());
    InstallFontSubstitutions();
    InstallHelpKeyFilter(parts_->app);
    InstallTerminationHandler(&parts_->app);
}

ApplicationRun::~ApplicationRun() {
    RemoveTerminationHandler();
    parts_.reset();
    FinalizeLanguageUnit();
}

int ApplicationRun::Run(const std::function<void()>& createMainWindow, const std::vector<StartForm>& otherForms) {
    ApplicationHelpFile = DefaultHelpFileName;
    const int result = RunFrame([&createMainWindow, &otherForms] {
        CreateAppForms(createMainWindow, otherForms);
        // The settings are read by now (the main window's creation reads them).
        RegisterFileTypesAtStart();
    }, [] {
        QWidget* main = MainWindowWidget();
        if (!main) return 1;
        main->show();
        g_loopRunning = true;
        if (g_closeRequested) QMetaObject::invokeMethod(main, &CloseMainWindowAskingNothing, Qt::QueuedConnection);
        const int code = QApplication::exec();
        g_loopRunning = false;
        return code;
    });
    DestroyAppForms();
    return result;
}
