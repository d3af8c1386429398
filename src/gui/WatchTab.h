#pragma once
#include <QWidget>

namespace sw {

struct AppContext;

// The "Folder Watcher" tab: its toolbar and the watch list with each
// watch's status.
class WatchTab : public QWidget {
    Q_OBJECT
public:
    explicit WatchTab(AppContext& ctx, QWidget* parent = nullptr);

private:
    AppContext& m_ctx;
};

}  // namespace sw
