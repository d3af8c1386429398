/*
 * Checks the option block helpers on CR LF separated text. A key is found only with its exact
 * leading CR LF and a value closed by CR LF. Flags match by prefix, and integer parsing accepts
 * only digits with an optional minus.
 */
#include "base/OptionBlock.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace sw;

TEST(OptionBlock, FindOptionValueReadsOnlyTerminatedExactKeys)
{
    // The block starts with CR LF so that the first key is found by its "\r\n" prefix too.
    const QString block = "\r\nopenpassword=Secret\r\ntextdelimit=2\r\nlast=unterminated";
    EXPECT_EQ(FindOptionValue("\r\nopenpassword=", block), "Secret");
    EXPECT_EQ(FindOptionValue("\r\ntextdelimit=", block), "2");
    // Not followed by CR LF: empty.
    EXPECT_EQ(FindOptionValue("\r\nlast=", block), "");
    // Keys are case-sensitive.
    EXPECT_EQ(FindOptionValue("\r\nOpenpassword=", block), "");
    // The first of two entries wins.
    EXPECT_EQ(FindOptionValue("\r\na=", "\r\na=1\r\na=2\r\n"), "1");
}

TEST(OptionBlock, FlagsAndDelimiter)
{
    const QString block = "\r\nrunpluginsave\r\ntextdelimit=4\r\n";
    // "runpluginsave" begins with "runplugin", so the macros run too.
    EXPECT_TRUE(HasOptionFlag(block, "runplugin"));
    EXPECT_TRUE(HasOptionFlag(block, "runpluginsave"));
    EXPECT_EQ(TextDelimitIndex(block), 4);
    // A missing textdelimit gives 0.
    EXPECT_EQ(TextDelimitIndex("\r\nrunplugin\r\n"), 0);
    // A value that is no integer throws instead of falling back to 0.
    EXPECT_THROW(TextDelimitIndex("\r\ntextdelimit=x\r\n"), std::invalid_argument);
}

TEST(OptionBlock, ParseIntegerText)
{
    EXPECT_EQ(ParseIntegerText("-10"), -10);
    EXPECT_EQ(ParseIntegerText("7"), 7);
    // Blanks, a plus sign, a fraction and an empty text each throw.
    for (const char* bad : {"abc", "", " -1", "-1 ", "1.5", "+3"})
        EXPECT_THROW(ParseIntegerText(bad), std::invalid_argument) << bad;
}
