#include "gui/FormSetWatch.h"

#include "base/Language.h"
#include "gui/DestinationGroup.h"
#include "gui/NamePatternGroup.h"
#include "gui/SourceFolderGroup.h"
#include "naming/DestinationRule.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sw {

FormSetWatch::FormSetWatch(QWidget* parent) : QDialog(parent)
{
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    m_source = new SourceFolderGroup(SourceFolderGroup::Kind::WatchEditor, this);
    m_formatLabel = new QLabel(this);
    m_format = new QComboBox(this);
    m_destination = new DestinationGroup(DestinationGroup::Kind::WatchEditor, this);
    m_pattern = new NamePatternGroup(this);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    m_source->addRow(m_formatLabel, m_format);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_source);
    layout->addWidget(m_destination);
    layout->addWidget(m_pattern);
    layout->addStretch();
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &FormSetWatch::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &FormSetWatch::reject);
    m_pattern->attachHelpTo(this);
    resize(615, 408);
    retranslate();
}

void FormSetWatch::retranslate()
{
    setWindowTitle(m_mode == Mode::Add ? Tr("Add Watch") : Tr("Edit Watch"));
    m_source->retranslate();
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
    m_source->setFolderBrowser(browse);
    m_destination->setFolderBrowser(std::move(browse));
}

QString FormSetWatch::sourcePath() const
{
    return m_source->sourcePath();
}

void FormSetWatch::setSourcePath(const QString& path)
{
    m_source->setSourcePath(path);
}

QString FormSetWatch::filters() const
{
    return m_source->filters();
}

void FormSetWatch::setFilters(const QString& filters)
{
    m_source->setFilters(filters);
}

QString FormSetWatch::excludeWords() const
{
    return m_source->excludeWords();
}

void FormSetWatch::setExcludeWords(const QString& words)
{
    m_source->setExcludeWords(words);
}

QString FormSetWatch::subFolderText() const
{
    return includeSubFolders() ? QStringLiteral("Yes") : QStringLiteral("No");
}

void FormSetWatch::setSubFolderText(const QString& text)
{
    m_source->setIncludeSubFolders(text != QLatin1String("No"));
}

bool FormSetWatch::includeSubFolders() const
{
    return m_source->includeSubFolders();
}

QComboBox* FormSetWatch::sourcePathBox() const { return m_source->sourcePathBox(); }
QToolButton* FormSetWatch::sourceBrowseButton() const { return m_source->sourceBrowseButton(); }
QComboBox* FormSetWatch::filterBox() const { return m_source->filterBox(); }
QComboBox* FormSetWatch::excludeWordsBox() const { return m_source->excludeWordsBox(); }
QRadioButton* FormSetWatch::noSubRadio() const { return m_source->noSubRadio(); }
QRadioButton* FormSetWatch::yesSubRadio() const { return m_source->yesSubRadio(); }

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
    m_source->setFileTypes(types);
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
    sourcePathBox()->setFocus();
}

}  // namespace sw
