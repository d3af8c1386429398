#pragma once
#include <QList>
#include <QString>

namespace sw {

// One row of the manual conversion list.
struct ManualItem {
    bool checked = true;
    QString sourcePath;
    QString convertTo;      // the destination rule text
    QString subFolderText;  // empty for a file row; "Convert(mask)<-words->" for a folder
    QString typeName;
    QString sizeText;
    QString modifyTime;

    bool IncludeSubFolders() const;
    QString Mask() const;
    QString ExcludeWords() const;
};

using ManualList = QList<ManualItem>;

// "Convert"/"No Convert", "(" mask ")", and "<-" words "->" when given.
QString BuildSubFolderText(bool subFolders, const QString& mask, const QString& excludeWords);
// The stored text as the list shows it: "Convert"/"No Convert" in the
// interface language.
QString SubFolderCaption(const QString& stored);

// Appends a row. False with message "Error, "%s" is not exists!" when the
// path does not exist; false without a message for a file named "~...".
bool AddManualItem(ManualList& list, bool checked, const QString& sourcePath, const QString& rule,
                   const QString& mask, const QString& excludeWords, bool subFolders,
                   QString* message = nullptr);

}  // namespace sw
