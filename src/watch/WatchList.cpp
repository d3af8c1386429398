/*
 * Keeps the watch list rows and moves them to and from a text file. Loading reads the file into
 * lines and works out from the first line how many records there are and how many lines each one
 * takes. It turns each record into a row through AddWatchEntry, then attaches any per-row settings
 * found after the records. Saving always writes the newest layout: a count header, six lines per
 * row, then the settings section, all with CR LF line ends. Rows get their Id from the list's
 * NextId counter, and new rows are announced through the list's rowsInserted signal.
 */
#include "watch/WatchList.h"

#include "base/Language.h"
#include "naming/DestinationRule.h"
#include "watch/FileSystemWatcher.h"

#include <QFile>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QStringList>

namespace sw {

namespace {

// Header of the six-line layout, and the one SaveWatchList always writes. Both headers are
// compared with the lowercased first line, so they must stay lowercase and match
// case-insensitively.
const QLatin1String kHeader2("record count2=");
const QLatin1String kHeader1("record count=");
constexpr int kFieldsPerRecord = 6;
const QLatin1String kRowSettingsHeader("[Row Settings]");
// Lines per record in files that have no header line at all.
constexpr int kOldFieldsPerRecord = 4;

// Lines as a text-file reader sees them: CR LF or LF ends a line, the last
// line end does not start another line.
QStringList ReadLines(const QString& filePath, bool& ok)
{
    QFile file(filePath);
    ok = file.open(QIODevice::ReadOnly);
    if (!ok)
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // Dropping one trailing newline first makes "a\nb\n" split into two lines, not three. An empty
    // file gives an empty list with ok still true.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

struct Layout {
    int records = 0;
    int stride = 0;  // lines per record in the file; fields past it read empty
    bool ok = false;
};

Layout DetectLayout(QStringList& lines)
{
    Layout layout;
    // Needs a non-empty list, which LoadWatchList checks before calling.
    const QString first = lines.first().toLower();
    if (first.startsWith(kHeader2)) {
        layout.records = first.mid(kHeader2.size()).trimmed().toInt(&layout.ok);
        layout.stride = kFieldsPerRecord;
    } else if (first.startsWith(kHeader1)) {
        // Example: "record count=3" with 13 lines gives (13-1)/3 = 4 lines per record. The min
        // caps the stride at six when lines follow the records.
        layout.records = first.mid(kHeader1.size()).trimmed().toInt(&layout.ok);
        // Records of fewer than six lines, as many as the file holds.
        if (layout.ok && layout.records > 0)
            layout.stride = std::min<int>((lines.size() - 1) / layout.records, kFieldsPerRecord);
    } else {
        layout.records = lines.size() / kOldFieldsPerRecord;
        layout.stride = kOldFieldsPerRecord;
        layout.ok = true;
        lines.prepend(QString());
    }
    // A count of zero is accepted and loads no rows. A negative count, or more records than lines
    // (stride 0), rejects the file.
    if (layout.records < 0 || (layout.records > 0 && layout.stride <= 0))
        layout.ok = false;
    return layout;
}

// "[Row Settings]" and "<row number> NAME=VALUE" lines after the records.
void LoadRowSettings(const QStringList& lines, int from, WatchList& list, int firstRow)
{
    // The header is searched only after the last record, so a record line with the same text
    // cannot start the section.
    const qsizetype header = lines.indexOf(kRowSettingsHeader, from);
    if (header < 0)
        return;
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype blank = line.indexOf(u' ');
        bool ok = false;
        const int number = line.left(blank).toInt(&ok);
        // Row numbers are 1-based within this file's records and are shifted by firstRow. For
        // example, "2 X=Y" loaded into a list that already had 3 rows goes to index 4.
        const int row = firstRow + number - 1;
        // Lines are skipped if they have no space or a space at position 0, if the number is not a
        // number or is below 1, or if it points past the rows.
        if (blank > 0 && ok && number >= 1 && row < list.Rows.size())
            list.Rows[row].Settings << line.mid(blank + 1);
    }
}

}  // namespace

QString WatchEntry::Filters() const
{
    return DecodeFilters(FileFilterText);
}

QString WatchEntry::ExcludeWords() const
{
    return DecodeExcludeWords(FileFilterText);
}

QString WatchEntry::StatusText() const
{
    switch (State) {
    case WatchState::Idle:
        return Tr("idle");
    case WatchState::Watching:
        return Tr("watching");
    case WatchState::Converting:
        return Tr("converting") + QLatin1Char(' ') + ConvertingPath;
    }
    // Any value outside the three cases gives an empty text.
    return QString();
}

int WatchList::IndexOfId(qint64 id) const
{
    for (int i = 0; i < Rows.size(); ++i) {
        if (Rows[i].Id == id)
            return i;
    }
    // Linear search; -1 when no row has the id.
    return -1;
}

WatchEntry* WatchList::FindById(qint64 id)
{
    const int index = IndexOfId(id);
    // The pointer points into Rows and is only good until Rows next changes size.
    return index < 0 ? nullptr : &Rows[index];
}

QString EncodeFileFilterText(const QString& filters, const QString& excludeWords)
{
    if (excludeWords.isEmpty())
        return filters;
    // Example: exclude words "old" with filters "*.pdf" give "<-old->*.pdf".
    return QStringLiteral("<-") + excludeWords + QStringLiteral("->") + filters;
}

QString DecodeFilters(const QString& fileFilterText)
{
    return CopyBetween(fileFilterText, QStringLiteral("->"), QString(), false);
}

QString DecodeExcludeWords(const QString& fileFilterText)
{
    return CopyBetween(fileFilterText, QStringLiteral("<-"), QStringLiteral("->"), true);
}

// Stored language-independent; a file written under another interface
// language still reads its translated "Yes".
QString NormaliseSubFolderText(const QString& text)
{
    const bool yes = text == QLatin1String("Yes") || text == Tr("Yes");
    // Every other text, the empty one included, becomes "No".
    return yes ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString WatchListFilePath(const QString& dataDir)
{
    return dataDir + QStringLiteral("/watcher.ini");
}

void LoadWatchList(const QString& filePath, WatchList& list)
{
    // Rows already in the list keep their indices; loaded rows start at this index.
    const int before = list.Rows.size();
    // Announced once, also when a damaged file stopped the reading early.
    struct Announce {
        WatchList& list;
        int before;
        ~Announce()
        {
            if (list.Rows.size() > before)
                emit list.rowsInserted(before, list.Rows.size() - 1);
        }
    } announce{list, before};
    bool ok = false;
    QStringList lines = ReadLines(filePath, ok);
    // A file with no lines counts as read and adds no rows.
    if (!ok || lines.isEmpty())
        return;
    const Layout layout = DetectLayout(lines);
    if (!layout.ok)
        return;
    // The rows are announced together by the guard above, not one by one.
    const QSignalBlocker quiet(list);
    for (int k = 0; k < layout.records; ++k) {
        const int base = 1 + k * layout.stride;
        // A record cut short ends the load; the rows before it stay.
        if (base + layout.stride > lines.size())
            return;
        QStringList fields;
        for (int i = 0; i < kFieldsPerRecord; ++i)
            fields << (i < layout.stride ? lines[base + i] : QString());
        // Only the exact text "1" checks the row. The stored filter text is split here and encoded
        // again by UpdateWatchEntry.
        AddWatchEntry(list, fields[0] == QLatin1String("1"), fields[1], fields[2], DecodeFilters(fields[3]),
                      DecodeExcludeWords(fields[3]), fields[4], fields[5]);
    }
    // Reached only when every record was complete, so a cut-short file loses its row settings as
    // well.
    LoadRowSettings(lines, 1 + layout.records * layout.stride, list, before);
}

bool SaveWatchList(const QString& filePath, const WatchList& list)
{
    // Always the six-line layout, so saving rewrites a file read in an older layout in the newest
    // one.
    QString text = kHeader2 + QString::number(list.Rows.size()) + QStringLiteral("\r\n");
    for (const WatchEntry& row : list.Rows) {
        for (const QString& field : {row.Checked ? QStringLiteral("1") : QStringLiteral("0"), row.SourcePath,
                                     row.ConvertTo, row.FileFilterText, row.SubFolderText, row.DestFormatText})
            text += field + QStringLiteral("\r\n");
    }
    QString settings;
    // Rows are numbered from 1, as LoadRowSettings expects when it reads them back.
    for (int i = 0; i < list.Rows.size(); ++i)
        for (const QString& assignment : list.Rows[i].Settings)
            settings += QString::number(i + 1) + u' ' + assignment + QStringLiteral("\r\n");
    // With no settings at all, the section and its header are left out.
    if (!settings.isEmpty())
        text += kRowSettingsHeader + QStringLiteral("\r\n") + settings;
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    // commit returns false when the writing failed, and the old file is left in place.
    return file.commit();
}

WatchEntry& AddWatchEntry(WatchList& list, bool checked, const QString& sourcePath, const QString& rule,
                          const QString& filters, const QString& excludeWords, const QString& subFolderText,
                          const QString& formatText)
{
    // The new row becomes the only selected one.
    for (WatchEntry& row : list.Rows)
        row.Selected = false;
    WatchEntry row;
    // Ids come from the counter, which this function only increases, so no two rows it adds share
    // an id.
    row.Id = list.NextId++;
    UpdateWatchEntry(row, checked, sourcePath, rule, filters, excludeWords, subFolderText, formatText);
    row.Selected = true;
    list.Rows.append(row);
    list.FocusedIndex = list.Rows.size() - 1;
    // Sent once per row. LoadWatchList blocks it and announces all loaded rows at once instead.
    emit list.rowsInserted(list.FocusedIndex, list.FocusedIndex);
    // The reference is only good until Rows next changes size.
    return list.Rows.last();
}

void UpdateWatchEntry(WatchEntry& row, bool checked, const QString& sourcePath, const QString& rule,
                      const QString& filters, const QString& excludeWords, const QString& subFolderText,
                      const QString& formatText)
{
    // Every update puts the row back to idle with no converting path. Id, Selected, Settings and
    // Monitor are left as they are.
    row.Checked = checked;
    row.SourcePath = sourcePath;
    row.ConvertTo = rule;
    row.FileFilterText = EncodeFileFilterText(filters, excludeWords);
    row.SubFolderText = NormaliseSubFolderText(subFolderText);
    row.DestFormatText = formatText;
    row.State = WatchState::Idle;
    row.ConvertingPath.clear();
}

QString CheckWatchValues(const QString& sourcePath, const QString& rule)
{
    // The source path is checked first, so when both are empty only its message is returned.
    if (sourcePath.isEmpty())
        return Tr("Source File Path can not be empty!");
    if (rule.isEmpty())
        return Tr("Destination File Path can not be empty!");
    return QString();
}

}  // namespace sw
