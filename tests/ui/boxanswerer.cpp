#include "tests/ui/boxanswerer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "ui/main.h"
#ifdef _WIN32
#include "tests/ui/systemchooser.h"
#endif

namespace {

constexpr int kPollMs = 5;
// How long a chooser may take to list a name, and to show its size.
constexpr int kListWaitMs = 5000;
// How long a chooser answered may stay before it counts as refusing.
[[maybe_unused]] constexpr int kRefusedMs = 2000;
const char* const kAnswered = "answeredByTest";

// Each answerer marks what it answered with its own number: a chooser is
// shown again by later answerers.
int nextAnswerer = 0;

QWidget* keyTarget(QWidget* window) {
    QWidget* focus = window->focusWidget();
    return focus ? focus : window;
}

void press(QWidget* box, Press how) {
    switch (how) {
    case Press::enter: QTest::keyClick(keyTarget(box), Qt::Key_Return); break;
    case Press::esc: QTest::keyClick(keyTarget(box), Qt::Key_Escape); break;
    case Press::y: QTest::keyClick(keyTarget(box), Qt::Key_Y); break;
    case Press::n: QTest::keyClick(keyTarget(box), Qt::Key_N); break;
    case Press::close: box->close(); break;
    }
}

} // namespace

BoxAnswerer::BoxAnswerer(QList<Press> presses) : presses_(std::move(presses)), id_(++nextAnswerer) {
    connect(&poll_, &QTimer::timeout, this, &BoxAnswerer::answerActiveBox);
    poll_.start(kPollMs);
}

void BoxAnswerer::answerActiveBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    if (box->property(kAnswered).toInt() == id_) {
        // A key the box does not take would leave the test hanging: close it.
        box->close();
        return;
    }
    box->setProperty(kAnswered, id_);
    QStringList buttons;
    for (const QAbstractButton* button : box->buttons())
        buttons << button->text();
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    seen.append({box->windowTitle(), box->text(), box->icon(), buttons, Form1 && Form1->isVisible(),
                 box->frameGeometry().center(), box->frameGeometry(), box->windowIcon(),
                 label ? label->font() : QFont()});
    press(box, presses_.isEmpty() ? Press::close : presses_.takeFirst());
}

// The row of name in the chooser's list (it fills its list in the
// background), in the given column: the name, or the size shown for it.
static QModelIndex listed(QFileDialog* dialog, const QString& name, int column = 0) {
    const auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!view)
        return {};
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        if (view->model()->index(row, 0, root).data().toString() == name)
            return view->model()->index(row, column, root);
    }
    return {};
}

static bool lists(QFileDialog* dialog, const QString& name) {
    return listed(dialog, name).isValid();
}

static constexpr int kSizeColumn = 1;

static QString sizeShown(QFileDialog* dialog, const QString& name) {
    return listed(dialog, name, kSizeColumn).data().toString();
}

// The columns of the chooser's detailed list (name, size, type, date) too
// narrow for the texts they show.
static QStringList cutColumns(QFileDialog* dialog) {
    QStringList cut;
    // Through the base class, where the column's size hint is public.
    const QAbstractItemView* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->isVisible())
        return {QStringLiteral("no detailed list")};
    const QHeaderView* header = static_cast<const QTreeView*>(view)->header();
    for (int column = 0; column < header->count(); ++column) {
        if (!header->isSectionHidden(column) &&
            header->sectionSize(column) < view->sizeHintForColumn(column))
            cut << view->model()->headerData(column, Qt::Horizontal).toString();
    }
    return cut;
}

ChooserAnswerer::ChooserAnswerer(QString name, QString awaited, Entry entry, QString awaitedSize)
    : name_(std::move(name)), awaited_(std::move(awaited)), entry_(entry),
      awaitedSize_(std::move(awaitedSize)), id_(++nextAnswerer) {
    connect(&poll_, &QTimer::timeout, this, &ChooserAnswerer::answerActiveChooser);
    poll_.start(kPollMs);
}

void ChooserAnswerer::answerActiveChooser() {
#ifdef _WIN32
    // The QFileDialog opens the system's dialog in its place, no Qt window.
    if (const quintptr system = systemchooser::shown()) {
        if (!systemAnswered_) {
            systemAnswered_ = system;
            sinceAnswer_.start();
            chooser = {};
            chooser.seen = true;
            systemchooser::read(system, awaited_, chooser);
            systemchooser::answer(system, name_, entry_ == Entry::typed);
        } else if (system != systemAnswered_) {
            // A box of the system's over the chooser: a question, answered No.
            chooser.questions << systemchooser::title(system);
            systemchooser::answer(system, QString(), false);
        } else if (sinceAnswer_.elapsed() > kRefusedMs) {
            // Never leave a test hanging in a dialog that refused the name.
            systemchooser::answer(system, QString(), false);
        }
        return;
    }
#endif
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || dialog->property(kAnswered).toInt() == id_)
        return;
    dialog->setProperty(kAnswered, id_);
    auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    chooser = {};
    chooser.title = dialog->windowTitle();
    chooser.nameFilters = dialog->nameFilters();
    chooser.selectedNameFilter = dialog->selectedNameFilter();
    chooser.shownName = nameBox ? nameBox->text() : QString();
    chooser.shownSelected = nameBox ? nameBox->selectedText() : QString();
    chooser.seen = true;
    chooser.onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    chooser.font = nameBox ? nameBox->font() : QFont();
    if (!awaited_.isEmpty()) {
        chooser.listed = QTest::qWaitFor([&] { return lists(dialog, awaited_); }, kListWaitMs);
        // The size shown at the end of the wait is the one compared.
        if (!awaitedSize_.isEmpty())
            static_cast<void>(QTest::qWaitFor(
                [&] { return sizeShown(dialog, awaited_) == awaitedSize_; }, kListWaitMs));
        chooser.sizeShown = sizeShown(dialog, awaited_);
        chooser.cutColumns = cutColumns(dialog);
    }
    if (entry_ == Entry::typed && nameBox) {
        // Typed into whatever has the focus, as a user types.
        QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : nameBox;
        QTest::keyClicks(target, name_);
        QCompleter* completer = nameBox->completer();
        chooser.completionShown =
            completer &&
            QTest::qWaitFor([&] { return completer->popup()->isVisible(); }, kListWaitMs);
        // Through the window system, which gives the key to the open list.
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
        return;
    }
    // Typed key by key, a full path makes the chooser's auto-completion
    // select each folder on the way; a pasted name is taken as it stands.
    if (nameBox && !name_.isEmpty())
        nameBox->setText(name_);
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* answer = buttons ? buttons->button(name_.isEmpty() ? QDialogButtonBox::Cancel
                                                                    : QDialogButtonBox::Open)
                                  : nullptr;
    if (answer)
        QTest::mouseClick(answer, Qt::LeftButton);
    // Never leave a test hanging in a chooser that refused the name.
    if (dialog->isVisible())
        dialog->reject();
}
