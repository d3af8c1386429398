/*
 * Builds the "Set Destination File Path" dialog from a destination group and a name pattern group
 * above OK and Cancel. RuleText joins the two into the rule each time it is read.
 */
#include "gui/FormSetDestPath.h"

#include "base/Language.h"
#include "gui/DestinationGroup.h"
#include "gui/NamePatternGroup.h"

namespace sw {

FormSetDestPath::FormSetDestPath(QWidget* parent) : QDialog(parent)
{
    m_destination = new DestinationGroup(DestinationGroup::Kind::SetDestination, this);
    m_pattern = new NamePatternGroup(this);
    m_buttons = StackWithOkCancel(this, {m_destination, m_pattern});
    m_pattern->attachHelpTo(this);
    resize(616, 262);
    retranslate();
}

void FormSetDestPath::retranslate()
{
    setWindowTitle(Tr("Set Destination File Path"));
    RetranslateOkCancel(m_buttons);
    m_destination->retranslate();
    m_pattern->retranslate();
}

void FormSetDestPath::setFolderBrowser(FolderBrowser browse)
{
    m_destination->setFolderBrowser(std::move(browse));
}

QString FormSetDestPath::ruleText() const
{
    return RuleText(m_destination->destinationPart(), m_pattern->pattern());
}

void FormSetDestPath::accept()
{
    if (ruleText().isEmpty()) {
        m_report(this, Tr("Destination File Path can not be empty!"));
        return;
    }
    QDialog::accept();
}

// Retranslating on every show means a language changed while the dialog was hidden takes effect
// when it next opens.
void FormSetDestPath::showEvent(QShowEvent* event)
{
    retranslate();
    QDialog::showEvent(event);
}

}  // namespace sw
