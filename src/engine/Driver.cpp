#include "engine/Driver.h"

#include "app/Language.h"
#include "engine/Host.h"
#include "engine/OptionBlock.h"
#include "gspipe/Ghostscript.h"
#include "gspipe/OutputStaging.h"
#include "gspipe/SpoolPrinter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace sw {

namespace {

constexpr int kGhostscriptCodes[] = {-1, -5, -15, -16, -18, -6, -7, -8, -9, -10, -17, -11, -12};

bool IsPageDescriptionSource(const QString& source)
{
    static const QStringList kExtensions = {QStringLiteral("ps"), QStringLiteral("pdf"),
                                            QStringLiteral("ps2"), QStringLiteral("eps"),
                                            QStringLiteral("prn")};
    return kExtensions.contains(QFileInfo(source).suffix().toLower());
}

// The folder part of a path, without a trailing "/" except for the root.
QString FolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// Ghostscript as located by the last pipeline preparation; located now when
// a caller converts without having connected first.
QString GhostscriptPath()
{
    if (GhostscriptConsolePath().isEmpty())
        InitGhostscriptPipeline();
    return GhostscriptConsolePath();
}

int OptionInteger(const QString& key, const QString& options)
{
    const QString value = FindOptionValue(kCrLf + key, options);
    return value.isEmpty() ? 0 : ParseIntegerText(value);
}

// Per-file timings for the benchmarks (SLIDEWRIGHT_PROFILE=1).
class Profile {
public:
    Profile() : m_on(qEnvironmentVariableIntValue("SLIDEWRIGHT_PROFILE") == 1) { m_total.start(); }
    ~Profile()
    {
        if (m_on)
            std::fprintf(stderr, "profile: host=%.3f gs=%.3f total=%.3f\n", m_host / 1000.0,
                         m_gs / 1000.0, m_total.elapsed() / 1000.0);
    }
    template <typename F>
    auto TimeHost(F&& f) { return Time(m_host, f); }
    template <typename F>
    auto TimeGhostscript(F&& f) { return Time(m_gs, f); }

private:
    template <typename F>
    auto Time(qint64& sum, F& f)
    {
        QElapsedTimer t;
        t.start();
        auto result = f();
        sum += t.elapsed();
        return result;
    }
    bool m_on;
    QElapsedTimer m_total;
    qint64 m_host = 0;
    qint64 m_gs = 0;
};

QString PrintPath(const QString& source, const QString& destination, int code, const QString& options,
                  Profile& profile)
{
    if (code == -14 || !IsGhostscriptCode(code))
        return TrFormat("Error, File Format %s do not exist!", {QString::number(code)});

    QString message = EnsurePostScriptPrinter();
    if (!message.isEmpty())
        return message;
    // A destination that can not take the output is named before the office
    // renders anything, so no decrypted spool is made for nothing.
    {
        const OutputStaging probe(destination, {});
        if (!probe.Error().isEmpty())
            return probe.Error();
    }

    PrintJob job;
    job.source = source.trimmed();
    job.spoolFile = PostScriptTempFile(destination);
    // A document is opened for writing only when it is its own destination
    // or a plugin macro is to save it.
    job.readOnly = source.toLower() != destination.toLower()
                   && !HasOptionFlag(options, QStringLiteral("runpluginsave"));
    job.openPassword = FindOptionValue(kCrLf + QStringLiteral("openpassword="), options);
    job.pageFrom = OptionInteger(QStringLiteral("pagerangefromdelimit="), options);
    job.pageTo = OptionInteger(QStringLiteral("pagerangetodelimit="), options);
    job.sheet = OptionInteger(QStringLiteral("sheetrangedelimit="), options);

    QFile::remove(job.spoolFile);
    message = profile.TimeHost([&] { return CurrentHost().PrintToSpool(job); });
    if (message.isEmpty())
        message = profile.TimeGhostscript(
            [&] { return RunGhostscript(GhostscriptPath(), job.spoolFile, destination, options); });
    // Whatever the outcome: the spool of an encrypted document is its
    // decrypted content.
    QFile::remove(job.spoolFile);
    return message;
}

}  // namespace

bool IsGhostscriptCode(int code)
{
    for (int c : kGhostscriptCodes)
        if (c == code)
            return true;
    return false;
}

bool DriveConversion(const QString& source, const QString& destination, const QString& formatCode,
                     const QString& options, QString& message)
{
    Profile profile;
    message.clear();

    const QString folder = FolderOf(destination);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        message = TrFormat("%s directory do not exist", {folder});
        return false;
    }

    const int code = ParseIntegerText(formatCode);

    // Ghostscript turns an empty file into a blank page without a word, so
    // an empty source is refused here rather than "converted".
    const QFileInfo sourceInfo(source);
    if (sourceInfo.isFile() && sourceInfo.size() == 0) {
        message = TrFormat("%s is an empty file", {source});
        return false;
    }

    if (IsPageDescriptionSource(source) && IsGhostscriptCode(code)) {
        message = profile.TimeGhostscript(
            [&] { return RunGhostscript(GhostscriptPath(), source, destination, options); });
        return message.isEmpty();
    }

    if (!profile.TimeHost([&] { return CurrentHost().Connect(message); })) {
        if (message.isEmpty())
            message = Tr("no office host is available");
        return false;
    }

    message = PrintPath(source, destination, code, options, profile);
    return message.isEmpty();
}

}  // namespace sw
