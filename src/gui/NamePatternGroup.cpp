/*
 * Builds the destination name-pattern group: an editable box of ready patterns, a preview label
 * that expands the current text against a replaceable clock, and a specifier help text placed into
 * a host dialog. Both the edit-text and current-text signals refresh the preview, so typing and
 * picking a ready item update it alike. The help exists only after attachHelpTo; until then
 * showHelp and hideHelp do nothing. The event filter shows the help when the pointer enters the
 * group and hides it when a mouse move on the dialog lands outside both the group and the help.
 * RuleText joins a destination part and a pattern into one rule string.
 */
#include "gui/NamePatternGroup.h"

#include "base/Language.h"
#include "naming/DateTimePattern.h"
#include "naming/DestinationRule.h"

#include <QComboBox>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace sw {

namespace {

// Returns the text from its first non-space character on, so "  ab " gives "ab " and an all-blank
// text gives an empty string; trailing blanks are kept.
QString WithoutLeadingBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i);
}

// One row of the help table: the specifier as written and its untranslated meaning, which
// helpTextContent passes through Tr when the text is built.
struct Specifier {
    const char* text;
    const char* meaning;
};

// The specifiers that the name patterns understand, with what they give.
const Specifier kSpecifiers[] = {
    {"*", TrNoop("means the file name without file extension.")},
    {"\\", TrNoop("means the directory separator character.")},
    {"c", TrNoop("the short date, then the long time (no time at midnight).")},
    {"d", TrNoop("the day as a number without a leading zero (1-31).")},
    {"dd", TrNoop("the day as a number with a leading zero (01-31).")},
    {"ddd", TrNoop("the short day name (Sun-Sat).")},
    {"dddd", TrNoop("the long day name (Sunday-Saturday).")},
    {"ddddd", TrNoop("the date in the short date format.")},
    {"dddddd", TrNoop("the date in the long date format.")},
    {"m", TrNoop("the month without a leading zero (1-12); after h or hh, the minute.")},
    {"mm", TrNoop("the month with a leading zero (01-12); after h or hh, the minute.")},
    {"mmm", TrNoop("the short month name (Jan-Dec).")},
    {"mmmm", TrNoop("the long month name (January-December).")},
    {"yy", TrNoop("the year as a two-digit number (00-99).")},
    {"yyyy", TrNoop("the year as a four-digit number (0000-9999).")},
    {"h", TrNoop("the hour without a leading zero (0-23).")},
    {"hh", TrNoop("the hour with a leading zero (00-23).")},
    {"n", TrNoop("the minute without a leading zero (0-59).")},
    {"nn", TrNoop("the minute with a leading zero (00-59).")},
    {"s", TrNoop("the second without a leading zero (0-59).")},
    {"ss", TrNoop("the second with a leading zero (00-59).")},
    {"z", TrNoop("the millisecond without leading zeros (0-999).")},
    {"zzz", TrNoop("the millisecond with leading zeros (000-999).")},
    {"t", TrNoop("the time in the short time format.")},
    {"tt", TrNoop("the time in the long time format.")},
    {"am/pm", TrNoop("12-hour clock for the hour before, then am or pm as written (AM/PM: AM or PM).")},
    {"a/p", TrNoop("12-hour clock for the hour before, then a or p as written.")},
    {"ampm", TrNoop("12-hour clock for the hour before, then the locale's AM or PM text.")},
    {"/", TrNoop("the date separator of the locale.")},
    {":", TrNoop("the time separator of the locale.")},
    {"'xx'", TrNoop("characters in single quotes are copied as they are.")},
    {"\"xx\"", TrNoop("characters in double quotes are copied as they are.")},
};

}  // namespace

// The check runs after trimming, so "", "   " and " *" all return the destination part alone; any
// other pattern, such as " yyyy*", is appended trimmed ("yyyy*") after SpecifiedFileMarker().
QString RuleText(const QString& destinationPart, const QString& pattern)
{
    const QString trimmed = WithoutLeadingBlanks(pattern);
    if (trimmed.isEmpty() || trimmed == QLatin1String("*"))
        return destinationPart;
    return destinationPart + SpecifiedFileMarker() + trimmed;
}

NamePatternGroup::NamePatternGroup(QWidget* parent)
    : QGroupBox(parent), m_now([] { return QDateTime::currentDateTime(); })
{
    m_pattern = new QComboBox(this);
    m_pattern->setEditable(true);
    // NoInsert keeps typed patterns out of the list, so the ready patterns stay its only items.
    m_pattern->setInsertPolicy(QComboBox::NoInsert);
    m_pattern->addItems(readyPatterns());
    // Starts on "*", whose preview is a description rather than an expansion.
    m_pattern->setCurrentText(QStringLiteral("*"));
    QFont bold = m_pattern->font();
    bold.setBold(true);
    m_pattern->setFont(bold);
    m_preview = new QLabel(this);
    m_preview->setFont(bold);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_preview->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pattern);
    layout->addWidget(m_preview);
    connect(m_pattern, &QComboBox::editTextChanged, this, [this] { updatePatternPreview(); });
    connect(m_pattern, &QComboBox::currentTextChanged, this, [this] { updatePatternPreview(); });
    // The group filters its own events so that eventFilter receives the Enter event that shows the
    // help.
    installEventFilter(this);
    retranslate();
}

QStringList NamePatternGroup::readyPatterns()
{
    return {QStringLiteral("*"),           QStringLiteral("mmddyy*"),     QStringLiteral("*mmddyy"),
            QStringLiteral("mmddyyyy*"),   QStringLiteral("*mmddyyyy"),   QStringLiteral("*mm_dd_yyyy"),
            QStringLiteral("\"dir1\"\\yyyy\\mm\\dd\\*-hh-nn-ss")};
}

QString NamePatternGroup::helpTextContent()
{
    // The tab between specifier and meaning, together with the tab stop set in attachHelpTo, lines
    // the meanings up in one column under the "means" heading.
    QStringList lines = {
        Tr("You can use below formats to set the file name with date and time"),
        Tr("(include day,month,year,hour,minute,second etc), and can use the"),
        Tr("directory separator character \\ to include directory in file name."),
        Tr("The following format specifiers are supported:"),
        Tr("Specifier") + QLatin1Char('\t') + Tr("means"),
    };
    for (const Specifier& s : kSpecifiers)
        lines << QString::fromUtf8(s.text) + QLatin1Char('\t') + Tr(s.meaning);
    return lines.join(QLatin1Char('\n'));
}

void NamePatternGroup::retranslate()
{
    setTitle(Tr("You can specify destination file name with date and time and directory"));
    // m_help is null until attachHelpTo, so before that only the title and the preview are
    // refreshed.
    if (m_help)
        m_help->setPlainText(helpTextContent());
    updatePatternPreview();
}

void NamePatternGroup::attachHelpTo(QWidget* dialog)
{
    m_dialog = dialog;
    // The help is a child of the dialog, not of the group, so it can be placed over the dialog's
    // other controls outside the group's area; the dialog owns and deletes it.
    m_help = new QPlainTextEdit(dialog);
    m_help->setReadOnly(true);
    m_help->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_help->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_help->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // One tab stop is the width of "dddddd" plus two spaces in the fixed font, the longest
    // specifier, so every meaning starts in the same column.
    m_help->setTabStopDistance(m_help->fontMetrics().horizontalAdvance(QStringLiteral("dddddd  ")));
    m_help->setPlainText(helpTextContent());
    m_help->hide();
    // Mouse tracking lets the dialog receive MouseMove events with no button pressed, which
    // eventFilter needs to hide the help.
    dialog->setMouseTracking(true);
    dialog->installEventFilter(this);
}

QString NamePatternGroup::pattern() const
{
    return m_pattern->currentText();
}

void NamePatternGroup::setPattern(const QString& pattern)
{
    m_pattern->setCurrentText(pattern);
}

void NamePatternGroup::setClock(std::function<QDateTime()> now)
{
    m_now = std::move(now);
    updatePatternPreview();
}

void NamePatternGroup::updatePatternPreview()
{
    // Only exactly "*" gets the description; any other text, including an empty one, is expanded
    // by FormatDateTime with the clock's time.
    const QString text = m_pattern->currentText();
    if (text == QLatin1String("*"))
        m_preview->setText(QLatin1Char('=') + Tr("the file name without file extension"));
    else
        m_preview->setText(QLatin1Char('=') + FormatDateTime(text, m_now()));
}

// Left edge on the pattern box's, bottom edge on the box's top, in the
// dialog's coordinates.
void NamePatternGroup::showHelp()
{
    if (!m_help || !m_dialog)
        return;
    const QPoint box = m_pattern->mapTo(m_dialog, QPoint(0, 0));
    // As wide as the dialog allows, with the box's margin on the right too.
    const int width = std::max(m_pattern->width(), m_dialog->width() - 2 * box.x());
    // Capped at 240 and at the room above the box, so the help never reaches past the dialog's
    // top: a box at y = 100 gives height 100 and a top edge at 0.
    const int height = std::min(240, box.y());
    m_help->setGeometry(box.x(), box.y() - height, width, height);
    // Raised so that it covers the sibling controls it overlaps.
    m_help->raise();
    m_help->show();
}

void NamePatternGroup::hideHelp()
{
    if (m_help)
        m_help->hide();
}

bool NamePatternGroup::eventFilter(QObject* watched, QEvent* event)
{
    // Showing reacts to Enter on the group; hiding is left to dialog mouse moves rather than
    // Leave, so the pointer can move from the group onto the help without it vanishing.
    if (watched == this && event->type() == QEvent::Enter) {
        showHelp();
    } else if (watched == m_dialog && event->type() == QEvent::MouseMove && m_help && m_help->isVisible()) {
        // Moves over labels and other plain parts reach the dialog too.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // childAt gives the deepest child under the point and null on the dialog's own background,
        // where both flags are false and the help hides.
        QWidget* under = m_dialog->childAt(at);
        const bool onGroup = under && (under == this || isAncestorOf(under));
        const bool onHelp = under && (under == m_help || m_help->isAncestorOf(under));
        if (!onGroup && !onHelp)
            hideHelp();
    }
    // The base result is returned, so no event is consumed here.
    return QGroupBox::eventFilter(watched, event);
}

}  // namespace sw
