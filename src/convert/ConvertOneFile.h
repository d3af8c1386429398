#pragma once
#include <QString>

namespace sw {

class ConversionLog;

// One conversion through ConvertDocument, the optional deletion of the
// source and the log line. Returns success.
bool ConvertOneFile(ConversionLog& log, bool deleteSourceAfterConversion, const QString& source,
                    const QString& destination, const QString& formatCode, const QString& options);

// Waits while another process still writes the source, then deletes it.
// Empty on success, else the error message.
QString DeleteConvertedSource(const QString& source);

}  // namespace sw
