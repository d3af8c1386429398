#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace sw::test {

QString CorpusFile(const QString& name);
QByteArray FileBytes(const QString& path);
// Files of a folder, sorted by name.
QStringList FolderFiles(const QString& folder);

// A binary PPM ("P6") image.
struct Pixmap {
    int width = 0;
    int height = 0;
    QByteArray rgb;
    bool valid() const { return width > 0 && height > 0 && rgb.size() == width * height * 3; }
};
Pixmap ReadPpm(const QString& path);

}  // namespace sw::test
