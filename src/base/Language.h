#pragma once
#include <QString>
#include <QStringList>

namespace sw {

// The interface-language translation of an English message text.
QString Tr(const char* english);

// Translates a message and fills its Format-style placeholders ("%s", "%d")
// in order. Placeholders are filled after translation, as the texts expect.
QString TrFormat(const char* english, const QStringList& args);

// Fills "%s"/"%d" placeholders of an already translated text.
QString FillPlaceholders(const QString& text, const QStringList& args);

}  // namespace sw
