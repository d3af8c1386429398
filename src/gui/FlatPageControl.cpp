/*
 * Pairs a stacked widget of pages with an exclusive row of checkable flat buttons whose group ids
 * equal the page indices. A click, like a direct setCurrentIndex call, checks the matching button,
 * raises that page and emits currentChanged only when the page really changes.
 */
#include "gui/FlatPageControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace sw {

FlatPageControl::FlatPageControl(QWidget* parent)
    : QWidget(parent), m_buttons(new QButtonGroup(this)), m_stack(new QStackedWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(2);
    // The stretch goes in first, so insertWidget at a page's index puts each new button after the
    // earlier buttons and before the stretch, keeping the row left-aligned.
    m_buttonRow->addStretch(1);
    layout->addLayout(m_buttonRow);
    layout->addWidget(m_stack, 1);
    m_buttons->setExclusive(true);
    connect(m_buttons, &QButtonGroup::idClicked, this, &FlatPageControl::setCurrentIndex);
}

int FlatPageControl::addPage(const QString& title, QWidget* page)
{
    const int index = m_stack->addWidget(page);
    auto* button = new QToolButton(this);
    button->setText(title);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The button id is the stack index, which setCurrentIndex, showOnly and button rely on to find
    // it.
    m_buttons->addButton(button, index);
    m_buttonRow->insertWidget(index, button);  // before the stretch
    // The stack shows its first added page by itself, so only that button is checked here.
    if (index == 0)
        button->setChecked(true);
    return index;
}

int FlatPageControl::count() const
{
    return m_stack->count();
}

int FlatPageControl::currentIndex() const
{
    return m_stack->currentIndex();
}

void FlatPageControl::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    // The button is checked even when the page is already current, so calls from code keep the row
    // in step with the stack.
    m_buttons->button(index)->setChecked(true);
    if (m_stack->currentIndex() == index)
        return;
    m_stack->setCurrentIndex(index);
    emit currentChanged(index);
}

void FlatPageControl::showOnly(int index)
{
    // Only buttons are hidden; setCurrentIndex can still raise any page.
    for (int i = 0; i < count(); ++i)
        m_buttons->button(i)->setVisible(i == index);
    setCurrentIndex(index);
}

QAbstractButton* FlatPageControl::button(int index) const
{
    return m_buttons->button(index);
}

QWidget* FlatPageControl::page(int index) const
{
    return m_stack->widget(index);
}

}  // namespace sw
