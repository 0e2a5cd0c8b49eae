#pragma once
// Day keys ("%04d-%02d-%02d", the network day or the device date) order as text.
#include <string>

namespace util {

inline bool is_day_key(const std::string& k) {
    if (k.size() != 10 || k[4] != '-' || k[7] != '-') return false;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (k[i] < '0' || k[i] > '9') return false;
    return true;
}

// A daily count starts afresh only on a later day: the network day and the device date may take
// turns (the time source unreachable now and then, a device date set back), and each turn back
// would otherwise reopen the day. A stored value that is no day key (never set) gives way to any day.
inline bool is_later_day(const std::string& key, const std::string& stored) {
    if (!is_day_key(key)) return false;
    return !is_day_key(stored) || key > stored;
}

}  // namespace util
