// The up-down spinner attached to Ec1 (ui/updown.cpp).

#include <QLineEdit>
#include <QToolButton>

#include "tests/ui/windowtest.h"
#include "ui/updown.h"

class UpDownTest : public WindowTest {
    Q_OBJECT

private slots:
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
            QCOMPARE(field("Ec2")->text(), QString::number(ec1.at(i).toInt() + 1));
        }
        QVERIFY(up->geometry().right() < control<QWidget>("UpDown1")->width());
    }
};

FTK_WINDOW_TEST_MAIN(UpDownTest)

#include "updown_test.moc"
