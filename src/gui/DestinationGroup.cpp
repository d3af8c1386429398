/*
 * Builds the destination group's widgets and couples them according to the kind, then converts
 * between the controls and a destination part. The source radio gives SameFilePathText. The
 * specified radio gives the folder, prefixed by SameFileTreeMarker when the same-tree box is
 * checked. setDestinationPart reverses that mapping, and retranslate sets all visible texts.
 */
#include "gui/DestinationGroup.h"

#include "base/Language.h"
#include "naming/DestinationRule.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

namespace sw {

DestinationGroup::DestinationGroup(Kind kind, QWidget* parent) : QGroupBox(parent), m_kind(kind)
{
    m_sourcePath = new QRadioButton(this);
    m_specifiedPath = new QRadioButton(this);
    auto* radios = new QButtonGroup(this);
    radios->addButton(m_sourcePath);
    radios->addButton(m_specifiedPath);
    m_sourcePath->setChecked(true);

    // Only SetDestination has a plain field. The other kinds use an editable combo box whose line
    // edit serves as m_folderField, so folder and setFolder work on the same widget for every
    // kind.
    if (kind == Kind::SetDestination) {
        m_folderField = new QLineEdit(this);
    } else {
        m_folderBox = MakeFreeTextBox(this);
        m_folderField = m_folderBox->lineEdit();
        RememberTextOnFocus(m_folderBox);
        m_sameTree = new QCheckBox(this);
    }
    m_browseButton = new QToolButton(this);
    m_browseButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_sourcePath, 0, 0);
    layout->addWidget(m_specifiedPath, 1, 0);
    layout->addWidget(m_folderBox ? static_cast<QWidget*>(m_folderBox) : m_folderField, 1, 1);
    layout->addWidget(m_browseButton, 1, 2);
    if (m_sameTree)
        layout->addWidget(m_sameTree, 2, 1, 1, 2);
    layout->setColumnStretch(1, 1);

    // m_browse is read at click time, so a browser set later with setFolderBrowser takes effect.
    connect(m_browseButton, &QToolButton::clicked, this, [this] { BrowseInto(m_folderField, m_browse, window()); });
    // AddFolders keeps its folder controls enabled, and typing there does not select Specified;
    // only the same-tree box does that.
    if (kind != Kind::AddFolders) {
        // Checking a radio button, by hand or by code, runs its coupling.
        connect(m_sourcePath, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                setFolderControlsEnabled(false);
        });
        connect(m_specifiedPath, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                setFolderControlsEnabled(true);
        });
        // Any text change checks Specified, including one made by setFolder.
        connect(m_folderField, &QLineEdit::textChanged, this, [this] { m_specifiedPath->setChecked(true); });
        // The source radio was checked before these connections existed, so its toggle handler
        // never ran; the disabled starting state is set here by hand.
        setFolderControlsEnabled(false);
    }
    if (m_sameTree)
        connect(m_sameTree, &QCheckBox::clicked, this, [this] { m_specifiedPath->setChecked(true); });
    retranslate();
}

void DestinationGroup::retranslate()
{
    setTitle(Tr("Convert Files to:"));
    m_sourcePath->setText(Tr("Same File Path"));
    m_specifiedPath->setText(m_kind == Kind::SetDestination ? Tr("Specified  File  Path:")
                                                             : Tr("Specified File  Path:"));
    if (m_sameTree)
        m_sameTree->setText(Tr("With Same Tree as Source File Path"));
    m_browseButton->setToolTip(Tr("Browse for the destination folder"));
}

void DestinationGroup::setFolderControlsEnabled(bool on)
{
    m_folderField->setEnabled(on);
    if (m_folderBox)
        m_folderBox->setEnabled(on);
    m_browseButton->setEnabled(on);
    if (m_sameTree)
        m_sameTree->setEnabled(on);
}

QString DestinationGroup::destinationPart() const
{
    // The result is empty only when neither radio is checked. For example, Specified with the
    // same-tree box checked and folder /out gives the marker followed by /out.
    if (m_sourcePath->isChecked())
        return SameFilePathText();
    if (!m_specifiedPath->isChecked())
        return QString();
    if (m_sameTree && m_sameTree->isChecked())
        return SameFileTreeMarker() + folder();
    return folder();
}

void DestinationGroup::setDestinationPart(const QString& part)
{
    if (part == SameFilePathText()) {
        // The folder and the same-tree box keep what they hold.
        m_sourcePath->setChecked(true);
        return;
    }
    m_specifiedPath->setChecked(true);
    const QString marker = SameFileTreeMarker();
    const bool tree = part.contains(marker);
    // The marker is taken to lead the part, as destinationPart writes it, and only its length is
    // cut off. Without a same-tree box the marker is still stripped.
    setFolder(tree ? part.mid(marker.size()) : part);
    if (m_sameTree)
        m_sameTree->setChecked(tree);
}

QString DestinationGroup::folder() const
{
    return m_folderField->text();
}

void DestinationGroup::setFolder(const QString& folder)
{
    m_folderField->setText(folder);
}

bool DestinationGroup::sameTree() const
{
    return m_sameTree && m_sameTree->isChecked();
}

}  // namespace sw
