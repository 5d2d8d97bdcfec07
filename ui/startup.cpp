#include "startup.h"

#include "InfoForm.h"
#include "application.h"
#include "main.h"

namespace ftk {

void createWindows() {
    Form1 = new TForm1;
    runHandler([] { Form1->FormCreate(); });
    Info = new TInfo;
}

void showMainWindow() {
    if (!Form1->isVisible())
        Form1->show();
}

void destroyWindows() {
    delete Info;
    Info = nullptr;
    delete Form1;
    Form1 = nullptr;
}

} // namespace ftk
