#include "app/ManualList.h"

#include "base/Language.h"
#include "naming/DestinationRule.h"
#include "naming/FileFinder.h"

#include <QFileInfo>

namespace sw {

namespace {

// The list's type column is as wide as the shell's type names.
constexpr qsizetype kMaxTypeNameLength = 80;

}  // namespace

QString BuildSubFolderText(bool subFolders, const QString& mask, const QString& excludeWords)
{
    // Stored English, so that a row reads the same after the language changes.
    QString text = QString::fromUtf8(subFolders ? TrNoop("Convert") : TrNoop("No Convert"));
    text += QLatin1Char('(') + mask + QLatin1Char(')');
    if (!excludeWords.isEmpty())
        text += QStringLiteral("<-") + excludeWords + QStringLiteral("->");
    return text;
}

QString SubFolderCaption(const QString& stored)
{
    for (const char* marker : {"No Convert", "Convert"}) {
        const QString english = QString::fromLatin1(marker);
        if (stored.startsWith(english))
            return Tr(marker) + stored.mid(english.size());
    }
    return stored;
}

bool ManualItem::IncludeSubFolders() const
{
    // A translation of "No Convert" may begin with the one of "Convert"; rows
    // written in the interface language are read too.
    for (const QString& yes : {QStringLiteral("Convert"), Tr("Convert")}) {
        if (subFolderText.startsWith(yes) && !subFolderText.startsWith(QStringLiteral("No Convert"))
            && !subFolderText.startsWith(Tr("No Convert")))
            return true;
    }
    return false;
}

QString ManualItem::Mask() const
{
    return CopyBetween(subFolderText, QStringLiteral("("), QStringLiteral(")"), true);
}

QString ManualItem::ExcludeWords() const
{
    return CopyBetween(subFolderText, QStringLiteral("<-"), QStringLiteral("->"), true);
}

bool AddManualItem(ManualList& list, bool checked, const QString& sourcePath, const QString& rule,
                   const QString& mask, const QString& excludeWords, bool subFolders,
                   QString* message)
{
    const QFileInfo info(sourcePath);
    if (!info.exists()) {
        if (message)
            *message = TrFormat("Error, \"%s\" is not exists!", {sourcePath});
        return false;
    }
    const bool folder = info.isDir();
    // Lock and temporary files of the office programs; folders are not tested.
    if (!folder && info.fileName().startsWith(u'~'))
        return false;

    ManualItem item;
    item.checked = checked;
    item.sourcePath = sourcePath;
    item.convertTo = rule;
    item.typeName = GetFileTypeName(sourcePath).left(kMaxTypeNameLength);
    if (folder) {
        item.subFolderText = BuildSubFolderText(subFolders, mask, excludeWords);
    } else {
        item.sizeText = QString::number(GetFileSizeBytes(sourcePath));
        item.modifyTime = GetFileTimeText(sourcePath);
    }
    list.append(item);
    return true;
}

}  // namespace sw
