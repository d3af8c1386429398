#include "engine/ConversionRequest.h"

#include "engine/Driver.h"
#include "base/Shutdown.h"
#include "gspipe/SpoolPrinter.h"

#include <QFile>
#include <QFileInfo>

namespace sw {

namespace {

// The bracket-free copy lives in the private spool folder rather than beside
// the source: a file of that name beside the source may be the user's own,
// and a copy appearing in a watched folder would be converted as a new file.
QString BracketFreeCopyPath(const QString& bracketFreeSource)
{
    const QString folder = SpoolFolder();
    if (folder.isEmpty())
        return {};
    return folder + u'/' + QFileInfo(bracketFreeSource).fileName();
}

}  // namespace

QString ReplaceBrackets(const QString& path)
{
    QString out = path;
    out.replace(u'[', u'(');
    out.replace(u']', u')');
    return out;
}

bool CopyFileRetrying(const QString& from, const QString& to)
{
    if (ShutdownRequested())
        return false;
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath() && QFileInfo::exists(to))
        return true;
    QFile::remove(to);
    return QFile::copy(from, to);
}

bool ConvertDocument(const QString& source, const QString& destination, const QString& formatCode,
                     const QString& options, QString& message)
{
    message.clear();
    QString workSource = source;
    QString copyMade;
    if (source.contains(u'[') || source.contains(u']')) {
        EnsurePostScriptPrinter();
        const QString copy = BracketFreeCopyPath(ReplaceBrackets(source));
        if (!copy.isEmpty() && CopyFileRetrying(source, copy))
            copyMade = copy;
        workSource = copy.isEmpty() ? ReplaceBrackets(source) : copy;
    }
    const QString workDestination = ReplaceBrackets(destination);

    struct RemoveCopy {
        QString path;
        ~RemoveCopy()
        {
            if (!path.isEmpty())
                QFile::remove(path);
        }
    } removeCopy{copyMade};

    const bool ok = DriveConversion(workSource, workDestination, formatCode, options, message);
    return ok && message.isEmpty();
}

}  // namespace sw
