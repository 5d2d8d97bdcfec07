/*
 * Builds a top-level window filled by one read-only text box and keeps that box at the window's
 * size. The constructor creates the box, sets the outer size and fits the box once; after that
 * each resize event fits it again. The main window's Help button shows the instance held in the
 * global Info.
 */
#include "ui/InfoForm.h"

#include <QColor>
#include <QPlainTextEdit>

#include "ui/fonts.h"
#include "ui/placement.h"

// While this is null, BhelpClick returns without doing anything.
TInfo* Info = nullptr;

namespace {

constexpr QSize kOuterSize(380, 351);
constexpr int kHelpFontHeight = 13;
const QColor kMaroon(0x80, 0x00, 0x00);

const char* const kHelpText = "Star name\n"
                              "- name of the variable in ZEFORA format\n"
                              "- e.g. CH Cyg or R UMi or V 627 Cas\n"
                              "\n"
                              "Comparison\n"
                              "- descriptor of the comparison star\n"
                              "- a letter from ZEFORA chart or GSC number\n"
                              "\n"
                              "Filter\n"
                              "- used filter\n"
                              "- e.g. V, R or CLEAR\n"
                              "\n"
                              "Observer's abbreviation\n"
                              "- in the ZEFORA database\n"
                              "- e.g. AO for Anna Observer\n"
                              "- if you haven't any yet, leave it blank";

// The parent owns the returned box and deletes it with itself.
QPlainTextEdit* helpText(QWidget* parent) {
    auto* memo = new QPlainTextEdit(QString::fromUtf8(kHelpText), parent);
    memo->setObjectName(QStringLiteral("Memo1"));
    // A screen reader names the text after the window it fills.
    memo->setAccessibleName(QStringLiteral("Info"));
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines wrap at the box's width, so no text is lost to the missing horizontal scroll bar.
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setFont(ftk::sansSerifFont(kHelpFontHeight, true));
    QPalette look = memo->palette();
    look.setColor(QPalette::Text, kMaroon);
    memo->setPalette(look);
    return memo;
}

} // namespace

TInfo::TInfo(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Info"));
    setWindowTitle(QStringLiteral("Info"));
    ftk::setWindowLook(*this);
    // Only the main window's closing ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Comes before any sizing, because resizeEvent leads to FormResize, which uses Memo1 without a
    // null check.
    Memo1 = helpText(this);
    ftk::keepOuterSize(*this, kOuterSize, ftk::Placement::systemChoice);
    // Qt holds back resize events while a window is hidden, so the first fit is made directly.
    FormResize();
}

// Width first, then height: a 100 x 30 box in a 372 x 320 window becomes 372 x 30, then 372 x 320.
void TInfo::FormResize() {
    Memo1->resize(width(), Memo1->height());
    Memo1->resize(Memo1->width(), height());
}

void TInfo::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}
