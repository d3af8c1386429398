#pragma once
#include "base/FontReplacement.h"

#include <com/sun/star/awt/XFontMappingUse.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <vector>

namespace sw {

// Records which fonts the office draws in place of the requested ones while
// it is alive. The record is process-wide in the office, so it is always
// finished, whichever way the conversion ends, and the next document starts
// with a clean one. An office without the interface records nothing.
class OfficeFontTracking {
public:
    explicit OfficeFontTracking(const css::uno::Reference<css::uno::XComponentContext>& context);
    ~OfficeFontTracking();
    OfficeFontTracking(const OfficeFontTracking&) = delete;
    OfficeFontTracking& operator=(const OfficeFontTracking&) = delete;

    // Ends the record and returns it. Throws css::lang::DisposedException
    // when the office connection is lost.
    std::vector<FontMappingUse> Finish();

private:
    css::uno::Reference<css::awt::XFontMappingUse> m_tracker;
};

}  // namespace sw
