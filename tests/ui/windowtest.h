// What the window tests share: the fixtures, the helpers that drive the
// fields as a user does, and the base of every test class, which gives each
// test a temporary current directory and starts the program as its entry does.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "tests/ui/boxanswerer.h"
#include "ui/application.h"
#include "ui/main.h"

class QLineEdit;
class QWidget;

Q_DECLARE_METATYPE(Press)

extern const QByteArray kConfig;

// Two header lines, one observation, one without a magnitude (99.999).
extern const QByteArray kData;
extern const QByteArray kRecord;

extern const QString kSummary;

void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

template <typename T> T* control(const char* name) {
    return Form1->findChild<T*>(QLatin1String(name));
}

QLineEdit* field(const char* name);

// Replaces a field's text by typing, as the user does.
void typeInto(QLineEdit* edit, const QString& text);

void click(QWidget* widget);

// The nine values of the fields in init.cfg's order; the eighth ticks the box when "yes".
void fill(const QStringList& values);

QString focusName();

// Clicks "Convert", answering the boxes that come up with presses.
QList<SeenBox> convert(QList<Press> presses = {});

QStringList goodFields();

class WindowTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<QTemporaryDir> dir_;
    QString home_;

    QString path(const QString& name) const { return dir_->filePath(name); }

    // Starts the program as its entry does; the boxes of start-up are answered with presses.
    QList<SeenBox> start(QList<Press> presses = {});

    void startConfigured();

private slots:
    void init();
    void cleanup();
};

// The main of a window test: the program's own application object.
#define FTK_WINDOW_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char** argv) {                                                              \
        ftk::Application application(argc, argv);                                                  \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
