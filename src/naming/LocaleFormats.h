#pragma once
#include <QLocale>
#include <QString>

namespace sw {

// The user's locale texts as the date/time patterns use them, with the
// locale's formats rewritten into the pattern language.
struct LocaleFormats {
    QLocale locale;
    QString shortDate;
    QString longDate;
    QString shortTime;
    QString longTime;
    QString dateSeparator;
    QString timeSeparator;

    static LocaleFormats System();
};

// Rewrites a Qt date/time format into the pattern language: AM/PM markers
// become "ampm", time-zone letters are dropped; the rest already agrees.
QString PatternFromQtFormat(const QString& qtFormat);

}  // namespace sw
