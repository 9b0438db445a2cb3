/*
 * Raises Click when the user or setListIndex changes the chosen row, on top of Qt's list widget.
 * User changes arrive through itemSelectionChanged in chosenChanged, which compares the row with
 * chosen_, the last one known. Methods that change the list from code hold byCode_ set meanwhile,
 * which mutes that path, and then bring chosen_ up to date themselves.
 */
#include "platform/forms/list_box.h"

#include "platform/errors.h"
#include "platform/forms/event_faults.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

namespace platform::forms {

ListBox::ListBox(QWidget* parent, const QString& name) : QListWidget(parent)
{
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { chosenChanged(); });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] {
        if (DblClick)
            runEvent(DblClick);
    });
}

void ListBox::chosenChanged()
{
    const int now = ListIndex();
    if (byCode_ || now == chosen_)
        return;
    // Stored before Click runs, so a handler that moves the choice again is compared with the new
    // row.
    chosen_ = now;
    if (Click)
        runEvent(Click);
}

void ListBox::AddItem(const QString& item, int index)
{
    {
        const QScopedValueRollback<bool> byCode(byCode_, true);
        if (index < 0 || index >= count())
            addItem(item);
        else
            insertItem(index, item);
    }
    // With row 2 chosen, an item inserted at 0 makes the choice row 3; a stale 2 here would make a
    // later click on row 2 pass for no change.
    chosen_ = ListIndex();  // an item added before the chosen one moves it down
}

void ListBox::Clear()
{
    {
        const QScopedValueRollback<bool> byCode(byCode_, true);
        clear();
    }
    chosen_ = -1;
}

QString ListBox::List(int index) const
{
    const QListWidgetItem* i = item(index);
    return i ? i->text() : QString();
}

int ListBox::ListIndex() const
{
    const QList<QListWidgetItem*> chosen = selectedItems();
    return chosen.isEmpty() ? -1 : row(chosen.first());
}

void ListBox::setListIndex(int index)
{
    if (index < -1 || index >= count())
        platform::raise(380, {}, objectName());
    if (index == ListIndex())
        return;
    {
        const QScopedValueRollback<bool> byCode(byCode_, true);
        if (index < 0) {
            clearSelection();
            setCurrentRow(-1);
        } else {
            setCurrentRow(index);
            scrollToItem(item(index));
        }
    }
    chosen_ = ListIndex();
    if (Click)
        runEvent(Click);
}

void ListBox::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    if (!KeyPress || t.size() != 1 || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QListWidget::keyPressEvent(e);
        return;
    }
    int keyAscii = t.at(0).unicode();
    const int original = keyAscii;
    runEvent([&] { KeyPress(keyAscii); });
    if (keyAscii == 0)
        return;
    if (keyAscii == original) {
        QListWidget::keyPressEvent(e);
        return;
    }
    // A handler that turns 97 ("a") into 65 ("A") reaches the list as a new event carrying only
    // that text, without the original key code or modifiers.
    QKeyEvent replaced(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(keyAscii)));
    QListWidget::keyPressEvent(&replaced);
}

}  // namespace platform::forms
