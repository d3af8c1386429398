/*
 * Makes the real desktop versions of the two replaceable callbacks: opening a URL and showing a
 * message box.
 */
#include "gui/DesktopOpener.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>

namespace sw {

UrlOpener DesktopUrlOpener()
{
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

MessageShower MessageBoxShower(QWidget* parent)
{
    // A QPointer, so a destroyed parent becomes null instead of dangling.
    QPointer<QWidget> owner(parent);
    return [owner](const QString& caption, const QString& text, bool error) {
        if (error)
            QMessageBox::critical(owner, caption, text);
        else
            QMessageBox::information(owner, caption, text);
    };
}

}  // namespace sw
