#include "naming/FileFinder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace sw {

namespace {

// The locale's short time format with its seconds (and fractions) and their
// leading separator taken out, as list columns show times.
QString TimeFormatWithoutSeconds(const QLocale& locale)
{
    static const QRegularExpression seconds(QStringLiteral("[^A-Za-z'\\s]?s{1,2}(?:[.,]z{1,3})?"));
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(seconds);
    return format;
}

}  // namespace

QString GetFileTypeName(const QString& path)
{
    // The shell's type-name field holds at most 80 characters.
    return QMimeDatabase().mimeTypeForFile(path).comment().left(80);
}

qint64 GetFileSizeBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.size();
}

QString GetFileTimeText(const QString& path)
{
    const QFileInfo info(path);
    const QDateTime written = info.lastModified();
    if (!info.exists() || !written.isValid())
        return {};
    const QDateTime local = written.toLocalTime();
    const QLocale locale = QLocale::system();
    return locale.toString(local.date(), QLocale::ShortFormat) + QStringLiteral("  ") +
           locale.toString(local.time(), TimeFormatWithoutSeconds(locale));
}

}  // namespace sw
