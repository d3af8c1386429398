/*
 * Reads a password from the first line of a file and reports each failure as a translated error
 * line.
 */
#include "base/PasswordFile.h"

#include "base/Language.h"

#include <QFile>

namespace sw {

QString FirstLine(QFile& file)
{
    QByteArray line = file.readLine();
    // Strips every trailing CR and LF, so CR LF and lone CR line ends both go.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QString ReadPasswordFile(const QString& path, QString& password)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TrFormat("Error, Cann't read the password file %s, error reason is %s", {path, file.errorString()});
    password = FirstLine(file);
    return password.isEmpty() ? TrFormat("Error, The password file %s holds no password!", {path}) : QString();
}

}  // namespace sw
