#pragma once
#include <QString>
#include <QStringList>

namespace sw {

// Where the office program is looked for, in order: soffice on the search
// path, the Debian location, then /opt/libreoffice*/program/soffice.
QStringList DefaultOfficeCandidates();

// The soffice.bin beside the first candidate that exists (symbolic links
// followed, as the soffice script lives elsewhere on some systems); empty
// when none is found.
QString FindOfficeBinary(const QStringList& candidates);

// The host table's message for a host kind whose program cannot be had.
QString HostMissingMessage(const QString& kind);

}  // namespace sw
