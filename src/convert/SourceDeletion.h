#pragma once
#include <QString>

namespace sw {

// Removes a converted source (the option "Delete source after conversion"):
// waits while another process still writes it, then deletes it. Empty on
// success, else the error message.
QString DeleteConvertedSource(const QString& source);

}  // namespace sw
