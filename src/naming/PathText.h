#pragma once
#include <QString>

namespace sw {

// Text-level path pieces of the naming rules (POSIX, "/" separates).

// Up to and including the last "/"; empty when there is none.
QString FolderPart(const QString& path);
// After the last "/".
QString FileNamePart(const QString& path);
// The file name without the text from its last ".".
QString BaseNamePart(const QString& path);
// The text from the last "." of the file name, with the dot; empty without one.
QString ExtensionPart(const QString& path);
// The extension of the file name replaced (or, without one, appended).
QString ReplaceExtension(const QString& path, const QString& extension);

}  // namespace sw
