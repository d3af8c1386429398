/*
 * Wraps the office toolkit's font mapping record. The constructor creates the toolkit and starts
 * the record, and Finish ends it and turns each item into a FontMappingUse. The destructor ends
 * the record only when Finish has not. A non-empty m_tracker means a record is open.
 */
#include "engine/OfficeFontTracking.h"

#include "engine/OfficeUnoText.h"

#include <com/sun/star/awt/XFontMappingUseItem.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>

using namespace css;

namespace sw {

OfficeFontTracking::OfficeFontTracking(const uno::Reference<uno::XComponentContext>& context)
{
    try {
        // UNO_QUERY does not throw here: a toolkit lacking XFontMappingUse leaves m_tracker empty,
        // and every later call then does nothing.
        m_tracker.set(context->getServiceManager()->createInstanceWithContext(
                          OUString("com.sun.star.awt.Toolkit"), context),
                      uno::UNO_QUERY);
        if (m_tracker.is())
            m_tracker->startTrackingFontMappingUse();
    } catch (const lang::DisposedException&) {
        throw;
    } catch (const uno::Exception&) {
        // font notes are a courtesy; the conversion goes on without them
        m_tracker.clear();
    }
}

OfficeFontTracking::~OfficeFontTracking()
{
    if (!m_tracker.is())
        return;
    try {
        // Every exception is swallowed, a lost office included, because a destructor must not
        // throw.
        m_tracker->finishTrackingFontMappingUse();
    } catch (...) {
        // a lost office is noticed by the next call
    }
}

std::vector<FontMappingUse> OfficeFontTracking::Finish()
{
    std::vector<FontMappingUse> uses;
    if (!m_tracker.is())
        return uses;
    // Cleared before the call, so a finish that throws is not repeated by the destructor.
    const uno::Reference<awt::XFontMappingUse> tracker = m_tracker;
    m_tracker.clear();
    uno::Sequence<awt::XFontMappingUseItem> items;
    try {
        items = tracker->finishTrackingFontMappingUse();
    } catch (const lang::DisposedException&) {
        throw;
    } catch (const uno::Exception&) {
        return uses;
    }
    for (const awt::XFontMappingUseItem& item : items) {
        FontMappingUse use{ToQString(item.originalFont), {}};
        for (const OUString& used : item.usedFonts)
            use.usedFonts.append(ToQString(used));
        uses.push_back(std::move(use));
    }
    return uses;
}

}  // namespace sw
