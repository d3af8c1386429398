/*
 * Keeps a profile file as a list of sections, each holding its lines with the original text beside
 * the parsed key and value, so that ToBytes rebuilds every untouched line as read. Load and
 * FromBytes fill the list, the lookups walk it by case-insensitive name, and SetValue, RemoveKey
 * and RemoveSection edit it in place until Save writes it back. The first list entry is the
 * unnamed head holding the lines before any header, and lookups by section start after it.
 */
#include "base/IniFile.h"

#include <QFile>
#include <QSaveFile>

namespace sw {

namespace {

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// "[name]" gives name; anything else an empty text.
QString SectionName(const QString& trimmed)
{
    if (!trimmed.startsWith(u'['))
        return {};
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        return {};
    // "[ Main ] x" gives "Main": text after the bracket is ignored, and "[]" gives an empty name,
    // so FromBytes keeps that line as an ordinary one.
    return trimmed.mid(1, close - 1).trimmed();
}

bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

}  // namespace

IniFile::IniFile(const QString& path) : m_path(path)
{
    m_sections.append(Section{});
}

bool IniFile::Load()
{
    m_error.clear();
    QFile file(m_path);
    if (!file.exists()) {
        // Resets to an empty head, so a reload after the file was deleted drops the earlier
        // content.
        FromBytes({});
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_error = file.errorString();
        return false;
    }
    FromBytes(data);
    return true;
}

void IniFile::FromBytes(const QByteArray& data)
{
    m_sections.clear();
    m_sections.append(Section{});
    QString text = QString::fromUtf8(data);
    // A leading byte order mark is dropped, and since ToBytes never writes one, a save removes it.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(u'\n');
    // The line end of the last line leaves an empty piece behind.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        const QString name = SectionName(trimmed);
        if (!name.isEmpty()) {
            // The header keeps the untrimmed line, so it is written back exactly as read.
            m_sections.append(Section{name, line, {}});
            continue;
        }
        Line entry{line, {}, {}};
        const qsizetype eq = trimmed.indexOf(u'=');
        // Testing eq > 0 on the trimmed text makes "=x" a non-entry, and lines starting with ";"
        // stay comments even when they hold "=".
        if (eq > 0 && !trimmed.startsWith(u';')) {
            entry.key = trimmed.left(eq).trimmed();
            entry.value = trimmed.mid(eq + 1).trimmed();
        }
        m_sections.last().lines.append(entry);
    }
}

QByteArray IniFile::ToBytes() const
{
    static const QByteArray kEol("\r\n");
    QByteArray out;
    for (const Section& section : m_sections) {
        // The head has no header line; every line, the last one included, gets CR LF.
        if (!section.name.isEmpty())
            out += section.header.toUtf8() + kEol;
        for (const Line& line : section.lines)
            out += line.text.toUtf8() + kEol;
    }
    return out;
}

bool IniFile::Save()
{
    m_error.clear();
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    file.write(ToBytes());
    // Failed writes show up here: commit only renames the temporary file into place when every
    // write succeeded.
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    return true;
}

IniFile::Section* IniFile::FindSection(const QString& name)
{
    // Starts at 1, so the unnamed head, whose empty name would match an empty query, is never
    // returned; with duplicate sections the first one wins.
    for (qsizetype i = 1; i < m_sections.size(); ++i)
        if (SameName(m_sections[i].name, name))
            return &m_sections[i];
    return nullptr;
}

const IniFile::Section* IniFile::FindSection(const QString& name) const
{
    return const_cast<IniFile*>(this)->FindSection(name);
}

qsizetype IniFile::FindKey(const Section& section, const QString& key)
{
    for (qsizetype i = 0; i < section.lines.size(); ++i)
        if (!section.lines[i].key.isEmpty() && SameName(section.lines[i].key, key))
            return i;
    return -1;
}

bool IniFile::HasSection(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool IniFile::HasKey(const QString& section, const QString& key) const
{
    const Section* found = FindSection(section);
    return found && FindKey(*found, key) >= 0;
}

QString IniFile::Value(const QString& section, const QString& key, const QString& fallback) const
{
    const Section* found = FindSection(section);
    if (!found)
        return fallback;
    const qsizetype index = FindKey(*found, key);
    return index < 0 ? fallback : found->lines[index].value;
}

QStringList IniFile::Sections() const
{
    QStringList names;
    for (qsizetype i = 1; i < m_sections.size(); ++i)
        names.append(m_sections[i].name);
    return names;
}

QStringList IniFile::Keys(const QString& section) const
{
    QStringList keys;
    if (const Section* found = FindSection(section))
        for (const Line& line : found->lines)
            if (!line.key.isEmpty())
                keys.append(line.key);
    return keys;
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& rawValue)
{
    // A line break in a value would end the entry and start foreign lines.
    QString value = rawValue;
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    Section* target = FindSection(section);
    if (!target) {
        // Keep sections apart by a blank line, but start an empty file at once.
        Section& previous = m_sections.last();
        const bool empty = m_sections.size() == 1 && previous.lines.isEmpty();
        // Example: when the last section ends in "b=2", a blank line is appended before "[new]";
        // when it already ends in a blank line, none is added.
        if (!empty && (previous.lines.isEmpty() || !IsBlank(previous.lines.last().text)))
            previous.lines.append(Line{});
        m_sections.append(Section{section, QLatin1Char('[') + section + QLatin1Char(']'), {}});
        target = &m_sections.last();
    }
    const qsizetype index = FindKey(*target, key);
    if (index >= 0) {
        Line& line = target->lines[index];
        line.value = value;
        // The line is rebuilt, so any blanks around "=" are lost, while the key keeps the spelling
        // found in the file.
        line.text = line.key + QLatin1Char('=') + value;
        return;
    }
    // After the last entry, so that blank lines before the next section stay there.
    qsizetype at = target->lines.size();
    // Example: lines "a=1", "", "" get "k=v" at index 1, which leaves both blank lines before the
    // next header.
    while (at > 0 && IsBlank(target->lines[at - 1].text))
        --at;
    target->lines.insert(at, Line{key + QLatin1Char('=') + value, key, value});
}

void IniFile::RemoveKey(const QString& section, const QString& key)
{
    Section* found = FindSection(section);
    if (!found)
        return;
    const qsizetype index = FindKey(*found, key);
    // Only the first line with that key goes; a later duplicate then becomes the one Value reads.
    if (index >= 0)
        found->lines.removeAt(index);
}

void IniFile::RemoveSection(const QString& section)
{
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        if (SameName(m_sections[i].name, section)) {
            // The header goes together with all of its lines, comments included.
            m_sections.removeAt(i);
            return;
        }
    }
}

}  // namespace sw
