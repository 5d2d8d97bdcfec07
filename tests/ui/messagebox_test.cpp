// The program's message boxes (ui/messagebox.cpp): title, icon, buttons,
// the answer to each key and to the close button, where they stand.

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "tests/ui/windowtest.h"
#include "ui/messagebox.h"

class MessageBoxTest : public WindowTest {
    Q_OBJECT

private slots:
    // Our layer's three kinds of box: title, icon, buttons, the answer to
    // each key and to the close button, a CR as a line break, the centre.
    void messageBoxes_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Press>("press");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        const int error = int(ftk::MessageKind::error), warning = int(ftk::MessageKind::warning),
                  confirm = int(ftk::MessageKind::confirmation);
        const int ok = int(ftk::Answer::ok), yes = int(ftk::Answer::yes), no = int(ftk::Answer::no),
                  closed = int(ftk::Answer::closed);
        const QStringList okButton{QStringLiteral("OK")},
            yesNo{QStringLiteral("&Yes"), QStringLiteral("&No")};
        const QString e = QStringLiteral("Error"), w = QStringLiteral("Warning"),
                      c = QStringLiteral("Confirm");
        const int stop = QMessageBox::Critical, bang = QMessageBox::Warning,
                  ask = QMessageBox::Question;
        QTest::newRow("error Enter") << error << Press::enter << ok << e << stop << okButton;
        QTest::newRow("error Esc") << error << Press::esc << ok << e << stop << okButton;
        QTest::newRow("warning Enter") << warning << Press::enter << yes << w << bang << yesNo;
        QTest::newRow("warning Esc") << warning << Press::esc << no << w << bang << yesNo;
        QTest::newRow("warning N") << warning << Press::n << no << w << bang << yesNo;
        QTest::newRow("warning close") << warning << Press::close << closed << w << bang << yesNo;
        QTest::newRow("confirm Y") << confirm << Press::y << yes << c << ask << yesNo;
        QTest::newRow("confirm Esc") << confirm << Press::esc << no << c << ask << yesNo;
        QTest::newRow("confirm close") << confirm << Press::close << closed << c << ask << yesNo;
    }

    void messageBoxes() {
        QFETCH(int, kind);
        QFETCH(Press, press);
        QFETCH(int, answer);
        BoxAnswerer answerer({press});
        QCOMPARE(int(ftk::showMessage(ftk::MessageKind(kind), QStringLiteral("one\rtwo"))), answer);
        QCOMPARE(answerer.seen.size(), 1);
        const SeenBox& box = answerer.seen.first();
        QTEST(box.title, "title");
        QTEST(int(box.icon), "icon");
        QTEST(box.buttons, "buttons");
        QCOMPARE(box.text, QStringLiteral("one\ntwo"));
        // No main window is shown here, so the box belongs on the primary
        // screen, centred in its free area (without panels).
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY2((box.centre - centre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("the box's frame %1,%2 %3x%4 is centred at %5,%6, the "
                                           "screen's free area at %7,%8")
                                .arg(box.frame.x())
                                .arg(box.frame.y())
                                .arg(box.frame.width())
                                .arg(box.frame.height())
                                .arg(box.centre.x())
                                .arg(box.centre.y())
                                .arg(centre.x())
                                .arg(centre.y())));
    }
};

FTK_WINDOW_TEST_MAIN(MessageBoxTest)

#include "messagebox_test.moc"
