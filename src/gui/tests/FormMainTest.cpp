#include "app/AppContext.h"
#include "gui/FormMain.h"
#include "gui/tests/GuiApp.h"

#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sw {
namespace {

TEST(FormMain, OpensOnTheManualTabWithBothTabs)
{
    EnsureGuiApp();
    QTemporaryDir data;
    AppContext ctx(data.path());
    FormMain window(ctx);
    ASSERT_EQ(window.tabs()->count(), 2);
    EXPECT_EQ(window.tabs()->tabText(0), QStringLiteral("Manual Conversion"));
    EXPECT_EQ(window.tabs()->tabText(1), QStringLiteral("Folder Watcher"));
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Slidewright ")));
}

}  // namespace
}  // namespace sw
