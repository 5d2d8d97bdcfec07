#include "ui/filechooser.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeView>

#include "ui/ontop.h"
#include "ui/singleline.h"

namespace ftk {

namespace {

constexpr QSize kChooserSize(760, 440);

const char* const kAllFiles = "All Files (*.*)";
const char* const kPreviousPick = "previousPick";

// "*.*" is every file on Windows but only names with a point here: under
// "All Files" Qt's chooser lists every name.
void listEveryFileUnderAllFiles(QFileDialog* dialog) {
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model)
        return;
    const auto everyName = [model](const QString& filter) {
        if (filter == QLatin1String(kAllFiles))
            model->setNameFilters({QStringLiteral("*")});
    };
    // Sent after the chooser has set the chosen filter's own patterns.
    QObject::connect(dialog, &QFileDialog::filterSelected, model, everyName);
    everyName(dialog->selectedNameFilter());
}

// Qt's detailed list shows size, type and date as wide as their texts and
// gives the name the rest, in a chooser opened wide enough for all.
void showColumnsWhole(QFileDialog* dialog) {
    if (auto* list = dialog->findChild<QTreeView*>()) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    dialog->resize(kChooserSize);
}

// Qt's chooser keeps what it has read of a folder and hears of files added
// to it or taken away, but not of a file that grew (the output of the last
// run). A folder its model leaves is read anew when the model comes back
// to it: before each run the model leaves the folder it holds, quietly, so
// that the chooser's history of folders gets no step to nowhere.
void forgetListedFolder(QFileDialog& dialog) {
    if (auto* model = dialog.findChild<QFileSystemModel*>()) {
        const QSignalBlocker quiet(model);
        model->setRootPath(QString());
    }
}

} // namespace

QFileDialog* fileChooser(QWidget* parent, const char* name, const QString& title) {
    auto* dialog = new QFileDialog(parent, title);
    dialog->setObjectName(QLatin1String(name));
#ifndef _WIN32
    // Qt's own chooser, not a desktop's, which Qt would take where it has
    // one; set first, as it builds the chooser's widgets.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
#endif
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // No check that the file exists, and no question about one that does:
    // the output chooser takes new names, and "Convert" asks before it
    // overwrites.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setNameFilters({QLatin1String(kAllFiles), QStringLiteral("Data Files (*.dat)")});
    listEveryFileUnderAllFiles(dialog);
    showColumnsWhole(dialog);
    // The file-name box's completion list is a window of its own, which
    // stays open when Enter in the box closes the chooser: close it too.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
        for (const QCompleter* completer : dialog->findChildren<QCompleter*>())
            completer->popup()->hide();
    });
    return dialog;
}

void pickInto(QFileDialog& dialog, QLineEdit& field) {
    const QString previous = dialog.property(kPreviousPick).toString();
    forgetListedFolder(dialog);
    if (previous.isEmpty()) {
        dialog.setDirectory(QDir::currentPath());
    } else {
        // The system's chooser takes the folder and the name apart.
        dialog.setDirectory(QFileInfo(previous).absolutePath());
        dialog.selectFile(previous);
        // Selected, so that a name typed replaces it. The box is named so
        // in Qt's own chooser.
        if (auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            nameBox->selectAll();
    }
    if (execAboveWindowsOnTop(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString picked = dialog.selectedFiles().constFirst();
    setWholeText(field, QDir::toNativeSeparators(picked));
    QDir::setCurrent(QFileInfo(picked).absolutePath());
    dialog.setProperty(kPreviousPick, picked);
}

} // namespace ftk
