#include "base/RunIdentity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

#include <unistd.h>

namespace sw {

namespace {

// Field 22 of /proc/<pid>/stat: clock ticks from boot to the process start.
// Empty when the process does not exist (or /proc can not be read).
QString StartTime(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    // The command name (field 2) may hold blanks and parentheses.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    constexpr int kStartTimeAfterName = 22 - 3;
    if (fields.size() <= kStartTimeAfterName)
        return {};
    return QString::fromLatin1(fields.at(kStartTimeAfterName));
}

QString HostTag()
{
    static const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(QSysInfo::machineHostName().toUtf8() + '\n'
                                     + QSysInfo::machineUniqueId(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(8));
    return tag;
}

const QRegularExpression& IdPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^([1-9][0-9]{0,9})-([0-9]{1,20})-([0-9a-f]{8})(?=-|$)"));
    return pattern;
}

}  // namespace

QString RunId()
{
    static const QString id = QStringLiteral("%1-%2-%3")
                                  .arg(::getpid())
                                  .arg(StartTime(::getpid()))
                                  .arg(HostTag());
    return id;
}

QString RunIdPrefix(const QString& text)
{
    const QRegularExpressionMatch match = IdPattern().match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

bool RunIsGone(const QString& id)
{
    const QRegularExpressionMatch match = IdPattern().match(id);
    if (!match.hasMatch() || match.captured(0) != id || match.captured(3) != HostTag())
        return false;
    // Without /proc nothing can be told: keep everything.
    if (StartTime(::getpid()).isEmpty())
        return false;
    const QString start = StartTime(match.captured(1).toLongLong());
    return start != match.captured(2);
}

}  // namespace sw
