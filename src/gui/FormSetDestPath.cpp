#include "gui/FormSetDestPath.h"

#include "base/Language.h"
#include "gui/DestinationGroup.h"
#include "gui/NamePatternGroup.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace sw {

FormSetDestPath::FormSetDestPath(QWidget* parent) : QDialog(parent)
{
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    m_destination = new DestinationGroup(DestinationGroup::Kind::SetDestination, this);
    m_pattern = new NamePatternGroup(this);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &FormSetDestPath::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &FormSetDestPath::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_destination);
    layout->addWidget(m_pattern);
    layout->addStretch();
    layout->addWidget(m_buttons);
    m_pattern->attachHelpTo(this);
    resize(616, 262);
    retranslate();
}

void FormSetDestPath::retranslate()
{
    setWindowTitle(Tr("Set Destination File Path"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(Tr("OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(Tr("Cancel"));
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

void FormSetDestPath::showEvent(QShowEvent* event)
{
    retranslate();
    QDialog::showEvent(event);
}

}  // namespace sw
