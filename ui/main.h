// The main window: the fields of a conversion, the file choosers, the
// column fields, the absolute-photometry switch and the three commands.
#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ftk {
class UpDown;
}

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Builds the window and its controls with their initial texts.
    explicit TForm1(QWidget* parent = nullptr);

    // Runs once while the application creates the window: records StartDir,
    // loads init.cfg and fills the fields (showing the window first).
    void FormCreate();

signals:
    // The window has closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A file dropped on Eoutfn goes there, one dropped anywhere else into
    // Einpfn; the drag is taken as a copy, never as a move.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BinpClick();
    void BoutClick();
    void Ec1Change();
    void CabsphotClick();
    void BsubmitClick();
    void BexitClick();
    void BhelpClick();

    void buildControls();
    void nameForScreenReaders();
    void setTabOrder();
    void connectHandlers();
    bool saveConfig();
    bool fieldsReady();
    bool comparisonMagnitude(double& magnitude);
    // The texts that go into every record hold no line break (one loaded
    // from a file written by hand may).
    bool textsFitRecords();
    bool overwriteAllowed();
    void convert(int magColumn, double comparisonMag);

    // The directory that was current when the window was created: init.cfg lives there.
    QString StartDir;
    // A conversion is running: the window does not close meanwhile.
    bool converting_ = false;

    QLabel* Label4;
    QLabel* Label1;
    QLineEdit* Einpfn;
    QPushButton* Binp;
    QLabel* Label2;
    QLineEdit* Eoutfn;
    QPushButton* Bout;
    QGroupBox* GroupBox1;
    QLabel* Label11;
    QLineEdit* Ec1;
    ftk::UpDown* UpDown1;
    QLabel* Label12;
    QLineEdit* Ec2;
    QGroupBox* GroupBox2;
    QCheckBox* Cabsphot;
    QLabel* Label10;
    QLineEdit* Ecompmag;
    QGroupBox* GBinpdata;
    QLabel* Label5;
    QLineEdit* Estarname;
    QLabel* Label6;
    QLineEdit* Ecompdesc;
    QLabel* Label7;
    QLineEdit* Edetector;
    QLabel* Label8;
    QLabel* Label9;
    QLineEdit* Eobsabbrev;
    QPushButton* Bhelp;
    QPushButton* Bsubmit;
    QPushButton* Bexit;
    QFileDialog* InputDialog;
    QFileDialog* OutputDialog;
};

extern TForm1* Form1;
