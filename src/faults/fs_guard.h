#pragma once
// The trace guard every procedure of the program opens with:
//
//   int getConfig(int conf)
//   {
//       FS_PROC("Config", "Function getConfig", faults::fsArgs("conf", conf));
//       ...
//   }
//
// Entry reports to fsPUSH and a normal exit to fsPOP. A run-time error leaving
// the body is trapped here: the guard hands it to fsERROR and the program ends.
// A fault reports the file and line the error was raised at (platform::raise).
//
// FS_TRACE is the same trace without the trap, for the few procedures whose
// run-time errors go to their caller's trap: an error leaves them without an
// exit trace.
//
// Module and procedure must be string literals (the stack keeps the pointers).
// fsArgs keeps copies of the values and writes the argument text only when a
// trace line or a fault needs it, so a guard costs little while no output is on:
// pass the values as they are (a QByteArrayView, a QStringList, a QVariant),
// never a text made from them.

#include "faults/mod_fail_safe.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <exception>
#include <tuple>
#include <type_traits>
#include <utility>

namespace faults {

inline QString fsArgValue(const QString& v)
{
    return v;
}
inline QString fsArgValue(const char* v)
{
    return QString::fromUtf8(v);
}
inline QString fsArgValue(const QByteArray& v)
{
    return QString::fromLatin1(v);
}
inline QString fsArgValue(QByteArrayView v)
{
    return QString::fromLatin1(v);
}
inline QString fsArgValue(const QVariant& v)
{
    return v.toString();
}
inline QString fsArgValue(const QStringList& v)
{
    return v.join(QLatin1Char(','));
}
// A value the trace shows by its type's name only (a password on its way).
struct FsTypeName {
    const char* name;
};
inline QString fsArgValue(FsTypeName v)
{
    return QString::fromLatin1(v.name);
}
inline QString fsArgValue(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}
template <class T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
QString fsArgValue(T v)
{
    return QString::number(v);
}
template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
QString fsArgValue(T v)
{
    return QString::number(static_cast<std::underlying_type_t<T>>(v));
}

namespace detail {

// How a value is kept until its text is needed: C strings as QString (their
// buffer may change), everything else as a copy.
template <class T>
struct ArgStore {
    using type = T;
};
template <>
struct ArgStore<const char*> {
    using type = QString;
};
template <>
struct ArgStore<char*> {
    using type = QString;
};
template <std::size_t I, class T>
using slot_t = std::conditional_t<I % 2 == 0, const char*, typename ArgStore<std::decay_t<T>>::type>;

}  // namespace detail

// The argument list of one procedure: "(" name "=" value pairs joined by ", " ")".
template <class... Slots>
class FsArgList {
public:
    template <class... Ps>
    explicit FsArgList(const Ps&... ps) : values_(ps...)
    {
    }
    QString text() const
    {
        QString out = QStringLiteral("(");
        append(out, std::index_sequence_for<Slots...>{});
        out += QLatin1Char(')');
        return out;
    }
    operator QString() const { return text(); }

private:
    template <std::size_t... I>
    void append(QString& out, std::index_sequence<I...>) const
    {
        (appendOne<I>(out), ...);
    }
    template <std::size_t I>
    void appendOne(QString& out) const
    {
        if constexpr (I % 2 == 0) {
            if (I > 0)
                out += QLatin1String(", ");
            out += QString::fromUtf8(std::get<I>(values_));
            out += QLatin1Char('=');
        } else {
            out += fsArgValue(std::get<I>(values_));
        }
    }
    std::tuple<Slots...> values_;
};

namespace detail {
template <class Seq, class... Ps>
struct ArgListFor;
template <std::size_t... I, class... Ps>
struct ArgListFor<std::index_sequence<I...>, Ps...> {
    using type = FsArgList<slot_t<I, Ps>...>;
};
}  // namespace detail

template <class... Pairs>
auto fsArgs(const Pairs&... pairs)
{
    static_assert(sizeof...(Pairs) % 2 == 0, "fsArgs takes name, value pairs");
    using List = typename detail::ArgListFor<std::index_sequence_for<Pairs...>, Pairs...>::type;
    return List(pairs...);
}

// The argument text of a running guard: formed on demand from the guard's list,
// or a ready text.
struct ArgText {
    QString (*format)(const void* list) = nullptr;
    const void* list = nullptr;
    QString text;
    QString get() const { return format ? format(list) : text; }
};

namespace detail {
// The guard's side of the trace (mod_fail_safe.cpp). enter returns the stack
// level that holds the guard's entry, 0 when none does.
int enter(const char* module, const char* procedure, const ArgText* args);
void leave(const char* module, const char* procedure, const ArgText* args, int level);
void trap(const char* module, const char* procedure, const ArgText* args, int level);
void unwind(const ArgText* args, int level);
}  // namespace detail

// The state of a running guard and its entry and exit; a ProcGuard holds it
// with the guard's arguments.
class ProcGuardBase {
public:
    ProcGuardBase(const ProcGuardBase&) = delete;
    ProcGuardBase& operator=(const ProcGuardBase&) = delete;

protected:
    ProcGuardBase(const char* module, const char* procedure, bool trap)
        : module_(module), procedure_(procedure), exceptions_(std::uncaught_exceptions()), trap_(trap)
    {
    }
    ~ProcGuardBase() = default;
    void enter() { level_ = detail::enter(module_, procedure_, &args_); }
    // Run by the holder's destructor, while the arguments still live.
    void exit()
    {
        if (std::uncaught_exceptions() <= exceptions_)
            detail::leave(module_, procedure_, &args_, level_);
        else if (trap_)
            detail::trap(module_, procedure_, &args_, level_);
        else
            detail::unwind(&args_, level_);
    }

    ArgText args_;

private:
    const char* module_;
    const char* procedure_;
    int exceptions_;
    int level_ = 0;
    bool trap_;
};

// A guard with its argument list, kept as it came until a trace line or a
// fault asks for its text.
template <class List>
class ProcGuard final : public ProcGuardBase {
public:
    ProcGuard(const char* module, const char* procedure, bool trap, List&& list)
        : ProcGuardBase(module, procedure, trap), list_(std::move(list))
    {
        args_.list = &list_;
        args_.format = [](const void* l) { return static_cast<const List*>(l)->text(); };
        enter();
    }
    ~ProcGuard() { exit(); }

private:
    List list_;
};

// A guard with a ready argument text.
template <>
class ProcGuard<QString> final : public ProcGuardBase {
public:
    ProcGuard(const char* module, const char* procedure, bool trap, QString&& text)
        : ProcGuardBase(module, procedure, trap)
    {
        args_.text = std::move(text);
        enter();
    }
    ~ProcGuard() { exit(); }
};

// The guard of FS_PROC (trap true) and FS_TRACE (trap false).
inline ProcGuard<QString> procGuard(const char* module, const char* procedure, bool trap)
{
    return ProcGuard<QString>(module, procedure, trap, QStringLiteral("()"));
}
inline ProcGuard<QString> procGuard(const char* module, const char* procedure, bool trap, QString arguments)
{
    return ProcGuard<QString>(module, procedure, trap, std::move(arguments));
}
template <class... Slots>
ProcGuard<FsArgList<Slots...>> procGuard(const char* module, const char* procedure, bool trap,
                                         FsArgList<Slots...>&& arguments)
{
    return ProcGuard<FsArgList<Slots...>>(module, procedure, trap, std::move(arguments));
}

}  // namespace faults

#define FS_PROC(module, procedure, ...) \
    auto fsProcGuard_ = ::faults::procGuard(module, procedure, true __VA_OPT__(, ) __VA_ARGS__)
#define FS_TRACE(module, procedure, ...) \
    auto fsProcGuard_ = ::faults::procGuard(module, procedure, false __VA_OPT__(, ) __VA_ARGS__)
