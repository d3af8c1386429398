/*
 * Binding a text stores its English source in a dynamic property named with the "sw_tr_" prefix
 * beside the shown property, so RetranslateTree can walk an object tree and run Tr again on each
 * stored source.
 */
#include "gui/Retranslate.h"

#include "base/Language.h"

#include <QVariant>

namespace sw {

namespace {

// The English source of a bound property rides along as a dynamic property.
const QByteArray kPrefix = QByteArrayLiteral("sw_tr_");

void Retranslate(QObject* object)
{
    for (const QByteArray& name : object->dynamicPropertyNames()) {
        if (!name.startsWith(kPrefix))
            continue;
        const QByteArray english = object->property(name.constData()).toByteArray();
        // Stripping the prefix gives the shown property: "sw_tr_text" sets "text" to Tr of the
        // stored English.
        object->setProperty(name.mid(kPrefix.size()).constData(), Tr(english.constData()));
    }
}

}  // namespace

QObject* BindTranslatedText(QObject* object, const char* property, const char* english)
{
    object->setProperty((kPrefix + property).constData(), QByteArray(english));
    object->setProperty(property, Tr(english));
    return object;
}

void RetranslateTree(QObject* root)
{
    Retranslate(root);
    for (QObject* child : root->findChildren<QObject*>())
        Retranslate(child);
}

}  // namespace sw
