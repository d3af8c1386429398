#pragma once
#include "gui/DialogSupport.h"

#include <QDialog>

class QDialogButtonBox;

namespace sw {

class DestinationGroup;
class NamePatternGroup;

// "Set Destination File Path": where the files added one by one (or
// dropped) go and how they are named. Made once and reused, so it opens
// with the values of its last use.
class FormSetDestPath : public QDialog {
    Q_OBJECT
public:
    explicit FormSetDestPath(QWidget* parent = nullptr);

    // The destination rule of the current controls.
    QString ruleText() const;

    DestinationGroup* destination() const { return m_destination; }
    NamePatternGroup* namePattern() const { return m_pattern; }
    QDialogButtonBox* buttons() const { return m_buttons; }

    void setErrorReporter(ErrorReporter report) { m_report = std::move(report); }
    void setFolderBrowser(FolderBrowser browse);
    void retranslate();

    // OK: closes only when the rule is not empty.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    DestinationGroup* m_destination = nullptr;
    NamePatternGroup* m_pattern = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    ErrorReporter m_report = ShowErrorBox;
};

}  // namespace sw
