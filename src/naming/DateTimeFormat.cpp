/*
 * Expands a date/time format text against one timestamp into a string of at most kMaxOutput
 * characters. FormatDateTime reads the system's LocaleFormats and passes them, with the time, to a
 * DateTimeExpander. Its AppendFormat walks the format in runs of equal characters and hands each
 * run to ExpandToken. Tokens that stand for a locale format (t, c, ddddd and longer) re-enter
 * AppendFormat, and the depth counter level_ stops that recursion after one nested level. All
 * output goes through Append, which clips each piece to the room that is left.
 */
#include "naming/DateTimePattern.h"

#include "naming/LocaleFormats.h"

namespace sw {

namespace {

// Cap on the whole expanded text; once it is reached, each further Append adds nothing.
constexpr qsizetype kMaxOutput = 256;

bool StartsWithNoCase(const QString& text, qsizetype at, QLatin1StringView word)
{
    return QStringView(text).mid(at).startsWith(word, Qt::CaseInsensitive);
}

// Only ASCII letters are folded, so tokens are matched case-insensitively while every other
// character passes through unchanged.
QChar UpperAscii(QChar c)
{
    return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c;
}

// Left-to-right expansion of one format; locale formats met on the way are
// expanded once more, one level deep.
class DateTimeExpander {
public:
    DateTimeExpander(const QDateTime& time, const LocaleFormats& locale)
        : date_(time.date()), time_(time.time()), locale_(locale)
    {
    }

    QString Expand(const QString& format)
    {
        AppendFormat(format);
        return out_;
    }

private:
    // Clips each piece to the room left, so out_ can grow to kMaxOutput but never past it.
    void Append(const QString& text) { out_ += text.left(kMaxOutput - out_.size()); }
    void Append(QChar c) { Append(QString(c)); }
    // Zero-pads to at least `digits` but never cuts: 7 with 2 gives "07", and 2024 with 2 stays
    // "2024".
    void AppendNumber(int value, int digits)
    {
        Append(QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0')));
    }

    // Hours are 12-hour when an am/pm form follows before the next hour,
    // outside quotes; only the first "a" met counts.
    bool TwelveHourAhead(const QString& format, qsizetype from) const
    {
        bool quoted = false;
        for (qsizetype i = from; i < format.size(); ++i) {
            const QChar c = format.at(i);
            // Single and double quotes toggle the same flag, so a quote of one kind ends a span
            // opened by the other.
            if (c == u'\'' || c == u'"') {
                quoted = !quoted;
            } else if (quoted) {
                continue;
            } else if (c == u'a' || c == u'A') {
                // The first unquoted a or A decides. A plain "a" that starts no am/pm form, such
                // as the day-name "aaa", means 24-hour.
                return StartsWithNoCase(format, i, QLatin1StringView("am/pm")) ||
                       StartsWithNoCase(format, i, QLatin1StringView("a/p")) ||
                       StartsWithNoCase(format, i, QLatin1StringView("ampm"));
            } else if (c == u'h' || c == u'H') {
                // A later hour token ends the look-ahead; that hour will run its own look-ahead
                // when it is reached.
                return false;
            }
        }
        return false;
    }

    // "a..." forms; returns how many characters of the format they used.
    qsizetype AppendAForm(const QString& format, qsizetype at, bool& twelveHour)
    {
        const bool pm = time_.hour() >= 12;
        if (StartsWithNoCase(format, at, QLatin1StringView("am/pm"))) {
            // Copies the half written in the format, keeping its case: "AM/PM" at 15:00 gives
            // "PM", and "am/pm" at 09:00 gives "am".
            Append(format.mid(at + (pm ? 3 : 0), 2));
            twelveHour = true;
            return 5;
        }
        if (StartsWithNoCase(format, at, QLatin1StringView("a/p"))) {
            // Picks the first or the third character, so "a/p" gives "p" in the afternoon.
            Append(format.at(at + (pm ? 2 : 0)));
            twelveHour = true;
            return 3;
        }
        if (StartsWithNoCase(format, at, QLatin1StringView("ampm"))) {
            Append(pm ? locale_.locale.pmText() : locale_.locale.amText());
            twelveHour = true;
            return 4;
        }
        // The longer form is tested first so "aaaa" is not read as "aaa" followed by a literal
        // "a".
        if (StartsWithNoCase(format, at, QLatin1StringView("aaaa"))) {
            Append(locale_.locale.dayName(date_.dayOfWeek(), QLocale::LongFormat));
            return 4;
        }
        if (StartsWithNoCase(format, at, QLatin1StringView("aaa"))) {
            Append(locale_.locale.dayName(date_.dayOfWeek(), QLocale::ShortFormat));
            return 3;
        }
        // Any other "a" is copied as one literal character; the rest of its run is examined again
        // on the next step.
        Append(format.at(at));
        return 1;
    }

    // The alternate calendar is the Gregorian one here: e gives the year the
    // way y does (one "e" drops a leading zero), g an empty era name.
    void AppendAlternateYear(int count)
    {
        if (count > 2) {
            AppendNumber(date_.year(), 4);
            return;
        }
        // A single e prints the two-digit year without padding (2005 gives "5"), while ee gives
        // "05".
        AppendNumber(date_.year() % 100, count == 1 ? 1 : 2);
    }

    void AppendFormat(const QString& format)
    {
        // Level 0 is the caller's format and level 1 a locale format it names; a locale format
        // named inside that one expands to nothing.
        if (level_ >= 2)
            return;
        ++level_;
        // Starts as a non-letter so that an M seen before any H means month.
        QChar lastToken = u' ';
        bool twelveHour = false;
        qsizetype i = 0;
        while (i < format.size()) {
            const QChar starter = format.at(i);
            qsizetype count = 1;
            // Collects a run of identical characters, case-sensitively, so "Yy" is two runs of one
            // character each.
            while (i + count < format.size() && format.at(i + count) == starter)
                ++count;
            QChar token = UpperAscii(starter);
            if (token >= u'A' && token <= u'Z') {
                // An M whose nearest preceding letter token is H means minutes, as in "hh:mm";
                // lastToken skips non-letters so separators don't break this.
                if (token == u'M' && lastToken == u'H')
                    token = u'N';
                lastToken = token;
            }
            // A token may use less than its run (separators, a-forms) or more (a quoted literal),
            // so i advances by what the token reports.
            i += ExpandToken(format, i, token, count, twelveHour);
        }
        --level_;
    }

    // Writes one token starting at `at`; returns the characters it used.
    qsizetype ExpandToken(const QString& format, qsizetype at, QChar token, qsizetype count,
                          bool& twelveHour)
    {
        // Caps the run length used to choose a form at nine; the whole run is still consumed.
        const int n = int(qMin<qsizetype>(count, 9));
        switch (token.unicode()) {
        case u'Y':
            // y and yy give two digits (2024 gives "24"); three or more give four.
            AppendNumber(n <= 2 ? date_.year() % 100 : date_.year(), n <= 2 ? 2 : 4);
            return count;
        case u'G':
            // Era names are empty here, so the run is consumed with no output.
            return count;
        case u'E':
            AppendAlternateYear(n);
            return count;
        case u'M':
            if (n <= 2)
                AppendNumber(date_.month(), n);
            else
                Append(locale_.locale.monthName(date_.month(), n == 3 ? QLocale::ShortFormat
                                                                      : QLocale::LongFormat));
            return count;
        case u'D':
            ExpandDay(n);
            return count;
        case u'H': {
            // Once an hour in this format has found an am/pm form, later hours stay 12-hour too;
            // the flag belongs to a single AppendFormat call.
            twelveHour = twelveHour || TwelveHourAhead(format, at + count);
            int hour = time_.hour();
            if (twelveHour)
                hour = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
            AppendNumber(hour, qMin(n, 2));
            return count;
        }
        case u'N':
            AppendNumber(time_.minute(), qMin(n, 2));
            return count;
        case u'S':
            AppendNumber(time_.second(), qMin(n, 2));
            return count;
        case u'Z':
            AppendNumber(time_.msec(), qMin(n, 3));
            return count;
        case u'T':
            // t gives the locale's short time format and tt or longer the long one, both expanded
            // with this same time.
            AppendFormat(n == 1 ? locale_.shortTime : locale_.longTime);
            return count;
        case u'A':
            return AppendAForm(format, at, twelveHour);
        case u'C':
            AppendFormat(locale_.shortDate);
            // c adds the time only when it is not exactly midnight to the second; milliseconds are
            // not checked.
            if (time_.hour() != 0 || time_.minute() != 0 || time_.second() != 0) {
                Append(u' ');
                AppendFormat(locale_.longTime);
            }
            return count;
        case u'/':
            // Separators use one character each, so "//" inserts the date separator twice.
            Append(locale_.dateSeparator);
            return 1;
        case u':':
            Append(locale_.timeSeparator);
            return 1;
        case u'\'':
        case u'"': {
            // Looks for the same quote character; an unclosed quote makes the rest of the format
            // literal.
            const qsizetype close = format.indexOf(format.at(at), at + 1);
            const qsizetype end = close < 0 ? format.size() : close;
            Append(format.mid(at + 1, end - at - 1));
            // Counts both quotes: for "'at' hh" the close is at 3, "at" is written and 4
            // characters are used.
            return (close < 0 ? end : end + 1) - at;
        }
        default:
            Append(format.at(at));
            return 1;
        }
    }

    void ExpandDay(int count)
    {
        switch (count) {
        case 1:
        case 2:
            AppendNumber(date_.day(), count);
            break;
        case 3:
            Append(locale_.locale.dayName(date_.dayOfWeek(), QLocale::ShortFormat));
            break;
        case 4:
            Append(locale_.locale.dayName(date_.dayOfWeek(), QLocale::LongFormat));
            break;
        // Five d's switch to the locale's short date format, and six or more (up to the cap) to
        // its long one.
        case 5:
            AppendFormat(locale_.shortDate);
            break;
        default:
            AppendFormat(locale_.longDate);
            break;
        }
    }

    QDate date_;
    QTime time_;
    const LocaleFormats& locale_;
    QString out_;
    // Nesting depth of AppendFormat, shared by every recursive call on this expander.
    int level_ = 0;
};

}  // namespace

QString FormatDateTime(const QString& format, const QDateTime& time)
{
    // The locale formats are read on every call; the expander keeps a reference to this local,
    // which lives until Expand returns.
    const LocaleFormats locale = LocaleFormats::System();
    return DateTimeExpander(time, locale).Expand(format);
}

}  // namespace sw
