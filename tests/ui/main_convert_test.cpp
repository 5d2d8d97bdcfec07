// The main window's "Convert" command (TForm1::BsubmitClick in ui/main.cpp):
// the checks in their order, the overwrite question, the run, the summary,
// and the failures the run reports.

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <sys/stat.h>
#include <thread>

#include "tests/ui/windowtest.h"
#include "ui/main.h"
#include "ui/startup.h"

// Counts the paints of a widget.
class PaintWatcher : public QObject {
public:
    explicit PaintWatcher(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

class MainConvertTest : public WindowTest {
    Q_OBJECT

private slots:
    // The checks in their order: the first problem's box, the focus on its field, nothing else.
    void checks_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("observer"); // Eobsabbrev afterwards
        const QString name = QStringLiteral("Please, specify the file name!");
        const QString column = QStringLiteral("Please, enter number between 2 and 6!");
        const QString mag = QStringLiteral(
            "Badly specified magnitude of comparison!\n(use decimal point, not comma)");
        QStringList f = goodFields();
        const auto with = [&f](int i, const QString& value) {
            QStringList g = f;
            g[i] = value;
            return g;
        };
        QTest::newRow("all empty")
            << QStringList{"", "", "", "", "", "", "", "no", ""} << name << "Einpfn"
            << "";
        QTest::newRow("no output")
            << QStringList{"in.dat", "", "", "", "", "", "", "no", ""} << name << "Eoutfn"
            << "";
        QTest::newRow("no star") << with(3, "") << "Please, specify the star's name!"
                                 << "Estarname"
                                 << "";
        QTest::newRow("no comparison") << with(4, "") << "Please, specify the comparison's name!"
                                       << "Ecompdesc"
                                       << "";
        QTest::newRow("no filter") << with(5, "") << "Please, specify the filter!"
                                   << "Edetector"
                                   << "";
        QTest::newRow("column 7") << with(2, "7") << column << "Ec1"
                                  << "--";
        QTest::newRow("column 1") << with(2, "1") << column << "Ec1"
                                  << "--";
        QTest::newRow("column empty") << with(2, "") << column << "Ec1"
                                      << "--";
        QTest::newRow("column trailing space") << with(2, "3 ") << column << "Ec1"
                                               << "--";
        QTest::newRow("observer kept") << with(6, "AO") << ""
                                       << ""
                                       << "AO";
        f[7] = QStringLiteral("yes");
        QTest::newRow("decimal comma") << with(8, "12,34") << mag << "Ecompmag"
                                       << "--";
        QTest::newRow("trailing space") << with(8, "12.5 ") << mag << "Ecompmag"
                                        << "--";
        QTest::newRow("empty magnitude") << with(8, "") << mag << "Ecompmag"
                                         << "--";
        QTest::newRow("sign alone") << with(8, "-") << mag << "Ecompmag"
                                    << "--";
    }

    void checks() {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        startConfigured();
        fill(fields);
        // A refusal must stop before the file is read: there is none.
        QVERIFY(!QFile::exists(path("in.dat")));
        const QList<SeenBox> boxes = convert({Press::enter});
        QVERIFY(boxes.size() >= 1);
        if (!message.isEmpty()) {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].title, QStringLiteral("Error"));
            QCOMPARE(int(boxes[0].icon), int(QMessageBox::Critical));
            QCOMPARE(boxes[0].text, message);
            QTEST(focusName(), "focus");
            // The field's text is selected, so that what is typed replaces it.
            auto* refused = qobject_cast<QLineEdit*>(Form1->focusWidget());
            QVERIFY(refused);
            QCOMPARE(refused->selectedText(), refused->text());
            QTest::keyClicks(refused, QStringLiteral("4"));
            QCOMPARE(refused->text(), QStringLiteral("4"));
        } else {
            QCOMPARE(boxes[0].text, QStringLiteral("Cannot open the input file!"));
        }
        QTEST(field("Eobsabbrev")->text(), "observer");
        QCOMPARE(readFile(path("init.cfg")), kConfig);
        QVERIFY(!QFile::exists(path("out.txt")));
    }

    // A run from the window: the record written, init.cfg saved with "--",
    // the summary; Yes, Enter or the close button keep the window as it was,
    // No or Esc end the program.
    void convertAndSummary_data() {
        QTest::addColumn<Press>("press");
        QTest::addColumn<bool>("stays");
        QTest::newRow("Enter") << Press::enter << true;
        QTest::newRow("Y") << Press::y << true;
        QTest::newRow("close") << Press::close << true;
        QTest::newRow("N") << Press::n << false;
        QTest::newRow("Esc") << Press::esc << false;
    }

    void convertAndSummary() {
        QFETCH(Press, press);
        QFETCH(bool, stays);
        startConfigured();
        writeFile(path("in.dat"), kData);
        QStringList f = goodFields();
        f[8] = QStringLiteral("abc"); // not looked at while unticked
        fill(f);
        const QList<SeenBox> boxes = convert({press});
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Confirm"));
        QCOMPARE(int(boxes[0].icon), int(QMessageBox::Question));
        QCOMPARE(boxes[0].text, kSummary);
        QCOMPARE(readFile(path("out.txt")), kRecord);
        QCOMPARE(readFile(path("init.cfg")),
                 QByteArray("in.dat\r\nout.txt\r\n2\r\nCH Cyg\r\nA\r\nV\r\n--\r\nno\r\nabc\r\n"));
        QCOMPARE(Form1->isVisible(), stays);
        QCOMPARE(field("Eobsabbrev")->text(), QStringLiteral("--"));
        QCOMPARE(field("Ecompmag")->text(), QStringLiteral("abc"));
        QVERIFY(!QApplication::overrideCursor());
    }

    void comparisonMagnitude() {
        startConfigured();
        writeFile(path("in.dat"), "h\r\nh\r\n2452345.4567 1.234 0.012 0 0 0 0 0 0 0 0 0 0\r\n");
        QStringList f = goodFields();
        f[7] = QStringLiteral("yes");
        f[8] = QStringLiteral(" .5");
        fill(f);
        QCOMPARE(convert({Press::enter}).size(), 1);
        QCOMPARE(readFile(path("out.txt")),
                 QByteArray("CH Cyg    2452345.4567  1.734     2002-03-11.957      --        0.012 "
                            "A CCD+V\r\n"));
        QCOMPARE(readFile(path("init.cfg")),
                 QByteArray("in.dat\r\nout.txt\r\n2\r\nCH Cyg\r\nA\r\nV\r\n--\r\nyes\r\n .5\r\n"));
    }

    // Names typed into the fields are the files read and written, and come
    // back from init.cfg as typed. "Ã©" is C3 A9 in code page 1252,
    // the UTF-8 of "é": on Windows such a name once opened another file.
    void fileNames_data() {
        QTest::addColumn<QString>("stem");
        QTest::newRow("ASCII") << QStringLiteral("star");
        QTest::newRow("in the ANSI code page") << QStringLiteral("caf\u00e9");
        QTest::newRow("ANSI bytes that read as UTF-8") << QStringLiteral("\u00c3\u00a9");
        QTest::newRow("outside the ANSI code page") << QStringLiteral("\u03a9-\u0436");
    }

    void fileNames() {
        QFETCH(QString, stem);
        startConfigured();
        writeFile(path(stem + ".dat"), kData);
        QStringList f = goodFields();
        f[0] = stem + ".dat";
        f[1] = stem + ".txt";
        fill(f);
        const QList<SeenBox> boxes = convert({Press::enter});
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, kSummary);
        QCOMPARE(readFile(path(stem + ".txt")), kRecord);
        QStringList files = QDir(dir_->path()).entryList(QDir::Files);
        files.sort();
        QStringList expected{QStringLiteral("init.cfg"), stem + ".dat", stem + ".txt"};
        expected.sort();
        QCOMPARE(files, expected);
        ftk::destroyWindows();
        QCOMPARE(start().size(), 0);
        QCOMPARE(field("Einpfn")->text(), stem + ".dat");
        QCOMPARE(field("Eoutfn")->text(), stem + ".txt");
    }

    // The magnitude from the column in Ec1, its standard deviation from the next one.
    void columns_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("3") << "3"
                           << QByteArray("CH Cyg    2452345.4567  2.222     2002-03-11.957      -- "
                                         "       3.333 A CCD+V\r\n");
        QTest::newRow("5") << "5"
                           << QByteArray("CH Cyg    2452345.4567  4.444     2002-03-11.957      -- "
                                         "       5.555 A CCD+V\r\n");
    }

    void columns() {
        QFETCH(QString, column);
        startConfigured();
        writeFile(path("in.dat"),
                  "h\r\nh\r\n2452345.4567 1.111 2.222 3.333 4.444 5.555 6.666 0 0 0 0 0 0\r\n");
        QStringList f = goodFields();
        f[2] = column;
        fill(f);
        QCOMPARE(convert({Press::enter}).size(), 1);
        QTEST(readFile(path("out.txt")), "record");
    }

    // While a run waits for its input (a pipe that nothing writes yet), the
    // window is still drawn afresh, with the wait cursor on; the input is
    // written only once a paint during the run was seen, or after a long wait.
    void paintedDuringRun() {
#ifdef _WIN32
        QSKIP("Windows has no FIFO among its files to hold a run waiting");
#else
        startConfigured();
        writeFile(path("out.txt"), "keep me");
        QVERIFY(mkfifo(qPrintable(path("in.dat")), 0600) == 0);
        fill(goodFields());
        std::atomic<bool> painted{false};
        std::thread writer([&painted, pipe = path("in.dat")] {
            QFile input(pipe);
            if (!input.open(QIODevice::WriteOnly))
                return;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!painted && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            input.write(kData);
        });
        PaintWatcher watcher(*Form1);
        QTimer during;
        connect(&during, &QTimer::timeout, [&] {
            // Only while the run is on, after the question has gone.
            if (!QApplication::activeModalWidget() && QApplication::overrideCursor() &&
                QApplication::overrideCursor()->shape() == Qt::WaitCursor) {
                if (watcher.paints > 0)
                    painted = true;
                else
                    Form1->update();
            }
        });
        during.start(5);
        const QList<SeenBox> boxes = convert({Press::y, Press::enter});
        writer.join();
        QVERIFY2(painted, "the window was painted while the run waited for its input");
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].text, kSummary);
        QCOMPARE(readFile(path("out.txt")), kRecord);
#endif
    }

    // An existing output file is overwritten only on Yes; No, Esc and the
    // close button leave it untouched with the focus on Eoutfn.
    void overwrite_data() {
        QTest::addColumn<Press>("press");
        QTest::addColumn<bool>("overwritten");
        QTest::newRow("Enter") << Press::enter << true;
        QTest::newRow("Y") << Press::y << true;
        QTest::newRow("N") << Press::n << false;
        QTest::newRow("Esc") << Press::esc << false;
        QTest::newRow("close") << Press::close << false;
    }

    void overwrite() {
        QFETCH(Press, press);
        QFETCH(bool, overwritten);
        startConfigured();
        writeFile(path("in.dat"), kData);
        writeFile(path("out.txt"), "keep me");
        fill(goodFields());
        const QList<SeenBox> boxes = convert({press, Press::enter});
        QVERIFY(!boxes.isEmpty());
        QCOMPARE(boxes[0].title, QStringLiteral("Warning"));
        QCOMPARE(int(boxes[0].icon), int(QMessageBox::Warning));
        QCOMPARE(boxes[0].text, QStringLiteral("Output file already exists. Overwrite?"));
        QCOMPARE(boxes.size(), overwritten ? 2 : 1);
        QCOMPARE(readFile(path("out.txt")), overwritten ? kRecord : QByteArray("keep me"));
        if (!overwritten) {
            QCOMPARE(focusName(), QStringLiteral("Eoutfn"));
            QCOMPARE(field("Eoutfn")->selectedText(), QStringLiteral("out.txt"));
            QCOMPARE(readFile(path("init.cfg")), kConfig);
        }
    }

    // A text that goes into every record and holds a line break (loaded from
    // a file written by hand) is refused after the other checks and before
    // the overwrite question, naming its field, with the focus there and
    // its text selected; nothing is written or saved.
    void lineBreakInRecordText_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("message");
        QTest::newRow("star") << 4 << "Estarname"
                              << "The star's name must not hold a line break!";
        QTest::newRow("comparison") << 5 << "Ecompdesc"
                                    << "The comparison's name must not hold a line break!";
        QTest::newRow("filter") << 6 << "Edetector"
                                << "The filter must not hold a line break!";
        QTest::newRow("observer") << 7 << "Eobsabbrev"
                                  << "The observer's abbreviation must not hold a line break!";
    }

    void lineBreakInRecordText() {
        QFETCH(int, line);
        QFETCH(QString, message);
        QList<QByteArray> lines = kConfig.split('\n');
        lines[line - 1] = "X\nY\r";
        const QByteArray config = lines.join('\n');
        writeFile(path("init.cfg"), config);
        QCOMPARE(start().size(), 0);
        writeFile(path("in.dat"), kData);
        writeFile(path("out.txt"), "keep me");
        const QList<SeenBox> boxes = convert({Press::enter, Press::enter});
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Error"));
        QCOMPARE(int(boxes[0].icon), int(QMessageBox::Critical));
        QCOMPARE(boxes[0].text, message);
        QTEST(focusName(), "focus");
        auto* refused = qobject_cast<QLineEdit*>(Form1->focusWidget());
        QVERIFY(refused);
        QCOMPARE(refused->text(), QStringLiteral("X\nY"));
        QCOMPARE(refused->selectedText(), refused->text());
        QCOMPARE(readFile(path("out.txt")), QByteArray("keep me"));
        QCOMPARE(readFile(path("init.cfg")), config);

        // The checks before it come first: a bad comparison magnitude.
        auto* tick = control<QCheckBox>("Cabsphot");
        click(tick);
        typeInto(field("Ecompmag"), QStringLiteral("1,5"));
        const QList<SeenBox> first = convert({Press::enter});
        QCOMPARE(first.size(), 1);
        QCOMPARE(first[0].text,
                 QStringLiteral(
                     "Badly specified magnitude of comparison!\n(use decimal point, not comma)"));
        // Typed anew, the text converts.
        typeInto(field("Ecompmag"), QStringLiteral("0"));
        typeInto(refused, QStringLiteral("X"));
        const QList<SeenBox> after = convert({Press::enter, Press::enter});
        QCOMPARE(after.size(), 2);
        QCOMPARE(after[0].title, QStringLiteral("Warning"));
        QCOMPARE(after[1].title, QStringLiteral("Confirm"));
        QVERIFY(readFile(path("out.txt")).contains(" CCD+"));
    }

    // Refusals of the run: no question for a folder, the message shown, the
    // settings not saved.
    void refusedRun_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("output is a folder") << 1 << "sub"
                                            << "Cannot create the output file!";
        QTest::newRow("star name of 11") << 3 << "ABCDEFGHIJK"
                                         << "Star's name is too long! (max. 10 char.)";
        QTest::newRow("observer of 11") << 6 << "ABCDEFGHIJK"
                                        << "Observer's abbreviation is too long! (max. 10 char.)";
        QTest::newRow("no input file") << 0 << "none.dat"
                                       << "Cannot open the input file!";
    }

    void refusedRun() {
        QFETCH(int, field);
        QFETCH(QString, value);
        startConfigured();
        writeFile(path("in.dat"), kData);
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("sub")));
        QStringList f = goodFields();
        f[field] = value;
        fill(f);
        const QList<SeenBox> boxes = convert({Press::enter});
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Error"));
        QTEST(boxes[0].text, "message");
        QCOMPARE(readFile(path("init.cfg")), kConfig);
        QVERIFY(Form1->isVisible());
    }

    // A failure inside the run goes to the application's error report,
    // titled after this test program's file ("tst_UI_main_convert"); then nothing more.
    void errorReport_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("magnitude");
        QTest::addColumn<QString>("text");
        QTest::newRow("decimal comma in the data")
            << QByteArray("h\r\nh\r\n2452345.4567 12,345 0 0 0 0 0 0 0 0 0 0 0\r\n") << "0"
            << "Invalid numeric input.";
        QTest::newRow("comparison beyond double") << kData << "1E400"
                                                  << "Floating point overflow.";
    }

    void errorReport() {
        QFETCH(QByteArray, data);
        QFETCH(QString, magnitude);
        startConfigured();
        writeFile(path("in.dat"), data);
        QStringList f = goodFields();
        f[7] = QStringLiteral("yes");
        f[8] = magnitude;
        fill(f);
        const QList<SeenBox> boxes = convert({Press::enter});
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("tst_ui_main_convert"));
        QCOMPARE(int(boxes[0].icon), int(QMessageBox::Critical));
        QCOMPARE(boxes[0].buttons, QStringList{QStringLiteral("OK")});
        QTEST(boxes[0].text, "text");
        QCOMPARE(readFile(path("init.cfg")), kConfig);
        QVERIFY(!QApplication::overrideCursor());
        // The event loop goes on, and a failed run left no file open: the
        // same run again (over its partial output, if any) fails the same way.
        const bool partial = QFile::exists(path("out.txt"));
        const QList<SeenBox> again =
            partial ? convert({Press::y, Press::enter}) : convert({Press::enter});
        QCOMPARE(again.size(), partial ? 2 : 1);
        QCOMPARE(again.last().title, QStringLiteral("tst_ui_main_convert"));
        QTEST(again.last().text, "text");
    }
};

FTK_WINDOW_TEST_MAIN(MainConvertTest)

#include "main_convert_test.moc"
