#pragma once
// A record's fields as compact JSON text and back (the platform's serialiser of
// public fields): members in declaration order, no whitespace.

#include "engine/scene/Fields.h"

#include <functional>
#include <string>

namespace Engine {

std::string ToJsonText(const std::function<void(FieldVisitor&)>& fields);
// The same text written into `out`'s own storage, which allocates nothing once
// it has grown: for records of whole numbers, booleans, lists and records of
// those, with distinct member names (the save). False for a record with any
// other field, which ToJsonText then writes; `out` is left unspecified.
[[nodiscard]] bool ToJsonTextInto(const std::function<void(FieldVisitor&)>& fields, std::string& out);
// Members that are missing keep their values; members of other names are ignored.
// False, with `error` set, when the text is not a JSON object or a member has the wrong type.
[[nodiscard]] bool FromJsonText(const std::string& text, const std::function<void(FieldVisitor&)>& fields,
                                std::string& error);

template <FieldRecord T>
std::string ToJsonText(T& record) {
    return ToJsonText([&](FieldVisitor& v) { record.Fields(v); });
}

// Leaves `record` unchanged when the text cannot be read.
template <FieldRecord T>
[[nodiscard]] bool FromJsonText(const std::string& text, T& record, std::string& error) {
    T copy = record;
    if (!FromJsonText(
            text, [&](FieldVisitor& v) { copy.Fields(v); }, error))
        return false;
    record = std::move(copy);
    return true;
}

}  // namespace Engine
