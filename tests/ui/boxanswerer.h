// Answers the program's real modal boxes by key, as a user would, and
// records what each one showed.
#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>

enum class Press { enter, esc, y, n, close };

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;
    bool mainWindowVisible; // whether Form1 was on screen when the box came up
    QPoint centre;          // of its frame
    QRect frame;
    QIcon windowIcon;
    QFont textFont; // the font its text is drawn in
};

// While it lives, each new modal message box is recorded and answered with
// the next press; boxes beyond the given presses are closed.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(QList<Press> presses = {});

    QList<SeenBox> seen;

private:
    void answerActiveBox();

    QList<Press> presses_;
    int id_;
    QTimer poll_;
};

// What a file chooser showed, and the name typed into it.
struct SeenChooser {
    bool system = false; // the system's own file dialog (Windows), not Qt's
    QString title;
    QStringList nameFilters;
    QString selectedNameFilter;
    QString shownName;            // its file-name box when it came up
    QString shownSelected;        // the part of shownName that was selected
    bool completionShown = false; // the completion list showed as the name was typed
    bool listed = false;          // the awaited name appeared in its list
    QString sizeShown;            // the size its list showed for that name
    bool seen = false;
    QStringList cutColumns; // the list's columns narrower than their texts
    bool onTop = false;     // it stays on top of the windows that stay there
    QStringList questions;  // the titles of the system's boxes it asked in, answered No
    QFont font;             // its file-name box's, in Qt's chooser
};

// How a chooser is answered: the name put into its file-name box and Open
// clicked, or the name typed key by key until the completion list shows,
// and Enter pressed while it does.
enum class Entry { pasted, typed };

// Puts name into the next file chooser that comes up and clicks its Open button;
// an empty name clicks Cancel.
class ChooserAnswerer : public QObject {
public:
    // awaited: a name to wait for in the chooser's list before answering;
    // awaitedSize: the size to wait for its list to show for that name
    // (Qt's chooser).
    explicit ChooserAnswerer(QString name, QString awaited = {}, Entry entry = Entry::pasted,
                             QString awaitedSize = {});

    SeenChooser chooser;

private:
    void answerActiveChooser();

    QString name_;
    QString awaited_;
    Entry entry_;
    QString awaitedSize_;
    int id_;
    QTimer poll_;
    quintptr systemAnswered_ = 0; // the system's dialog answered last
    QElapsedTimer sinceAnswer_;
};
