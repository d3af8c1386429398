#pragma once
#include "convert/ServiceSettings.h"

#include <QObject>
#include <QString>

namespace sw {

// The options in set.ini, section "Quillmark\Slidewright". Every change is
// written at once (atomically); a command-line run reads but never writes
// except to create the file at first start. Every change is announced, so
// that what depends on it (the conversion service's limits) follows at once.
class ProgramSettings : public QObject {
    Q_OBJECT
public:
    explicit ProgramSettings(const QString& dataDir, QObject* parent = nullptr);

    // Reads the section, or creates it with the nine default keys.
    void Load(bool createWhenMissing = true);

    QString FilePath() const { return m_path; }

    bool addToRightPopupMenu = true;
    QString language;
    bool autoRunAtStartup = false;
    bool autoStartWatch = true;
    bool minimizedTrayIcon = false;
    bool autoCheckUpdate = false;
    bool deleteSourceAfterConversion = false;
    bool createLogFile = true;
    QString manualDestinationFormat = QStringLiteral("-1");
    int textFileDelimitedFormat = -1;
    // Read when present, never written by default.
    QString ghostscriptPath;
    int ghostscriptTimeLimit = 600;
    int conversionTimeLimit = 300;
    int officeRestartAfter = 200;
    // X display for a visible office (":99"); empty runs it headless.
    QString officeDisplay;
    // Conversions side by side, each with its own office (1..4).
    int parallelConversions = ServiceSettings::DefaultParallelConversions();
    // Milliseconds a watched file must stay unchanged, and closed by its
    // writers, before it is converted. Longer than the pauses of writers
    // that close and reopen a file every second, with a second to spare.
    int watchQuietTime = 2000;
    // How hot folders are watched: "auto" scans network and FUSE file
    // systems (no inotify event for another machine's writes), "always",
    // "never"; scans every watchPollInterval milliseconds.
    QString watchPolling = QStringLiteral("auto");
    int watchPollInterval = 3000;
    // A worker of a Redis queue takes over the jobs of a worker that has
    // been silent this many seconds (a dead machine's).
    int redisClaimAfter = 120;
    // The Redis server's password is this file's first line; empty: none.
    QString redisPasswordFile;
    // Where the error report mail goes; an empty value keeps this one.
    QString supportMailAddress = QStringLiteral("support@slidewright.example");

    // Writes one key of the section (the toggles of the windows).
    void Write(const QString& key, const QString& value);
    void WriteBool(const QString& key, bool value) { Write(key, value ? "1" : "0"); }

    // What the conversion service runs with, from these options.
    ServiceSettings ServiceSettingsFromOptions() const;

signals:
    // A key was written, or the file was (re)loaded (key empty).
    void changed(const QString& key);

private:
    // Takes one stored value into its option; unknown keys are ignored.
    void Apply(const QString& key, const QString& value);

    QString m_path;
};

}  // namespace sw
