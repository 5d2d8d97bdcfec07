// The window program: the application, its two windows and the event loop.
// Of the command line it answers only --version and --help, before it needs
// a display; Qt reads its own platform options.
#include <cstdio>
#include <string>

#include "io/process.h"
#include "ui/application.h"
#include "ui/commandline.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
    const std::string answer = ftk::informationAnswer(argc, argv);
    if (!answer.empty()) {
        std::FILE* const out = ftk::windowProgramOutput();
        std::fputs(answer.c_str(), out);
        return std::fflush(out) == 0 && !std::ferror(out) ? 0 : 1;
    }
    const auto application = ftk::openApplication(argc, argv);
    ftk::createWindows();
    ftk::showMainWindow();
    const int result = application->exec();
    ftk::destroyWindows();
    return result;
}
