#pragma once
// The display-order comparator of device lists: one device belongs before
// another when its text key (controller name, array name, own name, each
// followed by a blank) orders first as a byte string; a non-zero direction
// reverses the order. Equal keys give false in both directions.
//
// The runtime library knows neither devices nor how they are named: the
// pointer type and the key builder are given by the program that sorts. The
// key builder carries whatever it names devices with (the command-line
// program's printer, through which it builds its facade for each key); keys
// are built afresh for every comparison.

#include <cstdint>
#include <string>
#include <utility>

template <class DevicePtr, class KeyOf>
class DeviceSortPredicate {
public:
    DeviceSortPredicate(std::int32_t descending, KeyOf keyOf) : m_descending(descending), m_keyOf(std::move(keyOf)) {}

    bool operator()(DevicePtr first, DevicePtr second) const {
        const std::string firstKey = m_keyOf(first);
        const std::string secondKey = m_keyOf(second);
        return m_descending == 0 ? firstKey < secondKey : secondKey < firstKey;
    }

private:
    std::int32_t m_descending;
    KeyOf m_keyOf;
};
