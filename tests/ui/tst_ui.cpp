// The program's windows, driven as a user drives them: real key and mouse
// events into the real widgets, the real message boxes answered by key,
// real data files and init.cfg in a temporary directory per test.
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <cmath>
#include <memory>
#include <new>

#include "tests/ui/boxanswerer.h"
#include "ui/InfoForm.h"
#include "ui/application.h"
#include "ui/main.h"
#include "ui/messagebox.h"
#include "ui/startup.h"
#include "ui/updown.h"

// Runs the converter's real windows under QtTest, which calls each test slot once, or once per row
// of its _data partner. Around each call, init makes a fresh temporary directory the current one,
// and cleanup destroys the windows and removes it. A typical test writes init.cfg and in.dat,
// calls start to build Form1 and Info, types with fill, clicks through convert, then compares
// fields, files and the boxes that were seen. Message boxes hold up the call that raised them, so
// a BoxAnswerer must exist before the click. The tests share the global Form1 and Info, the
// process's current directory and the clipboard, so they cannot run in parallel within one
// process.
Q_DECLARE_METATYPE(Press)

namespace {

const QByteArray kConfig = "in.dat\r\nout.txt\r\n2\r\nCH Cyg\r\nA\r\nV\r\nAO\r\nno\r\n0.000\r\n";

// Two header lines, one observation, one without a magnitude (99.999).
const QByteArray kData = "JD mag err\r\nheader two\r\n"
                         "2452345.4567 1.234 0.012 0 0 0 0 0 0 0 0 0 0\r\n"
                         "2452345.5 99.999 0.012 0 0 0 0 0 0 0 0 0 0\r\n";
// What kData must give with goodFields. JD 2452345.5 is 2002-03-12 at 0 h, so 2452345.4567 lies
// 0.0433 day earlier, on March 11.9567, printed as 11.957. The "--" stands where the observer was
// left empty, and the line with 99.999 gives no record.
const QByteArray kRecord =
    "CH Cyg    2452345.4567  1.234     2002-03-11.957      --        0.012 A CCD+V\r\n";

// The count of 1 belongs to kData: the 99.999 line is counted as omitted, while the two header
// lines are not. A test with other data that compares this text needs its own count.
const QString kSummary = QStringLiteral(
    "Converted successfully.\n1 non-blank lines omitted.\n\nConvert another file now?");

// QVERIFY and QCOMPARE return from the function they stand in, so here they end just this helper:
// the failure is recorded, but the calling test carries on. The file is closed, and so flushed,
// when it goes out of scope, before the program under test reads it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened yields the marker text instead of a failure here, so the caller's
// QCOMPARE fails and prints "<missing>" beside the expected bytes. An empty file still gives an
// empty array, so the two cases stay distinct.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Looks through Form1's whole tree of children, so controls inside the group boxes are found too.
// Form1 must exist, which means start has run, and the name must match an object name of type T:
// the result is null otherwise, and callers use it unchecked.
template <typename T> T* control(const char* name) {
    return Form1->findChild<T*>(QLatin1String(name));
}

QLineEdit* field(const char* name) { return control<QLineEdit>(name); }

// Replaces a field's text by typing, as the user does.
void typeInto(QLineEdit* edit, const QString& text) {
    // The click gives the field the focus. Ctrl+A and Backspace then empty it, so with an empty
    // text the field simply ends up empty, which fill relies on for blank values.
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// The nine values of the fields in init.cfg's order; the eighth ticks the box when "yes".
void fill(const QStringList& values) {
    // The fields of values 0 to 6. Value 7 is the tick box and value 8 is Ecompmag, both handled
    // below, so values must hold nine entries.
    const char* const names[] = {"Einpfn",    "Eoutfn",    "Ec1",       "Estarname",
                                 "Ecompdesc", "Edetector", "Eobsabbrev"};
    for (int i = 0; i < 7; ++i)
        typeInto(field(names[i]), values.at(i));
    // Ecompmag takes typing only while the box is ticked.
    auto* tick = control<QCheckBox>("Cabsphot");
    // Ticks the box first whatever the wanted end state, so that a magnitude can be typed even for
    // a "no" row; convertAndSummary needs this to leave "abc" in the disabled field.
    if (!tick->isChecked())
        click(tick);
    typeInto(field("Ecompmag"), values.at(8));
    // The box is ticked at this point, so the click happens just when value 7 is not exactly
    // "yes": with "no", true differs from false and the click unticks it; with "yes" the two agree
    // and it stays ticked.
    if (tick->isChecked() != (values.at(7) == QLatin1String("yes")))
        click(tick);
}

// Asks the window for its own focus widget rather than the application for the active one. Form1
// remembers that widget even while another window is active, so the answer still holds right after
// a message box has closed. Empty when no control has had the focus.
QString focusName() {
    return Form1->focusWidget() ? Form1->focusWidget()->objectName() : QString();
}

// Clicks "Convert", answering the boxes that come up with presses.
QList<SeenBox> convert(QList<Press> presses = {}) {
    // Set up before the click, since the click does not return until the handler and its boxes are
    // done. By then seen holds the boxes in the order they appeared, and it is copied out before
    // answerer is destroyed.
    BoxAnswerer answerer(std::move(presses));
    click(control<QPushButton>("Bsubmit"));
    return answerer.seen;
}

// Values that pass the form's checks, in fill's order. The observer, index 6, is empty on purpose:
// a run then puts "--" into the field, the record and init.cfg. The file names are relative, so
// they resolve in the test's temporary directory.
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

// The least gap between a caption's text and the next control.
constexpr int kCaptionGap = 2;

// Where a control's caption is drawn, in its own coordinates, and its text.
struct Caption {
    QString text;
    QRect room;
};

// Gives the style the same kind of option the widget paints itself with and asks where the text
// goes, so the room excludes, for example, the tick mark of a check box. Widgets of other kinds,
// such as line edits, give an empty text, which captionsFit takes as nothing to measure.
Caption captionOf(QWidget* widget) {
    const QStyle* style = widget->style();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return {label->text(), label->contentsRect()};
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        // initFrom copies the widget's general state, such as its size, palette and font, but not
        // its caption, so the text has to be set separately.
        option.text = box->text();
        return {box->text(), style->subElementRect(QStyle::SE_CheckBoxContents, &option, box)};
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // The ampersand marks the shortcut letter and is not drawn as a character, so leaving it
        // in would make the measured text too wide.
        return {QString(button->text()).remove(QLatin1Char('&')),
                style->subElementRect(QStyle::SE_PushButtonContents, &option, button)};
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        // The style works out the title's rectangle from the title text and the parts named here;
        // without the label part there would be no title to place.
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        return {group->title(), style->subControlRect(QStyle::CC_GroupBox, &option,
                                                      QStyle::SC_GroupBoxLabel, group)};
    }
    return {};
}

// The rectangle that the frame of group encloses as it is drawn, its lines
// left out: found in a picture of the box alone, without its controls, by
// walking in from the edges across the middle to the first pixels the frame
// did not paint.
QRect drawnFrameInside(QGroupBox* group) {
    // The 32-bit format has no transparency, so pixels can be compared as plain values.
    QImage picture(group->size(), QImage::Format_RGB32);
    picture.fill(group->palette().color(QPalette::Window));
    // DrawWindowBackground without DrawChildren paints the box's own frame and title and leaves
    // out its controls, which would otherwise stop the walk before it reached the right place.
    group->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // The colour in the middle of the box, where no frame line or title runs, serves as the
    // measure of "not painted".
    const QRgb background = picture.pixel(group->width() / 2, group->height() / 2);
    // Takes two strides: over the background outside the frame, then over the line itself, and
    // stops at the first background pixel within. Both loops also end at the picture's edge. With
    // a line at x = 0 and background from x = 1, the first loop does not move and the second
    // returns x = 1.
    const auto inFromEdge = [&](QPoint from, QPoint step) {
        QPoint at = from;
        while (picture.valid(at) && picture.pixel(at) == background)
            at += step;
        while (picture.valid(at) && picture.pixel(at) != background)
            at += step;
        return at;
    };
    // Half the height keeps the horizontal walks clear of the title, which sits at the top.
    const int middle = group->height() / 2;
    const int left = inFromEdge({0, middle}, {1, 0}).x();
    const int right = inFromEdge({group->width() - 1, middle}, {-1, 0}).x();
    // The top and bottom lines, next to the left one, where no title is.
    const int top = inFromEdge({left, 0}, {0, 1}).y();
    const int bottom = inFromEdge({left, group->height() - 1}, {0, -1}).y();
    // Built from two corner points, a QRect includes both of them, so the right and bottom values
    // are the last pixels inside the frame, not one past it.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The contrast ratio of two colours, from their relative luminance (WCAG 2).
double contrast(const QColor& one, const QColor& other) {
    const auto luminance = [](const QColor& colour) {
        // Undoes the sRGB encoding, which is a straight line near black and a power curve above;
        // luminance may be summed from linear channel values alone.
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double a = luminance(one), b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Drags data onto window at point as the window system does, and drops it
// there when the drag is taken; returns whether it was.
bool dropOnto(QWindow* window, QPoint point, const QMimeData* data) {
    // The events go to the QWindow and not to a widget, so Qt itself picks the control under the
    // point, as in a real drag. The point is in the window's coordinates, and data stays the
    // caller's to delete.
    QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    // A refused drag gets a leave event and no drop. Sending the drop anyway would test something
    // that a window system does not do.
    if (!enter.isAccepted()) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        return false;
    }
    QDropEvent drop(QPointF(point), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

// The window x where the room of widget's caption ends: the left edge of the
// next control on its line, else the inner edge of its group's frame or the
// window's edge.
int roomOnTheRight(QWidget* widget) {
    QWidget* parent = widget->parentWidget();
    // The limit is in the parent's coordinates. A group gives up kCaptionGap pixels for its frame
    // at the right; the window itself has no frame inside its area.
    int limit = parent->width() - (qobject_cast<QGroupBox*>(parent) ? kCaptionGap : 0);
    // A group's title is bounded by the group's own edge, so here the limit is in the group's own
    // coordinates, and base below switches to match.
    if (qobject_cast<QGroupBox*>(widget))
        limit = widget->width() - kCaptionGap;
    else
        for (auto* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect them = other->geometry(), us = widget->geometry();
            // A sibling counts when it starts further right and shares at least one pixel row. For
            // Label11 (x 16, rows 24 to 36) the fields Ec1 (x 80), UpDown1 (105), Label12 (133)
            // and Ec2 (264) qualify, and the least, 80, wins over the group's 303.
            if (other != widget && other->isVisible() && them.left() > us.left() &&
                them.top() <= us.bottom() && them.bottom() >= us.top())
                limit = std::min(limit, them.left());
        }
    QWidget* base = qobject_cast<QGroupBox*>(widget) ? widget : parent;
    return base->mapTo(Form1, QPoint(limit, 0)).x();
}

} // namespace

// Each private slot below is a test, apart from init, cleanup and the _data functions, which fill
// the rows for the slot of the same name. QtTest finds them through the meta-object, so a slot
// that is renamed must be renamed together with its _data partner.
class UiTest : public QObject {
    Q_OBJECT

private:
    // Created in init and released in cleanup; deleting it removes the directory with everything
    // the test wrote.
    std::unique_ptr<QTemporaryDir> dir_;
    // The directory that was current before the test, put back by cleanup.
    QString home_;

    // Gives an absolute name, which stays right when the program under test changes the current
    // directory, as the choosers do.
    QString path(const QString& name) const { return dir_->filePath(name); }

    // Starts the program as its entry does; the boxes of start-up are answered with presses.
    QList<SeenBox> start(QList<Press> presses = {}) {
        // In place before the windows are created, because a box about init.cfg can come up during
        // start-up and would otherwise wait for an answer with nobody to give it.
        BoxAnswerer answerer(std::move(presses));
        ftk::createWindows();
        ftk::showMainWindow();
        return answerer.seen;
    }

    // The usual opening of a test: a good init.cfg must exist before the start, and the start must
    // raise no box. Data files can be written afterwards, since the program does not need them
    // until "Convert".
    void startConfigured() {
        writeFile(path("init.cfg"), kConfig);
        QCOMPARE(start().size(), 0);
    }

private slots:
    void init() {
        // Read afresh before each test and each data row, so that cleanup can undo whatever
        // directory changes happen in between.
        home_ = QDir::currentPath();
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        // The program reads and writes init.cfg in the directory that is current at start-up, so
        // this has to happen before start.
        QVERIFY(QDir::setCurrent(dir_->path()));
    }

    void cleanup() {
        // Runs for tests that never called start as well, such as messageBoxes, so it has to cope
        // with windows that were not created.
        ftk::destroyWindows();
        // Leaves the temporary directory before it is deleted; the next init could not read a
        // current directory that no longer exists.
        QDir::setCurrent(home_);
        dir_.reset();
    }

    // Our layer's three kinds of box: title, icon, buttons, the answer to
    // each key and to the close button, a CR as a line break, the centre.
    void messageBoxes_data() {
        QTest::addColumn<int>("kind");
        // Press can be a column type because it is declared as a metatype at the top of the file.
        // The enums of ftk travel as int instead and are cast back in messageBoxes.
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
        // An error box has a single button, so Esc gives the same answer as Enter. In the two
        // question boxes Esc means No, while the close button has an answer of its own, closed,
        // which callers can treat either way: the summary goes on as for Yes, the overwrite
        // question as for No.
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
        // Blocks until the answerer has pressed its key. The text goes in with a carriage return
        // and is expected below with a line feed.
        QCOMPARE(int(ftk::showMessage(ftk::MessageKind(kind), QStringLiteral("one\rtwo"))), answer);
        QCOMPARE(answerer.seen.size(), 1);
        const SeenBox& box = answerer.seen.first();
        QTEST(box.title, "title");
        QTEST(int(box.icon), "icon");
        QTEST(box.buttons, "buttons");
        QCOMPARE(box.text, QStringLiteral("one\ntwo"));
        // The virtual geometry spans all screens joined into one desktop. Centres are whole
        // pixels, so an odd width or height can shift them by one; two pixels in total are allowed
        // for that.
        const QPoint desktop = QGuiApplication::primaryScreen()->virtualGeometry().center();
        QVERIFY2((box.centre - desktop).manhattanLength() <= 2,
                 "the box stands at the desktop's centre");
    }

    void errorReportRule_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("title");
        // What the rows pin down: the directory and the last extension go, the first letter stays
        // as it is, and the rest becomes lower case. "My.Tool.exe" loses ".exe" and turns into
        // "My.tool".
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
        // The rows fit a rule on the last character's code: a full stop is added when that code is
        // above the one of "." (46). "t" is 116 and "8" is 56, so both get one; ")" is 41 and "."
        // is 46, so neither does. An empty text stays empty.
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

    void startWithoutConfig() {
        // No init.cfg has been written, so the one press answers the box about the missing file.
        const QList<SeenBox> boxes = start({Press::enter});
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Error"));
        QCOMPARE(boxes[0].text, QStringLiteral("Config file init.cfg not found or damaged!"));
        QCOMPARE(int(boxes[0].icon), int(QMessageBox::Critical));
        QVERIFY2(!boxes[0].mainWindowVisible, "the box comes before the window");
        QVERIFY(Form1->isVisible());
        QVERIFY(Info && !Info->isVisible());
        const char* const empty[] = {"Einpfn",    "Eoutfn",    "Estarname",
                                     "Ecompdesc", "Edetector", "Eobsabbrev"};
        for (const char* name : empty)
            QCOMPARE(field(name)->text(), QString());
        // These are the window's initial texts, which stay when there is nothing to load. Ec2 is
        // derived from Ec1, here 2 + 1.
        QCOMPARE(field("Ec1")->text(), QStringLiteral("2"));
        QCOMPARE(field("Ec2")->text(), QStringLiteral("3"));
        QVERIFY(!field("Ec2")->isEnabled());
        QVERIFY(!control<QCheckBox>("Cabsphot")->isChecked());
        QCOMPARE(field("Ecompmag")->text(), QStringLiteral("0.000"));
        QVERIFY(!field("Ecompmag")->isEnabled());

        click(control<QPushButton>("Bexit"));
        // The nine lines again, five of the texts empty before and after the "2". Eobsabbrev is
        // saved empty here, since "--" is put in by a conversion and not by saving. Ec2 has no
        // line, as it follows from Ec1.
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
        // Loaded text is taken as it is: three digits go into a field that accepts two typed ones,
        // and the blanks around 12.5 survive.
        QTest::newRow("program text in full, yes")
            << QByteArray("a\r\nb\r\n123\r\nc\r\nd\r\ne\r\nf\r\nyes\r\n 12.5 \r\n")
            << QStringList{"a", "b", "123", "c", "d", "e", "f", "124", " 12.5 "} << true;
        // "x" cannot be counted on from, so Ec2 keeps its initial 3. "Yes" with a capital does not
        // tick the box; the word must be "yes" exactly.
        QTest::newRow("column not a number")
            << QByteArray("\r\n\r\nx\r\n\r\n\r\n\r\n\r\nYes\r\n\r\n")
            << QStringList{"", "", "x", "", "", "", "", "3", ""} << false;
        QTest::newRow("UTF-8 text")
            << QByteArray(
                   "\r\n\r\n4\r\n\xc5\xbdlu\xc5\xa5ou\xc4\x8dk\xc3\xbd\r\n\r\n\r\n\r\nno\r\n")
            << QStringList{"", "",  "4", QString::fromUtf8("\u017dlu\u0165ou\u010dk\u00fd"), "", "",
                           "", "5", ""}
            << false;
    }

    // The window is shown before the fields are filled; Ec1 drives Ec2.
    void startWithConfig() {
        QFETCH(QByteArray, config);
        QFETCH(QStringList, fields);
        QFETCH(bool, ticked);
        writeFile(path("init.cfg"), config);
        QCOMPARE(start().size(), 0);
        QVERIFY(Form1->isVisible());
        // The order of the expected texts: init.cfg's first seven fields, then Ec2 and Ecompmag.
        // The tick box has a column of its own, as it has no text to compare.
        const char* const names[] = {"Einpfn",    "Eoutfn",     "Ec1", "Estarname", "Ecompdesc",
                                     "Edetector", "Eobsabbrev", "Ec2", "Ecompmag"};
        for (int i = 0; i < 9; ++i)
            QCOMPARE(field(names[i])->text(), fields.at(i));
        QCOMPARE(control<QCheckBox>("Cabsphot")->isChecked(), ticked);
        QCOMPARE(field("Ecompmag")->isEnabled(), ticked);
    }

    // A read that fails after init.cfg opened is the error report's; start-up
    // goes on with the initial texts and without the missing-file box.
    void startWithUnreadableConfig() {
        // Reading the process's own memory at offset 0 always fails.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path("init.cfg")));
        const QList<SeenBox> boxes = start({Press::enter});
        QCOMPARE(boxes.size(), 1);
        // The error report is titled after the running program's file name, so renaming this
        // test's executable would break the comparisons with "tst_ui".
        QCOMPARE(boxes[0].title, QStringLiteral("tst_ui"));
        // The number after "I/O error" is the system's error code and is left open here; the full
        // stop is what reportText adds after a digit.
        QVERIFY2(boxes[0].text.startsWith(QStringLiteral("I/O error ")) &&
                     boxes[0].text.endsWith(QLatin1Char('.')),
                 qPrintable(boxes[0].text));
        QVERIFY(Form1->isVisible());
        QVERIFY(Info && !Info->isVisible());
        QCOMPARE(field("Einpfn")->text(), QString());
        QCOMPARE(field("Ec1")->text(), QStringLiteral("2"));
        QCOMPARE(field("Ecompmag")->text(), QStringLiteral("0.000"));
    }

    // A folder named init.cfg is no settings file: "Save config. and exit"
    // says it cannot save it (not "I/O error 21.") and the window stays.
    void saveConfigOntoAFolder() {
        startConfigured();
        // Done after the start: the settings were loaded normally, and just the saving meets the
        // folder.
        QVERIFY(QFile::remove(path("init.cfg")));
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("init.cfg")));
        BoxAnswerer answerer({Press::enter});
        click(Form1->findChild<QPushButton*>(QStringLiteral("Bexit")));
        QStringList texts;
        for (const SeenBox& box : answerer.seen)
            texts << box.text;
        // Comparing the list of texts checks their number and order as well, and a failure prints
        // the texts of the boxes that came up instead.
        QCOMPARE(texts, QStringList{QStringLiteral("Cannot save config file init.cfg!")});
        QVERIFY(Form1->isVisible());
        QVERIFY(QFileInfo(path("init.cfg")).isDir());
    }

    // init.cfg cannot be written once the start-up directory is gone:
    // "Save config. and exit" stays; after a run the summary still comes.
    void cannotSaveConfig_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("save and exit")
            << "Bexit" << QStringList{"Cannot save config file init.cfg!"};
        QTest::newRow("after a run")
            << "Bsubmit" << QStringList{"Cannot save config file init.cfg!", kSummary};
    }

    void cannotSaveConfig() {
        QFETCH(QString, button);
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("start")));
        // The program starts in a subdirectory that can be deleted later, while in.dat and out.txt
        // live one level up and survive.
        QVERIFY(QDir::setCurrent(path("start")));
        writeFile(path("start/init.cfg"), kConfig);
        QCOMPARE(start().size(), 0);
        writeFile(path("in.dat"), kData);
        QStringList f = goodFields();
        // Absolute names, because relative ones would be looked up in the start directory, which
        // is gone by the time of the click.
        f[0] = path("in.dat");
        f[1] = path("out.txt");
        fill(f);
        // Takes away the directory in which init.cfg is to be saved, although it is the current
        // one; the system has to allow that, as Linux does.
        QVERIFY(QDir(path("start")).removeRecursively());
        // For "Bexit" one press is used. After a run the first answers the error box and the
        // second the summary, where Enter means Yes, so the window stays in both cases.
        BoxAnswerer answerer({Press::enter, Press::enter});
        click(Form1->findChild<QPushButton*>(button));
        QStringList texts;
        for (const SeenBox& box : answerer.seen)
            texts << box.text;
        QTEST(texts, "texts");
        QVERIFY(Form1->isVisible());
    }

    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        const QString form = QStringLiteral("Form1"), g1 = QStringLiteral("GroupBox1"),
                      g2 = QStringLiteral("GroupBox2"), info = QStringLiteral("GBinpdata");
        // Places are relative to the control's parent, not to the window: Ec1 at (80, 20) in
        // GroupBox1 at (32, 142) lies at (112, 162) in Form1.
        QTest::newRow("Label4") << "Label4" << form << QRect(32, 7, 304, 13)
                                << "Fotrakon for DOS -> ZEFORA - Data Files Converter";
        QTest::newRow("Label1") << "Label1" << form << QRect(32, 30, 141, 13)
                                << "Fotrakon data file to convert:";
        QTest::newRow("Einpfn") << "Einpfn" << form << QRect(32, 46, 217, 21) << "";
        QTest::newRow("Binp") << "Binp" << form << QRect(264, 46, 75, 25) << "Choose";
        QTest::newRow("Label2") << "Label2" << form << QRect(32, 86, 198, 13)
                                << "Output file (will be created or overwritten!):";
        QTest::newRow("Eoutfn") << "Eoutfn" << form << QRect(32, 102, 217, 21) << "";
        QTest::newRow("Bout") << "Bout" << form << QRect(264, 102, 75, 25) << "Choose";
        QTest::newRow("GroupBox1") << "GroupBox1" << form << QRect(32, 142, 305, 57)
                                   << " Which columns from the input file do you want to convert? ";
        QTest::newRow("Label11") << "Label11" << g1 << QRect(16, 24, 61, 13) << "Mag is col. #";
        QTest::newRow("Ec1") << "Ec1" << g1 << QRect(80, 20, 25, 21) << "2";
        QTest::newRow("UpDown1") << "UpDown1" << g1 << QRect(105, 20, 15, 21) << "";
        QTest::newRow("Label12") << "Label12" << g1 << QRect(133, 24, 129, 13)
                                 << "Standard deviation is col. #";
        QTest::newRow("Ec2") << "Ec2" << g1 << QRect(264, 20, 25, 21) << "3";
        QTest::newRow("GroupBox2")
            << "GroupBox2" << form << QRect(32, 210, 305, 65) << " Absolute Photometry ";
        QTest::newRow("Cabsphot") << "Cabsphot" << g2 << QRect(16, 16, 273, 17)
                                  << QString::fromUtf8(
                                         "add the comparison's magnitude to every V\u2013C mag");
        QTest::newRow("Label10") << "Label10" << g2 << QRect(16, 40, 193, 13)
                                 << "Absolute magnitude of the comparison is ";
        QTest::newRow("Ecompmag") << "Ecompmag" << g2 << QRect(213, 35, 57, 21) << "0.000";
        QTest::newRow("GBinpdata")
            << "GBinpdata" << form << QRect(32, 287, 265, 195) << " Needed Info ";
        QTest::newRow("Label5") << "Label5" << info << QRect(24, 32, 51, 13) << "Star name:";
        QTest::newRow("Estarname") << "Estarname" << info << QRect(104, 32, 121, 21) << "";
        QTest::newRow("Label6") << "Label6" << info << QRect(24, 64, 58, 13) << "Comparison:";
        QTest::newRow("Ecompdesc") << "Ecompdesc" << info << QRect(104, 64, 121, 21) << "";
        QTest::newRow("Label7") << "Label7" << info << QRect(24, 96, 25, 13) << "Filter:";
        QTest::newRow("Edetector") << "Edetector" << info << QRect(104, 96, 121, 21) << "";
        QTest::newRow("Label8") << "Label8" << info << QRect(24, 120, 50, 13) << "Observer's";
        QTest::newRow("Label9") << "Label9" << info << QRect(24, 136, 61, 13) << "abbreviation:";
        QTest::newRow("Eobsabbrev") << "Eobsabbrev" << info << QRect(104, 128, 121, 21) << "";
        QTest::newRow("Bhelp") << "Bhelp" << info << QRect(104, 160, 75, 25) << "Help";
        QTest::newRow("Bsubmit") << "Bsubmit" << form << QRect(48, 494, 75, 25) << "Convert";
        QTest::newRow("Bexit") << "Bexit" << form << QRect(160, 494, 121, 25)
                               << "Save config. and exit";
    }

    // Each control at its place, with its caption; a label only ever grows
    // to the right and down, to the size its caption needs.
    void layout() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        // Uses an init.cfg with blank texts in place of kConfig, so that the captions expected for
        // the edit fields are the empty text, 2, 3 and 0.000.
        writeFile(path("init.cfg"), "\r\n\r\n2\r\n\r\n\r\n\r\n\r\nno\r\n0.000\r\n");
        QCOMPARE(start().size(), 0);
        QWidget* widget = Form1->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QString shown;
        // Labels are compared in two steps because their size depends on the font. The expected
        // size is the larger of the given one and the size hint, in each direction separately,
        // while the top left corner must match exactly.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            shown = label->text();
            QCOMPARE(widget->pos(), place.topLeft());
            QCOMPARE(widget->size(), place.size().expandedTo(label->sizeHint()));
        } else {
            QCOMPARE(widget->geometry(), place);
            if (auto* edit = qobject_cast<QLineEdit*>(widget))
                shown = edit->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                shown = button->text();
            else if (auto* box = qobject_cast<QGroupBox*>(widget))
                shown = box->title();
        }
        QCOMPARE(shown, caption);
        if (auto* button = qobject_cast<QPushButton*>(widget))
            QVERIFY(!button->autoDefault() && !button->isDefault());
    }

    void window() {
        startConfigured();
        QCOMPARE(Form1->windowTitle(), QStringLiteral("FTK2ZEF ver. 1.0"));
        // The frame's size includes the title bar and borders that the window system adds, so the
        // area for the controls is smaller than this.
        QCOMPARE(Form1->frameGeometry().size(), QSize(369, 554));
        const QPoint desktop = Form1->screen()->virtualGeometry().center();
        QVERIFY((Form1->frameGeometry().center() - desktop).manhattanLength() <= 2);
        QCOMPARE(Form1->font().pixelSize(), 11);
        QCOMPARE(QFontInfo(Form1->font()).family(), QStringLiteral("PT Sans"));
        QVERIFY(control<QLabel>("Label4")->font().bold());
        QVERIFY(!control<QLabel>("Label1")->font().bold());
        QCOMPARE(Form1->palette().color(QPalette::Window),
                 Form1->palette().color(QPalette::Button));
        QCOMPARE(Form1->findChild<QFileDialog*>("InputDialog")->isVisible(), false);

        // Enter and Esc do nothing in the window.
        BoxAnswerer answerer;
        QTest::keyClick(field("Einpfn"), Qt::Key_Return);
        QTest::keyClick(field("Einpfn"), Qt::Key_Escape);
        QVERIFY(Form1->isVisible());
        QCOMPARE(answerer.seen.size(), 0);
    }

    // Every caption whole, with a clear gap to the next control on its line
    // (or to the edge of its group's frame or of the window).
    void captionsFit() {
        startConfigured();
        QStringList faults;
        for (QWidget* widget : Form1->findChildren<QWidget*>()) {
            // The file dialogs are children of Form1 but windows of their own, so their controls
            // turn up in this search and have to be skipped.
            if (!widget->isVisible() || widget->window() != Form1)
                continue;
            const Caption caption = captionOf(widget);
            if (caption.text.isEmpty())
                continue;
            // Measured with the widget's own font, since Label4 is bold and therefore wider than
            // the same text in the window's font.
            const int needed = QFontMetrics(widget->font()).horizontalAdvance(caption.text);
            if (caption.room.width() < needed)
                faults << QStringLiteral("%1: %2 px of text in %3 px")
                              .arg(widget->objectName())
                              .arg(needed)
                              .arg(caption.room.width());
            if (caption.room.height() < QFontMetrics(widget->font()).height())
                faults << QStringLiteral("%1: cut at the bottom").arg(widget->objectName());
            // Both ends are brought into the window's coordinates. Label11 starts at 32 + 16 = 48,
            // and Ec1 begins at 32 + 80 = 112, so with a gap of 2 its text may end at 110 at the
            // latest and be up to 62 pixels wide.
            const int end = widget->mapTo(Form1, caption.room.topLeft()).x() + needed;
            const int limit = roomOnTheRight(widget) - kCaptionGap;
            // The message reports the gap that is really left, with kCaptionGap added back in; a
            // negative number means that the text runs into its neighbour.
            if (end > limit)
                faults << QStringLiteral("%1: ends at %2, %3 px from what follows")
                              .arg(widget->objectName())
                              .arg(end)
                              .arg(limit + kCaptionGap - end);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Each group's controls inside the frame as it is drawn, below its top
    // line and clear of its title.
    void groupContents() {
        startConfigured();
        QStringList faults;
        for (auto* group : Form1->findChildren<QGroupBox*>()) {
            // The frame is measured from a picture because the style's own figures need not match
            // what it paints. The picture has the group's coordinates, the same ones as the
            // children's geometry, so the rectangles compare directly.
            const QRect inside = drawnFrameInside(group);
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                               QStyle::SC_GroupBoxLabel, group);
            for (auto* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!inside.contains(child->geometry()))
                    faults << QStringLiteral("%1 (%2,%3 to %4,%5) is not inside the frame of %6 "
                                             "(%7,%8 to %9,%10)")
                                  .arg(child->objectName())
                                  .arg(child->x())
                                  .arg(child->y())
                                  .arg(child->geometry().right())
                                  .arg(child->geometry().bottom())
                                  .arg(group->objectName())
                                  .arg(inside.left())
                                  .arg(inside.top())
                                  .arg(inside.right())
                                  .arg(inside.bottom());
                if (child->geometry().intersects(title))
                    faults << QStringLiteral("%1 overlaps the title of %2")
                                  .arg(child->objectName(), group->objectName());
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Tab walks the fields in the window's order; the disabled ones and
    // the spinner are passed over.
    void tabOrder() {
        startConfigured();
        // The walk starts on Einpfn, and the list ends with it: 13 Tabs visit 13 controls and
        // close the circle, so a control that is left out or visited twice shifts the list.
        field("Einpfn")->setFocus();
        const QStringList expected{"Eoutfn",    "Binp",       "Bout",  "Estarname", "Ecompdesc",
                                   "Edetector", "Eobsabbrev", "Bhelp", "Bsubmit",   "Ec1",
                                   "Bexit",     "Cabsphot",   "Einpfn"};
        QStringList walked;
        for (int i = 0; i < expected.size(); ++i) {
            // The key goes to whichever control has the focus now; sending it to a fixed one would
            // not follow the chain.
            QTest::keyClick(Form1->focusWidget(), Qt::Key_Tab);
            walked << focusName();
        }
        QCOMPARE(walked, expected);
    }

    // Typing stops at two characters; Ec2 follows every change of Ec1.
    void columnTyping_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ec1");
        QTest::addColumn<QString>("ec2");
        QTest::newRow("one digit") << "5"
                                   << "5"
                                   << "6";
        QTest::newRow("two digits") << "99"
                                    << "99"
                                    << "100";
        QTest::newRow("third character refused") << "123"
                                                 << "12"
                                                 << "13";
        // Ec2 shows 4 because the test types 3 first. Neither emptying Ec1 nor the "x" changes it.
        QTest::newRow("not a number keeps Ec2") << "x"
                                                << "x"
                                                << "4";
        QTest::newRow("leading space") << " 4"
                                       << " 4"
                                       << "5";
    }

    void columnTyping() {
        QFETCH(QString, typed);
        startConfigured();
        // Sets a known starting point that differs from the loaded 2 and 3, so that a kept Ec2 can
        // be told from one that was never updated.
        typeInto(field("Ec1"), QStringLiteral("3"));
        QCOMPARE(field("Ec2")->text(), QStringLiteral("4"));
        typeInto(field("Ec1"), QString());
        typeInto(field("Ec1"), typed);
        QTEST(field("Ec1")->text(), "ec1");
        QTEST(field("Ec2")->text(), "ec2");
    }

    // A paste keeps the first characters that fit in the two typed; a text
    // the program put in stays whole, and typing cannot make it longer.
    void columnPaste_data() {
        QTest::addColumn<QByteArray>("column"); // init.cfg's line 3
        QTest::addColumn<QString>("typed");     // before the paste
        QTest::addColumn<bool>("selectAll");    // the paste replaces the whole text
        QTest::addColumn<QString>("ec1");
        QTest::addColumn<QString>("ec2");
        // The clipboard holds "1234" in each row. With "5" in the field there is room for one more
        // character, giving "51"; "2" plus a typed "3" is full already, so nothing is added; the
        // loaded "123" is over the limit and stays whole.
        QTest::newRow("into an empty field") << QByteArray() << "" << true << "12"
                                             << "13";
        QTest::newRow("after one digit") << QByteArray() << "5" << false << "51"
                                         << "52";
        QTest::newRow("into a full field") << QByteArray("2") << "3" << false << "23"
                                           << "24";
        QTest::newRow("after a long loaded text") << QByteArray("123") << "" << false << "123"
                                                  << "124";
    }

    void columnPaste() {
        QFETCH(QByteArray, column);
        QFETCH(QString, typed);
        QFETCH(bool, selectAll);
        QByteArray config = kConfig;
        if (!column.isEmpty())
            config.replace("\r\n2\r\n", "\r\n" + column + "\r\n");
        writeFile(path("init.cfg"), config);
        QCOMPARE(start().size(), 0);
        QLineEdit* ec1 = field("Ec1");
        QTest::mouseClick(ec1, Qt::LeftButton);
        QTest::keyClick(ec1, Qt::Key_End);
        // Just the rows without a column clear the field. In the others the loaded text has to
        // remain, and the cursor stands behind it.
        if (column.isEmpty()) {
            QTest::keyClick(ec1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(ec1, Qt::Key_Backspace);
        }
        QTest::keyClicks(ec1, typed);
        if (selectAll)
            QTest::keyClick(ec1, Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QStringLiteral("1234"));
        QTest::keyClick(ec1, Qt::Key_V, Qt::ControlModifier);
        QTEST(ec1->text(), "ec1");
        QTEST(field("Ec2")->text(), "ec2");
        QTest::keyClick(ec1, Qt::Key_End);
        // After the paste the field is full in each row, so one more digit must change nothing.
        QTest::keyClicks(ec1, QStringLiteral("9"));
        QTEST(ec1->text(), "ec1");
    }

    // The text of a disabled field stays readable: at least 4.5 : 1 against
    // the field's background, as painted.
    void disabledTextContrast() {
        startConfigured();
        for (const char* name : {"Ec2", "Ecompmag"}) {
            QLineEdit* edit = field(name);
            QVERIFY(!edit->isEnabled());
            const QImage picture = edit->grab().toImage();
            // Inside the frame; the text is on the left, nothing at the right end.
            const QRect inside = edit->rect().adjusted(3, 3, -3, -3);
            const QColor background = picture.pixelColor(inside.right(), inside.center().y());
            // Glyph edges are blended with the background, so the best ratio found stands for the
            // text's real colour. The start value 1.0 means no text at all and fails the check.
            double best = 1.0;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    best = std::max(best, contrast(picture.pixelColor(x, y), background));
            QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("%1: %2 : 1 on %3")
                                                 .arg(QLatin1String(name))
                                                 .arg(best, 0, 'f', 2)
                                                 .arg(background.name())));
        }
    }

    // The spinner by its arrows and by the Up/Down keys in Ec1: step 2
    // between 2 and 6, no wrap-around; from a typed odd column it steps on from there.
    void spinner_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("steps"); // u/d: arrow click, U/D: key in Ec1
        QTest::addColumn<QStringList>("ec1");
        QTest::newRow("arrows up to the top") << "2"
                                              << "uuu" << QStringList{"4", "6", "6"};
        QTest::newRow("keys down to the bottom") << "6"
                                                 << "DDD" << QStringList{"4", "2", "2"};
        QTest::newRow("mixed") << "2"
                               << "Uud" << QStringList{"4", "6", "4"};
        // From 3 the first step gives 5; the second would give 7 and is held at 6. In the next row
        // a step down from 99 gives 97, which is brought to 6 in the same way.
        QTest::newRow("odd column") << "3"
                                    << "uu" << QStringList{"5", "6"};
        QTest::newRow("far above") << "99"
                                   << "d" << QStringList{"6"};
    }

    void spinner() {
        QFETCH(QString, start);
        QFETCH(QString, steps);
        QFETCH(QStringList, ec1);
        startConfigured();
        typeInto(field("Ec1"), start);
        const QList<QToolButton*> arrows =
            control<QWidget>("UpDown1")->findChildren<QToolButton*>();
        QCOMPARE(arrows.size(), 2);
        // Told apart by the arrow they show, since the order in which findChildren returns them
        // depends on how the spinner was built.
        QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
        QToolButton* down = up == arrows[0] ? arrows[1] : arrows[0];
        for (int i = 0; i < steps.size(); ++i) {
            switch (steps[i].toLatin1()) {
            case 'u': click(up); break;
            case 'd': click(down); break;
            case 'U': QTest::keyClick(field("Ec1"), Qt::Key_Up); break;
            case 'D': QTest::keyClick(field("Ec1"), Qt::Key_Down); break;
            }
            QCOMPARE(field("Ec1")->text(), ec1.at(i));
            // Ec2 must follow steps of the spinner just as it follows typing, so it is checked
            // after each one.
            QCOMPARE(field("Ec2")->text(), QString::number(ec1.at(i).toInt() + 1));
        }
        // Both arrows have to fit in the 15 pixels that UpDown1 is given.
        QVERIFY(up->geometry().right() < control<QWidget>("UpDown1")->width());
    }

    // Unticking greys the comparison magnitude out but keeps its text, which is saved.
    void absolutePhotometry() {
        startConfigured();
        click(control<QCheckBox>("Cabsphot"));
        QVERIFY(field("Ecompmag")->isEnabled());
        typeInto(field("Ecompmag"), QStringLiteral("12.5"));
        click(control<QCheckBox>("Cabsphot"));
        QVERIFY(!field("Ecompmag")->isEnabled());
        QCOMPARE(field("Ecompmag")->text(), QStringLiteral("12.5"));
        click(control<QPushButton>("Bexit"));
        // The 12.5 is saved together with "no", so ticking the box in a later session brings the
        // number back.
        QCOMPARE(readFile(path("init.cfg")),
                 QByteArray("in.dat\r\nout.txt\r\n2\r\nCH Cyg\r\nA\r\nV\r\nAO\r\nno\r\n12.5\r\n"));
    }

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
        // Copies f and changes one entry. It refers to f itself, so setting f[7] to "yes" further
        // down changes the base of the rows that follow; their order matters.
        const auto with = [&f](int i, const QString& value) {
            QStringList g = f;
            g[i] = value;
            return g;
        };
        // The last column tells how far the checks got. The names come first and leave an empty
        // observer alone; then "--" is filled in; then the column and the magnitude are checked,
        // so those rows expect "--".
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
        // "3 " fits the two characters the field takes and is still refused, although columnTyping
        // shows that a leading blank is accepted.
        QTest::newRow("column trailing space") << with(2, "3 ") << column << "Ec1"
                                               << "--";
        // An empty message marks the row that passes the form's checks. The run then stops at the
        // missing in.dat, which shows that an observer that was typed in is not replaced.
        QTest::newRow("observer kept") << with(6, "AO") << ""
                                       << ""
                                       << "AO";
        // The rows from here on need the box ticked, because the magnitude is not looked at
        // otherwise.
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
            // Compared for refusals alone; the row with the empty message has no field at fault.
            QTEST(focusName(), "focus");
        } else {
            QCOMPARE(boxes[0].text, QStringLiteral("Cannot open the input file!"));
        }
        QTEST(field("Eobsabbrev")->text(), "observer");
        // A refusal may fill in "--" on the form, but it must neither save init.cfg nor create the
        // output file.
        QCOMPARE(readFile(path("init.cfg")), kConfig);
        QVERIFY(!QFile::exists(path("out.txt")));
    }

    // A run from the window: the record written, init.cfg saved with "--",
    // the summary; Yes, Enter or the close button keep the window as it was,
    // No or Esc end the program.
    void convertAndSummary_data() {
        // The close button counts as Yes here, whereas in the overwrite question it counts as No.
        // Either way, closing the box is the choice that loses nothing.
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
        // The output is written, and init.cfg saved, before the question is asked, so both checks
        // hold for No and Esc too.
        QCOMPARE(readFile(path("out.txt")), kRecord);
        QCOMPARE(readFile(path("init.cfg")),
                 QByteArray("in.dat\r\nout.txt\r\n2\r\nCH Cyg\r\nA\r\nV\r\n--\r\nno\r\nabc\r\n"));
        QCOMPARE(Form1->isVisible(), stays);
        QCOMPARE(field("Eobsabbrev")->text(), QStringLiteral("--"));
        QCOMPARE(field("Ecompmag")->text(), QStringLiteral("abc"));
        // A null pointer means that no override cursor is set any more, so a wait cursor set for
        // the run has been taken back.
        QVERIFY(!QApplication::overrideCursor());
    }

    void comparisonMagnitude() {
        startConfigured();
        writeFile(path("in.dat"), "h\r\nh\r\n2452345.4567 1.234 0.012 0 0 0 0 0 0 0 0 0 0\r\n");
        QStringList f = goodFields();
        f[7] = QStringLiteral("yes");
        // A leading blank and a missing zero are accepted. 1.234 + 0.5 gives the 1.734 in the
        // record, while init.cfg keeps the text exactly as typed.
        f[8] = QStringLiteral(" .5");
        fill(f);
        QCOMPARE(convert({Press::enter}).size(), 1);
        QCOMPARE(readFile(path("out.txt")),
                 QByteArray("CH Cyg    2452345.4567  1.734     2002-03-11.957      --        0.012 "
                            "A CCD+V\r\n"));
        QCOMPARE(readFile(path("init.cfg")),
                 QByteArray("in.dat\r\nout.txt\r\n2\r\nCH Cyg\r\nA\r\nV\r\n--\r\nyes\r\n .5\r\n"));
    }

    // The magnitude from the column in Ec1, its standard deviation from the next one.
    void columns_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QByteArray>("record");
        // Columns count from 1, with the date as the first. Column 3 is 2.222 with its deviation
        // 3.333 from column 4; column 5 is 4.444 with 5.555 from column 6. The values differ so
        // that a slip by one column shows.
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
        // The second press is meant for the summary, which comes up just when the file was
        // overwritten; after a refusal it is not used.
        const QList<SeenBox> boxes = convert({press, Press::enter});
        QVERIFY(!boxes.isEmpty());
        QCOMPARE(boxes[0].title, QStringLiteral("Warning"));
        QCOMPARE(int(boxes[0].icon), int(QMessageBox::Warning));
        QCOMPARE(boxes[0].text, QStringLiteral("Output file already exists. Overwrite?"));
        QCOMPARE(boxes.size(), overwritten ? 2 : 1);
        QCOMPARE(readFile(path("out.txt")), overwritten ? kRecord : QByteArray("keep me"));
        if (!overwritten) {
            QCOMPARE(focusName(), QStringLiteral("Eoutfn"));
            // Stepping back from the overwrite is not a run, so the settings are not saved.
            QCOMPARE(readFile(path("init.cfg")), kConfig);
        }
    }

    // Refusals of the run: no question for a folder, the message shown, the
    // settings not saved.
    void refusedRun_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // The column called field is an index into the list of goodFields: 0 the input, 1 the
        // output, 3 the star, 6 the observer. The names of 11 characters are one over the limit of
        // 10.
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
        // This variable hides the helper function field for the rest of the test, so a control has
        // to be reached through control here.
        QFETCH(int, field);
        QFETCH(QString, value);
        startConfigured();
        writeFile(path("in.dat"), kData);
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("sub")));
        QStringList f = goodFields();
        f[field] = value;
        fill(f);
        const QList<SeenBox> boxes = convert({Press::enter});
        // Exactly one box: the folder "sub" exists, yet the question about overwriting must not
        // come before the error.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Error"));
        QTEST(boxes[0].text, "message");
        QCOMPARE(readFile(path("init.cfg")), kConfig);
        QVERIFY(Form1->isVisible());
    }

    // A failure inside the run goes to the application's error report,
    // titled after this test program's file ("tst_UI"); then nothing more.
    void errorReport_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("magnitude");
        QTest::addColumn<QString>("text");
        // 12,345 stands in the magnitude column, where a decimal point is needed. The form cannot
        // notice this, as it checks the comparison magnitude and not the data.
        QTest::newRow("decimal comma in the data")
            << QByteArray("h\r\nh\r\n2452345.4567 12,345 0 0 0 0 0 0 0 0 0 0 0\r\n") << "0"
            << "Invalid numeric input.";
        // 1E400 is well formed, so it passes the form's check, but a double ends near 1.8E308; the
        // failure therefore shows up inside the run.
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
        QCOMPARE(boxes[0].title, QStringLiteral("tst_ui"));
        QCOMPARE(int(boxes[0].icon), int(QMessageBox::Critical));
        QCOMPARE(boxes[0].buttons, QStringList{QStringLiteral("OK")});
        QTEST(boxes[0].text, "text");
        // The settings are saved after a successful run, so a failure must leave the old ones in
        // place.
        QCOMPARE(readFile(path("init.cfg")), kConfig);
        QVERIFY(!QApplication::overrideCursor());
        // The event loop goes on, and a failed run left no file open: the
        // same run again (over its partial output, if any) fails the same way.
        const bool partial = QFile::exists(path("out.txt"));
        const QList<SeenBox> again =
            partial ? convert({Press::y, Press::enter}) : convert({Press::enter});
        QCOMPARE(again.size(), partial ? 2 : 1);
        QCOMPARE(again.last().title, QStringLiteral("tst_ui"));
        QTEST(again.last().text, "text");
    }

    // A failed allocation, on whichever thread of a run, reaches the report
    // as std::bad_alloc: it is shown with the program's text.
    void outOfMemoryReport() {
        BoxAnswerer answerer({Press::enter});
        // The exception is thrown straight into the wrapper, so no window and no real shortage of
        // memory are needed. It must not leave runHandler, or the test would end here.
        ftk::runHandler([] { throw std::bad_alloc(); });
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen[0].title, QStringLiteral("tst_ui"));
        QCOMPARE(int(answerer.seen[0].icon), int(QMessageBox::Critical));
        QCOMPARE(answerer.seen[0].text, QStringLiteral("Out of memory."));
    }

    // The choosers: titles, filters, every column of the list whole, a name
    // that does not exist yet, the current directory following the pick
    // while init.cfg stays in StartDir.
    void choosersAndStartDir() {
        startConfigured();
        QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("data/out")));
        const QString input = path("data/input.dat");
        writeFile(input, kData);
        writeFile(path("NOTES"), "a name without a point");
        {
            // The first argument is the name to pick, the second one that the list should show.
            // The block ends the answerer's life before the next chooser is opened.
            ChooserAnswerer answerer(input, QStringLiteral("NOTES"));
            click(control<QPushButton>("Binp"));
            QVERIFY(answerer.chooser.seen);
            QCOMPARE(answerer.chooser.title, QStringLiteral("Input Data File"));
            QCOMPARE(answerer.chooser.nameFilters,
                     (QStringList{QStringLiteral("All Files (*.*)"),
                                  QStringLiteral("Data Files (*.dat)")}));
            QCOMPARE(answerer.chooser.selectedNameFilter, QStringLiteral("All Files (*.*)"));
            QCOMPARE(answerer.chooser.shownName, QString());
            QVERIFY2(answerer.chooser.listed, "All Files lists a name without a point");
            QCOMPARE(answerer.chooser.cutColumns, QStringList());
        }
        QCOMPARE(field("Einpfn")->text(), input);
        // Picking a file moves the current directory to the file's folder, and the output chooser
        // below is expected to open there: it must list input.dat.
        QCOMPARE(QDir::currentPath(), path("data"));
        const QString output = path("data/out/new.txt");
        {
            // new.txt does not exist, and the output chooser has to accept it all the same.
            ChooserAnswerer answerer(output, QStringLiteral("input.dat"));
            click(control<QPushButton>("Bout"));
            QCOMPARE(answerer.chooser.title, QStringLiteral("Output File"));
            QCOMPARE(answerer.chooser.shownName, QString());
            QVERIFY2(answerer.chooser.listed, "the output chooser opens in the current directory");
            QCOMPARE(answerer.chooser.cutColumns, QStringList());
        }
        QCOMPARE(field("Eoutfn")->text(), output);
        QCOMPARE(QDir::currentPath(), path("data/out"));
        {
            // An empty name stands for leaving the chooser without a pick, so Einpfn must keep its
            // text. The braces matter: with round ones the line would declare a function instead
            // of an object.
            ChooserAnswerer cancel{QString()};
            click(control<QPushButton>("Binp"));
            QCOMPARE(cancel.chooser.shownName, QStringLiteral("input.dat"));
        }
        QCOMPARE(field("Einpfn")->text(), input);
        click(control<QPushButton>("Bexit"));
        // The current directory is data/out by now, yet the settings must land in the directory
        // the program was started in.
        QCOMPARE(readFile(path("init.cfg")),
                 (input + "\r\n" + output + "\r\n2\r\nCH Cyg\r\nA\r\nV\r\nAO\r\nno\r\n0.000\r\n")
                     .toUtf8());
        QVERIFY(!QFile::exists(path("data/out/init.cfg")));
        QVERIFY(!Form1->isVisible());
    }

    // A file dropped on Eoutfn goes there, one dropped anywhere else on the
    // window into Einpfn; of several, the first; nothing else happens.
    // Other drags are refused.
    void drops_data() {
        QTest::addColumn<QString>("target"); // a control's name, or empty for the window
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("einpfn");
        QTest::addColumn<QString>("eoutfn");
        const QString in = QStringLiteral("in.dat"), out = QStringLiteral("out.txt");
        const QString a = QStringLiteral("/data/a night.dat"), b = QStringLiteral("/data/b.dat");
        // The rows start from kConfig, so the field that is not hit must still show in.dat or
        // out.txt.
        QTest::newRow("on Einpfn") << "Einpfn" << QStringList{a} << a << out;
        QTest::newRow("on Eoutfn") << "Eoutfn" << QStringList{a} << in << a;
        QTest::newRow("on Ec1") << "Ec1" << QStringList{a} << a << out;
        QTest::newRow("on Convert") << "Bsubmit" << QStringList{a} << a << out;
        QTest::newRow("on a group box") << "GBinpdata" << QStringList{a} << a << out;
        QTest::newRow("on the window") << "" << QStringList{a} << a << out;
        // b.dat is listed first although it sorts after "a night.dat", which shows that the order
        // of the drag decides and not the alphabet.
        QTest::newRow("several files") << "Eoutfn" << QStringList{b, a} << in << b;
        QTest::newRow("a web address")
            << "Einpfn" << QStringList{QStringLiteral("https://example.org/x.dat")} << in << out;
        // An empty list makes the test send text instead of addresses. The text looks like a file
        // name and must still be refused.
        QTest::newRow("plain text") << "Einpfn" << QStringList() << in << out;
    }

    void drops() {
        QFETCH(QString, target);
        QFETCH(QStringList, items);
        startConfigured();
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& item : items)
            urls << (item.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(item) : QUrl(item));
        if (urls.isEmpty())
            data->setText(QStringLiteral("/data/a.dat"));
        else
            data->setUrls(urls);
        QWidget* onto = target.isEmpty() ? nullptr : control<QWidget>(qPrintable(target));
        // A point inside the control (clear of a group's children), or the window's corner.
        const QPoint at =
            onto ? onto->mapTo(Form1, QPoint(onto->width() - 4, onto->height() - 4)) : QPoint(4, 4);
        BoxAnswerer answerer;
        const bool accepted = dropOnto(Form1->windowHandle(), at, data);
        // A drag is expected to be taken when its first item is a local path. The size is tested
        // first, as the plain text row has no items.
        QCOMPARE(accepted, items.size() > 0 && items[0].startsWith(QLatin1Char('/')));
        QTEST(field("Einpfn")->text(), "einpfn");
        QTEST(field("Eoutfn")->text(), "eoutfn");
        QCOMPARE(answerer.seen.size(), 0);
        // A drop on "Convert" must fill in the name without starting a run, so there is no output
        // file, no box and no saved setting.
        QVERIFY(!QFile::exists(path("out.txt")));
        QCOMPARE(readFile(path("init.cfg")), kConfig);
        // The drag events refer to data without owning it, so it is deleted here, after the last
        // use.
        delete data;
    }

    void closeSavesNothing() {
        startConfigured();
        typeInto(field("Estarname"), QStringLiteral("changed"));
        // close returns true when the window agrees to close, so the changed star name must not
        // raise an objection either.
        QVERIFY(Form1->close());
        QCOMPARE(readFile(path("init.cfg")), kConfig);
    }

    // Help twice is one window; closing only hides it; the text fills it at any size.
    void help() {
        startConfigured();
        click(control<QPushButton>("Bhelp"));
        click(control<QPushButton>("Bhelp"));
        int helpWindows = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            helpWindows += qobject_cast<TInfo*>(top) && top->isVisible();
        QCOMPARE(helpWindows, 1);
        QVERIFY(Info->isVisible());
        QCOMPARE(Info->windowTitle(), QStringLiteral("Info"));
        QVERIFY(Info->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(Info->frameGeometry().size(), QSize(380, 351));
        auto* memo = Info->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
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
        // Sizes are given in pixels and not in points, so that the text does not change with the
        // screen's resolution setting.
        QCOMPARE(memo->font().pixelSize(), 13);
        QVERIFY(memo->font().bold());
        QCOMPARE(memo->palette().color(QPalette::Text), QColor(0x80, 0x00, 0x00));
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // One size below the original and one above it: the text area has to follow the window
        // both ways.
        for (const QSize size : {QSize(150, 90), QSize(600, 500)}) {
            Info->resize(size);
            QCOMPARE(memo->geometry(), Info->rect());
        }
        Info->resize(150, 90);
        // At 150 by 90 the text does not fit, so there must be something to scroll to.
        QVERIFY(memo->verticalScrollBar()->maximum() > 0);
        QVERIFY(Info->close());
        // Info is still used after the close, so closing may hide the window but not delete it;
        // the next click on "Help" has to show it again.
        QVERIFY(!Info->isVisible());
        QVERIFY(Form1->isVisible());
        click(control<QPushButton>("Bhelp"));
        QVERIFY(Info->isVisible());
    }
};

int main(int argc, char** argv) {
    // Uses the program's own application class, as the tests on the error report depend on its
    // handling. It has to exist before any widget does, and it outlives test because it is
    // declared first.
    ftk::Application application(argc, argv);
    UiTest test;
    // qExec returns the number of failures, so the process ends with 0 when the tests have passed.
    // It also reads the arguments, which allows single tests to be picked by name.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ui.moc"
