#include "ui/localtext.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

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
// Windows: a name in the ANSI code page when it has every character there (as
// init.cfg has always kept names), else in UTF-8, which the files layer
// opens through the wide API; a name read back is UTF-8 when it reads as
// UTF-8, else ANSI, as the files layer takes it.
std::string fileNameBytes(const QString& name) {
    const QByteArray local = name.toLocal8Bit();
    if (QString::fromLocal8Bit(local) == name)
        return bytesOf(local);
    return bytesOf(name.toUtf8());
}

QString fromFileNameBytes(const std::string& bytes) {
    const QByteArray array = arrayOf(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = utf8.decode(array);
    return utf8.hasError() ? QString::fromLocal8Bit(array) : name;
}
#else
std::string fileNameBytes(const QString& name) { return bytesOf(QFile::encodeName(name)); }

QString fromFileNameBytes(const std::string& bytes) { return QFile::decodeName(arrayOf(bytes)); }
#endif

} // namespace ftk
