#pragma once
#include "base/CancelToken.h"
#include "engine/NativeFormats.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace sw {

// What the driver asks the host to print: the office renders the open
// document into the spool file (a PDF that Ghostscript reads as it would
// read printed PostScript).
struct PrintJob {
    QString source;        // the file the host opens
    QString spoolFile;     // where the rendered pages go
    bool readOnly = true;
    QString openPassword;  // empty: the document is opened without one
    int pageFrom = 0;      // first page, 0 = from the first (word, excel)
    int pageTo = 0;        // last page, 0 = to the last (word, excel)
    int sheet = 0;         // appointed sheet (1-based), 0 = whole workbook (excel)
    // Filled when given: "Verdana -> DejaVu Sans" for each font of the
    // document that the host drew with a family of other metrics.
    QStringList* replacedFonts = nullptr;
    // When the export's file is the output itself: its SelectPdfVersion
    // (0: the export's default) and whether the standard fonts go in too.
    int pdfVersion = 0;
    bool embedStandardFonts = false;
    // The user's macro module when the plugin macros run around the
    // rendering; empty: none run.
    QString pluginModule;
};

// What the driver asks the host to save in one of its own formats.
struct SaveJob {
    QString source;        // the file the host opens
    QString target;        // where the office writes (in a staging folder)
    bool readOnly = true;
    QString openPassword;
    QString pluginModule;  // as in PrintJob
    NativeFormat format;
};

// Limits of one conversion, from set.ini.
struct EngineLimits {
    int conversionTimeLimitSec = 300;   // every call into the host
    int ghostscriptTimeLimitSec = 600;  // one Ghostscript run
    int restartAfterConversions = 200;  // the office is restarted after this many
    // The X display the office shows its windows on, where the dialog
    // watchdog answers them; empty: the office runs headless.
    QString officeDisplay;
    // What the dialog watchdog plays against an office dialog there.
    QString officeDialogMacro = QStringLiteral("button#2");
};

// The driven host application. Each conversion worker owns one; the
// process-wide one (CurrentHost) serves one-off calls and tests.
class Host {
public:
    virtual ~Host() = default;

    // Set by the one thread that uses the host, between calls.
    void SetLimits(const EngineLimits& limits) { m_limits = limits; }
    const EngineLimits& HostLimits() const { return m_limits; }
    // The running calls end early once this token is cancelled.
    void SetCancelToken(const CancelToken& token) { m_cancel = token; }
    const CancelToken& Cancel() const { return m_cancel; }

    // Whether the host program can be found at all; the host table's
    // message otherwise. Starts nothing.
    virtual bool Available(QString& message) = 0;
    // Makes sure a live host is there: re-uses the running one, starts a
    // new one when there is none or it has gone away.
    virtual bool Connect(QString& message) = 0;
    // Ends the host: quit, kill after a grace period, clean up.
    virtual void Release() = 0;
    // The host's product version text (for example "7.4.7.2"); empty when
    // not connected.
    virtual QString VersionText() = 0;
    // Opens the document hidden (read-only unless told otherwise), fills an
    // empty title with the source's file name, renders every page into the
    // spool file and closes the document. Empty on success, else the reason.
    virtual QString PrintToSpool(const PrintJob& job) = 0;
    // Opens the document and has the host write it in one of its own
    // formats, then closes it without saving. Empty on success.
    virtual QString SaveNative(const SaveJob& job);
    // A new word-processor document of one picture per page, in order, with
    // zero margins, saved at target with the office filter. Empty on success.
    virtual QString BuildImageDocument(const QStringList& pictures, const QString& target,
                                       const QString& filter);

private:
    EngineLimits m_limits;
    CancelToken m_cancel;
};

// Process-wide host state of the engine.
QString HostKind();                       // "powerpoint", "word", "excel", "acrobat", "autocad"
void SetHostKind(const QString& kind);
Host& CurrentHost();                      // the office host unless replaced
void SetCurrentHost(std::unique_ptr<Host> host);  // tests, and the office host at start-up
bool HostConnectionMade();

// The limits of the process-wide host (command-line helpers and tests).
EngineLimits& Limits();

// Prepares the Ghostscript pipeline and checks that the host can be had.
// Starts no host: the office is started by the first conversion that needs
// it. Empty message and true on success.
bool ConnectHost(bool visible, QString& message);
// Ends the host connection (quits the office once one was started).
void ReleaseHost();

// The first run of decimal digits of a text, -1 when there is none.
int ParseVersionNumber(const QString& text);

}  // namespace sw
