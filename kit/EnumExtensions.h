#pragma once

#include "engine/scene/Fields.h"

#include <stdexcept>
#include <type_traits>

namespace CommonFennelHC {

class EnumExtensions {
public:
    // The value's underlying integer; anything but an enumeration is an argument error.
    template <class T>
    static long long ToInt(T soure) {
        if constexpr (std::is_enum_v<T>) {
            return static_cast<long long>(soure);
        } else {
            throw std::invalid_argument("T must be an enumerated type");
        }
    }
};

// The number of named values of an enumeration that declares its names.
template <class T>
struct Enum {
    static int Length() {
        if constexpr (requires { Engine::EnumNames<T>::entries; }) {
            return static_cast<int>(std::size(Engine::EnumNames<T>::entries));
        } else {
            return 0;
        }
    }
};

}  // namespace CommonFennelHC
