#include "app/BatchRun.h"

#include "app/ConversionLog.h"
#include "app/Language.h"
#include "app/ProgramSettings.h"
#include "engine/ConversionRequest.h"
#include "engine/Host.h"
#include "engine/OptionBlock.h"
#include "engine/Shutdown.h"
#include "gspipe/OutputStaging.h"
#include "naming/DestinationRule.h"
#include "naming/ExcludeWords.h"
#include "naming/FileFinder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <exception>

namespace sw {

namespace {

constexpr int kDeleteWaitMs = 300000;

class BusyGuard {
public:
    explicit BusyGuard(int& counter) : m_counter(counter) { ++m_counter; }
    ~BusyGuard() { --m_counter; }

private:
    int& m_counter;
};

bool IsTemporaryName(const QString& path)
{
    return QFileInfo(path).fileName().startsWith(u'~') || IsStagingPath(path);
}

// Waits while another process still writes the source, then deletes it.
QString DeleteSource(const QString& source)
{
    const QDeadlineTimer deadline(kDeleteWaitMs);
    while (IsFileLocked(source) && !deadline.hasExpired() && !ShutdownRequested()) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    QFile file(source);
    if (file.remove())
        return {};
    return TrFormat("Cann't delete %s, error reason is %s", {source, file.errorString()});
}

}  // namespace

BatchRun::BatchRun(ConversionLog& log, const FormatCatalogue& catalogue, const GhostscriptSettings& gs,
                   const ProgramSettings& settings, QObject* parent)
    : QObject(parent), m_log(log), m_catalogue(catalogue), m_gs(gs), m_programSettings(settings)
{
}

bool BatchRun::RunManualBatch(ManualList& list, bool clearErrors)
{
    BusyGuard busy(m_busy);
    if (clearErrors)
        m_log.ClearErrors();
    QCoreApplication::processEvents();
    QString message;
    if (!ConnectHost(false, message)) {
        m_log.AddErrorLine(message);
        return false;
    }
    for (int i = 0; i < list.size(); ++i) {
        if (m_stopRequested || ShutdownRequested())
            break;
        ConvertManualItem(list, i);
    }
    emit statusChanged(QString());
    m_log.SaveLogFiles();
    return true;
}

void BatchRun::ConvertManualItem(ManualList& list, int index)
{
    if (list.isEmpty() || !list.at(index).checked)
        return;
    const ManualItem& item = list.at(index);
    const QFileInfo info(item.sourcePath);
    // A source that no longer exists takes the folder road too, so that its
    // empty search is reported.
    if (info.isDir() || !info.exists())
        ConvertFolder(item, index);
    else
        ConvertFile(item, index, list.size());
}

void BatchRun::ConvertFile(const ManualItem& item, int index, int rows)
{
    if (IsTemporaryName(item.sourcePath))
        return;
    QString extensionError;
    const QString extension = FormatExtensionAt(m_catalogue, m_settings.formatIndex, &extensionError);
    const DestNameResult dest = GetDestFileName(item.sourcePath, item.convertTo, extension, QString());
    if (!dest.error.isEmpty()) {
        m_log.AddErrorLine(TrFormat("Error, Cann't convert %s! Error Reason is %s", {item.sourcePath, dest.error}));
        return;
    }
    emit statusChanged(TrFormat("(%d/%d) Converting %s to %s",
                                {QString::number(index + 1), QString::number(rows), item.sourcePath, dest.path}));
    ConvertOneFile(item.sourcePath, dest.path, FormatCodeAt(m_catalogue, m_settings.formatIndex),
                   BuildOptionBlock(m_settings.formatIndex));
}

void BatchRun::ConvertFolder(const ManualItem& item, int /*index*/)
{
    const QString extension = FormatExtensionAt(m_catalogue, m_settings.formatIndex);
    const QString exclude = item.ExcludeWords();
    const QString code = FormatCodeAt(m_catalogue, m_settings.formatIndex);
    const QString options = BuildOptionBlock(m_settings.formatIndex);

    // An invalid exclusion mask is the row's fault, not every file's: one
    // line, and the row is passed over.
    if (!exclude.isEmpty()) {
        try {
            QString words = exclude;
            words.replace(u';', u'\n');
            for (const QString& word : words.split(u'\n', Qt::SkipEmptyParts))
                MatchExcludeWords(QString(), word);
        } catch (const std::exception& e) {
            m_log.AddErrorLine(TrFormat("Error, Cann't convert %s! Error Reason is %s",
                                        {item.sourcePath + item.Mask(), QString::fromUtf8(e.what())}));
            return;
        }
    }

    ThhFindFile finder;
    finder.Directory = item.sourcePath;
    finder.Filter = item.Mask();
    finder.Recurse = item.IncludeSubFolders();
    finder.ExcludeWords = exclude;
    int found = 0;
    finder.Finding = [&](ThhFindFile& sender, const QString& path, bool& abort) {
        if (IsTemporaryName(path))
            return;
        if (!exclude.isEmpty() && MatchExcludeWords(path.toLower(), exclude.toLower()))
            return;
        ++found;
        if (m_stopRequested || ShutdownRequested()) {
            abort = true;
            return;
        }
        const DestNameResult dest = GetDestFileName(path, item.convertTo, extension, sender.Directory);
        if (!dest.error.isEmpty()) {
            m_log.AddErrorLine(TrFormat("Error, Cann't convert %s! Error Reason is %s", {path, dest.error}));
            return;
        }
        emit statusChanged(TrFormat("Converting Folder \"%s\" (No.%d File: %s to %s)",
                                    {sender.Directory, QString::number(found), path, dest.path}));
        ConvertOneFile(path, dest.path, code, options);
    };
    finder.Execute();

    if (finder.FileCount == 0)
        m_log.AddErrorLine(TrFormat("Error, Cann't convert %s! Error Reason is %s",
                                    {item.sourcePath + item.Mask(),
                                     u'"' + Tr("Cann't find files") + u'"'}));
}

bool BatchRun::ConvertOneFile(const QString& source, const QString& destination, const QString& formatCode,
                              const QString& options)
{
    BusyGuard busy(m_busy);
    QString message;
    bool ok = false;
    try {
        ok = ConvertDocument(source, destination, formatCode, options, message);
    } catch (const std::exception& e) {
        ok = false;
        message = QString::fromUtf8(e.what());
    }
    if (ok && message.isEmpty() && m_programSettings.deleteSourceAfterConversion) {
        const QString deleteError = DeleteSource(source);
        if (!deleteError.isEmpty()) {
            message = deleteError;
            ok = false;
        }
    }
    ok = ok && message.isEmpty();
    if (ok)
        m_log.AddSuccessLine(source, destination);
    else
        m_log.AddErrorLine(TrFormat("Error, Cann't convert %s! Error Reason is %s", {source, message}));
    return ok;
}

QString BatchRun::BuildOptionBlock(int formatIndex) const
{
    const ManualSettings& s = m_settings;
    QString block;
    if (!s.openPassword.isEmpty())
        block += kCrLf + QStringLiteral("openpassword=") + s.openPassword;
    if (!s.workbookPassword.isEmpty())
        block += kCrLf + QStringLiteral("workbookprotectpassword=") + s.workbookPassword;
    if (!s.worksheetPassword.isEmpty())
        block += kCrLf + QStringLiteral("worksheetprotectpassword=") + s.worksheetPassword;
    if (s.runPlugin)
        block += kCrLf + QStringLiteral("runplugin");
    if (s.pluginSave)
        block += kCrLf + QStringLiteral("runpluginsave");
    block += kCrLf + QStringLiteral("textdelimit=") + QString::number(s.textDelimit) + kCrLf;
    const QString code = FormatCodeAt(m_catalogue, formatIndex);
    bool numeric = false;
    const int codeValue = code.toInt(&numeric);
    if (numeric)
        block += m_gs.FormatOptionText(codeValue);
    if (s.appointedSheet)
        block += kCrLf + QStringLiteral("sheetrangedelimit=") + QString::number(s.sheet);
    if (s.pagesFromTo) {
        if (s.pageFrom > 0)
            block += kCrLf + QStringLiteral("pagerangefromdelimit=") + QString::number(s.pageFrom);
        if (s.pageTo > 0)
            block += kCrLf + QStringLiteral("pagerangetodelimit=") + QString::number(s.pageTo);
    }
    block += kCrLf;
    return block;
}

}  // namespace sw
