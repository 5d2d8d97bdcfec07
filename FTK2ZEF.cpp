// The window program: the application, its two windows and the event loop.
// Of the command line it answers only --version and --help, before it needs
// a display; Qt reads its own platform options.
#include <cstdio>

#include "ui/application.h"
#include "ui/commandline.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
    if (ftk::answeredInformation(argc, argv, stdout))
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    const auto application = ftk::openApplication(argc, argv);
    ftk::createWindows();
    ftk::showMainWindow();
    const int result = application->exec();
    ftk::destroyWindows();
    return result;
}
