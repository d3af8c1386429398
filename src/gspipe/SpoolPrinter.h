#pragma once
#include <QString>

namespace sw {

// "QM Printer": the route by which the host's rendered pages reach
// Ghostscript. On this platform the private folder "spool" in the run
// folder, where the office writes a PDF per document.
QString PostScriptPrinterName();

// Makes sure the spool folder exists and can be written. Empty on success,
// else the system's error text.
QString EnsurePostScriptPrinter();

// The spool folder (created by EnsurePostScriptPrinter).
QString SpoolFolder();

// The spool file for a destination: the spool folder, the destination's file
// name with the extension ".pdf", every "," replaced by a blank.
// lane: a sub-folder of its own for each conversion worker, so that two
// destinations of the same name in different folders never share a spool
// file; empty for the spool folder itself.
QString PostScriptTempFile(const QString& destination, const QString& lane = {});
// The spool folder's sub-folder for a lane, made when missing.
QString SpoolLaneFolder(const QString& lane);

}  // namespace sw
