#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace sw {

// Lists the files of a folder (optionally its whole tree) for one or more
// patterns, with include and exclude words, and reports each file as it is
// found, in sorted order (depth-first: a folder's files, then its sub-folders).
class ThhFindFile {
public:
    QString Directory;
    QString Filter = QStringLiteral("*.*");  // patterns separated by ";" or line breaks
    QString ExcludeWords;                    // plain substring words, ";"-separated
    QString IncludeWords;
    bool Recurse = false;
    bool Sorted = true;
    int Tag = 0;
    // Called for every accepted file; set abort to end the search.
    std::function<void(ThhFindFile& sender, const QString& path, bool& abort)> Finding;

    void Execute();

    QStringList Files;
    int FileCount = 0;
    int DirCount = 0;
    qint64 TotalSize = 0;
    bool Aborted = false;
};

// Small file facts for list columns.
QString GetFileTypeName(const QString& path);   // the MIME type's description
qint64 GetFileSizeBytes(const QString& path);   // 0 when it cannot be opened
QString GetFileTimeText(const QString& path);   // short date, two blanks, time without seconds

}  // namespace sw
