// Where the windows stand (ui/placement.cpp) and how the main window's
// controls stay within reach (ui/scrolling.cpp), on whatever screens the
// platform offers: run on two screens side by side, on one screen at twice
// the scale and on a screen of 640 x 480, where the main window is larger
// than the screen.
#include <QAbstractButton>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>

#include "tests/ui/windowtest.h"
#include "ui/messagebox.h"

namespace {

// Where a window's frame must stand on screen: inside its free area and,
// when it fits, at its centre.
QString misplacement(const QRect& frame, const QScreen* screen) {
    const QRect area = screen->availableGeometry();
    if (!area.contains(frame))
        return QStringLiteral("%1,%2 %3 x %4 reaches beyond %5's %6,%7 %8 x %9")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height())
            .arg(screen->name())
            .arg(area.x())
            .arg(area.y())
            .arg(area.width())
            .arg(area.height());
    const QPoint off = frame.center() - area.center();
    const bool fits = frame.width() < area.width() && frame.height() < area.height();
    if (fits && off.manhattanLength() > 2)
        return QStringLiteral("%1 px off the centre of %2")
            .arg(off.manhattanLength())
            .arg(screen->name());
    return {};
}

constexpr QSize kMainOuterSize(369, 554);
constexpr int kNotch = 120; // one step of a mouse wheel
constexpr int kMostTurns = 50;

// The controls a user clicks: the enabled fields and buttons, the tick box
// and the spinner's arrows.
QList<QWidget*> clickable() {
    QList<QWidget*> found;
    for (QWidget* widget : Form1->findChildren<QWidget*>()) {
        if (widget->window() == Form1 && widget->isEnabled() && widget->isVisibleTo(Form1) &&
            (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractButton*>(widget)))
            found << widget;
    }
    return found;
}

// Where widget is in the main window.
QRect placeOf(const QWidget* widget) {
    return {widget->mapTo(Form1, QPoint(0, 0)), widget->size()};
}

// Whether widget lies whole in the part of the main window that shows (not
// under a scroll bar), on the screen's free area, and takes a click at its
// middle, as the window system hands it.
bool inSight(QWidget* widget) {
    const QRect place = placeOf(widget);
    QRegion shown(Form1->rect());
    for (const QScrollBar* bar : Form1->findChildren<QScrollBar*>()) {
        if (bar->isVisible())
            shown -= bar->geometry();
    }
    const QRect area = Form1->screen()->availableGeometry();
    const QWidget* hit = Form1->childAt(place.center());
    return (QRegion(place) - shown).isEmpty() &&
           area.contains(QRect(Form1->mapToGlobal(place.topLeft()), place.size())) &&
           (hit == widget || widget->isAncestorOf(hit));
}

// Turns the mouse wheel over the main window's left margin, where no
// control is: up for positive notches.
void turnWheel(int notches) {
    const QPointF at(2, Form1->height() / 2);
    QWheelEvent wheel(at, Form1->mapToGlobal(at), QPoint(), QPoint(0, notches * kNotch),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Form1->windowHandle(), &wheel);
}

// Scrolls the main window with the wheel, from the top down, until widget is
// in sight; whether it came so.
bool scrollIntoSight(QWidget* widget) {
    turnWheel(kMostTurns);
    for (int turn = 0; !inSight(widget) && turn < kMostTurns; ++turn)
        turnWheel(-1);
    return inSight(widget);
}

void clickThroughWindow(QWidget* widget) {
    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      placeOf(widget).center());
}

} // namespace

class PlacementTest : public WindowTest {
    Q_OBJECT

private slots:
    // The box about a missing init.cfg, before any window: on the primary screen.
    void startupBox() {
        const QList<SeenBox> boxes = start({Press::enter});
        QCOMPARE(boxes.size(), 1);
        const QString fault = misplacement(boxes[0].frame, QGuiApplication::primaryScreen());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The main window on one screen, whole, centred where it fits.
    void mainWindow() {
        startConfigured();
        const QRect frame = Form1->frameGeometry();
        const QScreen* screen = QGuiApplication::screenAt(frame.center());
        QVERIFY(screen);
        const QString fault = misplacement(frame, screen);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Every control within the mouse's reach, on any screen: where the
    // main window fits, it keeps its size and each control its place, with
    // no scroll bar; where it does not, it is fitted to the screen's free
    // area and the wheel scrolls each control into sight, where a click
    // reaches it ("Convert" and "Save config. and exit" too), as Tab
    // scrolls the control it reaches.
    void controlsWithinReach() {
        startConfigured();
        const QRect area = Form1->screen()->availableGeometry();
        const QString fault = misplacement(Form1->frameGeometry(), Form1->screen());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const bool fits =
            area.width() >= kMainOuterSize.width() && area.height() >= kMainOuterSize.height();
        if (fits) {
            QCOMPARE(Form1->frameGeometry().size(), kMainOuterSize);
            for (const QScrollBar* bar : Form1->findChildren<QScrollBar*>())
                QVERIFY(!bar->isVisible());
            QCOMPARE(control<QPushButton>("Bsubmit")->geometry(), QRect(48, 494, 75, 25));
        }
        QStringList out;
        for (QWidget* widget : clickable()) {
            if (!scrollIntoSight(widget))
                out << widget->objectName() + QStringLiteral(" at ") +
                           QString::number(placeOf(widget).y());
        }
        QVERIFY2(out.isEmpty(), qPrintable(QStringLiteral("out of reach in a window of %1 x %2: %3")
                                               .arg(Form1->width())
                                               .arg(Form1->height())
                                               .arg(out.join(QStringLiteral(", ")))));
        // Reached with Tab from the top, a control scrolls into sight.
        auto* exit = control<QPushButton>("Bexit");
        turnWheel(kMostTurns);
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        field("Einpfn")->setFocus();
        for (int tabs = 0; Form1->focusWidget() != exit && tabs < 20; ++tabs)
            QTest::keyClick(Form1->focusWidget(), Qt::Key_Tab);
        QCOMPARE(Form1->focusWidget(), exit);
        QVERIFY(inSight(exit));
        auto* convert = control<QPushButton>("Bsubmit");
        QVERIFY(scrollIntoSight(convert));
        {
            BoxAnswerer answerer({Press::enter});
            clickThroughWindow(convert);
            QCOMPARE(answerer.seen.size(), 1);
            QCOMPARE(answerer.seen[0].text, QStringLiteral("Cannot open the input file!"));
        }
        QVERIFY(scrollIntoSight(exit));
        QVERIFY(QFile::remove(path("init.cfg")));
        clickThroughWindow(exit);
        QVERIFY(!Form1->isVisible());
        QCOMPARE(readFile(path("init.cfg")), kConfig);
    }

    // A box on the screen that holds the main window, wherever it was moved.
    void boxOnTheMainWindowsScreen_data() {
        QTest::addColumn<int>("screen");
        for (int i = 0; i < QGuiApplication::screens().size(); ++i)
            QTest::newRow(qPrintable(QGuiApplication::screens().at(i)->name())) << i;
    }

    void boxOnTheMainWindowsScreen() {
        QFETCH(int, screen);
        startConfigured();
        const QScreen* there = QGuiApplication::screens().at(screen);
        const QRect area = there->availableGeometry();
        Form1->move(area.topLeft());
        BoxAnswerer answerer({Press::enter});
        ftk::showMessage(ftk::MessageKind::error, QStringLiteral("Where am I?"));
        QCOMPARE(answerer.seen.size(), 1);
        const QString fault = misplacement(answerer.seen[0].frame, there);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

FTK_WINDOW_TEST_MAIN(PlacementTest)

#include "placement_test.moc"
