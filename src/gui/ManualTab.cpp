#include "gui/ManualTab.h"

#include "app/AppContext.h"

namespace sw {

ManualTab::ManualTab(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx) {}

}  // namespace sw
