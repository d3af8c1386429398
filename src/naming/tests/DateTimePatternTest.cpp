#include "naming/DateTimePattern.h"

#include <QLocale>

#include <gtest/gtest.h>

#include "QStringPrinter.h"

namespace sw {
namespace {

const QDateTime kAfternoon{QDate(2024, 5, 7), QTime(14, 3, 9, 45)};
const QDateTime kMidnight{QDate(2005, 12, 31), QTime(0, 0, 0)};

TEST(FormatDateTimeTest, LocaleFreeSpecifiers)
{
    struct Case {
        const char* format;
        QDateTime time;
        const char* expected;
    };
    const Case cases[] = {
        {"y|yy|yyy|yyyy", kAfternoon, "24|24|2024|2024"},
        {"m|mm|d|dd", kAfternoon, "5|05|7|07"},
        {"dD", kAfternoon, "77"},                     // two one-letter specifiers
        {"hh-mm|h\\m|H'x'M", kAfternoon, "14-03|14\\3|14x3"},  // minute after an hour
        {"yyyy\\mm|hh x m", kAfternoon, "2024\\05|14 x 5"},    // month otherwise
        {"n|nn|nnn|s|ss|sss", kAfternoon, "3|03|03|9|09|09"},
        {"z|zz|zzz|zzzz", kAfternoon, "45|45|045|045"},
        {"hh am/pm|HH AM/PM|h a/p|h A/P", kAfternoon, "02 pm|02 PM|2 p|2 P"},
        {"h am/pm|hh", kMidnight, "12 am|12"},      // 12-hour stays on after am/pm
        {"hh hh am/pm", kAfternoon, "14 02 pm"},    // only up to the next hour
        {"hh 'am/pm'", kAfternoon, "14 am/pm"},     // quoted text does not count
        {"'dd'\"yy\"|'open", kAfternoon, "ddyy|open"},
        {"a|ab|x.-_ 9*\\", kAfternoon, "a|ab|x.-_ 9*\\"},
        {"e|ee|eee|g", kMidnight, "5|05|2005|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDateTime(c.format, c.time), QString(c.expected)) << c.format;
    }
}

TEST(FormatDateTimeTest, LocaleTexts)
{
    const QLocale locale = QLocale::system();
    const QString day = locale.dayName(kAfternoon.date().dayOfWeek(), QLocale::LongFormat);
    const QString shortDay = locale.dayName(kAfternoon.date().dayOfWeek(), QLocale::ShortFormat);
    EXPECT_EQ(FormatDateTime("mmm|mmmm|mmmmm", kAfternoon),
              locale.monthName(5, QLocale::ShortFormat) + "|" + locale.monthName(5) + "|" +
                  locale.monthName(5));
    EXPECT_EQ(FormatDateTime("ddd|dddd|aaa|aaaa", kAfternoon),
              shortDay + "|" + day + "|" + shortDay + "|" + day);
    // Only the first "a" after an hour decides on the 12-hour clock.
    EXPECT_EQ(FormatDateTime("hh aaa am/pm", kAfternoon), "14 " + shortDay + " pm");
    EXPECT_EQ(FormatDateTime("ampm", kAfternoon), locale.pmText());
    EXPECT_EQ(FormatDateTime("ampm", kMidnight), locale.amText());

    // "c" is the short date, and the long time unless it is midnight.
    EXPECT_EQ(FormatDateTime("c", kMidnight), FormatDateTime("ddddd", kMidnight));
    EXPECT_EQ(FormatDateTime("c", kAfternoon),
              FormatDateTime("ddddd", kAfternoon) + " " + FormatDateTime("tt", kAfternoon));
    // Locale formats are expanded, not copied.
    EXPECT_TRUE(FormatDateTime("ddddd", kAfternoon).contains("7"));
    EXPECT_TRUE(FormatDateTime("t", kAfternoon).contains("14") ||
                FormatDateTime("t", kAfternoon).contains("2"));
    EXPECT_FALSE(FormatDateTime("/", kAfternoon).isEmpty());
    EXPECT_FALSE(FormatDateTime(":", kAfternoon).isEmpty());
}

TEST(FormatDateTimeTest, OutputIsCappedAt256Characters)
{
    EXPECT_EQ(FormatDateTime(QString("yyyy-").repeated(60), kAfternoon),
              QString("2024-").repeated(51) + "2");
    EXPECT_EQ(FormatDateTime(QString("'") + QString(300, 'x'), kAfternoon).size(), 256);
}

TEST(ExpandNamePatternTest, StarIsReplacedAfterTheDateExpansion)
{
    struct Case {
        const char* pattern;
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"*", "/in/dd yy.pptx", "dd yy"},          // source letters are no specifiers
        {"'*'-dd", "/in/a.b.pptx", "a.b-07"},      // quoted star replaced too
        {"\"dir1\"\\yyyy\\*", "/in/x.ppt", "dir1/2024/x"},
        {"*", "/in/noext", "noext"},
        {"*", "/in/a\\b.ppt", "a\\b"},             // a backslash in the name stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandNamePattern(c.pattern, c.source, kAfternoon), QString(c.expected))
            << c.pattern;

    // The cap applies before the name goes in.
    const QString longPattern = QString(256, 'x') + "*";
    EXPECT_EQ(ExpandNamePattern(longPattern, "/in/talk.ppt", kAfternoon), QString(256, 'x'));
}

}  // namespace
}  // namespace sw
