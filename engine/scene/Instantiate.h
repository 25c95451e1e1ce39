#pragma once
// Turning templates into live objects. The tree is built completely (fields
// set, references resolved, OnEdited run) before any component's creation
// step; then every creation step runs, ordered by CreationOrder, so components
// of a level are registered before anyone hears that the level has loaded.
// A template with errors builds nothing: the errors are logged and null comes back.

#include "engine/routine/Routine.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/scene/TemplateRef.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Engine {

// Instantiates a single-root template as the last child of `parent` (or at the
// top level of the active scene), with the root's local pose from the data.
SceneObject* Instantiate(const Template& t, Transform* parent = nullptr);
SceneObject* Instantiate(const TemplateRef& ref, Transform* parent = nullptr);

// Reads the template `ref` names, and those it names in turn, into the library
// ahead of its build, about a millisecond's worth a frame: the frame that builds
// it then neither waits on the disk nor parses. Nothing is built or checked.
Routine ReadAhead(TemplateRef ref);

// Instantiates every root of a scene file into `scene`, all creation steps together.
[[nodiscard]] bool LoadScene(const Template& t, Scene& scene);

// For tools that check data without running it: builds every root of `t` into
// `scene`, inactive (no component is created), with fields read. `where` gives, for
// each component built, "file: /json/pointer" of its entry. False with `errors`
// when the data has errors.
struct Inspection {
    std::vector<SceneObject*> roots;
    std::map<const Component*, std::string> where;
    std::vector<std::string> errors;
};
Inspection BuildForInspection(const Template& t, Scene& scene);

// Every error of a file at any path, as "file: /pointer: message"; empty when it loads cleanly.
std::vector<std::string> ValidateFile(const std::string& file);

// Rewrites, in a template file, the fields that `fields` writes of the one
// component of type `componentType` the file describes (searching every object
// and child), each value in place: every other byte of the file stays as it
// was, so a review sees only what changed. A list of records is written one to a
// line, numbers as short as they read back (a time of 1.517 s, not 1.5169999599).
// False with `error` set when the file does not read or holds no such
// component, or several; the file is then left alone.
[[nodiscard]] bool WriteComponentFields(const std::string& file, const std::string& componentType,
                                        const std::function<void(FieldVisitor&)>& fields, std::string& error);
// The same with the members given as JSON text (`values`, an object): for tools
// that write a record's members only where they differ from its defaults.
[[nodiscard]] bool WriteComponentValues(const std::string& file, const std::string& componentType,
                                        const std::string& values, std::string& error);

// The object trees as template text (every object, component and field; ids
// where something refers to them), so that loading it again gives the same.
std::string SaveAsTemplate(const std::vector<SceneObject*>& roots);

}  // namespace Engine
