/*
 * Shared pieces of the folder dialogs: error boxes, a folder chooser, source file types, editable
 * combo boxes that remember typed text when focused, a browse helper and the OK/Cancel frame.
 * RememberTextOnFocus installs a FocusMemory filter, which calls RememberComboText on each
 * focus-in.
 */
#include "gui/DialogSupport.h"

#include "base/Language.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace sw {

namespace {

class FocusMemory : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast holds because the filter is installed only by RememberTextOnFocus on a combo
        // box. Returning false lets the box still receive the focus event.
        if (event->type() == QEvent::FocusIn)
            RememberComboText(static_cast<QComboBox*>(watched));
        return false;
    }
};

}  // namespace

void ShowErrorBox(QWidget* parent, const QString& message)
{
    QMessageBox::critical(parent, Tr("Error"), message);
}

QString BrowseForFolder(QWidget* parent, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, QString(), start);
}

QStringList HostFileTypes()
{
    return {QStringLiteral("*.ppt;*.pptx;*.pps"), QStringLiteral("*.htm;*.html"), QStringLiteral("*.pot"),
            QStringLiteral("*.pre"), QStringLiteral("*.txt;*.rtf;*.doc;*.docx;*.wpd;*.wps"),
            QStringLiteral("*.ppa")};
}

QString ExcludeWordsHint()
{
    return Tr("use ; as multi words's delmited char, for example this;test") + QLatin1Char('\n')
           + Tr("supports wildcards (just * and ?), for example *_?_*.xls matchs test_2_sdsd.xls");
}

QComboBox* MakeFreeTextBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    // Typed texts join the entries only through RememberComboText.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

void RememberComboText(QComboBox* box)
{
    const QString text = box->currentText();
    // An empty entry would only be a blank line in the drop-down.
    if (text.isEmpty() || box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    box->insertItem(0, text);
    // Selecting the new first entry leaves the shown text unchanged.
    box->setCurrentIndex(0);
}

void RememberTextOnFocus(QComboBox* box)
{
    // The filter is a child of the box and is deleted with it.
    box->installEventFilter(new FocusMemory(box));
}

void BrowseInto(QLineEdit* field, const FolderBrowser& browse, QWidget* dialog)
{
    const QString chosen = browse(dialog, field->text());
    if (!chosen.isEmpty())
        field->setText(chosen);
    // Runs even when the browser was cancelled, so the dialog and the field get the focus back
    // either way.
    dialog->activateWindow();
    field->setFocus();
}

QDialogButtonBox* StackWithOkCancel(QDialog* dialog, std::initializer_list<QWidget*> groups)
{
    QFont bold = dialog->font();
    bold.setBold(true);
    // Set on the dialog, the bold font reaches child widgets that keep the default font.
    dialog->setFont(bold);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    for (QWidget* group : groups)
        layout->addWidget(group);
    // The stretch pushes the buttons to the bottom when the dialog is taller than its groups.
    layout->addStretch();
    layout->addWidget(buttons);
    return buttons;
}

void RetranslateOkCancel(QDialogButtonBox* buttons)
{
    // Both buttons exist only in a box made with Ok and Cancel, as StackWithOkCancel makes it.
    buttons->button(QDialogButtonBox::Ok)->setText(Tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Tr("Cancel"));
}

}  // namespace sw
