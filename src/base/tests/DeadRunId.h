#pragma once
#include "base/RunIdentity.h"

#include <QProcess>
#include <QString>

namespace sw::test {

// The run id of a process of this machine and boot that has ended.
inline QString DeadRunId()
{
    QProcess p;
    p.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
    p.waitForStarted();
    const qint64 pid = p.processId();
    p.waitForFinished();
    const QStringList own = RunId().split(u'-');
    return QStringLiteral("%1-%2-%3").arg(pid).arg(own.at(1)).arg(own.at(2));
}

}  // namespace sw::test
