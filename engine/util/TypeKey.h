#pragma once
// A process-wide identity for a type that, unlike typeid, also works while the
// type is only declared. Used where code must name a type it cannot see.

#include <string>
#include <typeinfo>

namespace Engine {

using TypeKey = const void*;

template <class T>
TypeKey TypeKeyOf() {
    static const char tag = 0;
    return &tag;
}

// Readable (demangled) name of a type, for messages.
std::string DemangledName(const std::type_info& info);

template <class T>
const std::string& TypeName() {
    static const std::string name = DemangledName(typeid(T));
    return name;
}

}  // namespace Engine
