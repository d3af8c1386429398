#pragma once
#include "app/ManualList.h"
#include "gspipe/FormatCatalogue.h"
#include "gspipe/FormatSettings.h"

#include <QObject>
#include <QString>

namespace sw {

class ConversionLog;
class ProgramSettings;

// The conversion settings of the Manual Conversion tab (and of a
// command-line run).
struct ManualSettings {
    int formatIndex = 0;
    int textDelimit = -1;
    QString openPassword;
    QString workbookPassword;
    QString worksheetPassword;
    bool runPlugin = false;
    bool pluginSave = false;
    bool appointedSheet = false;
    int sheet = 1;
    bool pagesFromTo = false;
    int pageFrom = 0;
    int pageTo = 0;
};

// True when the file exists and some process still has it open for writing
// (or it cannot be opened at all); false when it does not exist.
bool IsFileLocked(const QString& path);

// Converts the manual list, one file after the other; owns the per-file
// conversion that the folder watch shares.
class BatchRun : public QObject {
    Q_OBJECT
public:
    BatchRun(ConversionLog& log, const FormatCatalogue& catalogue, const GhostscriptSettings& gs,
             const ProgramSettings& settings, QObject* parent = nullptr);

    ManualSettings& Settings() { return m_settings; }
    const ManualSettings& Settings() const { return m_settings; }

    // Converts every checked row. False when the host cannot be had. The
    // error list starts empty unless the caller has recorded errors of its
    // own for this run (the command line's argument errors).
    bool RunManualBatch(ManualList& list, bool clearErrors = true);

    // One conversion through ConvertDocument, the optional deletion of the
    // source and the log line. Returns success.
    bool ConvertOneFile(const QString& source, const QString& destination, const QString& formatCode,
                        const QString& options);

    // The option block for the format at a catalogue index from the current
    // settings.
    QString BuildOptionBlock(int formatIndex) const;

    // A conversion (batch or single file) is in progress: no other may start.
    bool Busy() const { return m_busy > 0; }

    // Asked from outside (a signal): finish the current file, convert no more.
    void RequestStop() { m_stopRequested = true; }
    bool StopRequested() const { return m_stopRequested; }

signals:
    // "(1/3) Converting a to b" and the like; empty when idle.
    void statusChanged(const QString& text);

private:
    void ConvertManualItem(ManualList& list, int index);
    void ConvertFile(const ManualItem& item, int index, int rows);
    void ConvertFolder(const ManualItem& item, int index);

    ConversionLog& m_log;
    const FormatCatalogue& m_catalogue;
    const GhostscriptSettings& m_gs;
    const ProgramSettings& m_programSettings;
    ManualSettings m_settings;
    int m_busy = 0;
    bool m_stopRequested = false;
};

}  // namespace sw
