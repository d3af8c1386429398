#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace sw {

// A profile file of "[section]" and "key=value" lines, read and written as
// it stands: section names with "\" and keys with blanks are kept verbatim
// (QSettings would percent-encode them). Section and key names compare
// without regard to case. Lines that are not entries (comments, blanks,
// foreign text) and sections and keys nobody asked about survive a save.
// Reads LF and CR LF; writes UTF-8 with CR LF line ends, atomically.
class IniFile {
public:
    explicit IniFile(const QString& path);

    QString Path() const { return m_path; }

    // Reads the file. A missing file is an empty file; false (with
    // ErrorString) when it exists but cannot be read.
    bool Load();
    // Replaces the file with the current content (new file, then rename).
    bool Save();
    QString ErrorString() const { return m_error; }

    bool HasSection(const QString& section) const;
    bool HasKey(const QString& section, const QString& key) const;
    QString Value(const QString& section, const QString& key, const QString& fallback = {}) const;
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;

    // Replaces the value of a key, or adds the key at the end of its
    // section, or the section at the end of the file.
    void SetValue(const QString& section, const QString& key, const QString& value);
    void RemoveKey(const QString& section, const QString& key);
    void RemoveSection(const QString& section);

    // The whole file as it would be saved.
    QByteArray ToBytes() const;
    void FromBytes(const QByteArray& data);

private:
    struct Line {
        QString text;    // the line as read, without its line end
        QString key;     // empty for a line that is not an entry
        QString value;
    };
    struct Section {
        QString name;    // empty for the lines before the first section
        QString header;  // the "[name]" line as read
        QList<Line> lines;
    };

    Section* FindSection(const QString& name);
    const Section* FindSection(const QString& name) const;
    static qsizetype FindKey(const Section& section, const QString& key);

    QString m_path;
    QString m_error;
    QList<Section> m_sections;  // the first one is the unnamed head
};

}  // namespace sw
