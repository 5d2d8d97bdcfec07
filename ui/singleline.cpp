#include "ui/singleline.h"

#include <QLineEdit>
#include <QValidator>

namespace ftk {

namespace {

qsizetype firstBreak(const QString& text, qsizetype from = 0) {
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            return i;
    }
    return -1;
}

// The field checks its whole text after every change, with the cursor at
// the end of what went in. The text before held no break, so every break
// lies in what went in: keep what precedes the first one, and what follows
// the cursor.
class OneLine : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override {
        const qsizetype cut = firstBreak(input);
        if (cut < 0)
            return Acceptable;
        QString after = input.mid(std::max<qsizetype>(position, cut));
        const qsizetype afterCut = firstBreak(after);
        if (afterCut >= 0)
            after.truncate(afterCut);
        input.truncate(cut);
        position = static_cast<int>(input.size());
        input += after;
        return Acceptable;
    }
};

} // namespace

void keepOneLine(QLineEdit& field) { field.setValidator(new OneLine(&field)); }

} // namespace ftk
