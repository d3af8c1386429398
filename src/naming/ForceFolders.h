#pragma once
#include <QString>

namespace sw {

enum class ForceFoldersResult { Created, Failed, RanOutOfPath };

// Creates the folder and its missing parents. A relative path climbs until it
// meets an existing folder; running out of text is told apart, because the
// destination rules report it.
ForceFoldersResult ForceFoldersDetailed(const QString& folder);

}  // namespace sw
