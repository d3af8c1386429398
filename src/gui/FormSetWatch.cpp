#include "gui/FormSetWatch.h"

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

FormSetWatch::FormSetWatch(QWidget* parent) : QDialog(parent)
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
    m_subLabel = new QLabel(this);
    m_noSub = new QRadioButton(this);
    m_yesSub = new QRadioButton(this);
    auto* subGroup = new QButtonGroup(this);
    subGroup->addButton(m_noSub);
    subGroup->addButton(m_yesSub);
    m_noSub->setChecked(true);
    m_formatLabel = new QLabel(this);
    m_format = new QComboBox(this);
    m_destination = new DestinationGroup(DestinationGroup::Kind::WatchEditor, this);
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
    auto* sub = new QHBoxLayout;
    sub->addWidget(m_noSub);
    sub->addWidget(m_yesSub);
    sub->addStretch();
    grid->addWidget(m_subLabel, 4, 0);
    grid->addLayout(sub, 4, 1, 1, 2);
    grid->addWidget(m_formatLabel, 5, 0);
    grid->addWidget(m_format, 5, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_destination);
    layout->addWidget(m_pattern);
    layout->addStretch();
    layout->addWidget(m_buttons);

    setFileTypes(HostFileTypes());
    for (QComboBox* box : {m_source, m_filters, m_exclude})
        RememberTextOnFocus(box);
    connect(m_sourceBrowse, &QToolButton::clicked, this, [this] { BrowseInto(m_source->lineEdit(), m_browse, this); });
    connect(m_buttons, &QDialogButtonBox::accepted, this, &FormSetWatch::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &FormSetWatch::reject);
    m_pattern->attachHelpTo(this);
    resize(615, 408);
    retranslate();
}

void FormSetWatch::retranslate()
{
    setWindowTitle(m_mode == Mode::Add ? Tr("Add Watch") : Tr("Edit Watch"));
    m_sourceLabel->setText(Tr("Source File Path:"));
    m_sourceBrowse->setToolTip(Tr("Browse for the folder to watch"));
    m_filtersLabel->setText(Tr("Source File Filters:"));
    m_excludeLabel->setText(Tr("Exclude Words In File Name Or File Path:"));
    m_exclude->setToolTip(ExcludeWordsHint());
    m_subLabel->setText(Tr("Include Sub-folder:"));
    m_noSub->setText(Tr("No"));
    m_yesSub->setText(Tr("Yes"));
    m_formatLabel->setText(Tr("Destination File Format:"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(Tr("OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(Tr("Cancel"));
    m_destination->retranslate();
    m_pattern->retranslate();
}

void FormSetWatch::setMode(Mode mode)
{
    m_mode = mode;
    retranslate();
}

void FormSetWatch::setFolderBrowser(FolderBrowser browse)
{
    m_browse = browse;
    m_destination->setFolderBrowser(std::move(browse));
}

QString FormSetWatch::sourcePath() const
{
    return m_source->currentText();
}

void FormSetWatch::setSourcePath(const QString& path)
{
    m_source->setCurrentText(path);
}

QString FormSetWatch::filters() const
{
    return m_filters->currentText();
}

void FormSetWatch::setFilters(const QString& filters)
{
    m_filters->setCurrentText(filters);
}

QString FormSetWatch::excludeWords() const
{
    return m_exclude->currentText();
}

void FormSetWatch::setExcludeWords(const QString& words)
{
    m_exclude->setCurrentText(words);
}

QString FormSetWatch::subFolderText() const
{
    return m_noSub->isChecked() ? QStringLiteral("No") : QStringLiteral("Yes");
}

void FormSetWatch::setSubFolderText(const QString& text)
{
    const bool no = text == QLatin1String("No");
    m_noSub->setChecked(no);
    m_yesSub->setChecked(!no);
}

bool FormSetWatch::includeSubFolders() const
{
    return !m_noSub->isChecked();
}

QString FormSetWatch::ruleText() const
{
    return RuleText(m_destination->destinationPart(), m_pattern->pattern());
}

void FormSetWatch::setRuleText(const QString& rule)
{
    m_pattern->setPattern(QStringLiteral("*"));
    const QString marker = SpecifiedFileMarker();
    QString part = rule;
    if (rule.contains(marker)) {
        m_pattern->setPattern(CopyBetween(rule, marker, QString(), false));
        part = CopyBetween(rule, QString(), marker, false);
    }
    m_destination->setDestinationPart(part);
}

void FormSetWatch::setFormats(const QStringList& entryTexts, int selected)
{
    m_format->clear();
    m_format->addItems(entryTexts);
    m_format->setCurrentIndex(selected >= 0 && selected < entryTexts.size() ? selected : -1);
}

void FormSetWatch::selectDestFormat(const QString& text)
{
    m_format->setCurrentIndex(m_format->findText(text, Qt::MatchFixedString));
}

QString FormSetWatch::destFormatText() const
{
    return m_format->currentText();
}

void FormSetWatch::setFileTypes(const QStringList& types)
{
    m_filters->clear();
    m_filters->addItems(types);
    m_filters->setCurrentIndex(types.isEmpty() ? -1 : 0);
}

void FormSetWatch::accept()
{
    bool ok = true;
    if (sourcePath().isEmpty()) {
        m_report(this, Tr("Source File Path can not be empty!"));
        ok = false;
    }
    if (ruleText().isEmpty()) {
        m_report(this, Tr("Destination File Path can not be empty!"));
        ok = false;
    }
    if (ok)
        QDialog::accept();
}

void FormSetWatch::showEvent(QShowEvent* event)
{
    retranslate();
    QDialog::showEvent(event);
    m_source->setFocus();
}

}  // namespace sw
