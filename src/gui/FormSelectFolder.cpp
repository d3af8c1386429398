/*
 * Builds the "Add Sub-Folders" dialog from three shared groups: source folder, destination and
 * name pattern, stacked in that order above OK and Cancel. Its getters only forward to those
 * groups. The destination rule is never stored; RuleText joins the destination part and the
 * pattern each time it is asked for. Every show retranslates the dialog and puts the cursor in the
 * source path box.
 */
#include "gui/FormSelectFolder.h"

#include "base/Language.h"
#include "gui/DestinationGroup.h"
#include "gui/NamePatternGroup.h"
#include "gui/SourceFolderGroup.h"
#include "naming/DestinationRule.h"

#include <QComboBox>

namespace sw {

FormSelectFolder::FormSelectFolder(QWidget* parent) : QDialog(parent)
{
    m_source = new SourceFolderGroup(SourceFolderGroup::Kind::AddFolders, this);
    m_destination = new DestinationGroup(DestinationGroup::Kind::AddFolders, this);
    m_pattern = new NamePatternGroup(this);
    // StackWithOkCancel lays the groups out in list order and returns the button box, which is
    // kept so that its texts can be retranslated.
    m_buttons = StackWithOkCancel(this, {m_source, m_destination, m_pattern});

    m_pattern->attachHelpTo(this);
    resize(616, 410);
    retranslate();
}

void FormSelectFolder::retranslate()
{
    setWindowTitle(Tr("Add Sub-Folders"));
    m_source->retranslate();
    RetranslateOkCancel(m_buttons);
    m_destination->retranslate();
    m_pattern->retranslate();
}

// The source group gets a copy of the browser and the destination group the moved original, so the
// move has to stay the last use.
void FormSelectFolder::setFolderBrowser(FolderBrowser browse)
{
    m_source->setFolderBrowser(browse);
    m_destination->setFolderBrowser(std::move(browse));
}

void FormSelectFolder::setFileTypes(const QStringList& types)
{
    m_source->setFileTypes(types);
}

QString FormSelectFolder::sourcePath() const
{
    return m_source->sourcePath();
}

QString FormSelectFolder::filters() const
{
    return m_source->filters();
}

QString FormSelectFolder::excludeWords() const
{
    return m_source->excludeWords();
}

bool FormSelectFolder::includeSubFolders() const
{
    return m_source->includeSubFolders();
}


QString FormSelectFolder::ruleText() const
{
    return RuleText(m_destination->destinationPart(), m_pattern->pattern());
}

void FormSelectFolder::accept()
{
    // Both checks run even when the first one fails, so each problem gets its own message.
    bool ok = true;
    if (sourcePath().isEmpty()) {
        m_report(this, Tr("Source File Path can not be empty!"));
        ok = false;
    }
    const QString rule = ruleText();
    // A rule that holds only the same-file-tree marker is refused with the same message as an
    // empty one.
    if (rule.isEmpty() || rule == SameFileTreeMarker()) {
        m_report(this, Tr("Destination File Path can not be empty!"));
        ok = false;
    }
    if (ok)
        QDialog::accept();
}

void FormSelectFolder::showEvent(QShowEvent* event)
{
    retranslate();
    QDialog::showEvent(event);
    // The focus is set after the base class has shown the dialog.
    m_source->sourcePathBox()->setFocus();
}

}  // namespace sw
