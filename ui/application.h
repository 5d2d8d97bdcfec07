// The application object and its error report: a failure that escapes an
// event handler is shown in a stop-icon box and the event loop goes on.
#pragma once

#include <QApplication>
#include <QString>
#include <functional>
#include <memory>

namespace ftk {

// The title of the error report: the program file's name without folder and
// extension, every letter after the first in lower case.
QString applicationTitle(const QString& programPath);

// The text of the error report: the failure's text with a full stop added
// unless it already ends in "." or a character below it.
QString reportText(const QString& failure);

// Shows the error report for a failure with that text.
void reportFailure(const QString& failure);

// Runs handler; a std::exception escaping it is shown by the error report.
// Every handler of the windows is called through here, so no exception ever
// unwinds through Qt's own code.
void runHandler(const std::function<void()>& handler);

class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    // The last net: what escapes an event override is reported here.
    bool notify(QObject* receiver, QEvent* event) override;
};

// The program's application. Where Qt finds no display to open (none set,
// or one that does not answer), it would end the program with its
// platform message and an abort; the program then says that it needs a
// display and ends with status 1.
std::unique_ptr<Application> openApplication(int& argc, char** argv);

} // namespace ftk
