// The help window (ui/InfoForm.cpp).

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "tests/ui/windowtest.h"
#include "ui/InfoForm.h"
#include "ui/main.h"

// QtTest runs each private slot as a test; Q_OBJECT in a .cpp file needs the .moc include at the
// end.
class InfoFormTest : public WindowTest {
    Q_OBJECT

private slots:
    // Help twice is one window; closing only hides it; the text fills it at any size.
    void help() {
        startConfigured();
        click(control<QPushButton>("Bhelp"));
        click(control<QPushButton>("Bhelp"));
        int helpWindows = 0;
        // The list holds hidden windows too, so only visible ones count: a second help window from
        // the second click would make 2.
        for (QWidget* top : QApplication::topLevelWidgets())
            helpWindows += qobject_cast<TInfo*>(top) && top->isVisible();
        QCOMPARE(helpWindows, 1);
        QVERIFY(Info->isVisible());
        QCOMPARE(Info->windowTitle(), QStringLiteral("Info"));
        QVERIFY(Info->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(Info->frameGeometry().size(), QSize(380, 351));
        auto* memo = Info->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        // A failed QVERIFY leaves the test, so the lines below may use memo unchecked.
        QVERIFY(memo && memo->isReadOnly());
        QCOMPARE(
            memo->toPlainText(),
            QStringLiteral(
                "Star name\n- name of the variable in ZEFORA format\n- e.g. CH Cyg or R UMi or V "
                "627 Cas\n\n"
                "Comparison\n- descriptor of the comparison star\n- a letter from ZEFORA chart or "
                "GSC number\n\n"
                "Filter\n- used filter\n- e.g. V, R or CLEAR\n\n"
                "Observer's abbreviation\n- in the ZEFORA database\n- e.g. AO for Anna Observer\n"
                "- if you haven't any yet, leave it blank"));
        // A screen reader reads the whole text.
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(memo);
        QVERIFY(spoken && spoken->textInterface());
        QCOMPARE(spoken->textInterface()->text(0, spoken->textInterface()->characterCount()),
                 memo->toPlainText());
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Info"));
        // pixelSize is -1 for a font set in points, so this also holds the size to pixels.
        QCOMPARE(memo->font().pixelSize(), 13);
        QVERIFY(memo->font().bold());
        QCOMPARE(memo->palette().color(QPalette::Text), QColor(0x80, 0x00, 0x00));
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // One size below the opening 380 by 351 and one above it, so that both shrinking and
        // growing must carry the text along.
        for (const QSize size : {QSize(150, 90), QSize(600, 500)}) {
            Info->resize(size);
            QCOMPARE(memo->geometry(), Info->rect());
        }
        // The loop ends at 600 by 500; in the small window the text must overflow, and a maximum
        // above 0 means there is something to scroll.
        Info->resize(150, 90);
        QVERIFY(memo->verticalScrollBar()->maximum() > 0);
        QVERIFY(Info->close());
        // Info is read again after the close, which holds only while closing hides the window and
        // does not delete it.
        QVERIFY(!Info->isVisible());
        QVERIFY(Form1->isVisible());
        click(control<QPushButton>("Bhelp"));
        QVERIFY(Info->isVisible());
    }
};

FTK_WINDOW_TEST_MAIN(InfoFormTest)

#include "InfoForm_test.moc"
