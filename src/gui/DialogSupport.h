#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QComboBox;
class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QWidget;

namespace sw {

// Shows an error message box over a parent. Replaceable so that tests can
// collect the messages instead of waiting on a modal box.
using ErrorReporter = std::function<void(QWidget* parent, const QString& message)>;
// Asks for a folder starting at a given one; empty when cancelled.
using FolderBrowser = std::function<QString(QWidget* parent, const QString& start)>;

// A modal box with the caption "Error" and an error icon.
void ShowErrorBox(QWidget* parent, const QString& message);
// The desktop's folder dialog, with a button for a new folder.
QString BrowseForFolder(QWidget* parent, const QString& start);

// The file types of the host, offered by the source filter boxes; the
// first one is preselected.
QStringList HostFileTypes();

// The two lines that explain exclude words (translated).
QString ExcludeWordsHint();

// A combo box with free text that takes the row's width.
QComboBox* MakeFreeTextBox(QWidget* parent);

// When the box gets the focus, its text joins its drop-down entries (as the
// first one) unless it is already there or empty; so the values typed
// during this run can be picked again.
void RememberComboText(QComboBox* box);
void RememberTextOnFocus(QComboBox* box);

// Replaces the text only when the browser gave a folder; the dialog then
// takes the focus back.
void BrowseInto(QLineEdit* field, const FolderBrowser& browse, QWidget* dialog);

// The folder dialogs' frame: bold text, the groups stacked, and OK and
// Cancel at the bottom, which accept or reject the dialog.
QDialogButtonBox* StackWithOkCancel(QDialog* dialog, std::initializer_list<QWidget*> groups);
void RetranslateOkCancel(QDialogButtonBox* buttons);

}  // namespace sw
