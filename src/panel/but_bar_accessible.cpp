/*
 * Exposes each ButBar to assistive tools as a toolbar with one button child per picture cell. A
 * factory, installed once, makes a ButBarAccessible for any ButBar. That interface creates a
 * ButBarButtonAccessible for a cell the first time the cell is asked for, registers it with Qt and
 * keeps its id, so later queries return the same object until the bar's interface deletes it. The
 * buttons hold the bar through a QPointer and read cell rectangle, tip and sunken state from
 * ButBarState; their press action goes through ButBar::Click.
 */
#include "panel/but_bar_accessible.h"

#include "panel/but_bar.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <array>

namespace hueset {

namespace {

// One picture button: it has no widget of its own, so it answers for a cell of the bar.
class ButBarButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ButBarButtonAccessible(ButBar* bar, int nIndex)
        : m_bar(bar)
        , m_nIndex(nIndex)
    {
    }

    // Becomes false once the bar is destroyed, because the QPointer then reads null.
    bool isValid() const override { return !m_bar.isNull(); }
    // The cell has no QObject of its own, so there is none to report.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_bar); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? ButBarState::TipText(m_nIndex) : QString();
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        if (m_bar.isNull())
            return {};
        const QRect cell = ButBarState::CellRect(m_nIndex);
        // The cell is in bar coordinates, and assistive tools expect screen coordinates; for
        // example, cell 2 starts 36 pixels right of the bar's origin.
        return { m_bar->mapToGlobal(cell.topLeft()), cell.size() };
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = m_bar.isNull() || !m_bar->isVisible();
        // Pressed only while this cell is the one ButBarState holds as down.
        s.pressed = !m_bar.isNull() && m_bar->State().IsSunken(m_nIndex);
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& name) override
    {
        // A request arriving after the bar is gone does nothing.
        if (name == pressAction() && !m_bar.isNull())
            m_bar->Click(m_nIndex);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<ButBar> m_bar;
    int m_nIndex;
};

class ButBarAccessible : public QAccessibleWidget {
public:
    explicit ButBarAccessible(ButBar* bar)
        : QAccessibleWidget(bar, QAccessible::ToolBar)
    {
    }
    ~ButBarAccessible() override
    {
        // Only cells that were asked for have a nonzero id; those interfaces are registered with
        // Qt, which owns them until they are deleted here.
        for (QAccessible::Id id : m_childIds) {
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return ButBarState::kButtonCount; }
    QAccessibleInterface* child(int nIndex) const override
    {
        if (nIndex < 0 || nIndex >= ButBarState::kButtonCount)
            return nullptr;
        QAccessible::Id& id = m_childIds[static_cast<size_t>(nIndex)];
        // Created lazily; the stored id makes every later call for this index return the same
        // interface.
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(
                new ButBarButtonAccessible(static_cast<ButBar*>(widget()), nIndex));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* childInterface) const override
    {
        for (int i = 0; i < ButBarState::kButtonCount; ++i) {
            // Unregistered cells are skipped, so the search never creates interfaces just to
            // compare them.
            if (m_childIds[static_cast<size_t>(i)] != 0 && child(i) == childInterface)
                return i;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        if (!widget()->rect().contains(local))
            return nullptr;
        // In the strip right of the last cell, IndexAt gives -1, and child(-1) returns nullptr.
        return child(ButBarState::IndexAt(local.x()));
    }

private:
    mutable std::array<QAccessible::Id, ButBarState::kButtonCount> m_childIds {};
};

QAccessibleInterface* ButBarAccessibleFactory(const QString&, QObject* object)
{
    // Any other object gets nullptr, which leaves it to Qt's other factories.
    if (auto* bar = qobject_cast<ButBar*>(object))
        return new ButBarAccessible(bar);
    return nullptr;
}

} // namespace

void InstallButBarAccessibility()
{
    // The static's initialiser runs only once per process, so repeated calls install the factory a
    // single time.
    static const bool bInstalled = [] {
        QAccessible::installFactory(ButBarAccessibleFactory);
        return true;
    }();
    Q_UNUSED(bInstalled);
}

} // namespace hueset
