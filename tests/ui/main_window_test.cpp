// The main window (ui/main.cpp): its layout and captions, the tab order,
// the column fields, the absolute-photometry switch, the file choosers,
// drops, and saving or not saving init.cfg.

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include "tests/ui/windowtest.h"
#include "ui/InfoForm.h"
#include "ui/main.h"
#include "ui/startup.h"
#ifdef _WIN32
#include <windows.h>

#include "tests/ui/systemchooser.h"
#endif

namespace {

// Where the choosers are the system's own file dialog, not Qt's.
#ifdef _WIN32
constexpr bool kSystemChooser = true;
#else
constexpr bool kSystemChooser = false;
#endif

// The least gap between a caption's text and the next control.
constexpr int kCaptionGap = 2;

// Where a control's caption is drawn, in its own coordinates, and its text.
struct Caption {
    QString text;
    QRect room;
};

Caption captionOf(QWidget* widget) {
    const QStyle* style = widget->style();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return {label->text(), label->contentsRect()};
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return {box->text(), style->subElementRect(QStyle::SE_CheckBoxContents, &option, box)};
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return {QString(button->text()).remove(QLatin1Char('&')),
                style->subElementRect(QStyle::SE_PushButtonContents, &option, button)};
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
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
    QImage picture(group->size(), QImage::Format_RGB32);
    picture.fill(group->palette().color(QPalette::Window));
    group->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QRgb background = picture.pixel(group->width() / 2, group->height() / 2);
    const auto inFromEdge = [&](QPoint from, QPoint step) {
        QPoint at = from;
        while (picture.valid(at) && picture.pixel(at) == background)
            at += step;
        while (picture.valid(at) && picture.pixel(at) != background)
            at += step;
        return at;
    };
    const int middle = group->height() / 2;
    const int left = inFromEdge({0, middle}, {1, 0}).x();
    const int right = inFromEdge({group->width() - 1, middle}, {-1, 0}).x();
    // The top and bottom lines, next to the left one, where no title is.
    const int top = inFromEdge({left, 0}, {0, 1}).y();
    const int bottom = inFromEdge({left, group->height() - 1}, {0, -1}).y();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// What the window answered to a drag: the action it took on entering, on
// the move that follows, and at the drop (IgnoreAction: refused there).
struct DragAnswers {
    Qt::DropAction enter = Qt::IgnoreAction;
    Qt::DropAction move = Qt::IgnoreAction;
    Qt::DropAction drop = Qt::IgnoreAction;
};

// Drags data onto window at point as the window system does, from a source
// that offers the actions offered, with the keys held that say which of
// them the user wants (Shift a move, Ctrl and Shift a link), and drops it
// there when the drag is taken.
DragAnswers dropOnto(QWindow* window, QPoint point, const QMimeData* data,
                     Qt::DropActions offered = Qt::CopyAction,
                     Qt::KeyboardModifiers held = Qt::NoModifier) {
    DragAnswers answers;
    const auto answer = [](const QDropEvent& event) {
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    };
    QDragEnterEvent enter(point, offered, data, Qt::LeftButton, held);
    QCoreApplication::sendEvent(window, &enter);
    answers.enter = answer(enter);
    // The move after the enter proposes what the enter took, taken already.
    QDragMoveEvent move(point, offered, data, Qt::LeftButton, held);
    if (answers.enter != Qt::IgnoreAction) {
        move.setDropAction(answers.enter);
        move.accept();
    }
    QCoreApplication::sendEvent(window, &move);
    answers.move = answer(move);
    if (answers.move == Qt::IgnoreAction) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        return answers;
    }
    QDropEvent drop(QPointF(point), offered, data, Qt::LeftButton, held);
    QCoreApplication::sendEvent(window, &drop);
    answers.drop = answer(drop);
    return answers;
}

// The window x where the room of widget's caption ends: the left edge of the
// next control on its line, else the inner edge of its group's frame or the
// window's edge.
int roomOnTheRight(QWidget* widget) {
    QWidget* parent = widget->parentWidget();
    int limit = parent->width() - (qobject_cast<QGroupBox*>(parent) ? kCaptionGap : 0);
    if (qobject_cast<QGroupBox*>(widget))
        limit = widget->width() - kCaptionGap;
    else
        for (auto* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect them = other->geometry(), us = widget->geometry();
            if (other != widget && other->isVisible() && them.left() > us.left() &&
                them.top() <= us.bottom() && them.bottom() >= us.top())
                limit = std::min(limit, them.left());
        }
    QWidget* base = qobject_cast<QGroupBox*>(widget) ? widget : parent;
    return base->mapTo(Form1, QPoint(limit, 0)).x();
}

} // namespace

class MainWindowTest : public WindowTest {
    Q_OBJECT

private slots:
    // A folder named init.cfg is no settings file: "Save config. and exit"
    // says it cannot save it (not "I/O error 21.") and the window stays.
    void saveConfigOntoAFolder() {
        startConfigured();
        QVERIFY(QFile::remove(path("init.cfg")));
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("init.cfg")));
        BoxAnswerer answerer({Press::enter});
        click(Form1->findChild<QPushButton*>(QStringLiteral("Bexit")));
        QStringList texts;
        for (const SeenBox& box : answerer.seen)
            texts << box.text;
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
        QVERIFY(QDir::setCurrent(path("start")));
        writeFile(path("start/init.cfg"), kConfig);
        QCOMPARE(start().size(), 0);
        writeFile(path("in.dat"), kData);
        QStringList f = goodFields();
        f[0] = path("in.dat");
        f[1] = path("out.txt");
        fill(f);
        // Out of it first: Windows removes no process's current folder.
        QVERIFY(QDir::setCurrent(dir_->path()));
        QVERIFY(QDir(path("start")).removeRecursively());
        if (QFileInfo::exists(path("start")))
            QSKIP("the folder stays while a handle holds it (wine: Windows refuses new files "
                  "in it)");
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
        writeFile(path("init.cfg"), "\r\n\r\n2\r\n\r\n\r\n\r\n\r\nno\r\n0.000\r\n");
        QCOMPARE(start().size(), 0);
        QWidget* widget = Form1->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QString shown;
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
        QCOMPARE(Form1->frameGeometry().size(), QSize(369, 554));
        // Centred in the free area (without panels) of its screen.
        const QPoint centre = Form1->screen()->availableGeometry().center();
        QVERIFY((Form1->frameGeometry().center() - centre).manhattanLength() <= 2);
        QCOMPARE(Form1->font().pixelSize(), 11);
#ifdef _WIN32
        // Windows' TrueType "MS Sans Serif", or where it has none (wine) PT Sans.
        const QString family = QFontInfo(Form1->font()).family();
        QVERIFY2(family == QStringLiteral("Microsoft Sans Serif") ||
                     family == QStringLiteral("PT Sans"),
                 qPrintable(family));
#else
        QCOMPARE(QFontInfo(Form1->font()).family(), QStringLiteral("PT Sans"));
#endif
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
            if (!widget->isVisible() || widget->window() != Form1)
                continue;
            const Caption caption = captionOf(widget);
            if (caption.text.isEmpty())
                continue;
            const int needed = QFontMetrics(widget->font()).horizontalAdvance(caption.text);
            if (caption.room.width() < needed)
                faults << QStringLiteral("%1: %2 px of text in %3 px")
                              .arg(widget->objectName())
                              .arg(needed)
                              .arg(caption.room.width());
            if (caption.room.height() < QFontMetrics(widget->font()).height())
                faults << QStringLiteral("%1: cut at the bottom").arg(widget->objectName());
            const int end = widget->mapTo(Form1, caption.room.topLeft()).x() + needed;
            const int limit = roomOnTheRight(widget) - kCaptionGap;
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
        field("Einpfn")->setFocus();
        const QStringList expected{"Eoutfn",    "Binp",       "Bout",  "Estarname", "Ecompdesc",
                                   "Edetector", "Eobsabbrev", "Bhelp", "Bsubmit",   "Ec1",
                                   "Bexit",     "Cabsphot",   "Einpfn"};
        QStringList walked;
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(Form1->focusWidget(), Qt::Key_Tab);
            walked << focusName();
        }
        QCOMPARE(walked, expected);
    }

    // Enter, or the keypad's Enter, presses the button that has the focus,
    // reached with Tab as a user reaches it; Space does too.
    void enterOnFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("seen"); // the box or chooser that came up
        const int enter = Qt::Key_Return, keypad = Qt::Key_Enter, space = Qt::Key_Space;
        QTest::newRow("Choose input") << "Binp" << enter << "Input Data File";
        QTest::newRow("Choose output") << "Bout" << keypad << "Output File";
        QTest::newRow("Help") << "Bhelp" << enter << "Info";
        QTest::newRow("Convert") << "Bsubmit" << enter << "Cannot open the input file!";
        QTest::newRow("Convert by Space") << "Bsubmit" << space << "Cannot open the input file!";
        QTest::newRow("Save config. and exit") << "Bexit" << keypad << "";
    }

    void enterOnFocusedButton() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(QString, seen);
        startConfigured();
        field("Einpfn")->setFocus();
        for (int tabs = 0; focusName() != button && tabs < 20; ++tabs)
            QTest::keyClick(Form1->focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusName(), button);
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        BoxAnswerer boxes({Press::enter});
        ChooserAnswerer chooser{QString()};
        QTest::keyClick(Form1->focusWidget(), Qt::Key(key), modifiers);
        QString shown;
        if (!boxes.seen.isEmpty())
            shown = boxes.seen.first().text;
        else if (chooser.chooser.seen)
            shown = chooser.chooser.title;
        else if (Info->isVisible())
            shown = Info->windowTitle();
        QCOMPARE(shown, seen);
        QCOMPARE(Form1->isVisible(), button != QLatin1String("Bexit"));
        QCOMPARE(readFile(path("init.cfg")), kConfig);
    }

    // What a screen reader reads for each control, through Qt's
    // accessibility interface: the caption a sighted user reads beside it.
    void accessibleNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("description");
        QTest::newRow("Einpfn") << "Einpfn"
                                << "Fotrakon data file to convert:"
                                << "";
        QTest::newRow("Binp") << "Binp"
                              << "Choose"
                              << "Choose input file";
        QTest::newRow("Eoutfn") << "Eoutfn"
                                << "Output file (will be created or overwritten!):"
                                << "";
        QTest::newRow("Bout") << "Bout"
                              << "Choose"
                              << "Choose output file";
        QTest::newRow("Ec1") << "Ec1"
                             << "Mag is col. #"
                             << "";
        QTest::newRow("up arrow") << "UpDown1/up"
                                  << "Up"
                                  << "";
        QTest::newRow("down arrow") << "UpDown1/down"
                                    << "Down"
                                    << "";
        QTest::newRow("Ec2") << "Ec2"
                             << "Standard deviation is col. #"
                             << "";
        QTest::newRow("Cabsphot") << "Cabsphot"
                                  << QString::fromUtf8(
                                         "add the comparison's magnitude to every V\u2013C mag")
                                  << "";
        QTest::newRow("Ecompmag") << "Ecompmag"
                                  << "Absolute magnitude of the comparison is "
                                  << "";
        QTest::newRow("Estarname") << "Estarname"
                                   << "Star name:"
                                   << "";
        QTest::newRow("Ecompdesc") << "Ecompdesc"
                                   << "Comparison:"
                                   << "";
        QTest::newRow("Edetector") << "Edetector"
                                   << "Filter:"
                                   << "";
        QTest::newRow("Eobsabbrev") << "Eobsabbrev"
                                    << "Observer's abbreviation:"
                                    << "";
        QTest::newRow("Bhelp") << "Bhelp"
                               << "Help"
                               << "";
        QTest::newRow("Bsubmit") << "Bsubmit"
                                 << "Convert"
                                 << "";
        QTest::newRow("Bexit") << "Bexit"
                               << "Save config. and exit"
                               << "";
    }

    void accessibleNames() {
        QFETCH(QString, name);
        startConfigured();
        QWidget* widget = nullptr;
        if (name.startsWith(QLatin1String("UpDown1/"))) {
            const Qt::ArrowType arrow =
                name.endsWith(QLatin1String("up")) ? Qt::UpArrow : Qt::DownArrow;
            for (auto* button : control<QWidget>("UpDown1")->findChildren<QToolButton*>())
                if (button->arrowType() == arrow)
                    widget = button;
        } else {
            widget = control<QWidget>(qPrintable(name));
        }
        QVERIFY(widget);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(spoken);
        QTEST(spoken->text(QAccessible::Name), "spoken");
        QTEST(spoken->text(QAccessible::Description), "description");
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
        QTest::keyClicks(ec1, QStringLiteral("9"));
        QTEST(ec1->text(), "ec1");
    }

    // A single-line field never holds a line break or a NUL: of a text
    // pasted through the clipboard it keeps what comes before the first
    // CR, LF or NUL, where the paste goes; and what it holds is what is
    // saved and converted.
    void pastedLineBreaks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor"); // -1: the whole text selected
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::newRow("CR LF") << "Estarname"
                               << "" << 0 << "CH\r\nCyg"
                               << "CH";
        QTest::newRow("LF and a tab") << "Ecompdesc"
                                      << "" << 0 << "A\nB\tC"
                                      << "A";
        QTest::newRow("lone CR") << "Edetector"
                                 << "" << 0 << "V\rR"
                                 << "V";
        QTest::newRow("into the middle") << "Edetector"
                                         << "VR" << 1 << "x\ny"
                                         << "VxR";
        QTest::newRow("over a selection") << "Eobsabbrev"
                                          << "AO" << -1 << "JN\r\nO"
                                          << "JN";
        QTest::newRow("NUL") << "Einpfn"
                             << "a.dat" << 5 << QString::fromLatin1("\0b", 2) << "a.dat";
        QTest::newRow("break first") << "Eoutfn"
                                     << "out" << -1 << "\nnew"
                                     << "";
        QTest::newRow("column") << "Ec1"
                                << "" << 0 << "4\r\n5"
                                << "4";
        // The other control bytes are dropped: no record or settings line
        // could hold them as typed, and the field shows them as blanks.
        QTest::newRow("byte 26") << "Estarname"
                                 << "" << 0
                                 << "AB\x1a"
                                    "C"
                                 << "ABC";
        QTest::newRow("tab, escape and DEL") << "Ecompdesc"
                                             << "x" << 1 << "\tA\x1b[2J\x7f"
                                             << "xA[2J";
        QTest::newRow("controls before a break") << "Edetector"
                                                 << "" << 0 << "\x01V\x02\nR"
                                                 << "V";
    }

    void pastedLineBreaks() {
        QFETCH(QString, name);
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
#ifdef _WIN32
        // Wine's clipboard, held through an X selection, stalls one paste
        // after another for minutes (columnPaste's single pastes pass
        // there); on Windows this runs.
        if (::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
            QSKIP("wine's clipboard stalls pastes in a row");
#endif
        startConfigured();
        QLineEdit* edit = field(qPrintable(name));
        typeInto(edit, before);
        if (cursor < 0)
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        else
            edit->setCursorPosition(cursor);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), after);
        // Shift+Insert pastes the same way.
        typeInto(edit, before);
        if (cursor < 0)
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        else
            edit->setCursorPosition(cursor);
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(edit->text(), after);
        click(control<QPushButton>("Bexit"));
        QCOMPARE(readFile(path("init.cfg")).count("\r\n"), 9);
        QVERIFY(!readFile(path("init.cfg")).replace("\r\n", "").contains('\n'));
    }

    // A line break the program put in (a value loaded from a file written by
    // hand) stays where it is as the user types and pastes around it.
    void typingBesideALoadedLineBreak() {
        writeFile(path("init.cfg"),
                  "in.dat\r\nout.txt\r\n2\r\nX\nY\r\nA\r\nV\r\nAO\r\nno\r\n0\r\n");
        QCOMPARE(start().size(), 0);
        QLineEdit* star = field("Estarname");
        QCOMPARE(star->text(), QStringLiteral("X\nY"));
        star->setFocus();
        star->setCursorPosition(3);
        QTest::keyClicks(star, QStringLiteral("Z"));
        QCOMPARE(star->text(), QStringLiteral("X\nYZ"));
        star->setCursorPosition(0);
        QTest::keyClick(star, Qt::Key_Delete);
        QCOMPARE(star->text(), QStringLiteral("\nYZ"));
        QTest::keyClick(star, Qt::Key_Delete);
        QCOMPARE(star->text(), QStringLiteral("YZ"));
        QTest::keyClicks(star, QStringLiteral("a"));
        QCOMPARE(star->text(), QStringLiteral("aYZ"));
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
        QCOMPARE(readFile(path("init.cfg")),
                 QByteArray("in.dat\r\nout.txt\r\n2\r\nCH Cyg\r\nA\r\nV\r\nAO\r\nno\r\n12.5\r\n"));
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
            ChooserAnswerer answerer(input, QStringLiteral("NOTES"));
            click(control<QPushButton>("Binp"));
            QVERIFY(answerer.chooser.seen);
            QCOMPARE(answerer.chooser.system, kSystemChooser);
            QCOMPARE(answerer.chooser.title, QStringLiteral("Input Data File"));
            QCOMPARE(answerer.chooser.nameFilters,
                     (QStringList{QStringLiteral("All Files (*.*)"),
                                  QStringLiteral("Data Files (*.dat)")}));
            QCOMPARE(answerer.chooser.selectedNameFilter, QStringLiteral("All Files (*.*)"));
            QCOMPARE(answerer.chooser.shownName, QString());
            QVERIFY2(answerer.chooser.listed, "All Files lists a name without a point");
            QCOMPARE(answerer.chooser.cutColumns, QStringList());
        }
        // The picked name as the system spells it (backslashes on Windows).
        QCOMPARE(field("Einpfn")->text(), QDir::toNativeSeparators(input));
        QCOMPARE(QDir::currentPath(), path("data"));
        const QString output = path("data/out/new.txt");
        {
            ChooserAnswerer answerer(output, QStringLiteral("input.dat"));
            click(control<QPushButton>("Bout"));
            QCOMPARE(answerer.chooser.system, kSystemChooser);
            QCOMPARE(answerer.chooser.title, QStringLiteral("Output File"));
            QCOMPARE(answerer.chooser.nameFilters,
                     (QStringList{QStringLiteral("All Files (*.*)"),
                                  QStringLiteral("Data Files (*.dat)")}));
            QCOMPARE(answerer.chooser.shownName, QString());
            QVERIFY2(answerer.chooser.listed, "the output chooser opens in the current directory");
            QCOMPARE(answerer.chooser.cutColumns, QStringList());
        }
        QCOMPARE(field("Eoutfn")->text(), QDir::toNativeSeparators(output));
        QCOMPARE(QDir::currentPath(), path("data/out"));
        {
            ChooserAnswerer cancel{QString()};
            click(control<QPushButton>("Binp"));
            QCOMPARE(cancel.chooser.shownName, QStringLiteral("input.dat"));
            // Selected in Qt's chooser, as the program sets it up; the
            // system's selects it as the system does (wine does not).
            if (!kSystemChooser)
                QCOMPARE(cancel.chooser.shownSelected, QStringLiteral("input.dat"));
        }
        // An existing file too is taken without a question ("Convert" asks
        // before it overwrites); the previous pick shows in the box.
        const QString existing = path("data/out/existing.txt");
        writeFile(existing, "old");
        for (const QString& pick : {existing, output}) {
            BoxAnswerer noBox;
            ChooserAnswerer answerer(pick);
            click(control<QPushButton>("Bout"));
            QCOMPARE(answerer.chooser.questions, QStringList());
            QCOMPARE(noBox.seen.size(), 0);
            QCOMPARE(field("Eoutfn")->text(), QDir::toNativeSeparators(pick));
        }
        QCOMPARE(field("Einpfn")->text(), QDir::toNativeSeparators(input));
        click(control<QPushButton>("Bexit"));
        QCOMPARE(readFile(path("init.cfg")),
                 (QDir::toNativeSeparators(input) + "\r\n" + QDir::toNativeSeparators(output) +
                  "\r\n2\r\nCH Cyg\r\nA\r\nV\r\nAO\r\nno\r\n0.000\r\n")
                     .toUtf8());
        QVERIFY(!QFile::exists(path("data/out/init.cfg")));
        QVERIFY(!Form1->isVisible());
    }

    // A name typed while the completion list shows and Enter pressed: the
    // chooser closes with nothing of it left on screen, and the next time
    // its file-name box holds that pick selected, so that typing replaces it.
    void chooserLeavesNothing_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::newRow("input") << "Binp"
                               << "Einpfn";
        QTest::newRow("output") << "Bout"
                                << "Eoutfn";
    }

    void chooserLeavesNothing() {
        QFETCH(QString, button);
        QFETCH(QString, field);
        startConfigured();
        writeFile(path("night1.dat"), kData);
        writeFile(path("night2.dat"), kData);
        for (int run = 0; run < 3; ++run) {
            ChooserAnswerer answerer(QStringLiteral("night"), QStringLiteral("night2.dat"),
                                     Entry::typed);
            click(control<QPushButton>(qPrintable(button)));
            QVERIFY(answerer.chooser.seen);
            // Qt's chooser, as the program sets it up.
            if (!kSystemChooser) {
                QVERIFY2(answerer.chooser.completionShown, "the completion list showed");
                QCOMPARE(answerer.chooser.shownSelected, answerer.chooser.shownName);
            }
            QCOMPARE(control<QLineEdit>(qPrintable(field))->text(),
                     QDir::toNativeSeparators(path("night")));
            QStringList shown;
            for (const QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && window != Form1)
                    shown << QString::fromLatin1(window->metaObject()->className());
            QCOMPARE(shown, QStringList());
#ifdef _WIN32
            QCOMPARE(systemchooser::shown(), quintptr(0));
#endif
        }
    }

    // The choosers come above the help window, which stays on top, as the
    // message boxes do; with no such window shown they stay where every
    // dialog stays.
    void choosersAboveHelp_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("help");
        QTest::newRow("input, help shown") << "Binp" << true;
        QTest::newRow("output, help shown") << "Bout" << true;
        QTest::newRow("input, no help") << "Binp" << false;
    }

    void choosersAboveHelp() {
        QFETCH(QString, button);
        QFETCH(bool, help);
        startConfigured();
        if (help)
            click(control<QPushButton>("Bhelp"));
        QCOMPARE(Info->isVisible(), help);
        ChooserAnswerer cancel{QString()};
        click(control<QPushButton>(qPrintable(button)));
        QVERIFY(cancel.chooser.seen);
        QCOMPARE(cancel.chooser.onTop, help);
    }

    // Qt's chooser lists every file with its size as it is when the
    // chooser opens: a file that grew since it last opened (the output of
    // a run) shows its new size.
    void chooserShowsCurrentSizes() {
        if (kSystemChooser)
            QSKIP("the system's chooser reads the folder itself each time it opens");
        startConfigured();
        const QString grown = path("grown.txt");
        writeFile(grown, "abc");
        {
            ChooserAnswerer cancel(QString(), QStringLiteral("grown.txt"), Entry::pasted,
                                   QStringLiteral("3 bytes"));
            click(control<QPushButton>("Bout"));
            QCOMPARE(cancel.chooser.sizeShown, QStringLiteral("3 bytes"));
        }
        // Grown in place a while later, as a run writes its output.
        QTest::qWait(50);
        {
            QFile file(grown);
            QVERIFY(file.open(QIODevice::Append));
            QCOMPARE(file.write(QByteArray(234, 'x')), qint64(234));
        }
        ChooserAnswerer cancel(QString(), QStringLiteral("grown.txt"), Entry::pasted,
                               QStringLiteral("237 bytes"));
        click(control<QPushButton>("Bout"));
        QCOMPARE(cancel.chooser.sizeShown, QStringLiteral("237 bytes"));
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
        QTest::newRow("on Einpfn") << "Einpfn" << QStringList{a} << a << out;
        QTest::newRow("on Eoutfn") << "Eoutfn" << QStringList{a} << in << a;
        QTest::newRow("on Ec1") << "Ec1" << QStringList{a} << a << out;
        QTest::newRow("on Convert") << "Bsubmit" << QStringList{a} << a << out;
        QTest::newRow("on a group box") << "GBinpdata" << QStringList{a} << a << out;
        QTest::newRow("on the window") << "" << QStringList{a} << a << out;
        QTest::newRow("several files") << "Eoutfn" << QStringList{b, a} << in << b;
        QTest::newRow("a web address")
            << "Einpfn" << QStringList{QStringLiteral("https://example.org/x.dat")} << in << out;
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
        const bool accepted = dropOnto(Form1->windowHandle(), at, data).drop != Qt::IgnoreAction;
        QCOMPARE(accepted, items.size() > 0 && items[0].startsWith(QLatin1Char('/')));
        // A dropped name as the system spells it (backslashes on Windows).
        QFETCH(QString, einpfn);
        QFETCH(QString, eoutfn);
        QCOMPARE(field("Einpfn")->text(), QDir::toNativeSeparators(einpfn));
        QCOMPARE(field("Eoutfn")->text(), QDir::toNativeSeparators(eoutfn));
        QCOMPARE(answerer.seen.size(), 0);
        QVERIFY(!QFile::exists(path("out.txt")));
        QCOMPARE(readFile(path("init.cfg")), kConfig);
        delete data;
    }

    // The window only reads a dropped file's name: it takes a drag as the
    // copy or the link the user asks for, and where a move is asked for (or
    // the source offers no copy) as a copy, else a link; never as a move,
    // which would tell the source that it may take the file away. A drag
    // that offers only a move is refused and leaves the fields alone.
    void dropActions_data() {
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("taken");
        const int copy = Qt::CopyAction, move = Qt::MoveAction, link = Qt::LinkAction,
                  none = Qt::IgnoreAction;
        const int noKey = Qt::NoModifier, shift = Qt::ShiftModifier,
                  ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("all three") << (copy | move | link) << noKey << copy;
        QTest::newRow("all three, move asked for") << (copy | move | link) << shift << copy;
        QTest::newRow("all three, link asked for") << (copy | move | link) << ctrlShift << link;
        QTest::newRow("copy alone, move asked for") << copy << shift << copy;
        QTest::newRow("move and link") << (move | link) << noKey << link;
        QTest::newRow("move and link, move asked for") << (move | link) << shift << link;
        QTest::newRow("link alone") << link << noKey << link;
        QTest::newRow("move alone") << move << noKey << none;
    }

    void dropActions() {
        QFETCH(int, offered);
        QFETCH(int, held);
        QFETCH(int, taken);
        startConfigured();
        QMimeData data;
        const QString file = QStringLiteral("/data/a night.dat");
        data.setUrls({QUrl::fromLocalFile(file)});
        const DragAnswers answers = dropOnto(Form1->windowHandle(), QPoint(4, 4), &data,
                                             Qt::DropActions(offered), Qt::KeyboardModifiers(held));
        QCOMPARE(int(answers.enter), taken);
        QCOMPARE(int(answers.move), taken);
        QCOMPARE(int(answers.drop), taken);
        QCOMPARE(field("Einpfn")->text(), taken == Qt::IgnoreAction
                                              ? QStringLiteral("in.dat")
                                              : QDir::toNativeSeparators(file));
    }

    // Qt's chooser, when it is destroyed, keeps its folder and history in
    // Qt's own settings where the system keeps them (a file on Linux, the
    // registry on Windows): the program keeps nothing there.
    void chooserKeepsNoSettings() {
        startConfigured();
        writeFile(path("night1.dat"), kData);
        ChooserAnswerer answerer(QStringLiteral("night1.dat"));
        click(control<QPushButton>("Binp"));
        QVERIFY(answerer.chooser.seen);
        QCOMPARE(field("Einpfn")->text(), QDir::toNativeSeparators(path("night1.dat")));
        ftk::destroyWindows();
        const QString folder = QDir::fromNativeSeparators(dir_->path());
#ifdef _WIN32
        QSettings kept(QStringLiteral("HKEY_CURRENT_USER\\Software\\QtProject\\"
                                      "OrganizationDefaults"),
                       QSettings::NativeFormat);
        // Qt 6.4's chooser writes the registry whatever the program sets:
        // its settings there always take the native format, and Qt cannot
        // be built without settings (its Windows platform reads them).
        QEXPECT_FAIL("", "Qt's chooser keeps its folder in the registry", Abort);
#else
        QSettings kept(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/QtProject.conf"),
                       QSettings::IniFormat);
#endif
        const QString lastVisited = kept.value(QStringLiteral("FileDialog/lastVisited")).toString();
        QVERIFY2(!lastVisited.contains(folder), qPrintable(lastVisited));
        const QStringList history = kept.value(QStringLiteral("FileDialog/history")).toStringList();
        QVERIFY2(!history.join(QLatin1Char(' ')).contains(folder), qPrintable(history.join(' ')));
    }

    void closeSavesNothing() {
        startConfigured();
        typeInto(field("Estarname"), QStringLiteral("changed"));
        QVERIFY(Form1->close());
        QCOMPARE(readFile(path("init.cfg")), kConfig);
    }
};

FTK_WINDOW_TEST_MAIN(MainWindowTest)

#include "main_window_test.moc"
