#include "gui/FormSelectFolder.h"

#include "base/Language.h"
#include "gui/DestinationGroup.h"
#include "gui/NamePatternGroup.h"
#include "naming/DestinationRule.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace sw {

FormSelectFolder::FormSelectFolder(QWidget* parent) : QDialog(parent)
{
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    m_sourceLabel = new QLabel(this);
    m_source = MakeFreeTextBox(this);
    m_sourceBrowse = new QToolButton(this);
    m_sourceBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_filtersLabel = new QLabel(this);
    m_filters = MakeFreeTextBox(this);
    m_excludeLabel = new QLabel(this);
    m_exclude = MakeFreeTextBox(this);
    m_hint = new QLabel(this);
    m_subLabel = new QLabel(this);
    m_noSub = new QRadioButton(this);
    m_yesSub = new QRadioButton(this);
    auto* subGroup = new QButtonGroup(this);
    subGroup->addButton(m_noSub);
    subGroup->addButton(m_yesSub);
    m_noSub->setChecked(true);
    m_destination = new DestinationGroup(DestinationGroup::Kind::AddFolders, this);
    m_pattern = new NamePatternGroup(this);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* grid = new QGridLayout;
    grid->addWidget(m_sourceLabel, 0, 0);
    grid->addWidget(m_source, 0, 1);
    grid->addWidget(m_sourceBrowse, 0, 2);
    grid->addWidget(m_filtersLabel, 1, 0);
    grid->addWidget(m_filters, 1, 1, 1, 2);
    grid->addWidget(m_excludeLabel, 2, 0, 1, 3);
    grid->addWidget(m_exclude, 3, 0, 1, 3);
    grid->addWidget(m_hint, 4, 0, 1, 3);
    auto* sub = new QHBoxLayout;
    sub->addWidget(m_subLabel);
    sub->addWidget(m_noSub);
    sub->addWidget(m_yesSub);
    sub->addStretch();
    grid->addLayout(sub, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_destination);
    layout->addWidget(m_pattern);
    layout->addStretch();
    layout->addWidget(m_buttons);

    setFileTypes(HostFileTypes());
    for (QComboBox* box : {m_source, m_exclude})
        RememberTextOnFocus(box);
    connect(m_sourceBrowse, &QToolButton::clicked, this, [this] { BrowseInto(m_source->lineEdit(), m_browse, this); });
    connect(m_buttons, &QDialogButtonBox::accepted, this, &FormSelectFolder::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &FormSelectFolder::reject);
    m_pattern->attachHelpTo(this);
    resize(616, 410);
    retranslate();
}

void FormSelectFolder::retranslate()
{
    setWindowTitle(Tr("Add Sub-Folders"));
    m_sourceLabel->setText(Tr("Source File Path:"));
    m_sourceBrowse->setToolTip(Tr("Browse for the source folder"));
    m_filtersLabel->setText(Tr("Source File Filters:"));
    m_excludeLabel->setText(Tr("Exclude Words In File Name Or File Path:"));
    m_exclude->setToolTip(ExcludeWordsHint());
    m_hint->setText(Tr("Hint: ") + ExcludeWordsHint());
    m_subLabel->setText(Tr("Include Sub-folder:"));
    m_noSub->setText(Tr("No"));
    m_yesSub->setText(Tr("Yes"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(Tr("OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(Tr("Cancel"));
    m_destination->retranslate();
    m_pattern->retranslate();
}

void FormSelectFolder::setFolderBrowser(FolderBrowser browse)
{
    m_browse = browse;
    m_destination->setFolderBrowser(std::move(browse));
}

void FormSelectFolder::setFileTypes(const QStringList& types)
{
    m_filters->clear();
    m_filters->addItems(types);
    m_filters->setCurrentIndex(types.isEmpty() ? -1 : 0);
}

QString FormSelectFolder::sourcePath() const
{
    return m_source->currentText();
}

QString FormSelectFolder::filters() const
{
    return m_filters->currentText();
}

QString FormSelectFolder::excludeWords() const
{
    return m_exclude->currentText();
}

bool FormSelectFolder::includeSubFolders() const
{
    return !m_noSub->isChecked();
}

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
    m_source->setFocus();
}

}  // namespace sw
