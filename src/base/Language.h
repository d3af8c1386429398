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

// Marks a text for the catalogues where it is translated later, or where
// the English form is what goes into files.
constexpr const char* TrNoop(const char* english)
{
    return english;
}

// The folder holding one sub-folder of catalogues per language code.
QString LocaleDir();

// The catalogue file of a language: <code>/LC_MESSAGES/default.mo, else the
// one of the code's first two letters; empty when neither exists.
QString CatalogueFile(const QString& localeDir, const QString& code);

// Switches every later Tr to the language `code` (any thread may be
// translating meanwhile). English, an empty code or a code without a
// catalogue shows the English texts. A catalogue that does not declare
// UTF-8 turns translation off for the rest of the run; the message says so.
QString SetInterfaceLanguage(const QString& code, const QString& localeDir = LocaleDir());

// The code last set, "en" before any.
QString InterfaceLanguage();

// Title of the message box for a catalogue the program can not use.
inline constexpr const char* kLocalizationProblem = TrNoop("Localization problem");

}  // namespace sw
