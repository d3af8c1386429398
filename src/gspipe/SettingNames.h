#pragma once
#include "gspipe/FormatSettings.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace sw {

// The output format settings by name ("png.resolution", "pdf.security"),
// for the command line's --set and for watch rows: the page in lower case,
// a dot and what the control sets.
enum class SettingKind { Choice, Integer, Text, Switch, Password, Color };

struct SettingName {
    QString name;
    SettingKind kind;
    QStringList choices;  // Choice: the accepted values
    int minimum = 0, maximum = 0;  // Integer
    QString help;
};

const std::vector<SettingName>& SettingNames();

// Sets one value. Empty on success, else the error line. Passwords are
// never taken as given: their value is "@FILE" (its first line) or "@-"
// (standard input's first line), read by the caller through readSecret,
// or "off". Settings that need one another (the 128-bit choice needs
// compatibility 1.4 or later, PDF/A excludes security) are checked by
// CheckSettingsTogether once all are set.
using SecretReader = QString (*)(const QString& source, QString& secret);
QString ApplySetting(GhostscriptSettings& settings, const QString& assignment, SecretReader readSecret);
QString CheckSettingsTogether(const GhostscriptSettings& settings);

// The current value of a setting as --set would take it back; passwords
// show only whether one is set.
QString SettingValue(const GhostscriptSettings& settings, const SettingName& name);

// Every name with its values and its default, one per line.
QString SettingListing();

}  // namespace sw
