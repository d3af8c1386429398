/*
 * Keeps the program's options in one ini section in the data folder; each field holds its default
 * until a stored value replaces it. Load reads every known key through Apply, which parses the
 * text by the option's kind and keeps the current value on empty or invalid input, or at first
 * start writes a default set instead. Write changes one option in memory and in the file, then
 * emits changed with that key; a full load emits changed with an empty key.
 * ServiceSettingsFromOptions passes the limits and paths on to the conversion service.
 */
#include "app/ProgramSettings.h"

#include "base/IniFile.h"

#include <QStringList>

namespace sw {

namespace {

// Every key lives in this one section, and the key names below are matched without regard to case.
const QString kSection = QStringLiteral("Quillmark\\Slidewright");

const QString kAddToPopupMenu = QStringLiteral("Add to Right Popup Menu");
const QString kLanguage = QStringLiteral("Language");
const QString kAutoRun = QStringLiteral("Auto Run At Startup");
const QString kAutoStartWatch = QStringLiteral("Auto Start Watch When Run");
const QString kMinimizedTray = QStringLiteral("Minimized TrayIcon");
const QString kAutoCheckUpdate = QStringLiteral("Auto Check Update Information");
const QString kDeleteSource = QStringLiteral("Delete Source File After Conversion");
const QString kCreateLogFile = QStringLiteral("Create Log File");
const QString kManualFormat = QStringLiteral("Manual Destination File Format");
const QString kTextDelimited = QStringLiteral("Text File Delimited Format");
const QString kGhostscriptPath = QStringLiteral("Ghostscript Path");
const QString kGhostscriptTimeLimit = QStringLiteral("Ghostscript Time Limit");
const QString kConversionTimeLimit = QStringLiteral("Conversion Time Limit");
const QString kOfficeRestart = QStringLiteral("Office Restart After Conversions");
const QString kOfficeDisplay = QStringLiteral("Office Display");
const QString kParallelConversions = QStringLiteral("Parallel Conversions");
const QString kWatchQuietTime = QStringLiteral("Watch Quiet Time");
const QString kWatchPolling = QStringLiteral("Watch Polling");
const QString kWatchPollInterval = QStringLiteral("Watch Poll Interval");
const QString kSupportMail = QStringLiteral("Support Mail Address");
const QString kRedisClaimAfter = QStringLiteral("Redis Claim After");
const QString kRedisPasswordFile = QStringLiteral("Redis Password File");

QString BoolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Any value but 0 is on; an empty or missing value leaves the option as it is.
void ReadBool(const QString& text, bool& target)
{
    const QString value = text.trimmed();
    if (value.isEmpty())
        return;
    bool numeric = false;
    const qlonglong number = value.toLongLong(&numeric);
    // A number counts by its value, so "0" is off and "2" is on; any non-numeric text, such as
    // "yes" or "off", counts as on.
    target = numeric ? number != 0 : true;
}

// Unlike ReadPositive, zero and negative numbers are taken, so -1 can be stored for the delimited
// format; non-numeric text keeps the current value.
void ReadInt(const QString& text, int& target)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        target = value;
}

// Limits and counts: only a positive number replaces the default.
void ReadPositive(const QString& text, int& target)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Zero, negatives and non-numbers are ignored, e.g. "0" for the conversion time limit leaves
    // 300, so the file never sets a limit or count below 1.
    if (ok && value > 0)
        target = value;
}

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

ProgramSettings::ProgramSettings(const QString& dataDir, QObject* parent)
    : QObject(parent), m_path(dataDir + QStringLiteral("/set.ini"))
{
}

// Each key is tested in turn until one matches. The language, the manual format and the
// Ghostscript path are taken verbatim. For the polling mode and the support mail, an empty value
// fails the condition, so the chain runs on, finds no other match and keeps the old value; polling
// is also lowercased, e.g. " Always" becomes "always".
void ProgramSettings::Apply(const QString& key, const QString& value)
{
    if (Same(key, kAddToPopupMenu))
        ReadBool(value, addToRightPopupMenu);
    else if (Same(key, kLanguage))
        language = value;
    else if (Same(key, kAutoRun))
        ReadBool(value, autoRunAtStartup);
    else if (Same(key, kAutoStartWatch))
        ReadBool(value, autoStartWatch);
    else if (Same(key, kMinimizedTray))
        ReadBool(value, minimizedTrayIcon);
    else if (Same(key, kAutoCheckUpdate))
        ReadBool(value, autoCheckUpdate);
    else if (Same(key, kDeleteSource))
        ReadBool(value, deleteSourceAfterConversion);
    else if (Same(key, kCreateLogFile))
        ReadBool(value, createLogFile);
    else if (Same(key, kManualFormat))
        manualDestinationFormat = value;
    else if (Same(key, kTextDelimited))
        ReadInt(value, textFileDelimitedFormat);
    else if (Same(key, kGhostscriptPath))
        ghostscriptPath = value;
    else if (Same(key, kGhostscriptTimeLimit))
        ReadPositive(value, ghostscriptTimeLimit);
    else if (Same(key, kConversionTimeLimit))
        ReadPositive(value, conversionTimeLimit);
    else if (Same(key, kOfficeRestart))
        ReadPositive(value, officeRestartAfter);
    else if (Same(key, kOfficeDisplay))
        officeDisplay = value.trimmed();
    else if (Same(key, kParallelConversions))
        ReadPositive(value, parallelConversions);
    else if (Same(key, kWatchQuietTime))
        ReadPositive(value, watchQuietTime);
    else if (Same(key, kWatchPolling) && !value.trimmed().isEmpty())
        watchPolling = value.trimmed().toLower();
    else if (Same(key, kWatchPollInterval))
        ReadPositive(value, watchPollInterval);
    else if (Same(key, kSupportMail) && !value.trimmed().isEmpty())
        supportMailAddress = value.trimmed();
    else if (Same(key, kRedisClaimAfter))
        ReadPositive(value, redisClaimAfter);
    else if (Same(key, kRedisPasswordFile))
        redisPasswordFile = value.trimmed();
}

void ProgramSettings::Load(bool createWhenMissing)
{
    IniFile ini(m_path);
    // When the file can't be loaded, nothing is read and no changed signal is sent.
    if (!ini.Load())
        return;
    if (!ini.HasSection(kSection)) {
        // With createWhenMissing false, a missing section leaves every default in place and the
        // file untouched.
        if (!createWhenMissing)
            return;
        // First start: every option but the language, as it stands now.
        ini.SetValue(kSection, kAddToPopupMenu, BoolText(addToRightPopupMenu));
        ini.SetValue(kSection, kAutoRun, BoolText(autoRunAtStartup));
        ini.SetValue(kSection, kAutoStartWatch, BoolText(autoStartWatch));
        ini.SetValue(kSection, kMinimizedTray, BoolText(minimizedTrayIcon));
        ini.SetValue(kSection, kAutoCheckUpdate, BoolText(autoCheckUpdate));
        ini.SetValue(kSection, kDeleteSource, BoolText(deleteSourceAfterConversion));
        ini.SetValue(kSection, kCreateLogFile, BoolText(createLogFile));
        ini.SetValue(kSection, kManualFormat, manualDestinationFormat);
        ini.SetValue(kSection, kTextDelimited, QString::number(textFileDelimitedFormat));
        // The first-start path returns without emitting changed, because the fields already hold
        // exactly what was written.
        ini.Save();
        return;
    }
    // Only the listed keys are read. Any other key in the section is ignored, and a listed key
    // that is absent keeps its current value.
    const QStringList keys = {kAddToPopupMenu, kLanguage, kAutoRun, kAutoStartWatch, kMinimizedTray,
                              kAutoCheckUpdate, kDeleteSource, kCreateLogFile, kManualFormat,
                              kTextDelimited, kGhostscriptPath, kGhostscriptTimeLimit,
                              kConversionTimeLimit, kOfficeRestart, kOfficeDisplay, kParallelConversions,
                              kWatchQuietTime, kWatchPolling, kWatchPollInterval, kSupportMail,
                              kRedisClaimAfter, kRedisPasswordFile};
    for (const QString& key : keys)
        if (ini.HasKey(kSection, key))
            Apply(key, ini.Value(kSection, key));
    emit changed(QString());
}

void ProgramSettings::Write(const QString& key, const QString& value)
{
    // The value is applied in memory before the file is touched. The option therefore changes even
    // when the load below fails, and in that case nothing is saved and no signal follows.
    Apply(key, value);
    // Other instances share the file: start from what is on disk now.
    IniFile ini(m_path);
    if (!ini.Load())
        return;
    // Only this key is replaced in the freshly loaded file; the other keys stay as another
    // instance may have left them.
    ini.SetValue(kSection, key, value);
    ini.Save();
    emit changed(key);
}

ServiceSettings ProgramSettings::ServiceSettingsFromOptions() const
{
    ServiceSettings service;
    service.limits.ghostscriptTimeLimitSec = ghostscriptTimeLimit;
    service.limits.conversionTimeLimitSec = conversionTimeLimit;
    service.limits.restartAfterConversions = officeRestartAfter;
    service.limits.officeDisplay = officeDisplay;
    service.parallelConversions = parallelConversions;
    service.ghostscriptPath = ghostscriptPath;
    return service;
}

}  // namespace sw
