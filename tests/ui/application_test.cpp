// The application's error report (ui/application.cpp): its title and text,
// and a failure escaping a handler shown in it.

#include <QMessageBox>
#include <new>

#include "tests/ui/windowtest.h"
#include "ui/application.h"

class ApplicationTest : public WindowTest {
    Q_OBJECT

private slots:
    void errorReportRule_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("title");
        QTest::newRow("Windows name") << "C:/Programs/FTK2ZEF.EXE"
                                      << "Ftk2zef";
        QTest::newRow("no extension") << "/usr/local/bin/FTK2ZEF"
                                      << "Ftk2zef";
        QTest::newRow("last extension only") << "/opt/My.Tool.exe"
                                             << "My.tool";
        QTest::newRow("first letter kept") << "/bin/ftk2ZEF"
                                           << "ftk2zef";
    }

    void errorReportRule() {
        QFETCH(QString, program);
        QTEST(ftk::applicationTitle(program), "title");
    }

    void errorReportText_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        QTest::newRow("word") << "Invalid numeric input"
                              << "Invalid numeric input.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("below the point") << "I/O error (5)"
                                         << "I/O error (5)";
        QTest::newRow("digit") << "I/O error 28"
                               << "I/O error 28.";
        QTest::newRow("empty") << ""
                               << "";
    }

    void errorReportText() {
        QFETCH(QString, failure);
        QTEST(ftk::reportText(failure), "shown");
    }

    // A failed allocation, on whichever thread of a run, reaches the report
    // as std::bad_alloc: it is shown with the program's text.
    void outOfMemoryReport() {
        BoxAnswerer answerer({Press::enter});
        ftk::runHandler([] { throw std::bad_alloc(); });
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen[0].title, QStringLiteral("tst_ui_application"));
        QCOMPARE(int(answerer.seen[0].icon), int(QMessageBox::Critical));
        QCOMPARE(answerer.seen[0].text, QStringLiteral("Out of memory."));
    }
};

FTK_WINDOW_TEST_MAIN(ApplicationTest)

#include "application_test.moc"
