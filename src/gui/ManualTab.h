#pragma once
#include <QWidget>

namespace sw {

struct AppContext;

// The "Manual Conversion" tab: toolbar, destination format panel, the
// manual list, the log box and the progress.
class ManualTab : public QWidget {
    Q_OBJECT
public:
    explicit ManualTab(AppContext& ctx, QWidget* parent = nullptr);

private:
    AppContext& m_ctx;
};

}  // namespace sw
