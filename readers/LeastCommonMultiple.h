#pragma once
// The least common multiple of two sizes, a zero operand counting as 1.
// Operands come from devices, so the result is found through the greatest
// common divisor rather than by stepping multiples, which could run for
// billions of steps on unlucky values.

#include <type_traits>

template <class T>
T LeastCommonMultiple(T a, T b) {
    static_assert(std::is_unsigned_v<T>);
    if (a == 0) a = 1;
    if (b == 0) b = 1;
    T x = a, y = b;
    while (y != 0) {
        const T rest = x % y;
        x = y;
        y = rest;
    }
    return static_cast<T>(a / x * b);
}
