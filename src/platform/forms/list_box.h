#pragma once
// VB's list box: a single-choice list whose Click comes on every change of the
// chosen item, by the user or by code setting ListIndex, and whose KeyPress
// sees each typed character first and may take it away from the list's own
// search by first letters.

#include "platform/forms/control.h"

#include <QListWidget>

namespace platform::forms {

class ListBox : public QListWidget, public Control {
public:
    explicit ListBox(QWidget* parent, const QString& name = {});
    // Adds at the end, or before index; adding never chooses an item.
    void AddItem(const QString& item, int index = -1);
    // Empties the list; raises no Click.
    void Clear();
    int ListCount() const { return count(); }
    // The item's text; "" outside the list, as VB gives it.
    QString List(int index) const;
    // The chosen item, -1 for none.
    int ListIndex() const;
    // -1 chooses none; a change raises Click.
    void setListIndex(int index);
    QString Text() const { return List(ListIndex()); }
    // The control's own Visible: a hidden list keeps its items and its choice.
    bool Visible() const { return !isHidden(); }

    std::function<void()> Click;
    std::function<void()> DblClick;
    // KeyAscii by reference: 0 discards the key (the list does not search for
    // it), another code replaces it.
    std::function<void(int& KeyAscii)> KeyPress;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void chosenChanged();
    int chosen_ = -1;
    bool byCode_ = false;
};

}  // namespace platform::forms
