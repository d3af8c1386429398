#pragma once
#include <QString>

class QFile;

namespace sw {

// The first line of an open file, without its line end. A password read
// this way never reaches a log.
QString FirstLine(QFile& file);

// The password in the first line of a file; empty on success, else the
// error line (unreadable file, or no password in it).
QString ReadPasswordFile(const QString& path, QString& password);

}  // namespace sw
