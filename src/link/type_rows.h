#pragma once
// What every column group of the register-type table shares: the lookup of a
// row by its key, and the check that a group names every type code of the
// main rows, or says which codes it deliberately leaves to its defaults.

#include "link/register_types_rows.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <span>

namespace rvlink::regtypes {

// The row of rows (ascending by key) whose key is key, else unknown.
template <class Row, std::size_t N, class Key>
constexpr const Row& rowOf(const Row (&rows)[N], Key key, const Row& unknown, Key Row::*field)
{
    const Row* it = std::ranges::lower_bound(rows, key, std::less<>{}, field);
    return it != std::end(rows) && (*it).*field == key ? *it : unknown;
}

template <class Row, std::size_t N>
constexpr const Row& rowOf(const Row (&rows)[N], int16_t code, const Row& unknown)
{
    return rowOf(rows, code, unknown, &Row::code);
}

// The type codes of the main rows, ascending.
inline constexpr auto kTypeCodes = [] {
    std::array<int16_t, std::size(mainrows::table)> codes{};
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = mainrows::table[i].code;
    return codes;
}();

// A group's rows are ascending by code and every code of codes has a row or
// stands in absent (the codes the group leaves to its defaults on purpose),
// never both; the group names no code that codes lacks.
template <class Row>
constexpr bool namesEveryType(std::span<const Row> rows, std::span<const int16_t> codes,
                              std::span<const int16_t> absent)
{
    const auto has = [](std::span<const int16_t> list, int16_t code) {
        return std::find(list.begin(), list.end(), code) != list.end();
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0 && rows[i - 1].code >= rows[i].code)
            return false;
        if (!has(codes, rows[i].code) || has(absent, rows[i].code))
            return false;
    }
    for (int16_t code : codes) {
        const bool named = std::ranges::find(rows, code, &Row::code) != rows.end();
        if (!named && !has(absent, code))
            return false;
    }
    for (int16_t code : absent)
        if (!has(codes, code))
            return false;
    return true;
}

// The same against the main rows: a type code added there fails the build of
// every group that neither gives it a row nor lists it as absent.
template <class Row, std::size_t N>
constexpr bool namesEveryType(const Row (&rows)[N], std::span<const int16_t> absent = {})
{
    return namesEveryType(std::span<const Row>(rows), std::span<const int16_t>(kTypeCodes), absent);
}

// The same for a group that names the types whose main row says Yes in
// column: a type code added there fails the build of the group when its row
// and the column disagree.
template <class Row, std::size_t N>
constexpr bool namesEveryType(const Row (&rows)[N], Listed RegisterType::*column)
{
    std::array<int16_t, std::size(mainrows::table)> absent{};
    std::size_t count = 0;
    for (const RegisterType& t : mainrows::table)
        if (t.*column != Listed::Yes)
            absent[count++] = t.code;
    return namesEveryType(std::span<const Row>(rows), std::span<const int16_t>(kTypeCodes),
                          std::span<const int16_t>(absent.data(), count));
}

// The family of a type code as the family-keyed rows use it.
constexpr int16_t familyOf(int16_t code)
{
    return int16_t(code / 10);
}

// Family-keyed rows: ascending, and one for each family of the main rows, none
// for another.
template <class Row, std::size_t N>
constexpr bool namesEveryFamily(const Row (&rows)[N], int16_t Row::*family)
{
    for (std::size_t i = 1; i < N; ++i)
        if (rows[i - 1].*family >= rows[i].*family)
            return false;
    for (int16_t code : kTypeCodes)
        if (std::ranges::find(rows, familyOf(code), family) == std::end(rows))
            return false;
    for (const Row& row : rows)
        if (std::ranges::find(kTypeCodes, row.*family, familyOf) == kTypeCodes.end())
            return false;
    return true;
}

}  // namespace rvlink::regtypes
