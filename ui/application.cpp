#include "ui/application.h"

#include <QFileInfo>
#include <QSettings>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "io/ioerror.h"
#include "ui/fonts.h"
#include "ui/identity.h"
#include "ui/localtext.h"
#include "ui/messagebox.h"

namespace ftk {

QString applicationTitle(const QString& programPath) {
    const QString name = QFileInfo(programPath).completeBaseName();
    return name.left(1) + name.mid(1).toLower();
}

QString reportText(const QString& failure) {
    if (failure.isEmpty() || failure.back() <= QLatin1Char('.'))
        return failure;
    return failure + QLatin1Char('.');
}

void reportFailure(const QString& failure) {
    showStopBox(applicationTitle(QCoreApplication::applicationFilePath()), reportText(failure));
}

// The engine's texts are 8-bit local text; a failed allocation, whose
// what() is the library's, has the program's own text.
static void reportException(const std::exception& failure) {
    if (dynamic_cast<const std::bad_alloc*>(&failure))
        reportFailure(QString::fromUtf8(kOutOfMemory));
    else
        reportFailure(fromLocalBytes(failure.what()));
}

void runHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        reportException(failure);
    }
}

// Qt's file chooser keeps its history in a settings file of its own; this
// program reads and writes no files but its input, output and init.cfg, so
// every settings path points where no file can be made.
static void keepNoSettings() {
    const QString nowhere = QStringLiteral("/dev/null");
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(QSettings::NativeFormat, scope, nowhere);
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    keepNoSettings();
    setProgramIdentity();
    // The look the window was laid out for: a group box's frame runs through
    // the middle of its title, so the controls at their stated places sit
    // inside it (Fusion draws the frame below the title, across them). On
    // Windows the system's own look, which draws group boxes so too.
#ifdef _WIN32
    setStyle(QStringLiteral("windowsvista"));
#else
    setStyle(QStringLiteral("Windows"));
#endif
    // One face for every window: Qt gives the message boxes and its file
    // chooser the system's faces for them (Tahoma under wine, a serif where
    // it is missing), afresh whenever a style is set.
    setFont(windowFont());
}

// Qt's platform messages before the one that ends the program.
static QtMessageHandler qtMessages = nullptr;

// What Qt says while it opens the display; its last word, a fatal one,
// means that no display could be opened.
static void sayNoDisplay(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (type != QtFatalMsg) {
        if (qtMessages)
            qtMessages(type, context, message);
        return;
    }
    std::fputs("FTK2ZEF: cannot open a display: the window needs an X11 or Wayland display "
               "(DISPLAY, WAYLAND_DISPLAY)\n",
               stderr);
    std::fflush(stderr);
    // Qt is half started: nothing of it is to be run any more.
    std::_Exit(1);
}

std::unique_ptr<Application> openApplication(int& argc, char** argv) {
    qtMessages = qInstallMessageHandler(sayNoDisplay);
    auto application = std::make_unique<Application>(argc, argv);
    qInstallMessageHandler(qtMessages);
    return application;
}

// Every event passes here, so the last net is a plain try, not runHandler's
// wrapped call.
bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        reportException(failure);
        return false;
    }
}

} // namespace ftk
