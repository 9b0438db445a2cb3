#pragma once
// Hooks: the calls a lower layer makes upward (to the settings, the comms log,
// the receive handlers, the main window ...). Each library keeps its hooks in one
// struct; installProgramServices() of the application installs every one of them,
// for the program and for the tests. A hook called while not installed raises
// run-time error 91 whose description names the hook.

#include <QString>
#include <functional>
#include <utility>

namespace platform {

// Raises 91 ("Object variable or With block variable not set") for a hook that
// was called while not installed.
[[noreturn]] void raiseHookMissing(const char* hook);

template <class Sig>
class Hook;

// One upward call: a function slot with the hook's name.
template <class R, class... A>
class Hook<R(A...)> {
public:
    using Function = std::function<R(A...)>;

    explicit Hook(const char* name) : name_(name) {}
    Hook& operator=(Function f)
    {
        f_ = std::move(f);
        return *this;
    }

    bool installed() const { return bool(f_); }
    explicit operator bool() const { return installed(); }
    const char* name() const { return name_; }

    R operator()(A... args) const
    {
        if (!f_)
            raiseHookMissing(name_);
        return f_(std::forward<A>(args)...);
    }

private:
    const char* name_;
    Function f_;
};

}  // namespace platform
