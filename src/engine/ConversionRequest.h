#pragma once
#include "engine/Driver.h"

#include <QString>

namespace sw {

// The engine entry: converts source into destination for a FormatCode text
// with an option block. True exactly when message is empty. Faults it does
// not check for (a FormatCode that is not a number) leave as exceptions
// (std::exception); the caller turns them into the message.
bool ConvertDocument(const QString& source, const QString& destination, const QString& formatCode,
                     const QString& options, QString& message);

// ConvertDocument in two steps, for a worker whose office takes the next
// file while Ghostscript writes this one. The first makes bracket-free
// names (a copy of the source when needed) and runs the office step; the
// second runs Ghostscript and removes every temporary file. BeginConversion
// throws std::invalid_argument for a FormatCode that is not a number.
OfficeStageResult BeginConversion(const EngineContext& ctx, const QString& source,
                                  const QString& destination, const QString& formatCode,
                                  const QString& options);
QString FinishConversion(const EngineContext& ctx, const OfficeStageResult& office,
                         const QString& destination, const QString& options);

// Every "[" becomes "(" and every "]" becomes ")".
QString ReplaceBrackets(const QString& path);

// Copies a file, overwriting the target; false on failure or shutdown.
bool CopyFileRetrying(const QString& from, const QString& to);

}  // namespace sw
