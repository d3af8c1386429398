/*
 * Builds a grid form for one source folder: combo boxes for path, filters and exclude words, and a
 * No/Yes pair for sub-folders. The getters and setters read and write those widgets directly, with
 * no copy of the values. Kind adds a hint row for AddFolders and makes the filter box remember
 * typed text for WatchEditor. retranslate sets every caption and may run again after a language
 * change, and addRow appends further rows below the sub-folder row.
 */
#include "gui/SourceFolderGroup.h"

#include "base/Language.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

namespace sw {

SourceFolderGroup::SourceFolderGroup(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    m_sourceLabel = new QLabel(this);
    m_source = MakeFreeTextBox(this);
    m_sourceBrowse = new QToolButton(this);
    m_sourceBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_filtersLabel = new QLabel(this);
    m_filters = MakeFreeTextBox(this);
    m_excludeLabel = new QLabel(this);
    m_exclude = MakeFreeTextBox(this);
    m_subLabel = new QLabel(this);
    m_noSub = new QRadioButton(this);
    m_yesSub = new QRadioButton(this);
    // The group makes the two radios exclusive, and checking No at start makes includeSubFolders
    // false by default.
    auto* subGroup = new QButtonGroup(this);
    subGroup->addButton(m_noSub);
    subGroup->addButton(m_yesSub);
    m_noSub->setChecked(true);

    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->addWidget(m_sourceLabel, 0, 0);
    m_grid->addWidget(m_source, 0, 1);
    m_grid->addWidget(m_sourceBrowse, 0, 2);
    m_grid->addWidget(m_filtersLabel, 1, 0);
    m_grid->addWidget(m_filters, 1, 1, 1, 2);
    // The exclude caption spans all three columns on its own row, with its box on the next one.
    m_grid->addWidget(m_excludeLabel, 2, 0, 1, 3);
    m_grid->addWidget(m_exclude, 3, 0, 1, 3);
    if (m_kind == Kind::AddFolders) {
        m_hint = new QLabel(this);
        m_grid->addWidget(m_hint, 4, 0, 1, 3);
    }
    auto* sub = new QHBoxLayout;
    sub->addWidget(m_noSub);
    sub->addWidget(m_yesSub);
    sub->addStretch();
    // The sub-folder row follows the last row in use: rows 0 to 4 give row 5 with the AddFolders
    // hint, rows 0 to 3 give row 4 without it.
    const int subRow = m_grid->rowCount();
    m_grid->addWidget(m_subLabel, subRow, 0);
    m_grid->addLayout(sub, subRow, 1, 1, 2);
    m_grid->setColumnStretch(1, 1);

    // Fills the filter box with the host's types and selects the first, before any caller's
    // setFilters.
    setFileTypes(HostFileTypes());
    RememberTextOnFocus(m_source);
    RememberTextOnFocus(m_exclude);
    if (m_kind == Kind::WatchEditor)
        RememberTextOnFocus(m_filters);
    // m_browse is read at click time, so a browser given by setFolderBrowser after construction
    // still takes effect.
    connect(m_sourceBrowse, &QToolButton::clicked, this,
            [this] { BrowseInto(m_source->lineEdit(), m_browse, window()); });
    retranslate();
}

void SourceFolderGroup::retranslate()
{
    m_sourceLabel->setText(Tr("Source File Path:"));
    m_sourceBrowse->setToolTip(m_kind == Kind::WatchEditor ? Tr("Browse for the folder to watch")
                                                           : Tr("Browse for the source folder"));
    m_filtersLabel->setText(Tr("Source File Filters:"));
    m_excludeLabel->setText(Tr("Exclude Words In File Name Or File Path:"));
    m_exclude->setToolTip(ExcludeWordsHint());
    // Only AddFolders has a hint label.
    if (m_hint)
        m_hint->setText(Tr("Hint: ") + ExcludeWordsHint());
    m_subLabel->setText(Tr("Include Sub-folder:"));
    m_noSub->setText(Tr("No"));
    m_yesSub->setText(Tr("Yes"));
}

void SourceFolderGroup::addRow(QLabel* label, QWidget* field)
{
    // rowCount grows with each call, so added rows stack in call order below the sub-folder row.
    const int row = m_grid->rowCount();
    m_grid->addWidget(label, row, 0);
    m_grid->addWidget(field, row, 1, 1, 2);
}

void SourceFolderGroup::setFileTypes(const QStringList& types)
{
    m_filters->clear();
    m_filters->addItems(types);
    // An empty list leaves the box with no selection (index -1).
    m_filters->setCurrentIndex(types.isEmpty() ? -1 : 0);
}

QString SourceFolderGroup::sourcePath() const
{
    return m_source->currentText();
}

void SourceFolderGroup::setSourcePath(const QString& path)
{
    m_source->setCurrentText(path);
}

QString SourceFolderGroup::filters() const
{
    return m_filters->currentText();
}

void SourceFolderGroup::setFilters(const QString& filters)
{
    m_filters->setCurrentText(filters);
}

QString SourceFolderGroup::excludeWords() const
{
    return m_exclude->currentText();
}

void SourceFolderGroup::setExcludeWords(const QString& words)
{
    m_exclude->setCurrentText(words);
}

bool SourceFolderGroup::includeSubFolders() const
{
    // Only No is read; with the exclusive group this equals Yes being checked.
    return !m_noSub->isChecked();
}

void SourceFolderGroup::setIncludeSubFolders(bool yes)
{
    m_noSub->setChecked(!yes);
    m_yesSub->setChecked(yes);
}

}  // namespace sw
