#include "ui/main.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/fieldrules.h"
#include "engine/konverze_FTK2ZEF.h"
#include "engine/realtext.h"
#include "engine/version.h"
#include "io/ioerror.h"
#include "settings/init.h"
#include "ui/InfoForm.h"
#include "ui/application.h"
#include "ui/enterkey.h"
#include "ui/filechooser.h"
#include "ui/fonts.h"
#include "ui/keeppainted.h"
#include "ui/localtext.h"
#include "ui/messagebox.h"
#include "ui/placement.h"
#include "ui/scrolling.h"
#include "ui/singleline.h"
#include "ui/updown.h"
#include "ui/waitcursor.h"

TForm1* Form1 = nullptr;

using ftk::Answer;
using ftk::MessageKind;

namespace {

constexpr QSize kOuterSize(369, 554);
constexpr int kTypedColumnDigits = 2;

const char* const kConfigMissing = "Config file init.cfg not found or damaged!";
const char* const kCannotSaveConfig = "Cannot save config file init.cfg!";
const char* const kNoFileName = "Please, specify the file name!";
const char* const kBadColumn = "Please, enter number between 2 and 6!";
const char* const kBadComparisonMag =
    "Badly specified magnitude of comparison!\r(use decimal point, not comma)";
const char* const kOverwrite = "Output file already exists. Overwrite?";
const char* const kConverted = "Converted successfully.";

// A control made with arguments and then its parent, named (the tests find
// controls by name) and put at its place.
template <typename Control, typename... Arguments>
Control* placed(QWidget* parent, const char* name, QRect place, Arguments&&... arguments) {
    auto* control = new Control(std::forward<Arguments>(arguments)..., parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(place);
    return control;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, QRect place,
              bool bold = false) {
    auto* control = placed<QLabel>(parent, name, place, caption);
    control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (bold) {
        QFont font = control->font();
        font.setBold(true);
        control->setFont(font);
    }
    // A caption larger than its designed place grows to the right and down,
    // so that a font of other metrics than the designed one never clips it.
    control->resize(place.size().expandedTo(control->sizeHint()));
    return control;
}

QLineEdit* edit(QWidget* parent, const char* name, QRect place, const QString& text = {}) {
    auto* control = placed<QLineEdit>(parent, name, place, text);
    // Drops go to the window, which puts a dropped file's path into a field.
    control->setAcceptDrops(false);
    ftk::keepOneLine(*control);
    return control;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect place) {
    auto* control = placed<QPushButton>(parent, name, place, caption);
    // No button is a default one: Enter and Esc do nothing in the fields.
    control->setAutoDefault(false);
    control->setDefault(false);
    ftk::pressOnEnter(*control);
    return control;
}

QGroupBox* groupBox(QWidget* parent, const char* name, const QString& caption, QRect place) {
    return placed<QGroupBox>(parent, name, place, caption);
}

// The typing limit of the system's edit box: typing and pasting stop at
// limit characters, keeping the first that fit, while a text the program
// puts in with showWhole is kept whole and cannot be typed any longer.
void limitTyping(QLineEdit* field, int limit) {
    field->setMaxLength(limit);
    QObject::connect(field, &QLineEdit::textChanged, field, [field, limit](const QString& text) {
        const int wanted = std::max(limit, static_cast<int>(text.size()));
        // Only on a change: setMaxLength sets the text again, cursor at the end.
        if (field->maxLength() != wanted)
            field->setMaxLength(wanted);
    });
}

// Puts text whole into a field that has a typing limit.
void showWhole(QLineEdit* field, const QString& text) {
    field->setMaxLength(std::max(field->maxLength(), static_cast<int>(text.size())));
    ftk::setWholeText(*field, text);
}

// The path of the first item of a drag when it is a local file, else empty.
QString droppedFile(const QMimeData* data) {
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty() || !urls.constFirst().isLocalFile())
        return {};
    return QDir::toNativeSeparators(urls.constFirst().toLocalFile());
}

// Takes a drag of a local file as the copy or the link the user asks for,
// and where a move is asked for (or the source offers no copy) as a copy,
// else a link: the window only reads the file's name, and a move would
// tell the source that it may take the file away. A drag that offers only
// a move, or no local file, is refused.
bool takeAsCopy(QDropEvent* event) {
    const Qt::DropActions offered = event->possibleActions();
    Qt::DropAction taken = event->proposedAction();
    if (taken == Qt::MoveAction || !offered.testFlag(taken))
        taken = offered.testFlag(Qt::CopyAction)   ? Qt::CopyAction
                : offered.testFlag(Qt::LinkAction) ? Qt::LinkAction
                                                   : Qt::IgnoreAction;
    if (taken == Qt::IgnoreAction || droppedFile(event->mimeData()).isEmpty()) {
        event->ignore();
        return false;
    }
    event->setDropAction(taken);
    event->accept();
    return true;
}

// Moves the focus to field with its text selected, as Tab does, so that a
// correction replaces the text instead of being appended to it.
void focusSelected(QLineEdit* field) {
    field->setFocus();
    field->selectAll();
}

void refuse(QLineEdit* field, const char* message) {
    ftk::showMessage(MessageKind::error, QString::fromUtf8(message));
    focusSelected(field);
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("FTK2ZEF ver. ") + QString::fromUtf8(ftk::programVersion()));
    setAcceptDrops(true);
    ftk::setWindowLook(*this);
    buildControls();
    setTabOrder();
    connectHandlers();
    ftk::keepOuterSize(*this, kOuterSize, ftk::Placement::screenCentre);
    ftk::scrollWhenCut(*this);
    Einpfn->setFocus();
}

void TForm1::buildControls() {
    Label4 =
        label(this, "Label4", QStringLiteral("Fotrakon for DOS -> ZEFORA - Data Files Converter"),
              {32, 7, 304, 13}, true);
    Label1 =
        label(this, "Label1", QStringLiteral("Fotrakon data file to convert:"), {32, 30, 141, 13});
    Einpfn = edit(this, "Einpfn", {32, 46, 217, 21});
    Binp = button(this, "Binp", QStringLiteral("Choose"), {264, 46, 75, 25});
    Label2 = label(this, "Label2", QStringLiteral("Output file (will be created or overwritten!):"),
                   {32, 86, 198, 13});
    Eoutfn = edit(this, "Eoutfn", {32, 102, 217, 21});
    Bout = button(this, "Bout", QStringLiteral("Choose"), {264, 102, 75, 25});

    GroupBox1 =
        groupBox(this, "GroupBox1",
                 QStringLiteral(" Which columns from the input file do you want to convert? "),
                 {32, 142, 305, 57});
    Label11 = label(GroupBox1, "Label11", QStringLiteral("Mag is col. #"), {16, 24, 61, 13});
    Ec1 = edit(GroupBox1, "Ec1", {80, 20, 25, 21}, QStringLiteral("2"));
    limitTyping(Ec1, kTypedColumnDigits);
    UpDown1 = placed<ftk::UpDown>(GroupBox1, "UpDown1", {105, 20, 15, 21}, *Ec1,
                                  ftk::kFirstMagColumn, ftk::kLastWindowMagColumn,
                                  ftk::kWindowMagColumnStep, ftk::kFirstMagColumn);
    Label12 = label(GroupBox1, "Label12", QStringLiteral("Standard deviation is col. #"),
                    {133, 24, 129, 13});
    Ec2 = edit(GroupBox1, "Ec2", {264, 20, 25, 21}, QStringLiteral("3"));
    limitTyping(Ec2, kTypedColumnDigits);
    Ec2->setEnabled(false);

    GroupBox2 =
        groupBox(this, "GroupBox2", QStringLiteral(" Absolute Photometry "), {32, 210, 305, 65});
    Cabsphot =
        placed<QCheckBox>(GroupBox2, "Cabsphot", {16, 16, 273, 17},
                          QStringLiteral("add the comparison's magnitude to every V\u2013C mag"));
    Label10 = label(GroupBox2, "Label10",
                    QStringLiteral("Absolute magnitude of the comparison is "), {16, 40, 193, 13});
    Ecompmag = edit(GroupBox2, "Ecompmag", {213, 35, 57, 21}, QStringLiteral("0.000"));
    Ecompmag->setEnabled(false);

    GBinpdata = groupBox(this, "GBinpdata", QStringLiteral(" Needed Info "), {32, 287, 265, 195});
    Label5 = label(GBinpdata, "Label5", QStringLiteral("Star name:"), {24, 32, 51, 13});
    Estarname = edit(GBinpdata, "Estarname", {104, 32, 121, 21});
    Label6 = label(GBinpdata, "Label6", QStringLiteral("Comparison:"), {24, 64, 58, 13});
    Ecompdesc = edit(GBinpdata, "Ecompdesc", {104, 64, 121, 21});
    Label7 = label(GBinpdata, "Label7", QStringLiteral("Filter:"), {24, 96, 25, 13});
    Edetector = edit(GBinpdata, "Edetector", {104, 96, 121, 21});
    Label8 = label(GBinpdata, "Label8", QStringLiteral("Observer's"), {24, 120, 50, 13});
    Label9 = label(GBinpdata, "Label9", QStringLiteral("abbreviation:"), {24, 136, 61, 13});
    Eobsabbrev = edit(GBinpdata, "Eobsabbrev", {104, 128, 121, 21});
    Bhelp = button(GBinpdata, "Bhelp", QStringLiteral("Help"), {104, 160, 75, 25});

    Bsubmit = button(this, "Bsubmit", QStringLiteral("Convert"), {48, 494, 75, 25});
    Bexit = button(this, "Bexit", QStringLiteral("Save config. and exit"), {160, 494, 121, 25});

    nameForScreenReaders();

    InputDialog = ftk::fileChooser(this, "InputDialog", QStringLiteral("Input Data File"));
    OutputDialog = ftk::fileChooser(this, "OutputDialog", QStringLiteral("Output File"));
}

void TForm1::nameForScreenReaders() {
    // A screen reader names a field after the label that is its buddy;
    // without one, after the title of the field's group.
    const std::pair<QLabel*, QWidget*> captions[] = {
        {Label1, Einpfn},    {Label2, Eoutfn},    {Label11, Ec1},      {Label12, Ec2},
        {Label10, Ecompmag}, {Label5, Estarname}, {Label6, Ecompdesc}, {Label7, Edetector},
    };
    for (const auto& [caption, field] : captions)
        caption->setBuddy(field);
    // Its caption is two labels, one above the other.
    Eobsabbrev->setAccessibleName(Label8->text() + QLatin1Char(' ') + Label9->text());
    // The two "Choose" buttons told apart.
    Binp->setAccessibleDescription(QStringLiteral("Choose input file"));
    Bout->setAccessibleDescription(QStringLiteral("Choose output file"));
}

void TForm1::setTabOrder() {
    // The window's own order, each group box's children taking its place.
    const QWidget* const chain[] = {Einpfn,    Eoutfn,     Binp,     Bout,    Estarname, Ecompdesc,
                                    Edetector, Eobsabbrev, Bhelp,    Bsubmit, Ec1,       UpDown1,
                                    Ec2,       Bexit,      Cabsphot, Ecompmag};
    for (std::size_t i = 1; i < std::size(chain); ++i)
        QWidget::setTabOrder(const_cast<QWidget*>(chain[i - 1]), const_cast<QWidget*>(chain[i]));
}

void TForm1::connectHandlers() {
    const auto on = [this](QPushButton* control, void (TForm1::*handler)()) {
        connect(control, &QPushButton::clicked, this,
                [this, handler] { ftk::runHandler([this, handler] { (this->*handler)(); }); });
    };
    on(Binp, &TForm1::BinpClick);
    on(Bout, &TForm1::BoutClick);
    on(Bsubmit, &TForm1::BsubmitClick);
    on(Bexit, &TForm1::BexitClick);
    on(Bhelp, &TForm1::BhelpClick);
    connect(Ec1, &QLineEdit::textChanged, this,
            [this] { ftk::runHandler([this] { Ec1Change(); }); });
    connect(Cabsphot, &QCheckBox::toggled, this,
            [this] { ftk::runHandler([this] { CabsphotClick(); }); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Not in the middle of a run, which holds the window's fields.
    if (converting_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) { takeAsCopy(event); }

void TForm1::dragMoveEvent(QDragMoveEvent* event) { takeAsCopy(event); }

void TForm1::dropEvent(QDropEvent* event) {
    if (!takeAsCopy(event))
        return;
    QLineEdit* field = childAt(event->position().toPoint()) == Eoutfn ? Eoutfn : Einpfn;
    ftk::setWholeText(*field, droppedFile(event->mimeData()));
}

void TForm1::FormCreate() {
    StartDir = QDir::currentPath();
    ftk::Config config;
    if (!ftk::LoadConfig(config)) {
        ftk::showMessage(MessageKind::error, QString::fromUtf8(kConfigMissing));
        return;
    }
    show();
    raise();
    activateWindow();
    // Loaded values show in full, a line break that a file written by hand
    // holds too; Convert refuses one where it would reach a record.
    ftk::setWholeText(*Einpfn, ftk::fromFileNameBytes(config.inputName));
    ftk::setWholeText(*Eoutfn, ftk::fromFileNameBytes(config.outputName));
    showWhole(Ec1, ftk::fromLocalBytes(config.magColumnText));
    ftk::setWholeText(*Estarname, ftk::fromLocalBytes(config.starName));
    ftk::setWholeText(*Ecompdesc, ftk::fromLocalBytes(config.comparison));
    ftk::setWholeText(*Edetector, ftk::fromLocalBytes(config.filter));
    ftk::setWholeText(*Eobsabbrev, ftk::fromLocalBytes(config.observerAbbrev));
    Cabsphot->setChecked(config.absolutePhotometry);
    ftk::setWholeText(*Ecompmag, ftk::fromLocalBytes(config.comparisonMagText));
    Ecompmag->setEnabled(Cabsphot->isChecked());
}

void TForm1::BinpClick() { ftk::pickInto(*InputDialog, *Einpfn); }

void TForm1::BoutClick() { ftk::pickInto(*OutputDialog, *Eoutfn); }

void TForm1::Ec1Change() {
    int column = 0;
    if (ftk::readInteger(ftk::localBytes(Ec1->text()), column))
        showWhole(Ec2, QString::number(static_cast<long long>(column) + 1));
}

void TForm1::CabsphotClick() { Ecompmag->setEnabled(Cabsphot->isChecked()); }

void TForm1::BhelpClick() {
    if (!Info)
        return;
    Info->show();
    Info->raise();
    Info->activateWindow();
}

bool TForm1::saveConfig() {
    return ftk::SaveConfig(ftk::fileNameBytes(StartDir), ftk::fileNameBytes(Einpfn->text()),
                           ftk::fileNameBytes(Eoutfn->text()), ftk::localBytes(Ec1->text()),
                           ftk::localBytes(Estarname->text()), ftk::localBytes(Ecompdesc->text()),
                           ftk::localBytes(Edetector->text()), ftk::localBytes(Eobsabbrev->text()),
                           Cabsphot->isChecked(), ftk::localBytes(Ecompmag->text()));
}

void TForm1::BexitClick() {
    if (saveConfig())
        close();
    else
        ftk::showMessage(MessageKind::error, QString::fromUtf8(kCannotSaveConfig));
}

bool TForm1::fieldsReady() {
    const struct {
        QLineEdit* field;
        const char* message;
    } required[] = {
        {Einpfn, kNoFileName},
        {Eoutfn, kNoFileName},
        {Estarname, "Please, specify the star's name!"},
        {Ecompdesc, "Please, specify the comparison's name!"},
        {Edetector, "Please, specify the filter!"},
    };
    for (const auto& each : required) {
        if (each.field->text().isEmpty()) {
            refuse(each.field, each.message);
            return false;
        }
    }
    if (Eobsabbrev->text().isEmpty())
        Eobsabbrev->setText(QString::fromUtf8(ftk::kDefaultObserver));
    return true;
}

bool TForm1::comparisonMagnitude(double& magnitude) {
    if (ftk::readComparisonMag(ftk::localBytes(Ecompmag->text()), magnitude))
        return true;
    refuse(Ecompmag, kBadComparisonMag);
    return false;
}

bool TForm1::textsFitRecords() {
    const struct {
        QLineEdit* field;
        const char* message;
    } texts[] = {
        {Estarname, "The star's name must not hold a line break!"},
        {Ecompdesc, "The comparison's name must not hold a line break!"},
        {Edetector, "The filter must not hold a line break!"},
        {Eobsabbrev, "The observer's abbreviation must not hold a line break!"},
    };
    for (const auto& each : texts) {
        if (!ftk::isRecordText(ftk::localBytes(each.field->text()))) {
            refuse(each.field, each.message);
            return false;
        }
    }
    return true;
}

bool TForm1::overwriteAllowed() {
    // A folder of that name is no file to overwrite; the run refuses it.
    if (!QFileInfo(Eoutfn->text()).isFile())
        return true;
    if (ftk::showMessage(MessageKind::warning, QString::fromUtf8(kOverwrite)) == Answer::yes)
        return true;
    focusSelected(Eoutfn);
    return false;
}

void TForm1::BsubmitClick() {
    if (!fieldsReady())
        return;
    int magColumn = 0;
    if (!ftk::readInteger(ftk::localBytes(Ec1->text()), magColumn) ||
        magColumn > ftk::kLastWindowMagColumn || magColumn < ftk::kFirstMagColumn) {
        refuse(Ec1, kBadColumn);
        return;
    }
    double comparisonMag = 0.0;
    if (Cabsphot->isChecked() && !comparisonMagnitude(comparisonMag))
        return;
    if (!textsFitRecords() || !overwriteAllowed())
        return;
    convert(magColumn, comparisonMag);
}

void TForm1::convert(int magColumn, double comparisonMag) {
    // Ec1Change keeps Ec2 at the magnitude column + 1.
    int errorColumn = ftk::errorColumnOf(magColumn);
    ftk::readInteger(ftk::localBytes(Ec2->text()), errorColumn);
    ftk::ConversionRequest request;
    request.input = ftk::fileNameBytes(Einpfn->text());
    request.output = ftk::fileNameBytes(Eoutfn->text());
    request.starName = ftk::localBytes(Estarname->text());
    request.observerAbbrev = ftk::localBytes(Eobsabbrev->text());
    request.comparison = ftk::localBytes(Ecompdesc->text());
    request.filter = ftk::localBytes(Edetector->text());
    request.comparisonMag = comparisonMag;
    request.magColumn = magColumn;
    request.errorColumn = errorColumn;
    // The count of a file of any length: the stated int would stop at 2^31 - 1.
    ftk::RunResult result;
    {
        const ftk::WaitCursor wait;
        // The window stays painted meanwhile: else the overwrite question
        // just answered would stay on its picture for the whole run.
        converting_ = true;
        const auto done = qScopeGuard([this] { converting_ = false; });
        ftk::runKeepingWindowsPainted([&request, &result] { result = ftk::Convert(request); });
    }
    if (!result.done) {
        ftk::showMessage(MessageKind::error, ftk::fromLocalBytes(result.message));
        return;
    }
    if (!saveConfig())
        ftk::showMessage(MessageKind::error, QString::fromUtf8(kCannotSaveConfig));
    // The window's fixed words: "lines" whatever the count.
    const QString summary =
        QString::fromUtf8(kConverted) + QStringLiteral("\r") +
        QString::number(result.counts.omitted) +
        QStringLiteral(" non-blank lines omitted.\r\rConvert another file now?");
    if (ftk::showMessage(MessageKind::confirmation, summary) == Answer::no)
        close();
}
