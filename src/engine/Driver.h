#pragma once
#include "base/CancelToken.h"
#include "engine/Host.h"

#include <QString>

namespace sw {

// The thirteen catalogue codes that Ghostscript writes (and for which PS, EPS,
// PDF and PRN sources skip the host).
bool IsGhostscriptCode(int code);
// The codes the host renders for an output step (the thirteen, the page-image
// document -13 and -14); every other code is the host's own save-as number.
bool IsPrintPathCode(int code);

// What one conversion runs with: its worker's host, the limits, the
// Ghostscript program and the token that stops it.
struct EngineContext {
    Host* host = nullptr;
    EngineLimits limits;
    QString ghostscriptPath;  // the Ghostscript program; empty: none found
    CancelToken cancel;
    QString spoolLane;        // the worker's own sub-folder of the spool folder
};

// The process-wide host and limits.
EngineContext DefaultEngineContext();

// What the office step hands to the output step.
struct OfficeStageResult {
    QString message;           // not empty: the conversion failed here
    QString ghostscriptInput;  // the file Ghostscript reads
    QString spoolFile;         // the office's rendering, removed after the output step
    QString sourceCopy;        // a bracket-free copy of the source, removed likewise
    QString note;              // for the log, not an error: fonts drawn with other metrics
    bool written = false;      // the office wrote the destination itself: no Ghostscript step
    bool officeWroteOutput = false;  // the spool file is the finished PDF: no Ghostscript pass
};

// The first step: checks, then the host renders the document into the spool
// file; page-description sources go to Ghostscript as they are. Native
// save-as codes and the page-image document are written completely here
// (through a staging folder), so their second step has nothing to do. Throws
// std::invalid_argument for a FormatCode that is not a number.
OfficeStageResult RunOfficeStage(const EngineContext& ctx, const QString& source,
                                 const QString& destination, const QString& formatCode,
                                 const QString& options);
// The second step: Ghostscript writes the destination (unless the first
// step failed), then the spool file is removed. Empty on success.
QString RunOutputStage(const EngineContext& ctx, const OfficeStageResult& office,
                       const QString& destination, const QString& options);
// Cleans up after a first step whose second step will not run.
void DiscardOfficeStage(const OfficeStageResult& office);

}  // namespace sw
