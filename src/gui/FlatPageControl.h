#pragma once
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QStackedWidget;

namespace sw {

// Pages chosen by a row of flat buttons above them. The row can be cut down
// to one button, so a dialog opened for one format shows only that page.
class FlatPageControl : public QWidget {
    Q_OBJECT
public:
    explicit FlatPageControl(QWidget* parent = nullptr);

    int addPage(const QString& title, QWidget* page);
    int count() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    // Hides every button but the one of index and shows that page.
    void showOnly(int index);
    QAbstractButton* button(int index) const;
    QWidget* page(int index) const;

signals:
    void currentChanged(int index);

private:
    QHBoxLayout* m_buttonRow = nullptr;
    QButtonGroup* m_buttons = nullptr;
    QStackedWidget* m_stack = nullptr;
};

}  // namespace sw
