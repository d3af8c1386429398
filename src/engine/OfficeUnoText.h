#pragma once
#include <QString>
#include <rtl/ustring.hxx>

namespace sw {

using rtl::OUString;

// Text between Qt and UNO: both are UTF-16.
inline OUString ToOUString(const QString& text)
{
    return OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()),
                    static_cast<sal_Int32>(text.size()));
}

inline QString ToQString(const OUString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getStr()), text.getLength());
}

// The file URL of a local path, every character that needs it escaped.
OUString FileUrl(const QString& path);

}  // namespace sw
