#include "gui/FormMain.h"

#include "app/AppContext.h"
#include "app/Startup.h"
#include "gui/ManualTab.h"
#include "gui/WatchTab.h"

#include <QTabWidget>

namespace sw {

FormMain::FormMain(AppContext& ctx, QWidget* parent) : QMainWindow(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("Slidewright") + VersionText());
    resize(927, 565);
    m_tabs = new QTabWidget(this);
    m_manualTab = new ManualTab(ctx, m_tabs);
    m_watchTab = new WatchTab(ctx, m_tabs);
    m_tabs->addTab(m_manualTab, tr("Manual Conversion"));
    m_tabs->addTab(m_watchTab, tr("Folder Watcher"));
    setCentralWidget(m_tabs);
}

FormMain::~FormMain() = default;

void FormMain::showAtStart(bool trayOnly)
{
    if (!trayOnly)
        show();
}

}  // namespace sw
