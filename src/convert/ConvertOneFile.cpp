/*
 * Converts one file synchronously through ConvertDocument, optionally deletes the source, and
 * writes one success or error line to the log. DeleteConvertedSource polls IsFileLocked every 50
 * ms until the file is free, five minutes pass or shutdown is requested, then tries the removal in
 * every case.
 */
#include "convert/ConvertOneFile.h"

#include "base/Language.h"
#include "base/Shutdown.h"
#include "convert/ConversionLog.h"
#include "convert/IsFileLocked.h"
#include "engine/ConversionRequest.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <exception>

namespace sw {

namespace {

constexpr int kDeleteWaitMs = 300000;

}  // namespace

QString DeleteConvertedSource(const QString& source)
{
    const QDeadlineTimer deadline(kDeleteWaitMs);
    // After a timeout or a shutdown, the removal is still tried; its error becomes the message.
    while (IsFileLocked(source) && !deadline.hasExpired() && !ShutdownRequested())
        QThread::msleep(50);
    QFile file(source);
    if (file.remove())
        return {};
    return TrFormat("Cann't delete %s, error reason is %s", {source, file.errorString()});
}

bool ConvertOneFile(ConversionLog& log, bool deleteSourceAfterConversion, const QString& source,
                    const QString& destination, const QString& formatCode, const QString& options)
{
    QString message;
    bool ok = false;
    try {
        ok = ConvertDocument(source, destination, formatCode, options, message);
    } catch (const std::exception& e) {
        ok = false;
        message = QString::fromUtf8(e.what());
    }
    if (ok && message.isEmpty() && deleteSourceAfterConversion) {
        const QString deleteError = DeleteConvertedSource(source);
        if (!deleteError.isEmpty()) {
            message = deleteError;
            ok = false;
        }
    }
    // A true return that carries a message still counts as an error.
    ok = ok && message.isEmpty();
    if (ok)
        log.AddSuccessLine(source, destination);
    else
        log.AddErrorLine(TrFormat("Error, Cann't convert %s! Error Reason is %s", {source, message}));
    return ok;
}

}  // namespace sw
