#pragma once
#include <QString>

namespace sw {

// The per-user autostart entry: an XDG desktop entry that the session
// starts at logon, without arguments.

// $XDG_CONFIG_HOME/autostart/slidewright.desktop (~/.config/autostart/...).
QString AutostartEntryPath();

// The entry's text for an executable: its Exec line quotes the path so that
// no character of it can become a second argument or a field code.
QString AutostartEntryText(const QString& executable);

// Writes (replacing) or removes the entry; the message is empty for success.
// Removing an entry that does not exist succeeds.
QString WriteAutostartEntry(const QString& entryPath, const QString& executable);
QString RemoveAutostartEntry(const QString& entryPath);

}  // namespace sw
