#include "ui/singleline.h"

#include <QLineEdit>
#include <QValidator>
#include <algorithm>

namespace ftk {

namespace {

bool isLineBreak(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0);
}

constexpr char16_t kDelete = 127;

bool isControl(QChar c) { return c.unicode() < 32 || c.unicode() == kDelete; }

// What may go in of text typed or pasted: up to its first line break,
// without the other control bytes.
QString oneLineOf(const QString& text) {
    QString line;
    for (const QChar c : text) {
        if (isLineBreak(c))
            break;
        if (!isControl(c))
            line += c;
    }
    return line;
}

// The field checks its whole text after every change, with the cursor
// right after what went in. Only that part is made one line: the text the
// field held before may hold a line break that the program put in.
class OneLine : public QValidator {
public:
    using QValidator::QValidator;

    // While set, a change is the program's and is kept whole.
    void setWhole(bool whole) { whole_ = whole; }

    State validate(QString& input, int& position) const override {
        if (whole_) {
            const qsizetype nul = input.indexOf(QChar(0));
            if (nul >= 0)
                input.truncate(nul);
        } else {
            const qsizetype start = startOfChange(input, position);
            const QString put = oneLineOf(input.mid(start, position - start));
            input = input.left(start) + put + input.mid(position);
            position = static_cast<int>(start + put.size());
        }
        known_ = input;
        return Acceptable;
    }

private:
    // Where the change begins: the text after the cursor is the end of the
    // known text, and what precedes the change is the start they share.
    qsizetype startOfChange(const QString& input, int position) const {
        const qsizetype after = input.size() - position;
        const qsizetype limit =
            std::max<qsizetype>(0, std::min<qsizetype>(position, known_.size() - after));
        qsizetype start = 0;
        while (start < limit && input.at(start) == known_.at(start))
            ++start;
        return start;
    }

    mutable QString known_;
    bool whole_ = false;
};

} // namespace

void keepOneLine(QLineEdit& field) { field.setValidator(new OneLine(&field)); }

void setWholeText(QLineEdit& field, const QString& text) {
    auto* oneLine = const_cast<OneLine*>(dynamic_cast<const OneLine*>(field.validator()));
    if (oneLine)
        oneLine->setWhole(true);
    field.setText(text);
    if (oneLine)
        oneLine->setWhole(false);
}

} // namespace ftk
