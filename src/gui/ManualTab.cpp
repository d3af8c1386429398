/*
 * Provides the "Manual Conversion" tab: a toolbar, a format chooser, the list view over
 * ManualListModel, a log box, a progress bar and a status bar. Files and folders arrive through
 * the toolbar or by dropping them on the list. They pass through the reused FormSetDestPath and
 * FormSelectFolder dialogs and become rows through addRow. convert records the row ids, hands the
 * items to the context's batch run and follows its signals until onRunFinished reports the result
 * and restores the controls. m_running blocks a second run and any drop while a run is on.
 */
#include "gui/ManualTab.h"

#include <algorithm>
#include "gui/Retranslate.h"

#include "gui/FormGhostScriptSetting.h"

#include "app/AppContext.h"
#include "app/ErrorReport.h"
#include "base/Language.h"
#include "gui/FormSelectFolder.h"
#include "gui/FormSetDestPath.h"
#include "gui/ManualListModel.h"
#include "gui/SourceFolderGroup.h"

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace sw {

namespace {

// The minimum width keeps the "Total ... selected" text readable next to a long status text.
constexpr int kSummaryPanelWidth = 180;

// Builds the Add Files filter: groups separated by ";;", names translated, patterns fixed, and a
// catch-all group last.
QString OpenFileFilter()
{
    return Tr("PowerPointer Files") + QStringLiteral(" (*.ppt *.pptx *.pps);;") + Tr("Html Files")
           + QStringLiteral(" (*.htm *.html);;") + Tr("Document Files")
           + QStringLiteral(" (*.txt *.rtf *.doc *.docx *.wpd *.wps);;") + Tr("All Files")
           + QStringLiteral(" (*)");
}

// A null mime object or one without URLs gives an empty list, and non-local URLs are skipped.
QStringList LocalPaths(const QMimeData* mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return paths;
}

}  // namespace

ManualTab::ManualTab(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_open(DesktopUrlOpener()), m_showMessage(MessageBoxShower(this))
{
    // The file chooser is held as a callable; by default it asks for several files at once, using
    // the filter above.
    m_chooseFiles = [this] {
        return QFileDialog::getOpenFileNames(this, Tr("Add Files"), QString(), OpenFileFilter());
    };
    m_model = new ManualListModel(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(buildToolBar());
    layout->addWidget(buildFormatPanel());
    // buildList creates m_view, so it must run before the view is added to the layout.
    buildList();
    // With stretch 3 against 2, the list gets three fifths of the spare height and the log box
    // two.
    layout->addWidget(m_view, 3);
    layout->addWidget(buildLogBox(), 2);

    m_progress = new QProgressBar(this);
    // A range of 0 to 1 at value 0 shows an empty bar between runs; convert and onRunFinished set
    // the same values.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);

    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    m_summary = new QLabel(this);
    m_summary->setMinimumWidth(kSummaryPanelWidth);
    m_status = new QLabel(this);
    m_status->setMinimumWidth(1);  // long paths are cut, never widen the window
    statusBar->addWidget(m_summary);
    statusBar->addWidget(m_status, 1);
    layout->addWidget(statusBar);

    connect(m_model, &ManualListModel::summaryChanged, this, &ManualTab::updateSummary);
    connectRun();
    // Fills the summary and sets Convert enabled and Stop disabled before any run.
    updateSummary();
    setRunning(false);
}

ManualTab::~ManualTab() = default;

QToolBar* ManualTab::buildToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each command starts with an empty text; TrBind sets its text and tooltip from the
    // untranslated keys. The action is returned so it can be connected below.
    auto addCommand = [&](QStyle::StandardPixmap icon, const char* text, const char* hint) {
        QAction* action = bar->addAction(style()->standardIcon(icon), QString());
        TrBind(action, "text", text);
        TrBind(action, "toolTip", hint);
        return action;
    };
    m_addFiles = addCommand(QStyle::SP_FileIcon, TrNoop("Add Files"), TrNoop("You can add files to list"));
    m_addFolders = addCommand(QStyle::SP_DirIcon, TrNoop("Add Folders"), TrNoop("You can add files of sub-folders to list"));
    bar->addSeparator();
    m_convert = addCommand(QStyle::SP_MediaPlay, TrNoop("Convert"), TrNoop("Batch convert the files in list"));
    m_stop = addCommand(QStyle::SP_MediaStop, TrNoop("Stop"), TrNoop("Stop the conversion; files not yet converted are left"));
    bar->addSeparator();
    // Check, Uncheck and Delete act on the highlighted rows, not on the checked ones.
    QAction* check = addCommand(QStyle::SP_DialogApplyButton, TrNoop("Check"), TrNoop("The files selected will be checked"));
    QAction* uncheck = addCommand(QStyle::SP_DialogCancelButton, TrNoop("Uncheck"), TrNoop("The files selected will be unchecked"));
    QAction* remove = addCommand(QStyle::SP_TrashIcon, TrNoop("Delete"), TrNoop("The files selected will be deleted from list"));
    bar->addSeparator();
    QAction* help = addCommand(QStyle::SP_DialogHelpButton, TrNoop("Help"),
                               TrNoop("How to use this program, and other useful information"));
    QAction* exit = addCommand(QStyle::SP_DialogCloseButton, TrNoop("Exit"), TrNoop("Thank you for using our software"));

    connect(m_addFiles, &QAction::triggered, this, &ManualTab::addFiles);
    connect(m_addFolders, &QAction::triggered, this, &ManualTab::addFolders);
    connect(m_convert, &QAction::triggered, this, &ManualTab::convert);
    connect(m_stop, &QAction::triggered, this, &ManualTab::stop);
    connect(check, &QAction::triggered, this, &ManualTab::checkSelectedRows);
    connect(uncheck, &QAction::triggered, this, &ManualTab::uncheckSelectedRows);
    connect(remove, &QAction::triggered, this, &ManualTab::deleteSelectedRows);
    connect(help, &QAction::triggered, this, &ManualTab::helpRequested);
    connect(exit, &QAction::triggered, this, &ManualTab::exitRequested);
    return bar;
}

QWidget* ManualTab::buildFormatPanel()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 0, 6, 0);
    row->addWidget(TrBind(new QLabel(panel), "text", "Destination File Format:"));
    m_formatBox = new QComboBox(panel);
    TrBind(m_formatBox, "toolTip", "Please select the destination file format");
    m_formatBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Each catalogue node becomes one entry, with its code text as the item data.
    for (const TFormatNode& node : m_ctx.catalogue)
        m_formatBox->addItem(node.EntryText, node.CodeText);
    // The stored index is clamped into the catalogue; for example, 7 with four formats selects
    // entry 3.
    m_formatBox->setCurrentIndex(qBound(0, m_ctx.batch.Settings().formatIndex, int(m_ctx.catalogue.size()) - 1));
    row->addWidget(m_formatBox);
    m_formatSetting = TrBind(new QPushButton(panel), "text", "Format Setting");
    connect(m_formatSetting, &QPushButton::clicked, this, &ManualTab::openFormatSettings);
    row->addWidget(m_formatSetting);
    row->addStretch(1);
    // The signal is connected only after the starting index is set, so building the panel writes
    // nothing back to the settings.
    connect(m_formatBox, &QComboBox::currentIndexChanged, this, &ManualTab::onFormatChosen);
    updateFormatSettingButton();
    // With fewer than two formats there is nothing to choose, so the panel is hidden.
    panel->setVisible(m_ctx.catalogue.size() >= 2);
    return panel;
}

void ManualTab::buildList()
{
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    // Row height is the font height plus 6 pixels.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    QHeaderView* header = m_view->horizontalHeader();
    header->setSectionsClickable(true);
    // No indicator shows until the first header click sorts the list.
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(true);
    for (int c = 0; c < ManualListModel::ColumnCount; ++c)
        // Never narrower than its caption, which a translation may lengthen.
        m_view->setColumnWidth(c, std::max(ManualListModel::defaultColumnWidth(c), header->sectionSizeHint(c)));
    // Every header click flips the direction, whichever column it was.
    connect(header, &QHeaderView::sectionClicked, this, [this, header](int column) {
        m_sortAscending = !m_sortAscending;
        const Qt::SortOrder order = m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder;
        m_model->sort(column, order);
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, order);
    });
    // A double click opens what the row wrote; see openOutput.
    connect(m_view, &QAbstractItemView::doubleClicked, this, &ManualTab::openOutput);
    m_view->viewport()->setAcceptDrops(true);
    // Drops on the list are handled by this tab's eventFilter on the viewport, not by the view.
    m_view->viewport()->installEventFilter(this);
}

QWidget* ManualTab::buildLogBox()
{
    auto* box = TrBind(new QGroupBox(this), "title", "Conversion Logs");
    auto* column = new QVBoxLayout(box);
    auto* buttons = new QHBoxLayout;
    auto* clear = TrBind(new QPushButton(box), "text", "Clear Logs");
    auto* report = m_report = TrBind(new QPushButton(box), "text", "Report Conversion Errors");
    TrBind(report, "toolTip", "Report the conversion errors to the product support team and get help");
    buttons->addWidget(clear);
    buttons->addWidget(report);
    buttons->addStretch(1);
    column->addLayout(buttons);
    m_logBox = new QPlainTextEdit(box);
    m_logBox->setReadOnly(true);
    m_logBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(m_logBox);
    connect(clear, &QPushButton::clicked, this, &ManualTab::clearLogs);
    connect(report, &QPushButton::clicked, this, &ManualTab::reportErrors);
    return box;
}

void ManualTab::connectRun()
{
    // The batch run's status text goes straight into the status label.
    connect(&m_ctx.batch, &BatchRun::statusChanged, m_status, &QLabel::setText);
    connect(&m_ctx.batch, &BatchRun::itemFinished, this, &ManualTab::onItemFinished);
    connect(&m_ctx.batch, &BatchRun::finished, this, &ManualTab::onRunFinished);
    // The progress text from the service is ignored; only the counts move the bar.
    connect(&m_ctx.conversion.service, &ConversionService::progress, this,
            [this](int done, int total, const QString&) { onProgress(done, total); });
}

void ManualTab::onFormatChosen(int index)
{
    // Index -1 comes when the box is emptied and changes nothing.
    if (index < 0)
        return;
    // The choice goes to the batch settings as an index and is saved under the key as the format's
    // code.
    m_ctx.batch.Settings().formatIndex = index;
    m_ctx.settings.Write(QStringLiteral("Manual Destination File Format"), FormatCodeAt(m_ctx.catalogue, index));
    updateFormatSettingButton();
}

int ManualTab::currentFormatCode() const
{
    return FormatCodeAt(m_ctx.catalogue, m_formatBox->currentIndex()).toInt();
}

// Shown only for formats that have settings (Ghostscript's).
void ManualTab::updateFormatSettingButton()
{
    // Its visibility follows the current format on every format change.
    m_formatSetting->setVisible(FormGhostScriptSetting::hasSettings(currentFormatCode()));
}

// Made once, so its controls keep their values for the whole run.
FormGhostScriptSetting* ManualTab::formatSettingsDialog()
{
    if (!m_formatSettings)
        m_formatSettings = new FormGhostScriptSetting(m_ctx.gsSettings, this);
    return m_formatSettings;
}

void ManualTab::openFormatSettings()
{
    formatSettingsDialog()->openForFormat(currentFormatCode());
}

void ManualTab::retranslate()
{
    updateSummary();
    // This makes the view re-read every header caption in the new language.
    emit m_model->headerDataChanged(Qt::Horizontal, 0, ManualListModel::ColumnCount - 1);
    // A hidden settings dialog is deleted so it is rebuilt in the new language from
    // m_ctx.gsSettings on next open; a visible one is kept.
    if (m_formatSettings && !m_formatSettings->isVisible()) {
        m_formatSettings->deleteLater();
        m_formatSettings = nullptr;
    }
}

void ManualTab::updateSummary()
{
    // Both counts are passed as strings into the two %d slots.
    m_summary->setText(TrFormat("Total %d files, %d selected",
                                {QString::number(m_model->rowCount()), QString::number(m_model->checkedCount())}));
}

QList<int> ManualTab::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
        rows.append(index.row());
    // The rows are sorted ascending; removeRowsAt sorts its own copy in reverse anyway.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ManualTab::selectAllRows()
{
    m_view->selectAll();
}

void ManualTab::invertSelection()
{
    if (m_model->rowCount() == 0)
        return;
    // The selection spans every cell, and Toggle flips each one, so selected rows become
    // unselected and the rest selected.
    const QItemSelection all(m_model->index(0, 0),
                             m_model->index(m_model->rowCount() - 1, ManualListModel::ColumnCount - 1));
    m_view->selectionModel()->select(all, QItemSelectionModel::Toggle);
}

void ManualTab::checkSelectedRows()
{
    m_model->setChecked(selectedRows(), true);
}

void ManualTab::uncheckSelectedRows()
{
    m_model->setChecked(selectedRows(), false);
}

void ManualTab::deleteSelectedRows()
{
    m_model->removeRowsAt(selectedRows());
}

void ManualTab::clearLogs()
{
    m_logBox->clear();
}

void ManualTab::appendLog(const QString& line)
{
    m_logBox->appendPlainText(line);
}

void ManualTab::addRow(bool checked, const QString& path, const QString& rule, const QString& mask,
                       const QString& excludeWords, bool subFolders)
{
    QString message;
    // A refusal without a message adds nothing and shows nothing.
    if (!m_model->addItem(checked, path, rule, mask, excludeWords, subFolders, &message)) {
        if (!message.isEmpty())
            m_showMessage(Tr("Error"), message, true);
        return;
    }
    // The new row becomes the focused and only highlighted one.
    const QModelIndex added = m_model->index(m_model->rowCount() - 1, 0);
    m_view->selectionModel()->setCurrentIndex(
        added, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(added);
}

void ManualTab::addFiles()
{
    const QStringList files = m_chooseFiles();
    if (files.isEmpty())
        return;
    // The destination is asked only once the files are chosen, and one rule serves all of them;
    // cancelling either dialog adds nothing.
    QString rule;
    if (!askDestination(rule))
        return;
    for (const QString& file : files)
        addRow(true, file, rule, QString(), QString(), false);
}

void ManualTab::addFolders()
{
    FolderAnswer answer;
    if (!askFolder(answer))
        return;
    // Each file type becomes a line of the mask.
    QString mask = answer.fileTypes;
    // For example, "*.doc;*.txt,*.rtf" becomes three lines: "*.doc", "*.txt" and "*.rtf".
    mask.replace(u';', u'\n').replace(u',', u'\n');
    addRow(true, answer.source, answer.rule, mask, answer.excludeWords, answer.subFolders);
}

bool ManualTab::dropPaths(const QStringList& paths)
{
    // Drops are refused while this tab or the batch run is busy.
    if (m_running || m_ctx.batch.Busy())
        return false;
    // Each dialog at most once per drop; later items reuse its answers.
    bool folderAsked = false;
    bool destinationAsked = false;
    FolderAnswer folder;
    QString rule;
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir()) {
            QString source = path;
            if (!folderAsked) {
                folderAsked = true;
                // Cancelling stops the whole drop; rows added for earlier paths stay.
                if (!askFolder(folder, path))
                    break;
                source = folder.source;  // as the dialog left it
            }
            // The file types as typed: the finder splits them at ";".
            addRow(true, source, folder.rule, folder.fileTypes, folder.excludeWords, folder.subFolders);
            continue;
        }
        if (!destinationAsked) {
            destinationAsked = true;
            // Cancelling the destination dialog stops the rest of the drop as well.
            if (!askDestination(rule))
                break;
        }
        addRow(true, path, rule, QString(), QString(), false);
    }
    m_view->setFocus();
    // The result is true even when a dialog was cancelled; false means the drop was refused.
    return true;
}

bool ManualTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        // Drag enter and move are accepted only with local paths and no run on. Returning true
        // keeps the view's own drag handling out.
        if (!m_running && !LocalPaths(drag->mimeData()).isEmpty())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = LocalPaths(drop->mimeData());
        if (!paths.isEmpty() && !m_running) {
            // The paths are copied into the queued call, because the drop event is gone by the
            // time it runs.
            drop->acceptProposedAction();
            // The dialogs wait for the user: not inside the drag's own handler.
            QMetaObject::invokeMethod(this, [this, paths] { dropPaths(paths); }, Qt::QueuedConnection);
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void ManualTab::convert()
{
    if (m_running || m_ctx.batch.Busy())
        return;
    // The ids are recorded in the order of the items passed below, so each row number from
    // itemFinished is a position in this list. A row sorted or deleted during the run is then
    // still found, or skipped, by its id.
    m_runRowIds.clear();
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_runRowIds.append(m_model->rowId(row));
    m_model->startRun();
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    setRunning(true);
    if (!m_ctx.batch.RunManualBatch(m_model->items()))
        onRunFinished();  // no host: nothing was submitted, and no finished() comes
}

void ManualTab::stop()
{
    // Stop only asks the batch run to stop; the run still ends through its finished signal.
    if (m_running)
        m_ctx.batch.RequestStop();
}

void ManualTab::onItemFinished(int row, const QString& destination, const QString& message)
{
    // Reports after the run or with a row outside the recorded list are dropped.
    if (!m_running || row < 0 || row >= m_runRowIds.size())
        return;
    m_model->setFileOutcome(m_runRowIds.at(row), destination, message);
    // The service counts the file as done before it says so; the last one
    // would otherwise only show after the run has ended.
    onProgress(m_ctx.conversion.service.doneCount(), m_ctx.conversion.service.totalCount());
}

void ManualTab::onProgress(int done, int total)
{
    // A total of 0 or less leaves the bar as it is.
    if (!m_running || total <= 0)
        return;
    m_progress->setRange(0, total);
    m_progress->setValue(done);
}

void ManualTab::onRunFinished()
{
    if (!m_running)
        return;
    m_model->finishRun();
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_status->clear();
    setRunning(false);
    // The error lines are joined with CRLF into one message; with none, the run counts as
    // complete.
    const QStringList errors = m_ctx.log.ErrorLines();
    if (errors.isEmpty()) {
        m_showMessage(Tr("Information"), Tr("OK, Convert Complete!"), false);
        return;
    }
    QString text;
    for (const QString& line : errors)
        text += line + QStringLiteral("\r\n");
    m_showMessage(Tr("Error"), TrFormat("Cann't Convert, error reason is \"%s\"", {text}), true);
}

void ManualTab::setRunning(bool running)
{
    // runningChanged is sent only on a real change, so repeated calls with the same state stay
    // silent.
    const bool changed = m_running != running;
    m_running = running;
    m_convert->setEnabled(!running);
    m_stop->setEnabled(running);
    if (changed)
        emit runningChanged(running);
}

void ManualTab::openOutput(const QModelIndex& index)
{
    // Only converted rows open something; failed, waiting and blank rows ignore the double click.
    if (!index.isValid() || m_model->outcome(index.row()) != ManualListModel::Outcome::Converted)
        return;
    const QStringList outputs = m_model->destinations(index.row());
    if (outputs.isEmpty())
        return;
    // A folder row made many files: show the folder of the first.
    const QString target = outputs.size() == 1 ? outputs.first() : QFileInfo(outputs.first()).absolutePath();
    // For example, a row that wrote one file opens that file, while a row that wrote three opens
    // the folder of the first.
    m_open(QUrl::fromLocalFile(target));
}

void ManualTab::reportErrors()
{
    // The mail is built from the window caption and the logged error lines, then handed to the
    // opener as an encoded URL.
    const ErrorReportFacts facts = CollectErrorReportFacts(window()->windowTitle(), m_ctx.log.ErrorLines());
    m_open(QUrl::fromEncoded(ErrorReportMailto(facts).toLatin1()));
}

// The dialogs are made once and keep their values from one use to the next.
FormSetDestPath* ManualTab::destinationDialog()
{
    if (!m_destDialog)
        m_destDialog = new FormSetDestPath(this);
    return m_destDialog;
}

FormSelectFolder* ManualTab::folderDialog()
{
    if (!m_folderDialog)
        m_folderDialog = new FormSelectFolder(this);
    return m_folderDialog;
}

bool ManualTab::askDestination(QString& rule)
{
    FormSetDestPath* dialog = destinationDialog();
    // A cancelled dialog leaves rule untouched and returns false.
    if (dialog->exec() != QDialog::Accepted)
        return false;
    rule = dialog->ruleText();
    return true;
}

bool ManualTab::askFolder(FolderAnswer& answer, const QString& folder)
{
    FormSelectFolder* dialog = folderDialog();
    // A dropped folder replaces the source path; with none given, the dialog keeps the path of its
    // last use.
    if (!folder.isEmpty())
        dialog->source()->setSourcePath(folder);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    answer.source = dialog->sourcePath();
    answer.fileTypes = dialog->filters();
    answer.excludeWords = dialog->excludeWords();
    answer.subFolders = dialog->includeSubFolders();
    answer.rule = dialog->ruleText();
    return true;
}

}  // namespace sw
