/*
 * Drives the real main window with simulated mouse and key events and hands back the boxes seen on
 * the way. Around each test, init moves the process into a fresh temporary folder and cleanup
 * undoes that, so relative names such as in.dat and init.cfg land there. The field helpers look
 * controls up through the global Form1, so a test has to start the program before it fills fields
 * or converts.
 */
#include "tests/ui/windowtest.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "tests/support/workedexample.h"
#include "ui/startup.h"

const QByteArray kConfig = "in.dat\r\nout.txt\r\n2\r\nCH Cyg\r\nA\r\nV\r\nAO\r\nno\r\n0.000\r\n";

const QByteArray kData = QByteArray("JD mag err\r\nheader two\r\n") + ftktest::kExampleData +
                         "\r\n2452345.5 99.999 0.012 0 0 0 0 0 0 0 0 0 0\r\n";
const QByteArray kRecord = QByteArray(ftktest::kExampleRecord) + "\r\n";

const QString kSummary = QStringLiteral(
    "Converted successfully.\n1 non-blank lines omitted.\n\nConvert another file now?");

// A failed check returns from this helper only; the calling test runs on, already marked as
// failed.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QLineEdit* field(const char* name) { return control<QLineEdit>(name); }

void typeInto(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    // Selecting all and deleting first makes the typing replace the old text; an empty text just
    // clears the field.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // QTest::keyClicks takes ASCII only; a character beyond it comes as a
    // keyboard layout sends it, a key event with its text.
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80)
            QTest::keyClick(edit, static_cast<char>(c));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString::fromUcs4(&c, 1),
                                Qt::NoModifier);
    }
}

void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

void fill(const QStringList& values) {
    const char* const names[] = {"Einpfn",    "Eoutfn",    "Ec1",       "Estarname",
                                 "Ecompdesc", "Edetector", "Eobsabbrev"};
    for (int i = 0; i < 7; ++i)
        typeInto(field(names[i]), values.at(i));
    // Ecompmag takes typing only while the box is ticked.
    auto* tick = control<QCheckBox>("Cabsphot");
    if (!tick->isChecked())
        click(tick);
    typeInto(field("Ecompmag"), values.at(8));
    // With "no" the box is ticked at this point only for the typing: true differs from false, so
    // the click unticks it and the magnitude stays in the disabled field.
    if (tick->isChecked() != (values.at(7) == QLatin1String("yes")))
        click(tick);
}

QString focusName() {
    return Form1->focusWidget() ? Form1->focusWidget()->objectName() : QString();
}

QList<SeenBox> convert(QList<Press> presses) {
    // Set up before the click, which returns only after the handler has run to its end.
    BoxAnswerer answerer(std::move(presses));
    click(control<QPushButton>("Bsubmit"));
    return answerer.seen;
}

// The blank seventh value is accepted: fieldsReady puts the default observer there.
QStringList goodFields() {
    return {QStringLiteral("in.dat"),
            QStringLiteral("out.txt"),
            QStringLiteral("2"),
            QStringLiteral("CH Cyg"),
            QStringLiteral("A"),
            QStringLiteral("V"),
            QString(),
            QStringLiteral("no"),
            QStringLiteral("0.000")};
}

QList<SeenBox> WindowTest::start(QList<Press> presses) {
    BoxAnswerer answerer(std::move(presses));
    ftk::createWindows();
    ftk::showMainWindow();
    return answerer.seen;
}

void WindowTest::startConfigured() {
    writeFile(path("init.cfg"), kConfig);
    QCOMPARE(start().size(), 0);
}

void WindowTest::init() {
    home_ = QDir::currentPath();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir::setCurrent(dir_->path()));
}

void WindowTest::cleanup() {
    ftk::destroyWindows();
    // Leaves the temporary folder before reset deletes it, since Windows refuses to remove a
    // current directory.
    QDir::setCurrent(home_);
    dir_.reset();
}
