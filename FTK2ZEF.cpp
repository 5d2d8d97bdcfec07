// The window program: the application, its two windows and the event loop.
// It takes nothing from the command line; Qt reads its own platform options.
#include "ui/application.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
    ftk::Application application(argc, argv);
    ftk::createWindows();
    ftk::showMainWindow();
    const int result = application.exec();
    ftk::destroyWindows();
    return result;
}
