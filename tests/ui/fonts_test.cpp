// The windows' look (ui/fonts.cpp): one face in every window, and disabled
// text that stays readable.

#include <QColor>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>

#include "tests/ui/windowtest.h"
#include "ui/InfoForm.h"
#include "ui/main.h"
#include "ui/messagebox.h"

namespace {

// The contrast ratio of two colours, from their relative luminance (WCAG 2).
double contrast(const QColor& one, const QColor& other) {
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double a = luminance(one), b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace

class FontsTest : public WindowTest {
    Q_OBJECT

private slots:
    // Every window of the program draws in the main window's face: the
    // help window, the message boxes and Qt's file chooser too, not the
    // faces the system has for boxes and dialogs (a serif under wine). On
    // Windows the choosers are the system's own dialog, in its own face.
    void oneFace() {
        startConfigured();
        const QString face = QFontInfo(Form1->font()).family();
        QStringList faults;
        const auto expectFace = [&](const char* window, const QFont& font) {
            const QString family = QFontInfo(font).family();
            if (family != face)
                faults << QStringLiteral("%1: %2").arg(QLatin1String(window), family);
        };
        click(control<QPushButton>("Bhelp"));
        expectFace("help window", Info->Memo1->font());
        BoxAnswerer answerer({Press::enter});
        ftk::showMessage(ftk::MessageKind::error, QStringLiteral("Which face?"));
        QCOMPARE(answerer.seen.size(), 1);
        expectFace("message box", answerer.seen[0].textFont);
#ifndef _WIN32
        ChooserAnswerer chooser{QString()};
        click(control<QPushButton>("Binp"));
        QVERIFY(chooser.chooser.seen);
        expectFace("file chooser", chooser.chooser.font);
#endif
        QVERIFY2(faults.isEmpty(), qPrintable(face + QStringLiteral(" in the main window; ") +
                                              faults.join(QStringLiteral(", "))));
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
};

FTK_WINDOW_TEST_MAIN(FontsTest)

#include "fonts_test.moc"
