// Where the windows stand (ui/placement.cpp), on whatever screens the
// platform offers: run on two screens side by side, and on one screen at
// twice the scale, where the main window is larger than the screen.
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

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
