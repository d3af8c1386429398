#pragma once
#include "gui/DialogSupport.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace sw {

// "Convert Files to:": next to the source, or in a given folder, optionally
// mirroring the source's tree. The three dialogs that have it differ in its
// controls and in how they are coupled, hence the kind.
class DestinationGroup : public QGroupBox {
    Q_OBJECT
public:
    enum class Kind {
        AddFolders,      // folder box and same-tree box; only the box checks "Specified"
        SetDestination,  // plain folder field, no same-tree box; folder enabled with "Specified"
        WatchEditor,     // folder box and same-tree box, enabled with "Specified"
    };

    explicit DestinationGroup(Kind kind, QWidget* parent = nullptr);

    // "Same File Path", "[With Same File Tree]" + folder, or the folder alone.
    QString destinationPart() const;
    // Sets the controls from a destination part (a rule without its pattern).
    void setDestinationPart(const QString& part);

    QString folder() const;
    void setFolder(const QString& folder);
    bool sameTree() const;

    void setFolderBrowser(FolderBrowser browse) { m_browse = std::move(browse); }
    void retranslate();

    QRadioButton* sourcePathRadio() const { return m_sourcePath; }
    QRadioButton* specifiedPathRadio() const { return m_specifiedPath; }
    QCheckBox* sameTreeBox() const { return m_sameTree; }  // null in the set-destination dialog
    QComboBox* folderBox() const { return m_folderBox; }   // null in the set-destination dialog
    QLineEdit* folderField() const { return m_folderField; }
    QToolButton* browseButton() const { return m_browseButton; }

private:
    void setFolderControlsEnabled(bool on);

    Kind m_kind;
    QRadioButton* m_sourcePath = nullptr;
    QRadioButton* m_specifiedPath = nullptr;
    QCheckBox* m_sameTree = nullptr;
    QComboBox* m_folderBox = nullptr;
    QLineEdit* m_folderField = nullptr;
    QToolButton* m_browseButton = nullptr;
    FolderBrowser m_browse = BrowseForFolder;
};

}  // namespace sw
