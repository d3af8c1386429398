/*
 * Draws the program's icon at five sizes and builds the tray's menu, whose four actions are passed
 * on as signals. The menu exists even without a system tray, so menu() can be used either way; the
 * tray icon is made only when a tray is available, and show and setHint touch it only when it
 * exists.
 */
#include "gui/TrayIcon.h"
#include "gui/Retranslate.h"

#include "base/Language.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace sw {

QIcon ProgramIcon()
{
    QIcon icon;
    // Each size is painted on its own so small icons are not scaled down; at 32 the corner radius
    // is 32/6, about 5.3, and the page starts at (7.0, 6.4) with size 17.9 by 19.2.
    for (const int size : {16, 22, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xc0, 0x39, 0x2b));
        painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(size * 0.22, size * 0.2, size * 0.56, size * 0.6));
        painter.setBrush(QColor(0xc0, 0x39, 0x2b));
        painter.drawRect(QRectF(size * 0.3, size * 0.3, size * 0.4, size * 0.08));
        painter.drawRect(QRectF(size * 0.3, size * 0.46, size * 0.3, size * 0.08));
        painter.drawRect(QRectF(size * 0.3, size * 0.62, size * 0.36, size * 0.08));
        // The painter must end before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

TrayIcon::TrayIcon(QObject* parent) : QObject(parent)
{
    // The menu has no parent; the destructor deletes it. TrBind keeps each English caption so
    // RetranslateTree on the menu can relabel the actions.
    m_menu = new QMenu;
    connect(TrBind(m_menu->addAction(QString()), "text", "Restore"), &QAction::triggered, this, &TrayIcon::restoreRequested);
    connect(TrBind(m_menu->addAction(QString()), "text", "Minimize"), &QAction::triggered, this, &TrayIcon::minimizeRequested);
    m_menu->addSeparator();
    connect(TrBind(m_menu->addAction(QString()), "text", "Add Watch"), &QAction::triggered, this, &TrayIcon::addWatchRequested);
    m_menu->addSeparator();
    connect(TrBind(m_menu->addAction(QString()), "text", "Exit"), &QAction::triggered, this, &TrayIcon::exitRequested);

    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_icon = new QSystemTrayIcon(ProgramIcon(), this);
    m_icon->setContextMenu(m_menu);
    // Any click but the right one (which opens the menu) restores the window.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Context)
            emit restoreRequested();
    });
}

TrayIcon::~TrayIcon()
{
    // The tray icon goes before the menu it uses as its context menu.
    delete m_icon;
    m_icon = nullptr;
    delete m_menu;
}

void TrayIcon::show()
{
    if (m_icon)
        m_icon->show();
}

void TrayIcon::setHint(const QString& text)
{
    // The text is kept even with no tray, so hint() still returns it.
    m_hint = text;
    if (m_icon)
        m_icon->setToolTip(text);
}

}  // namespace sw
