#pragma once
#include <QString>

namespace sw {

// The engine entry: converts source into destination for a FormatCode text
// with an option block. True exactly when message is empty. Faults it does
// not check for (a FormatCode that is not a number) leave as exceptions
// (std::exception); the caller turns them into the message.
bool ConvertDocument(const QString& source, const QString& destination, const QString& formatCode,
                     const QString& options, QString& message);

// Every "[" becomes "(" and every "]" becomes ")".
QString ReplaceBrackets(const QString& path);

// Copies a file, overwriting the target; false on failure or shutdown.
bool CopyFileRetrying(const QString& from, const QString& to);

}  // namespace sw
