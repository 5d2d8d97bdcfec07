// Answers the program's real modal boxes by key, as a user would, and
// records what each one showed.
#pragma once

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
    QString title;
    QStringList nameFilters;
    QString selectedNameFilter;
    QString shownName;            // its file-name box when it came up
    QString shownSelected;        // the part of shownName that was selected
    bool completionShown = false; // the completion list showed as the name was typed
    bool listed = false;          // the awaited name appeared in its list
    bool seen = false;
    QStringList cutColumns; // the list's columns narrower than their texts
};

// How a chooser is answered: the name put into its file-name box and Open
// clicked, or the name typed key by key until the completion list shows,
// and Enter pressed while it does.
enum class Entry { pasted, typed };

// Puts name into the next file chooser that comes up and clicks its Open button;
// an empty name clicks Cancel.
class ChooserAnswerer : public QObject {
public:
    // awaited: a name to wait for in the chooser's list before answering.
    explicit ChooserAnswerer(QString name, QString awaited = {}, Entry entry = Entry::pasted);

    SeenChooser chooser;

private:
    void answerActiveChooser();

    QString name_;
    QString awaited_;
    Entry entry_;
    int id_;
    QTimer poll_;
};
