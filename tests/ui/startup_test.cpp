// The program's start-up (ui/startup.cpp and TForm1::FormCreate): the
// fields filled from init.cfg, or the box about a missing or unreadable one.

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "tests/ui/windowtest.h"
#include "ui/InfoForm.h"
#include "ui/main.h"
#ifdef _WIN32
#include <windows.h>
#endif

// Each test decides what init.cfg holds in the test's temporary directory, runs start() with one
// key press per box it expects, and then compares the fields. The tests that click Bexit read
// init.cfg back as well, because closing that way saves the fields. init.cfg has to be in place
// before start(), which loads it. Slots ending in _data supply rows, and the slot of the same name
// runs once per row.
class StartupTest : public WindowTest {
    Q_OBJECT

private slots:
    // No init.cfg is written here, so start-up must show one box, which the single Enter answers,
    // and then go on with the initial texts.
    void startWithoutConfig() {
        const QList<SeenBox> boxes = start({Press::enter});
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Error"));
        QCOMPARE(boxes[0].text, QStringLiteral("Config file init.cfg not found or damaged!"));
        QCOMPARE(int(boxes[0].icon), int(QMessageBox::Critical));
        QVERIFY2(!boxes[0].mainWindowVisible, "the box comes before the window");
        QVERIFY(Form1->isVisible());
        // The help window must already exist but stay hidden; the pointer is tested first so that
        // a null Info fails the check instead of crashing.
        QVERIFY(Info && !Info->isVisible());
        const char* const empty[] = {"Einpfn",    "Eoutfn",    "Estarname",
                                     "Ecompdesc", "Edetector", "Eobsabbrev"};
        for (const char* name : empty)
            QCOMPARE(field(name)->text(), QString());
        // Ec2 is always one more than a numeric Ec1, here 2 + 1 = 3, and is disabled because the
        // user does not set it.
        QCOMPARE(field("Ec1")->text(), QStringLiteral("2"));
        QCOMPARE(field("Ec2")->text(), QStringLiteral("3"));
        QVERIFY(!field("Ec2")->isEnabled());
        QVERIFY(!control<QCheckBox>("Cabsphot")->isChecked());
        QCOMPARE(field("Ecompmag")->text(), QStringLiteral("0.000"));
        QVERIFY(!field("Ecompmag")->isEnabled());

        click(control<QPushButton>("Bexit"));
        // Nine lines come out even when most fields are empty: two empty names, the 2 of Ec1, four
        // empty texts, "no" for the unticked box and the magnitude. Ec2 is not saved, since it
        // follows from Ec1.
        QCOMPARE(readFile(path("init.cfg")),
                 QByteArray("\r\n\r\n2\r\n\r\n\r\n\r\n\r\nno\r\n0.000\r\n"));
        QVERIFY(!Form1->isVisible());
    }

    void startWithConfig_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QStringList>("fields"); // Einpfn .. Eobsabbrev, Ec2, Ecompmag
        QTest::addColumn<bool>("ticked");
        QTest::newRow("saved fields")
            << kConfig
            << QStringList{"in.dat", "out.txt", "2", "CH Cyg", "A", "V", "AO", "3", "0.000"}
            << false;
        // Column 123 makes Ec2 124, and the spaces around 12.5 must survive, so values are not
        // trimmed on loading.
        QTest::newRow("program text in full, yes")
            << QByteArray("a\r\nb\r\n123\r\nc\r\nd\r\ne\r\nf\r\nyes\r\n 12.5 \r\n")
            << QStringList{"a", "b", "123", "c", "d", "e", "f", "124", " 12.5 "} << true;
        // With "x" in Ec1 there is nothing to add one to, so Ec2 still reads 3 from the initial 2.
        // "Yes" with a capital leaves the box unticked: only the exact "yes" ticks it.
        QTest::newRow("column not a number")
            << QByteArray("\r\n\r\nx\r\n\r\n\r\n\r\n\r\nYes\r\n\r\n")
            << QStringList{"", "", "x", "", "", "", "", "3", ""} << false;
#ifdef _WIN32
        // Windows: the 8-bit texts are in the ANSI code page.
        const QString text = QString::fromUtf8("M\u00fcller \u00e9t\u00e9");
        // The bytes are made at run time with toLocal8Bit, so they follow the code page of the
        // machine that runs the test.
        QTest::newRow("ANSI text")
            << QByteArray("\r\n\r\n4\r\n" + text.toLocal8Bit() + "\r\n\r\n\r\n\r\nno\r\n")
            << QStringList{"", "", "4", text, "", "", "", "5", ""} << false;
#else
        // The bytes are spelled as escapes to be independent of the source file's encoding. Each
        // run of escapes is followed by a character that is no hex digit, which would otherwise be
        // taken into the escape.
        QTest::newRow("UTF-8 text")
            << QByteArray(
                   "\r\n\r\n4\r\n\xc5\xbdlu\xc5\xa5ou\xc4\x8dk\xc3\xbd\r\n\r\n\r\n\r\nno\r\n")
            << QStringList{"", "",  "4", QString::fromUtf8("\u017dlu\u0165ou\u010dk\u00fd"), "", "",
                           "", "5", ""}
            << false;
#endif
        // A line ends at a CR, one LF right after it belonging to the line
        // end; a lone LF is part of the value and shows in the field. A NUL
        // ends what a field shows.
        QTest::newRow("lone LF in line 4")
            << QByteArray("in.dat\r\nout.txt\r\n2\r\nX\nY\r\nA\r\nV\r\nAO\r\nno\r\n0.000\r\n")
            << QStringList{"in.dat", "out.txt", "2", "X\nY", "A", "V", "AO", "3", "0.000"} << false;
        QTest::newRow("CR only") << QByteArray("in.dat\rout.txt\r4\rCH Cyg\rA\rV\rAO\ryes\r1.5\r")
                                 << QStringList{"in.dat", "out.txt", "4", "CH Cyg", "A",
                                                "V",      "AO",      "5", "1.5"}
                                 << true;
        QTest::newRow("LF only is the input name")
            << QByteArray("in.dat\nout.txt\n4\nCH Cyg\nA\nV\nAO\nyes\n1.5\n")
            << QStringList{"in.dat\nout.txt\n4\nCH Cyg\nA\nV\nAO\nyes\n1.5\n",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "3",
                           ""}
            << false;
        QTest::newRow("CR LF LF")
            << QByteArray("in.dat\r\n\nout.txt\r\n2\r\nCH Cyg\r\nA\r\nV\r\nAO\r\nno\r\n0.000\r\n")
            << QStringList{"in.dat", "\nout.txt", "2", "CH Cyg", "A", "V", "AO", "3", "0.000"}
            << false;
        QTest::newRow("NUL") << QByteArray("in.dat\r\nout.txt\r\n2\r\nCH") + '\0' +
                                    QByteArray("Cyg\r\nA\r\nV\r\nAO\r\nno\r\n0.000\r\n")
                             << QStringList{"in.dat", "out.txt", "2", "CH",   "A",
                                            "V",      "AO",      "3", "0.000"}
                             << false;
    }

    // The window is shown before the fields are filled; Ec1 drives Ec2.
    void startWithConfig() {
        QFETCH(QByteArray, config);
        QFETCH(QStringList, fields);
        QFETCH(bool, ticked);
        writeFile(path("init.cfg"), config);
        // No presses are passed because a readable file must bring up no box at all.
        QCOMPARE(start().size(), 0);
        QVERIFY(Form1->isVisible());
        // The order matches the "fields" column. It is init.cfg's order except in eighth place,
        // where the file has yes or no and the row has the expected Ec2; the box is checked
        // through "ticked".
        const char* const names[] = {"Einpfn",    "Eoutfn",     "Ec1", "Estarname", "Ecompdesc",
                                     "Edetector", "Eobsabbrev", "Ec2", "Ecompmag"};
        for (int i = 0; i < 9; ++i)
            QCOMPARE(field(names[i])->text(), fields.at(i));
        QCOMPARE(control<QCheckBox>("Cabsphot")->isChecked(), ticked);
        // The magnitude can be edited only while the box is ticked, and loading must set that
        // state too.
        QCOMPARE(field("Ecompmag")->isEnabled(), ticked);
    }

    // What was loaded is saved again as it was, in CR LF lines: a file of
    // other line ends keeps the user's settings.
    void savesWhatItLoaded_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QByteArray>("saved");
        const QByteArray crlf("in.dat\r\nout.txt\r\n4\r\nCH Cyg\r\nA\r\nV\r\nAO\r\nyes\r\n1.5\r\n");
        QTest::newRow("CR LF") << crlf << crlf;
        QTest::newRow("CR only") << QByteArray("in.dat\rout.txt\r4\rCH Cyg\rA\rV\rAO\ryes\r1.5\r")
                                 << crlf;
        const QByteArray lfOnly("in.dat\nout.txt\n4\nCH Cyg\nA\nV\nAO\nyes\n1.5\n");
        QTest::newRow("LF only") << lfOnly << lfOnly + "\r\n\r\n\r\n\r\n\r\n\r\n\r\nno\r\n\r\n";
        // The magnitude "0" must come back as "0", not as "0.000": the text is saved as loaded,
        // even from a disabled field.
        const QByteArray lf4("in.dat\r\nout.txt\r\n4\r\nX\nY\r\nA\r\nV\r\nAO\r\nno\r\n0\r\n");
        QTest::newRow("lone LF in line 4") << lf4 << lf4;
        const QByteArray crlflf(
            "in.dat\r\n\nout.txt\r\n4\r\nCH Cyg\r\nA\r\nV\r\nAO\r\nno\r\n0\r\n");
        QTest::newRow("CR LF LF") << crlflf << crlflf;
    }

    void savesWhatItLoaded() {
        QFETCH(QByteArray, config);
        writeFile(path("init.cfg"), config);
        QCOMPARE(start().size(), 0);
        // The click overwrites the init.cfg written above, so the comparison below sees what the
        // program saved.
        click(control<QPushButton>("Bexit"));
        QVERIFY(!Form1->isVisible());
        QTEST(readFile(path("init.cfg")), "saved");
    }

    // A read that fails after init.cfg opened is the error report's; start-up
    // goes on with the initial texts and without the missing-file box.
    void startWithUnreadableConfig() {
#ifdef _WIN32
        // Windows: a file that another handle holds locked opens for reading,
        // and every read of it fails.
        writeFile(path("init.cfg"), kConfig);
        // Sharing for reading lets the program open the file while this handle is held; without it
        // the open itself would fail, which is a different case.
        const HANDLE held =
            ::CreateFileW(reinterpret_cast<const wchar_t*>(path("init.cfg").utf16()), GENERIC_READ,
                          FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
        // A zeroed OVERLAPPED starts the lock at offset 0, and the two MAXDWORD halves of the
        // length stretch it over the whole file.
        OVERLAPPED whole{};
        QVERIFY(::LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                             MAXDWORD, &whole));
        QFile probe(path("init.cfg"));
        QVERIFY(probe.open(QIODevice::ReadOnly));
        // The probe reads through a second handle, as the program will. If a byte arrives, the
        // lock does not block reads and the case cannot be set up.
        if (probe.read(1).size() == 1) {
            ::CloseHandle(held);
            QSKIP("this system (wine) lets a locked file be read");
        }
        probe.close();
        // The lock must last until start() returns. The handle is closed before the checks, since
        // a failing QCOMPARE leaves the function at once.
        const QList<SeenBox> boxes = start({Press::enter});
        ::CloseHandle(held);
#else
        // Reading the process's own memory at offset 0 always fails.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path("init.cfg")));
        const QList<SeenBox> boxes = start({Press::enter});
#endif
        QCOMPARE(boxes.size(), 1);
        // The title is the test program's file name as applicationTitle() forms it, which tells
        // this report from the "Error" box for a missing file.
        QCOMPARE(boxes[0].title, QStringLiteral("tst_ui_startup"));
        // Only the beginning and the full stop are compared, so the part between may differ from
        // system to system.
        QVERIFY2(boxes[0].text.startsWith(QStringLiteral("I/O error ")) &&
                     boxes[0].text.endsWith(QLatin1Char('.')),
                 qPrintable(boxes[0].text));
        QVERIFY(Form1->isVisible());
        QVERIFY(Info && !Info->isVisible());
        QCOMPARE(field("Einpfn")->text(), QString());
        QCOMPARE(field("Ec1")->text(), QStringLiteral("2"));
        QCOMPARE(field("Ecompmag")->text(), QStringLiteral("0.000"));
    }
};

// The generated main creates the application object before the test object, as widgets need one to
// exist.
FTK_WINDOW_TEST_MAIN(StartupTest)

#include "startup_test.moc"
