#pragma once
#include <QString>

namespace sw {

// One file to convert: where from, where to, the FormatCode text and the
// option block built for it.
struct ConversionJob {
    QString source;
    QString destination;
    QString formatCode;
    QString options;
    bool deleteSource = false;  // remove the source after a successful conversion
};

}  // namespace sw
