#include "ui/startup.h"

#include <QCoreApplication>

#include "ui/InfoForm.h"
#include "ui/application.h"
#include "ui/main.h"

namespace ftk {

void createWindows() {
    Form1 = new TForm1;
    // The program ends with its main window, even while the help window is open.
    QObject::connect(Form1, &TForm1::closed, qApp, &QCoreApplication::quit);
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
