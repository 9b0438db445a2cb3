#pragma once
// A control array: members by Index with any bounds and gaps, and one wiring
// that every member, also one loaded later, receives with its Index.

#include "platform/forms/control.h"

#include <QWidget>
#include <functional>
#include <map>

namespace platform::forms {

template <class T>
class ControlArray {
public:
    using value_type = T;

    explicit ControlArray(QString name) : name_(std::move(name)) {}

    // Adds a member at index (its name and Index are set) and wires it.
    T* add(int index, T* control)
    {
        control->setObjectName(name_);
        control->Index = index;
        members_[index] = control;
        if (wire_)
            wire_(index, *control);
        return control;
    }
    // Removes a member (VB's Unload of an element) and deletes it later.
    void remove(int index)
    {
        auto it = members_.find(index);
        if (it == members_.end())
            return;
        it->second->deleteLater();
        members_.erase(it);
    }
    // The member; a missing index raises error 340 as VB does.
    T& operator()(int index) const;
    bool exists(int index) const { return members_.count(index) != 0; }
    int LBound() const { return members_.empty() ? 0 : members_.begin()->first; }
    int UBound() const { return members_.empty() ? -1 : members_.rbegin()->first; }
    int Count() const { return int(members_.size()); }
    const std::map<int, T*>& members() const { return members_; }

    // wire(Index, control) sets the member's events, e.g. to one handler
    // that takes the Index.
    void wire(std::function<void(int Index, T& control)> w)
    {
        wire_ = std::move(w);
        for (auto& [i, c] : members_)
            wire_(i, *c);
    }

private:
    QString name_;
    std::map<int, T*> members_;
    std::function<void(int, T&)> wire_;
};

[[noreturn]] void raiseNoSuchElement(const QString& name, int index);

template <class T>
T& ControlArray<T>::operator()(int index) const
{
    auto it = members_.find(index);
    if (it == members_.end())
        raiseNoSuchElement(name_, index);
    return *it->second;
}

}  // namespace platform::forms
