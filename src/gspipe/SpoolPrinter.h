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
QString PostScriptTempFile(const QString& destination);

}  // namespace sw
