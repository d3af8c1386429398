#pragma once
#include <QString>
#include <QStringList>

namespace sw {

// Ghostscript writes into a private staging folder inside the destination
// folder, ".slidewright-<run id>-<random>", under the final file names; only
// a finished run's files are renamed out of it, so nothing half-written is
// ever seen under a destination name, and the names are no longer than the
// final ones. The run id in the folder's name tells the next run into that
// folder whether the writer is gone, so a killed run's staging folder is
// removed and a live one is never touched.
class OutputStaging {
public:
    // output: the destination file; tail: the "filenameformat=" value.
    // Makes the staging folder (after removing those of runs that are gone).
    OutputStaging(const QString& output, const QString& tail);
    ~OutputStaging();  // removes whatever was not committed

    // Why the staging folder could not be made (the destination named, with
    // the system's reason); empty when it was.
    QString Error() const { return m_error; }
    // The "-sOutputFile=" value: absolute, literal "%" escaped, page
    // pattern kept.
    QString GhostscriptOutputPath() const { return m_gsPath; }
    // The staged path of a single-file output (no page pattern), literal:
    // where a writer other than Ghostscript puts the file.
    QString StagedPath() const { return m_plainPath; }
    // The staging folder itself, for a writer other than Ghostscript (empty
    // when it could not be made).
    QString StagingFolder() const { return m_stage; }
    // Files Ghostscript has written so far (absolute paths).
    QStringList StagedFiles() const;
    // Why the destination folder could not take the output, as the system
    // puts it ("No space left on device"), after Ghostscript failed to write
    // it; empty when a probe write succeeds. Call before Discard.
    QString WriteFailureReason() const;
    // The text with the staging folder's path replaced by the destination
    // folder's, so no message names a temporary path.
    QString WithoutStagingPath(const QString& text) const;
    // Renames every staged file to its real name. Empty on success, else
    // the reason; on failure nothing is left at the destination names
    // written by this run.
    QString Commit();
    void Discard();

private:
    QString m_output;
    QString m_folder;
    QString m_stage;
    QString m_gsPath;
    QString m_plainPath;
    QString m_error;
};

// Whether the path lies in a staging folder (its files are no sources).
bool IsStagingPath(const QString& path);

// Removes, in folder, the staging folders of runs that are gone: only
// folders of that name owned by this user, only the plain files in them.
// Returns how many were removed.
int RemoveDeadStagingFolders(const QString& folder);

}  // namespace sw
