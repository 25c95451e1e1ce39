/*
 * Demangles a type's name through the C++ ABI, releases the malloc'd result with std::free, and
 * falls back to the raw name.
 */
#include "engine/util/TypeKey.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Engine {

std::string DemangledName(const std::type_info& info) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(info.name());
}

}  // namespace Engine
