#include "ui/localtext.h"

#include <QByteArray>
#include <QFile>

#ifdef _WIN32
#include "io/widenames.h"
#endif

namespace ftk {

static std::string bytesOf(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

static QByteArray arrayOf(const std::string& bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string localBytes(const QString& text) { return bytesOf(text.toLocal8Bit()); }

QString fromLocalBytes(const std::string& bytes) { return QString::fromLocal8Bit(arrayOf(bytes)); }

#ifdef _WIN32
// Windows: the files layer's own rule for names (narrowName, wideName), so
// that the window opens and writes the file the field names.
std::string fileNameBytes(const QString& name) { return narrowName(name.toStdWString()); }

QString fromFileNameBytes(const std::string& bytes) {
    return QString::fromStdWString(wideName(bytes));
}
#else
std::string fileNameBytes(const QString& name) { return bytesOf(QFile::encodeName(name)); }

QString fromFileNameBytes(const std::string& bytes) { return QFile::decodeName(arrayOf(bytes)); }
#endif

} // namespace ftk
