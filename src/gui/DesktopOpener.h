#pragma once
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace sw {

// Hands a document, folder or link to the desktop's default program. The
// windows hold one of these so that tests can see the URL instead of
// launching a program. Returns whether the desktop took it.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener DesktopUrlOpener();

// Shows a message to the user (information or error); replaceable in tests
// so that no modal box waits for a click.
using MessageShower = std::function<void(const QString& caption, const QString& text, bool error)>;
MessageShower MessageBoxShower(QWidget* parent);

}  // namespace sw
