/*
 * Builds the watch editor from a source folder group with an extra format row, a destination group
 * and a name pattern group. A caller fills it from a watch with the setters and reads the edited
 * watch back through the getters. On the way in, setRuleText splits a rule into the destination
 * part and the pattern; on the way out, RuleText joins them again. The caption follows the mode,
 * and OK refuses an empty source path or an empty rule.
 */
#include "gui/FormSetWatch.h"

#include "base/Language.h"
#include "gui/DestinationGroup.h"
#include "gui/NamePatternGroup.h"
#include "gui/SourceFolderGroup.h"
#include "naming/DestinationRule.h"

#include <QComboBox>
#include <QLabel>

namespace sw {

FormSetWatch::FormSetWatch(QWidget* parent) : QDialog(parent)
{
    m_source = new SourceFolderGroup(SourceFolderGroup::Kind::WatchEditor, this);
    m_formatLabel = new QLabel(this);
    m_format = new QComboBox(this);
    m_destination = new DestinationGroup(DestinationGroup::Kind::WatchEditor, this);
    m_pattern = new NamePatternGroup(this);
    // The format label and box become one more row of the source group, so they share its layout
    // and alignment.
    m_source->addRow(m_formatLabel, m_format);
    m_buttons = StackWithOkCancel(this, {m_source, m_destination, m_pattern});

    m_pattern->attachHelpTo(this);
    resize(615, 408);
    retranslate();
}

void FormSetWatch::retranslate()
{
    // The caption depends on m_mode, which is why setMode retranslates right after storing it.
    setWindowTitle(m_mode == Mode::Add ? Tr("Add Watch") : Tr("Edit Watch"));
    m_source->retranslate();
    m_formatLabel->setText(Tr("Destination File Format:"));
    RetranslateOkCancel(m_buttons);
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
    // These are fixed English texts, not run through Tr, so setSubFolderText reads back exactly
    // what this returns.
    return includeSubFolders() ? QStringLiteral("Yes") : QStringLiteral("No");
}

void FormSetWatch::setSubFolderText(const QString& text)
{
    // The compare is case-sensitive: "no" or an empty text both include sub-folders.
    m_source->setIncludeSubFolders(text != QLatin1String("No"));
}

bool FormSetWatch::includeSubFolders() const
{
    return m_source->includeSubFolders();
}


QString FormSetWatch::ruleText() const
{
    return RuleText(m_destination->destinationPart(), m_pattern->pattern());
}

void FormSetWatch::setRuleText(const QString& rule)
{
    // The pattern is reset first, so a rule without the marker does not keep the pattern of the
    // last use.
    m_pattern->setPattern(QStringLiteral("*"));
    const QString marker = SpecifiedFileMarker();
    QString part = rule;
    // With the marker, CopyBetween takes both the pattern and the destination part from the rule
    // around it; without it, the whole rule is the destination part.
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
    // An out-of-range index selects nothing. For example, with 3 entries and selected 5 the index
    // becomes -1 and the box shows no entry.
    m_format->setCurrentIndex(selected >= 0 && selected < entryTexts.size() ? selected : -1);
}

void FormSetWatch::selectDestFormat(const QString& text)
{
    // findText gives -1 when no entry matches, and that clears the current selection.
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
    // Only an empty rule is refused here; the check does not compare the rule with any marker.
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
    m_source->sourcePathBox()->setFocus();
}

}  // namespace sw
