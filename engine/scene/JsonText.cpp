#include "engine/scene/JsonText.h"

#include "engine/scene/JsonFields.h"

namespace Engine {

std::string ToJsonText(const std::function<void(FieldVisitor&)>& fields) {
    Json j = Json::object();
    JsonFieldWriter writer(j);
    fields(writer);
    return j.dump();
}

bool FromJsonText(const std::string& text, const std::function<void(FieldVisitor&)>& fields, std::string& error) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = j.is_discarded() ? "not well-formed JSON" : "not a JSON object";
        return false;
    }
    std::vector<DataError> errors;
    JsonFieldReader reader(j, "", errors, {}, false);
    fields(reader);
    if (!errors.empty()) {
        error = errors.front().pointer + ": " + errors.front().message;
        return false;
    }
    return true;
}

}  // namespace Engine
