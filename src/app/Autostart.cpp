#include "app/Autostart.h"

#include "base/Language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace sw {

namespace {

// The Exec key holds a command line: the path goes in double quotes with
// the characters that are special inside them escaped, "%" doubled so it
// is no field code, and then every backslash doubled once more because the
// key's value is itself an escaped string.
QString QuoteExecArgument(const QString& path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

bool HasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

}  // namespace

QString AutostartEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/slidewright.desktop");
}

QString AutostartEntryText(const QString& executable)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Slidewright\n"
                          "Comment=Converts presentations to PDF and image formats\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(QuoteExecArgument(executable));
}

QString WriteAutostartEntry(const QString& entryPath, const QString& executable)
{
    // A line break in the path would end the Exec line and start a key of
    // its own; such a path cannot be written safely.
    if (HasControlCharacter(executable))
        return TrFormat("Error, reason is %s", {Tr("the program's path holds a control character")});
    if (!QDir().mkpath(QFileInfo(entryPath).path()))
        return TrFormat("Error, reason is %s", {TrFormat("can not create the folder of %s", {entryPath})});
    QSaveFile file(entryPath);
    if (!file.open(QIODevice::WriteOnly))
        return TrFormat("Error, reason is %s", {file.errorString()});
    file.write(AutostartEntryText(executable).toUtf8());
    if (!file.commit())
        return TrFormat("Error, reason is %s", {file.errorString()});
    return {};
}

QString RemoveAutostartEntry(const QString& entryPath)
{
    QFile file(entryPath);
    if (!file.exists() || file.remove())
        return {};
    return TrFormat("Error, reason is %s", {file.errorString()});
}

}  // namespace sw
