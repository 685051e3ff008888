#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

// std::from_chars for every number type, floating point included, which libc++ 13 lacks: the
// same value, end and error as the standard one (decimal and "inf"/"nan" forms, no sign "+", no
// leading space, no hexadecimal), on both standard libraries.
template <class T> std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if defined(_LIBCPP_VERSION)
    if constexpr (std::is_floating_point_v<T>) {
        const char* p = first;
        if (p != last && *p == '-')
            ++p;
        // What strtod takes and from_chars does not.
        if (p == last || *p == '+' || *p == ' ' || (*p >= '\t' && *p <= '\r') ||
            (last - p > 1 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')))
            return {first, std::errc::invalid_argument};
        const std::string text(first, last); // strtod needs the end marked
        char* end = nullptr;
        errno = 0;
        // The web's C library (musl) reads numbers the same in every locale.
        T parsed{};
        if constexpr (std::is_same_v<T, float>)
            parsed = std::strtof(text.c_str(), &end);
        else if constexpr (std::is_same_v<T, double>)
            parsed = std::strtod(text.c_str(), &end);
        else
            parsed = std::strtold(text.c_str(), &end);
        if (end == text.c_str())
            return {first, std::errc::invalid_argument};
        const char* stop = first + (end - text.c_str());
        if (errno == ERANGE)
            return {stop, std::errc::result_out_of_range};
        value = parsed;
        return {stop, std::errc()};
    } else {
        return std::from_chars(first, last, value);
    }
#else
    return std::from_chars(first, last, value);
#endif
}
