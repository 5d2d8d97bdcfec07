// Files whose full path is longer than MAX_PATH (260 characters, Windows'
// old limit), typed whole into the window's fields: converted, and kept in
// init.cfg as typed.
#include <QDir>
#include <QStringList>

#include "tests/ui/windowtest.h"

class LongPathTest : public WindowTest {
    Q_OBJECT

private slots:
    void convertsAFileWhosePathIsLongerThanMaxPath() {
        const int maxPath = 260;
        const QString folderName(100, QLatin1Char('f')); // three of them make any path long
        startConfigured();
        const QString deep = path(folderName + "/" + folderName + "/" + folderName);
        QVERIFY(QDir().mkpath(deep));
        const QString input = QDir::toNativeSeparators(deep + "/in.dat");
        const QString output = QDir::toNativeSeparators(deep + "/out.txt");
        QVERIFY(input.size() > maxPath);
        writeFile(input, kData);
        QStringList fields = goodFields();
        fields[0] = input;
        fields[1] = output;
        fill(fields);
        const QList<SeenBox> boxes = convert({Press::enter});
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, kSummary);
        QCOMPARE(readFile(output), kRecord);
        QVERIFY(
            readFile(path("init.cfg")).startsWith((input + "\r\n" + output + "\r\n").toLatin1()));
    }
};

FTK_WINDOW_TEST_MAIN(LongPathTest)
#include "longpath_test.moc"
