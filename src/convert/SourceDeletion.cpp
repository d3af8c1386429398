/*
 * Polls IsFileLocked every 50 ms for at most 300000 ms, which is five minutes, or until shutdown
 * is requested. It then tries QFile::remove whatever the lock state.
 */
#include "convert/SourceDeletion.h"

#include "base/Language.h"
#include "base/Shutdown.h"
#include "convert/IsFileLocked.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace sw {

namespace {

constexpr int kDeleteWaitMs = 300000;

}  // namespace

QString DeleteConvertedSource(const QString& source)
{
    const QDeadlineTimer deadline(kDeleteWaitMs);
    // A file that stays locked is not skipped: the removal is still tried, and its error text is
    // returned.
    while (IsFileLocked(source) && !deadline.hasExpired() && !ShutdownRequested())
        QThread::msleep(50);
    QFile file(source);
    if (file.remove())
        return {};
    return TrFormat("Cann't delete %s, error reason is %s", {source, file.errorString()});
}

}  // namespace sw
