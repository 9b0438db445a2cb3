#pragma once
// The trace guard every procedure of the program opens with:
//
//   int getConfig(int conf)
//   {
//       FS_PROC("Config", "Function getConfig", fsArgs("conf", conf));
//       ...
//   }
//
// Entry reports to fsPUSH and a normal exit to fsPOP. A run-time error leaving
// the body is trapped here: the guard hands it to fsERROR and the program ends.

#include "faults/mod_fail_safe.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <type_traits>

namespace faults {

inline QString fsArgValue(const QString& v) { return v; }
inline QString fsArgValue(const char* v) { return QString::fromUtf8(v); }
inline QString fsArgValue(const QByteArray& v) { return QString::fromLatin1(v); }
inline QString fsArgValue(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
template <class T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
QString fsArgValue(T v) { return QString::number(v); }

namespace detail {
inline void appendArgs(QString&) {}
template <class V, class... Rest>
void appendArgs(QString& out, const char* name, const V& value, const Rest&... rest)
{
    if (out.size() > 1)
        out += QLatin1String(", ");
    out += QLatin1String(name);
    out += QLatin1Char('=');
    out += fsArgValue(value);
    appendArgs(out, rest...);
}
}  // namespace detail

// "(" name "=" value pairs separated by ", " ")".
template <class... Pairs>
QString fsArgs(const Pairs&... pairs)
{
    static_assert(sizeof...(Pairs) % 2 == 0, "fsArgs takes name, value pairs");
    QString out = QStringLiteral("(");
    detail::appendArgs(out, pairs...);
    out += QLatin1Char(')');
    return out;
}

class ProcGuard {
public:
    ProcGuard(const char* module, const char* procedure, const QString& arguments = QStringLiteral("()"))
        : module_(module), procedure_(procedure), exceptions_(std::uncaught_exceptions())
    {
        fsPUSH(module_, procedure_, arguments);
    }
    ~ProcGuard()
    {
        if (std::uncaught_exceptions() > exceptions_) {
            fsERROR(module_, procedure_);
            fsFatalExit();
        } else {
            fsPOP(module_, procedure_);
        }
    }
    ProcGuard(const ProcGuard&) = delete;
    ProcGuard& operator=(const ProcGuard&) = delete;

private:
    const char* module_;
    const char* procedure_;
    int exceptions_;
};

}  // namespace faults

#define FS_PROC(module, procedure, ...) \
    ::faults::ProcGuard fsProcGuard_(module, procedure __VA_OPT__(, ) __VA_ARGS__)
