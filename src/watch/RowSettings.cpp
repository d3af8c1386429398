/*
 * Applies a watch row's own "NAME=VALUE" output settings over a copy of the run's Ghostscript
 * settings, or checks them before the row is stored. Both stop at the first error line.
 */
#include "watch/RowSettings.h"

#include "base/Language.h"
#include "base/PasswordFile.h"
#include "gspipe/SettingNames.h"

namespace sw {

namespace {

QString ReadSecretFile(const QString& source, QString& secret)
{
    // A password given as "-" would be read from standard input, which a watch does not have. Any
    // other source goes to the password file reader.
    if (source == QLatin1String("-"))
        return Tr("Error, a watch has no standard input: give the password as @FILE!");
    return ReadPasswordFile(source, secret);
}

}  // namespace

QString ApplyRowSettings(GhostscriptSettings& settings, const QStringList& assignments)
{
    for (const QString& assignment : assignments) {
        const QString error = ApplySetting(settings, assignment, ReadSecretFile);
        if (!error.isEmpty())
            return error;
    }
    // Stops at the first failing assignment, so the copy can be left partly changed. Rebuild runs
    // only once the combined settings pass.
    const QString error = CheckSettingsTogether(settings);
    if (error.isEmpty())
        settings.Rebuild();
    return error;
}

QString CheckRowSettings(const QStringList& assignments)
{
    for (const QString& assignment : assignments)
        if (assignment.contains(u'\n') || assignment.contains(u'\r'))
            return Tr("Error, a watch value can not hold a line break");
    // Checked against default settings, so the run's own settings are never touched by a check.
    GhostscriptSettings scratch;
    return ApplyRowSettings(scratch, assignments);
}

}  // namespace sw
