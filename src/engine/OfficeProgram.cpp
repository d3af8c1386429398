#include "engine/OfficeProgram.h"

#include "base/Language.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace sw {

QStringList DefaultOfficeCandidates()
{
    QStringList candidates;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (!onPath.isEmpty())
        candidates << onPath;
    candidates << QStringLiteral("/usr/lib/libreoffice/program/soffice");
    const QDir opt(QStringLiteral("/opt"));
    const QStringList installs =
        opt.entryList({QStringLiteral("libreoffice*")}, QDir::Dirs | QDir::NoDotAndDotDot,
                      QDir::Name | QDir::Reversed);  // newest version first
    for (const QString& dir : installs)
        candidates << opt.filePath(dir + QStringLiteral("/program/soffice"));
    return candidates;
}

QString FindOfficeBinary(const QStringList& candidates)
{
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (!info.exists())
            continue;
        const QString real = info.canonicalFilePath();
        const QFileInfo bin(QFileInfo(real).absolutePath() + QStringLiteral("/soffice.bin"));
        if (bin.isFile() && bin.isExecutable())
            return bin.absoluteFilePath();
    }
    return {};
}

QString HostMissingMessage(const QString& kind)
{
    if (kind == QLatin1String("word"))
        return Tr("Can not load Microsoft Word, you must install Microsoft Word first, please try "
                  "again!");
    if (kind == QLatin1String("excel"))
        return Tr("Can not load Microsoft Excel, you must install Microsoft Excel first, please "
                  "try again!");
    if (kind == QLatin1String("autocad"))
        return Tr("Can not load AutoCAD, you must install AutoCAD first, please try again!");
    if (kind == QLatin1String("acrobat"))
        return Tr("Can not Load acrobridge.dll, please try again!");
    return Tr("Can not load Microsoft PowerPoint, you must install Microsoft PowerPoint first, "
              "please try again!");
}

}  // namespace sw
