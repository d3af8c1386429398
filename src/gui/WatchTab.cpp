#include "gui/WatchTab.h"

#include "app/AppContext.h"

namespace sw {

WatchTab::WatchTab(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx) {}

}  // namespace sw
