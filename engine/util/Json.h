#pragma once
// The JSON value type of scene data, scripts and reports. Code outside the
// engine names it as Engine::Json and never includes the JSON library itself.

#include <nlohmann/json.hpp>

namespace Engine {

// Objects keep their members in the order they were written.
using Json = nlohmann::ordered_json;

}  // namespace Engine
