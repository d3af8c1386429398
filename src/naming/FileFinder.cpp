/*
 * Searches a folder tree for files whose names match a ThhFindFile's filter patterns and whose
 * paths pass its include and exclude words, filling Files, FileCount and TotalSize. Execute resets
 * those results and runs a TreeWalk. The walk takes folders from a queue, lists each folder once,
 * queues its sub-folders when Recurse is set and then scans its files pattern by pattern. Each
 * accepted file goes through the Finding callback, which can set Aborted to stop the walk. Sorted
 * switches both the folder order and the per-folder file order to a case-insensitive locale sort.
 */
#include "naming/FileFinder.h"

#include "naming/WildcardMask.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <deque>
#include <optional>

namespace sw {

namespace {

// Words separated by ";" or line breaks. A trailing separator adds no word,
// but ";" alone is one empty word (which never occurs in a path).
QStringList SplitWords(const QString& text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString lines = text;
    lines.replace(u';', u'\n');
    QStringList words = lines.split(lineBreak);
    // Only a trailing empty word is dropped: "a;" gives ["a"], ";" gives [""], and "a;;b" keeps
    // its middle empty word.
    if (words.size() > 1 && words.constLast().isEmpty())
        words.removeLast();
    return words;
}

bool ContainsAnyWord(const QString& lowerText, const QStringList& words)
{
    return std::any_of(words.cbegin(), words.cend(), [&](const QString& word) {
        // Empty words never match, so an include list holding only empty words lets no file pass.
        return !word.isEmpty() && lowerText.contains(word.toLower());
    });
}

QString WithSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// A file-name pattern as the file system matched it: "*" and "?" against the
// long name, any letter case, and a trailing ".*" also matching no extension
// (so "*.*" finds every file). An empty pattern finds nothing.
class NamePattern {
public:
    explicit NamePattern(const QString& pattern)
        : full_(pattern, WildcardMask::Syntax::StarQuestion)
    {
        // For "*.*" a second mask "*" is kept, and it is tried only on names that contain no dot.
        if (pattern.endsWith(QStringLiteral(".*")))
            withoutExtension_.emplace(pattern.chopped(2), WildcardMask::Syntax::StarQuestion);
        empty_ = pattern.isEmpty();
    }

    bool Matches(const QString& name) const
    {
        if (empty_)
            return false;
        return full_.Matches(name) ||
               (withoutExtension_ && !name.contains(u'.') && withoutExtension_->Matches(name));
    }

private:
    WildcardMask full_;
    std::optional<WildcardMask> withoutExtension_;
    bool empty_ = false;
};

class TreeWalk {
public:
    explicit TreeWalk(ThhFindFile& finder)
        : finder_(finder),
          includeWords_(SplitWords(finder.IncludeWords)),
          excludeWords_(SplitWords(finder.ExcludeWords))
    {
        collator_.setCaseSensitivity(Qt::CaseInsensitive);
        static const QRegularExpression separators(QStringLiteral("\r\n|\r|\n|;"));
        // Empty entries are kept; each one becomes an empty NamePattern that matches nothing.
        for (const QString& pattern : finder.Filter.split(separators))
            patterns_.emplace_back(pattern);
    }

    void Run()
    {
        std::deque<QString> pending{finder_.Directory};
        // Abort is checked once per folder here and after each accepted file while scanning.
        while (!pending.empty() && !finder_.Aborted) {
            const QString folder = WithSlash(pending.front());
            pending.pop_front();
            const QFileInfoList entries = ListFolder(folder);
            // Sub-folders are queued before this folder's files are scanned; where they are
            // inserted decides depth-first or breadth-first order.
            if (finder_.Recurse)
                QueueSubFolders(folder, entries, pending);
            ScanFolder(folder, entries);
        }
    }

private:
    static QFileInfoList ListFolder(const QString& folder)
    {
        // Hidden and system entries are included, and their order is left to the file system.
        return QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    }

    bool LessThan(const QString& a, const QString& b) const
    {
        // The collator ignores case, so "b.txt" sorts before "C.txt".
        const int order = collator_.compare(a, b);
        return order != 0 ? order < 0 : a < b;  // distinct names that differ only in case stay distinct
    }

    // Sorted: a folder's sub-folders go to the front in order (depth-first);
    // unsorted: to the back in found order (breadth-first). Linked folders are
    // not entered, so a link cycle cannot trap the walk.
    void QueueSubFolders(const QString& folder, const QFileInfoList& entries,
                         std::deque<QString>& pending) const
    {
        QStringList subFolders;
        for (const QFileInfo& entry : entries) {
            if (!entry.isDir() || entry.isSymLink())
                continue;
            const QString path = folder + entry.fileName();
            // Exclude words are matched against the path wrapped in slashes, so a word "/tmp/"
            // skips any folder named tmp together with its whole subtree. Include words are not
            // applied to folders.
            if (!ContainsAnyWord((u'/' + path + u'/').toLower(), excludeWords_))
                subFolders << path;
        }
        if (finder_.Sorted) {
            std::sort(subFolders.begin(), subFolders.end(),
                      [this](const QString& a, const QString& b) { return LessThan(a, b); });
            // Inserting the sorted children at the front makes them the next folders taken, in
            // order.
            pending.insert(pending.begin(), subFolders.cbegin(), subFolders.cend());
        } else {
            pending.insert(pending.end(), subFolders.cbegin(), subFolders.cend());
        }
    }

    bool Passes(const QString& path) const
    {
        const QString lower = path.toLower();
        // Include words are required only when some are given; exclude words then reject.
        if (!includeWords_.isEmpty() && !ContainsAnyWord(lower, includeWords_))
            return false;
        return !ContainsAnyWord(lower, excludeWords_);
    }

    void ScanFolder(const QString& folder, const QFileInfoList& entries)
    {
        QStringList accepted;
        // Patterns form the outer loop, so unsorted results are grouped by pattern, and a file
        // matching two patterns goes through Accept once per pattern.
        for (const NamePattern& pattern : patterns_) {
            for (const QFileInfo& entry : entries) {
                if (!entry.isFile() || !pattern.Matches(entry.fileName()))
                    continue;
                const QString path = folder + entry.fileName();
                if (!Passes(path)) {
                    continue;
                }
                Accept(path, entry.size(), accepted);
                if (finder_.Aborted)
                    break;
            }
            if (finder_.Aborted)
                break;
        }
        if (finder_.Sorted) {
            std::sort(accepted.begin(), accepted.end(),
                      [this](const QString& a, const QString& b) { return LessThan(a, b); });
            // Sorting places repeated paths next to each other so that unique can drop them;
            // unsorted lists keep them.
            accepted.erase(std::unique(accepted.begin(), accepted.end()), accepted.end());
        }
        // Files accepted in this folder reach Files even when the walk was aborted part-way
        // through it.
        finder_.Files += accepted;
    }

    void Accept(const QString& path, qint64 size, QStringList& accepted)
    {
        bool abort = false;
        if (finder_.Finding)
            finder_.Finding(finder_, path, abort);
        // Aborted stays set once any callback has asked for it.
        finder_.Aborted = finder_.Aborted || abort;
        accepted << path;
        ++finder_.FileCount;
        finder_.TotalSize += size;
    }

    ThhFindFile& finder_;
    QStringList includeWords_;
    QStringList excludeWords_;
    std::vector<NamePattern> patterns_;
    QCollator collator_{QLocale::system()};
};

}  // namespace

void ThhFindFile::Execute()
{
    Aborted = false;
    Files.clear();
    FileCount = 0;
    DirCount = 0;
    TotalSize = 0;
    // With no Directory the results stay cleared and nothing is searched.
    if (Directory.isEmpty())
        return;
    TreeWalk(*this).Run();
}

}  // namespace sw
