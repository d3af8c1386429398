#pragma once
#include <QObject>

namespace sw {

// Sets `property` ("text", "toolTip", "title", "windowTitle", ...) of `object`
// to the translation of `english` and remembers the English text, so that
// RetranslateTree can show it in another language later.
QObject* BindTranslatedText(QObject* object, const char* property, const char* english);

template <typename T>
T* TrBind(T* object, const char* property, const char* english)
{
    BindTranslatedText(object, property, english);
    return object;
}

// Translates again every text bound with TrBind in `root` and its children.
void RetranslateTree(QObject* root);

}  // namespace sw
