#pragma once
// Builds object trees from template data (engine-internal). Roots are built
// inactive, so no component is created while fields are being set; the caller
// activates them once the build is clean.

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/JsonFields.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace Engine {

struct Template::Data {
    Json doc;
    std::string parseError;  // empty when the file parsed and has the right shape
    TemplateLibrary* library = nullptr;
};

class TemplateBuilder {
public:
    // Limits that keep every walk over a built tree within the stack.
    static constexpr size_t kMaxTemplateNesting = 32;  // instances inside instances
    static constexpr int kMaxObjectDepth = 256;        // objects inside objects, across instances

    TemplateBuilder(Scene& scene, TemplateLibrary& library, const ComponentRegistry& registry,
                    std::vector<std::string>& errors);

    // Builds every root of `t` under `parent`, inactive. Returns the roots built.
    std::vector<SceneObject*> Build(const Template& t, Transform* parent);
    // Sets the fields of every component built, resolving references.
    void ReadFields();
    void RunOnEdited();
    // The roots with the active flags their data asks for.
    void Activate();
    // Removes what was built (after errors); nothing of it was ever created.
    void Discard();
    // Where each built component's entry is: "file: /json/pointer".
    const std::map<const Component*, std::string>& Where() const { return where_; }

private:
    struct Entity {
        SceneObject* object = nullptr;
        Component* component = nullptr;
    };
    struct Scope {
        const Template* file = nullptr;
        std::map<std::string, Entity> ids;
        std::map<std::string, Scope*> instances;
    };
    struct PendingRead {
        Component* component;
        const Json* fields;
        std::string pointer;
        Scope* scope;
        bool isComponentEntry;  // "type" and "id" are not fields there
    };

    SceneObject* BuildObject(const Json& desc, const std::string& pointer, Scope& scope, Transform* parent,
                             bool isRoot);
    SceneObject* BuildInstance(const Json& desc, const std::string& pointer, Scope& scope, Transform* parent,
                               bool isRoot);
    void BuildComponents(const Json& desc, const std::string& pointer, Scope& scope, SceneObject& object);
    void BuildChildren(const Json& desc, const std::string& pointer, Scope& scope, SceneObject& object);
    void ApplyOverrides(const Json& desc, const std::string& pointer, Scope& scope, SceneObject& root);
    void ApplyCommon(const Json& desc, const std::string& pointer, const Scope& scope, SceneObject& object,
                     bool isRoot);
    // A transform's data read over the object's current local pose.
    void ReadTransform(const Json& value, const std::string& pointer, const Scope& scope,
                       SceneObject& object);
    void RegisterId(const Json& desc, const std::string& pointer, Scope& scope, Entity e);
    bool CheckKeys(const Json& desc, const std::string& pointer, const Scope& scope,
                   std::initializer_list<const char*> allowed);
    bool Resolve(Scope& scope, const Json& value, TypeKey want, Handle& handle, void*& ptr,
                 std::string& error);
    void Error(const Scope& scope, const std::string& pointer, const std::string& message);
    Scope& NewScope(const Template* file);

    Scene& scene_;
    TemplateLibrary& library_;
    const ComponentRegistry& registry_;
    std::vector<std::string>& errors_;
    std::deque<Scope> scopes_;
    std::vector<PendingRead> pending_;
    std::vector<Component*> built_;
    std::vector<std::pair<SceneObject*, bool>> roots_;
    std::vector<std::string> stack_;  // templates being built, for cycles
    int depth_ = 0;                   // objects being built, one inside the other
    std::map<const Component*, std::string> where_;
};

}  // namespace Engine
