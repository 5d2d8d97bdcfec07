#include "ui/identity.h"

#include <QDir>
#include <QGuiApplication>

namespace ftk {

QIcon programIcon() {
    QIcon icon;
    // The sizes the build renders from the drawing.
    for (const QFileInfo& size : QDir(QStringLiteral(":/icon")).entryInfoList(QDir::Files))
        icon.addFile(size.filePath());
    return icon;
}

void setProgramIdentity() {
    QGuiApplication::setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral(FTK2ZEF_APP_ID));
}

} // namespace ftk
