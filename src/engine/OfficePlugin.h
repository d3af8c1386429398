#pragma once
#include <com/sun/star/lang/XComponent.hpp>

#include <QString>

namespace sw {

// The user's macro module, plugin.bas in the data folder.
QString PluginModulePath();

// Imports the user's macro module into the document's Basic library (as a
// module of its own, in the VBA compatibility mode such modules are written
// for) and runs one of its macros through the document's script provider.
// Empty on success; "%s is not existed" when the module file is missing;
// otherwise the office's error text. Macros stored in the document itself
// stay disabled. Throws css::lang::DisposedException when the office is lost.
QString RunPluginMacro(const css::uno::Reference<css::lang::XComponent>& doc,
                       const QString& modulePath, const QString& macro);

// The plugin steps around a rendering or save; an empty module path runs
// nothing. BeforeConversion is followed by saving the document in place when
// save is set (it was opened for writing).
QString RunBeforeConversion(const css::uno::Reference<css::lang::XComponent>& doc,
                            const QString& modulePath, bool save);
QString RunAfterConversion(const css::uno::Reference<css::lang::XComponent>& doc,
                           const QString& modulePath);

// The module text as the office's Basic takes it: the "Attribute" lines of
// an exported module dropped, VBA support switched on unless the module says
// otherwise. name receives the module name ("VB_Name"), else "Plugin".
QString PluginModuleSource(const QString& text, QString& name);

}  // namespace sw
