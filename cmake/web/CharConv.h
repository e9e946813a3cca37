#pragma once
// Included before every file of the browser build. The C++ library of Debian's emscripten
// (libc++ 14) has std::from_chars and std::to_chars for integers only; the game also reads
// floating-point numbers with them (property lists, atlases) and writes them (JSON). These
// overloads give the standard's behaviour for the general format:
//  - from_chars: no leading blanks or '+', the longest decimal number (or inf / nan) at the
//    start, the value untouched on a range error or when there is no number;
//  - to_chars: the shortest text that reads back as the same value.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {

namespace ddz_web_detail {

template <class T, T (*Parse)(const char*, char**)>
from_chars_result parseFloat(const char* first, const char* last, T& value) {
    if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '\r' || *first == '\f' ||
        *first == '\v' || *first == '+')
        return {first, errc::invalid_argument};
    string text(first, last);
    // The general format has no hexadecimal form: "0x1" reads as 0, stopping at the x.
    const size_t sign = text[0] == '-' ? 1 : 0;
    if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X'))
        text.resize(sign + 1);
    errno = 0;
    char* end = nullptr;
    const T parsed = Parse(text.c_str(), &end);
    const size_t used = static_cast<size_t>(end - text.c_str());
    if (used == 0) return {first, errc::invalid_argument};
    if (errno == ERANGE && (std::isinf(parsed) || parsed == T(0))) return {first + used, errc::result_out_of_range};
    value = parsed;
    return {first + used, errc()};
}

template <class T, T (*Parse)(const char*, char**)>
to_chars_result shortest(char* first, char* last, T value) {
    char text[40];
    int n = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        n = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (Parse(text, nullptr) == value || std::isnan(value)) break;
    }
    if (n <= 0 || n > last - first) return {last, errc::value_too_large};
    for (int i = 0; i < n; ++i) first[i] = text[i];
    return {first + n, errc()};
}

}  // namespace ddz_web_detail

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return ddz_web_detail::parseFloat<double, std::strtod>(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return ddz_web_detail::parseFloat<float, std::strtof>(first, last, value);
}

inline to_chars_result to_chars(char* first, char* last, double value) {
    return ddz_web_detail::shortest<double, std::strtod>(first, last, value);
}

inline to_chars_result to_chars(char* first, char* last, float value) {
    return ddz_web_detail::shortest<float, std::strtof>(first, last, value);
}

}  // namespace std
