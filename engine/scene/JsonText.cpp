#include "engine/scene/JsonText.h"

#include "engine/scene/JsonFields.h"
#include "engine/scene/JsonInput.h"

namespace Engine {

std::string ToJsonText(const std::function<void(FieldVisitor&)>& fields) {
    Json j = Json::object();
    JsonFieldWriter writer(j);
    fields(writer);
    return DumpJson(j);
}

bool FromJsonText(const std::string& text, const std::function<void(FieldVisitor&)>& fields,
                  std::string& error) {
    Json j;
    std::string parseError;
    if (!ParseJsonText(text, j, parseError)) {
        error = "not well-formed JSON (" + parseError + ")";
        return false;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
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
