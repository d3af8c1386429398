#pragma once
#include <QString>
#include <QStringList>

namespace sw {

// Ghostscript writes under a temporary name in the destination folder
// ("~" and a random tag in front of the file name); only a finished run's
// files are renamed to their real names, so nothing half-written is ever
// seen under a destination name. Page files are renamed one by one.
class OutputStaging {
public:
    // output: the destination file; tail: the "filenameformat=" value.
    OutputStaging(const QString& output, const QString& tail);
    ~OutputStaging();  // removes whatever was not committed

    // The "-sOutputFile=" value: absolute, literal "%" escaped, page
    // pattern kept.
    QString GhostscriptOutputPath() const { return m_gsPath; }
    // Files Ghostscript has written so far (absolute paths).
    QStringList StagedFiles() const;
    // Renames every staged file to its real name. Empty on success, else
    // the reason; on failure nothing is left at the destination names
    // written by this run.
    QString Commit();
    void Discard();

private:
    QString m_folder;
    QString m_prefix;
    QString m_gsPath;
};

}  // namespace sw
