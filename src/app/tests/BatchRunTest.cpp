/*
 * Checks the option block that BuildOptionBlock produces: CRLF-separated lines in a fixed order,
 * each present only when its setting asks for it.
 */
#include "app/BatchRun.h"
#include "convert/ConversionLog.h"
#include "app/ProgramSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sw;

TEST(BatchRun, OptionBlockOrderAndContent)
{
    QTemporaryDir dir;
    ConversionContext conversion(dir.path());
    const GhostscriptSettings& gs = conversion.gsSettings;
    BatchRun batch(conversion);

    // With default settings, index 0 yields only the text delimiter and the format option for code
    // -1.
    EXPECT_EQ(batch.BuildOptionBlock(0), "\r\ntextdelimit=-1\r\n" + gs.FormatOptionText(-1) + "\r\n");

    ManualSettings& s = batch.Settings();
    s.openPassword = "o";
    s.worksheetPassword = "w";
    s.runPlugin = true;
    s.pluginSave = true;
    s.textDelimit = 2;
    s.appointedSheet = true;
    s.sheet = 2;
    s.pagesFromTo = true;
    // With pageFrom at 0 only pagerangetodelimit is written, and index 5 pairs with code -6 in the
    // expectation.
    s.pageFrom = 0;  // an open end is left out
    s.pageTo = 5;
    EXPECT_EQ(batch.BuildOptionBlock(5),
              "\r\nopenpassword=o\r\nworksheetprotectpassword=w\r\nrunplugin\r\nrunpluginsave"
              "\r\ntextdelimit=2\r\n" + gs.FormatOptionText(-6) +
              "\r\nsheetrangedelimit=2\r\npagerangetodelimit=5\r\n");
}
