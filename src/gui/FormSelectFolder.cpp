#include "gui/FormSelectFolder.h"

#include "base/Language.h"
#include "gui/DestinationGroup.h"
#include "gui/NamePatternGroup.h"
#include "gui/SourceFolderGroup.h"
#include "naming/DestinationRule.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sw {

FormSelectFolder::FormSelectFolder(QWidget* parent) : QDialog(parent)
{
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    m_source = new SourceFolderGroup(SourceFolderGroup::Kind::AddFolders, this);
    m_destination = new DestinationGroup(DestinationGroup::Kind::AddFolders, this);
    m_pattern = new NamePatternGroup(this);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_source);
    layout->addWidget(m_destination);
    layout->addWidget(m_pattern);
    layout->addStretch();
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &FormSelectFolder::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &FormSelectFolder::reject);
    m_pattern->attachHelpTo(this);
    resize(616, 410);
    retranslate();
}

void FormSelectFolder::retranslate()
{
    setWindowTitle(Tr("Add Sub-Folders"));
    m_source->retranslate();
    m_buttons->button(QDialogButtonBox::Ok)->setText(Tr("OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(Tr("Cancel"));
    m_destination->retranslate();
    m_pattern->retranslate();
}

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

QComboBox* FormSelectFolder::sourcePathBox() const { return m_source->sourcePathBox(); }
QToolButton* FormSelectFolder::sourceBrowseButton() const { return m_source->sourceBrowseButton(); }
QComboBox* FormSelectFolder::filterBox() const { return m_source->filterBox(); }
QComboBox* FormSelectFolder::excludeWordsBox() const { return m_source->excludeWordsBox(); }
QRadioButton* FormSelectFolder::noSubRadio() const { return m_source->noSubRadio(); }
QRadioButton* FormSelectFolder::yesSubRadio() const { return m_source->yesSubRadio(); }

QString FormSelectFolder::ruleText() const
{
    return RuleText(m_destination->destinationPart(), m_pattern->pattern());
}

void FormSelectFolder::accept()
{
    bool ok = true;
    if (sourcePath().isEmpty()) {
        m_report(this, Tr("Source File Path can not be empty!"));
        ok = false;
    }
    const QString rule = ruleText();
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
    sourcePathBox()->setFocus();
}

}  // namespace sw
