// The application's error report (ui/application.cpp): its title and text,
// and a failure escaping a handler shown in it.

#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <new>

#include "tests/ui/windowtest.h"
#include "ui/InfoForm.h"
#include "ui/application.h"
#include "ui/messagebox.h"
#ifdef _WIN32
#include <windows.h>
#endif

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

    // Every window carries the program's icon, drawn in every size a
    // desktop shows; the application names the menu entry it belongs to.
    void windowIcons() {
        startConfigured();
        const QIcon icon = QGuiApplication::windowIcon();
        QList<int> sizes;
        for (const QSize size : icon.availableSizes())
            sizes << size.width();
        std::sort(sizes.begin(), sizes.end());
        QCOMPARE(sizes, (QList<int>{16, 24, 32, 48, 64, 128}));
        QVERIFY(!icon.pixmap(32).toImage().isNull());
        click(control<QPushButton>("Bhelp"));
        BoxAnswerer answerer({Press::enter});
        ftk::showMessage(ftk::MessageKind::error, QStringLiteral("An icon?"));
        QCOMPARE(answerer.seen.size(), 1);
        const QIcon shown[] = {Form1->windowIcon(), Info->windowIcon(), answerer.seen[0].windowIcon,
                               Form1->findChild<QFileDialog*>("InputDialog")->windowIcon()};
        for (const QIcon& each : shown)
            QCOMPARE(each.cacheKey(), icon.cacheKey());
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.example.ftk2zef"));
#ifdef _WIN32
        // The system's title bar and task bar show the icons it was handed.
        const auto window = reinterpret_cast<HWND>(Form1->winId());
        for (const WPARAM kind : {WPARAM{ICON_SMALL}, WPARAM { ICON_BIG }})
            QVERIFY(SendMessageW(window, WM_GETICON, kind, 0) != 0);
#endif
    }

    // The look the window was laid out for: on Windows the system's own
    // (the Vista style, linked into the program), elsewhere the classic one.
    void style() {
#ifdef _WIN32
        QCOMPARE(QApplication::style()->name(), QStringLiteral("windowsvista"));
#else
        QCOMPARE(QApplication::style()->name(), QStringLiteral("windows"));
#endif
    }
};

FTK_WINDOW_TEST_MAIN(ApplicationTest)

#include "application_test.moc"
