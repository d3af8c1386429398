/*
 * Builds the Folder Watcher tab: a toolbar, a tree view over a WatchListModel and a log pane,
 * split vertically. It owns the WatchList and a WatchExecution that runs it on the conversion
 * service. Toolbar commands first copy the view's selection into the rows' Selected flags, then
 * call the execution, then save the list. Construction loads the list, restores the saved
 * selection and may start the watches; shutdown runs once, from aboutToQuit or the destructor,
 * saving and stopping every watch.
 */
#include "gui/WatchTab.h"

#include "app/AppContext.h"
#include "base/Language.h"
#include "gui/FormSetWatch.h"
#include "gui/WatchListModel.h"
#include "watch/WatchExecution.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace sw {

namespace {

// One entry text per catalogue node, in catalogue order, matching the index IndexOfCode takes from
// the same catalogue.
QStringList EntryTexts(const FormatCatalogue& catalogue)
{
    QStringList texts;
    for (const TFormatNode& node : catalogue)
        texts << node.EntryText;
    return texts;
}

}  // namespace

WatchTab::WatchTab(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    // The execution comes first since applySettings and the later steps use it.
    m_exec = std::make_unique<WatchExecution>(ctx.conversion, m_list);
    auto applySettings = [this] {
        m_exec->SetQuietTimeMs(m_ctx.settings.watchQuietTime);
        m_exec->SetPolling(WatchPollingFromText(m_ctx.settings.watchPolling), m_ctx.settings.watchPollInterval);
    };
    applySettings();
    // Re-applied on each settings change, so quiet time and polling follow the options.
    connect(&ctx.settings, &ProgramSettings::changed, this, applySettings);

    m_model = new WatchListModel(m_list, this);
    m_view = new QTreeView(this);
    m_view->setModel(m_model);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->header()->setStretchLastSection(true);
    connect(m_view, &QTreeView::doubleClicked, this, [this] { editWatch(); });
    // Every selection change is written into the rows' Selected flags at once.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionToList(); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { m_list.FocusedIndex = current.isValid() ? current.row() : -1; });
    // A ticked or cleared check box is saved at once.
    connect(m_model, &WatchListModel::checkToggled, this, [this] { saveList(); });

    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buildToolBar();

    m_clearLog = new QPushButton(this);
    connect(m_clearLog, &QPushButton::clicked, this, [this] { m_log->clear(); });
    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(&ctx.log, &ConversionLog::lineAdded, this, [this](const QString& line) { appendLogLine(line); });

    auto* logPane = new QWidget(this);
    auto* logLayout = new QVBoxLayout(logPane);
    logLayout->setContentsMargins(0, 0, 0, 0);
    auto* logBar = new QHBoxLayout;
    logBar->addWidget(m_clearLog);
    logBar->addStretch();
    logLayout->addLayout(logBar);
    logLayout->addWidget(m_log);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_view);
    split->addWidget(logPane);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_toolBar);
    layout->addWidget(split);

    m_editor = new FormSetWatch(this);
    m_editor->setFormats(EntryTexts(ctx.catalogue), IndexOfCode(ctx.catalogue, ctx.settings.manualDestinationFormat));
    // Runs after the toolbar and clear button exist, since it labels them.
    retranslate();

    LoadWatchList(WatchListFilePath(ctx.dataDir), m_list);
    // Restores the Selected flags and focused row stored with the list, limited to rows the model
    // has announced.
    listToSelection();
    if (ctx.settings.autoStartWatch)
        m_exec->StartAllWatches();
    // Before the context goes: the list is written and the monitors end
    // while the conversion service still exists.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &WatchTab::shutdown);
}

WatchTab::~WatchTab()
{
    // shutdown is guarded, so running it again after aboutToQuit does nothing.
    shutdown();
}

void WatchTab::buildToolBar()
{
    struct Command {
        QStyle::StandardPixmap icon;
        void (WatchTab::*slot)();
    };
    // retranslate labels actions by position, so this order must match its texts array.
    const Command commands[] = {
        {QStyle::SP_FileDialogNewFolder, &WatchTab::addWatch},   {QStyle::SP_FileDialogDetailedView, &WatchTab::editWatch},
        {QStyle::SP_MediaPlay, &WatchTab::startWatch},           {QStyle::SP_MediaStop, &WatchTab::stopWatch},
        {QStyle::SP_DialogApplyButton, &WatchTab::checkSelectedRows},
        {QStyle::SP_DialogCancelButton, &WatchTab::uncheckSelectedRows},
        {QStyle::SP_TrashIcon, &WatchTab::deleteWatch},
    };
    for (const Command& command : commands) {
        QAction* action = m_toolBar->addAction(style()->standardIcon(command.icon), QString());
        connect(action, &QAction::triggered, this, command.slot);
    }
}

void WatchTab::retranslate()
{
    const QList<QAction*> actions = m_toolBar->actions();
    const char* texts[] = {TrNoop("Add Watch"), TrNoop("Edit Watch"), TrNoop("Start Watch"), TrNoop("Stop Watch"), TrNoop("Check"), TrNoop("Uncheck"), TrNoop("Delete Watch")};
    // Bounded by both arrays, so a count mismatch labels only the shared part.
    for (int i = 0; i < actions.size() && i < int(std::size(texts)); ++i)
        actions[i]->setText(Tr(texts[i]));
    m_clearLog->setText(Tr("Clear Logs"));
    // The view asks again for the header captions, now in the new language.
    emit m_model->headerDataChanged(Qt::Horizontal, 0, WatchListModel::ColumnCount - 1);
    // The design widths, widened where a caption would be cut.
    QHeaderView* header = m_view->header();
    for (int column = 0; column < WatchListModel::ColumnCount; ++column)
        header->resizeSection(column, std::max(WatchListModel::columnWidth(column), header->sectionSizeHint(column)));
}

int WatchTab::rowCount() const
{
    return int(m_list.Rows.size());
}

void WatchTab::saveList()
{
    // A folder that cannot be written loses the change without a word.
    SaveWatchList(WatchListFilePath(m_ctx.dataDir), m_list);
}

void WatchTab::selectionToList()
{
    const QItemSelectionModel* selection = m_view->selectionModel();
    // Rows the model has not announced yet are marked unselected.
    for (int i = 0; i < m_list.Rows.size(); ++i)
        m_list.Rows[i].Selected = i < m_model->rowCount() && selection->isRowSelected(i, QModelIndex());
}

void WatchTab::listToSelection()
{
    QItemSelection selection;
    for (int i = 0; i < m_list.Rows.size() && i < m_model->rowCount(); ++i) {
        if (m_list.Rows[i].Selected)
            selection.select(m_model->index(i, 0), m_model->index(i, WatchListModel::ColumnCount - 1));
    }
    const int focused = m_list.FocusedIndex;
    QItemSelectionModel* model = m_view->selectionModel();
    // The current row is set with NoUpdate so it does not alter the selection that ClearAndSelect
    // then puts in place.
    if (focused >= 0 && focused < m_model->rowCount())
        model->setCurrentIndex(m_model->index(focused, 0), QItemSelectionModel::NoUpdate);
    model->select(selection, QItemSelectionModel::ClearAndSelect);
}

void WatchTab::addWatch()
{
    m_editor->setMode(FormSetWatch::Mode::Add);
    if (m_editor->exec() != QDialog::Accepted)
        return;
    AddWatchEntry(m_list, true, m_editor->sourcePath(), m_editor->ruleText(), m_editor->filters(),
                  m_editor->excludeWords(), m_editor->subFolderText(), m_editor->destFormatText());
    listToSelection();
    saveList();
    // The new entry is added checked, so starting all watches includes it.
    m_exec->StartAllWatches();
}

void WatchTab::editWatch()
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid() || current.row() >= m_list.Rows.size())
        return;
    // A copy, because the modal dialog runs an event loop in which the list may change; the entry
    // is looked up again by Id afterwards.
    const WatchEntry row = m_list.Rows[current.row()];
    // Only an idle watch can be edited.
    if (row.State != WatchState::Idle) {
        m_report(this, Tr("Error, Before you edit this folder watcher, you must stop this folder watcher"));
        return;
    }
    m_editor->setMode(FormSetWatch::Mode::Edit);
    m_editor->setSourcePath(row.SourcePath);
    m_editor->setRuleText(row.ConvertTo);
    m_editor->setFilters(row.Filters());
    m_editor->setExcludeWords(row.ExcludeWords());
    m_editor->setSubFolderText(row.SubFolderText);
    m_editor->selectDestFormat(row.DestFormatText);
    if (m_editor->exec() != QDialog::Accepted)
        return;
    // The entry may have been deleted while the dialog was open.
    WatchEntry* edited = m_list.FindById(row.Id);
    if (!edited)
        return;
    // The checked state is kept; only the dialog's fields change.
    UpdateWatchEntry(*edited, edited->Checked, m_editor->sourcePath(), m_editor->ruleText(), m_editor->filters(),
                     m_editor->excludeWords(), m_editor->subFolderText(), m_editor->destFormatText());
    emit m_list.rowChanged(row.Id);
    saveList();
}

void WatchTab::startWatch()
{
    m_exec->StartAllWatches();
}

void WatchTab::stopWatch()
{
    // The execution acts on Selected flags, so they are brought up to date first.
    selectionToList();
    m_exec->StopSelectedWatches();
}

void WatchTab::deleteWatch()
{
    selectionToList();
    m_exec->DeleteSelectedRows();
    saveList();
}

void WatchTab::deleteSelectedRows()
{
    deleteWatch();
}

void WatchTab::checkSelectedRows()
{
    selectionToList();
    m_exec->CheckSelectedRows(true);
    saveList();
}

void WatchTab::uncheckSelectedRows()
{
    selectionToList();
    m_exec->CheckSelectedRows(false);
    saveList();
}

void WatchTab::selectAllRows()
{
    m_view->selectAll();
}

void WatchTab::invertSelection()
{
    // With no rows, index(-1, ...) would be invalid.
    if (m_model->rowCount() == 0)
        return;
    const QItemSelection all(m_model->index(0, 0),
                             m_model->index(m_model->rowCount() - 1, WatchListModel::ColumnCount - 1));
    // Toggle with Rows flips the selection of every row at once.
    m_view->selectionModel()->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

// Lines arriving while the tab is hidden are not added to this box.
void WatchTab::appendLogLine(const QString& line)
{
    // The log box of the tab that is showing gets the line.
    if (isVisibleTo(window()))
        m_log->appendPlainText(line);
}

void WatchTab::shutdown()
{
    // Runs once, whether called from aboutToQuit or the destructor.
    if (m_shutDown)
        return;
    m_shutDown = true;
    saveList();
    m_exec->StopAllWatches();
}

}  // namespace sw
