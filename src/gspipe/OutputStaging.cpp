#include "gspipe/OutputStaging.h"

#include "base/Language.h"
#include "gspipe/GhostscriptArgs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sw {

OutputStaging::OutputStaging(const QString& output, const QString& tail)
{
    const QFileInfo info(output);
    m_folder = info.absolutePath();
    m_prefix = QStringLiteral("~sw") + QString::number(QRandomGenerator::system()->generate(), 36)
               + u'.';
    const QString name = ApplyFileNameFormat(info.fileName(), tail);
    const qsizetype nameBase = tail.isEmpty() ? name.size() : name.size() - tail.size();
    // Only the pattern tail keeps its "%": everything else is literal.
    m_gsPath = EscapeOutputPercent(m_folder + u'/' + m_prefix + name.left(nameBase)) + name.mid(nameBase);
}

OutputStaging::~OutputStaging()
{
    Discard();
}

QStringList OutputStaging::StagedFiles() const
{
    QStringList files;
    const QStringList entries =
        QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries)
        if (entry.startsWith(m_prefix))
            files.append(m_folder + u'/' + entry);
    return files;
}

QString OutputStaging::Commit()
{
    const QStringList staged = StagedFiles();
    QStringList done;
    for (const QString& from : staged) {
        const QString to = m_folder + u'/' + QFileInfo(from).fileName().mid(m_prefix.size());
        // rename(2) replaces an existing destination in one step.
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData())
            != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            for (const QString& path : done)
                QFile::remove(path);
            Discard();
            return TrFormat("can not save %s", {to}) + QStringLiteral(": ") + reason;
        }
        done.append(to);
    }
    return {};
}

void OutputStaging::Discard()
{
    for (const QString& path : StagedFiles())
        QFile::remove(path);
}

}  // namespace sw
