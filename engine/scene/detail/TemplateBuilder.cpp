/*
 * Turns parsed templates into scene objects in separate passes. Build walks the JSON, creates
 * objects and components, records ids in one scope per file or instance, and queues component
 * fields in pending_. ReadFields must come after it, because a reference may name an id that
 * appears later in the file. RunOnEdited, Activate and Discard then work on the lists the walk
 * left in built_ and roots_. Problems are added to errors_ and the walk goes on where it can, so
 * one build can report several; the roots stay inactive until Activate.
 */
#include "engine/scene/detail/TemplateBuilder.h"

#include <algorithm>

namespace Engine {
namespace {

// A transform as data, read over the object's current local pose so that an
// instance may override only part of it.
struct TransformData {
    // The order of the three members matters: ReadTransform fills them by position.
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    template <class V>
    void Fields(V& v) {
        // The names are the JSON keys. A key that is absent leaves its member at the value it had
        // before.
        v("position", position);
        v("rotation", rotation);
        v("scale", scale);
    }
};

// Puts the separator between parts only: "a" and "b" with " -> " give "a -> b".
std::string Join(const std::vector<std::string>& parts, const char* sep) {
    std::string s;
    for (const std::string& p : parts)
        s += (s.empty() ? "" : sep) + p;
    return s;
}

// The object at a path of names below `root` ("" is the root itself).
SceneObject* FindByPath(SceneObject& root, const std::string& path) {
    // For "Model/Rim" the first round takes "Model" up to the slash at 5 and moves start to 6; the
    // second takes "Rim" and stops. An empty path skips the loop and yields the root, and a name
    // that is not found yields null.
    SceneObject* current = &root;
    size_t start = 0;
    while (current && start < path.size()) {
        size_t end = path.find('/', start);
        std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        SceneObject* next = nullptr;
        for (Transform* child : current->GetTransform().Children()) {
            if (child->Object().Name() == name) {
                next = &child->Object();
                // Among children of the same name the first one wins.
                break;
            }
        }
        current = next;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return current;
}

}  // namespace

// Keeps references to all four arguments, so they must outlive the builder.
TemplateBuilder::TemplateBuilder(Scene& scene, TemplateLibrary& library, const ComponentRegistry& registry,
                                 std::vector<std::string>& errors)
    : scene_(scene), library_(library), registry_(registry), errors_(errors) {}

void TemplateBuilder::Error(const Scope& scope, const std::string& pointer, const std::string& message) {
    // Gives lines such as "levels/Level01.json: /objects/0/id: ..."; an empty pointer, meaning the
    // whole document, is shown as "/".
    errors_.push_back(scope.file->DisplayPath() + ": " + (pointer.empty() ? "/" : pointer) + ": " + message);
}

// Pending reads and the instances maps keep pointers to scopes, so scopes_ must leave its elements
// in place as it grows.
TemplateBuilder::Scope& TemplateBuilder::NewScope(const Template* file) {
    scopes_.push_back({});
    scopes_.back().file = file;
    return scopes_.back();
}

std::vector<SceneObject*> TemplateBuilder::Build(const Template& t, Transform* parent) {
    std::vector<SceneObject*> roots;
    if (!t.Parsed()) {
        errors_.push_back(t.GetData().parseError);
        return roots;
    }
    Scope& scope = NewScope(&t);
    // Puts the template itself on the stack, so that an instance of it anywhere below is found to
    // be a loop. One without a resource path cannot be named by an instance and is left out.
    if (!t.ResourcePath().empty()) stack_.push_back(t.ResourcePath());
    const Json& objects = t.GetData().doc["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        // A root that cannot be built is skipped, so the result may be shorter than the "objects"
        // array.
        if (SceneObject* root =
                BuildObject(objects[i], "/objects/" + std::to_string(i), scope, parent, true)) {
            roots.push_back(root);
        }
    }
    if (!t.ResourcePath().empty()) stack_.pop_back();
    return roots;
}

// Reports each unknown key, not just the first. BuildObject and BuildInstance carry on regardless
// of the result, while ApplyOverrides skips an override with such a key.
bool TemplateBuilder::CheckKeys(const Json& desc, const std::string& pointer, const Scope& scope,
                                std::initializer_list<const char*> allowed) {
    bool ok = true;
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; }) ==
            allowed.end()) {
            std::string list;
            for (const char* a : allowed)
                list += (list.empty() ? "" : ", ") + std::string(a);
            Error(scope, pointer + "/" + PointerToken(it.key()),
                  "unknown key '" + it.key() + "' (expected: " + list + ")");
            ok = false;
        }
    }
    return ok;
}

void TemplateBuilder::RegisterId(const Json& desc, const std::string& pointer, Scope& scope, Entity e) {
    auto it = desc.find("id");
    if (it == desc.end()) return;
    // The '/' is reserved because Resolve splits references at it.
    if (!it->is_string() || it->get<std::string>().empty() ||
        it->get<std::string>().find('/') != std::string::npos) {
        Error(scope, pointer + "/id", "expected an id: a non-empty string without '/'");
        return;
    }
    std::string id = it->get<std::string>();
    // Objects and components of a file share one set of ids. On a duplicate emplace keeps the
    // first owner, and references go on meaning that one.
    if (!scope.ids.emplace(id, e).second)
        Error(scope, pointer + "/id", "the id '" + id + "' is used twice in this file");
}

// Changes only what the description mentions. For an instance it runs twice on the same object,
// first with the template's root and then with the instance's own description, so the latter wins.
void TemplateBuilder::ApplyCommon(const Json& desc, const std::string& pointer, const Scope& scope,
                                  SceneObject& object, bool isRoot) {
    if (auto it = desc.find("name"); it != desc.end()) {
        if (it->is_string()) {
            object.SetName(it->get<std::string>());
        } else {
            Error(scope, pointer + "/name", "expected a string");
        }
    }
    if (auto it = desc.find("layer"); it != desc.end()) {
        // Compared as 64 bits before it is narrowed to int, so 4294967296 is refused instead of
        // possibly wrapping to layer 0.
        if (it->is_number_integer() && it->get<int64_t>() >= 0 && it->get<int64_t>() <= 31) {
            object.SetLayer(it->get<int>());
        } else {
            Error(scope, pointer + "/layer", "expected a layer number 0..31");
        }
    }
    if (auto it = desc.find("tag"); it != desc.end()) {
        if (it->is_string()) {
            object.SetTag(it->get<std::string>());
        } else {
            Error(scope, pointer + "/tag", "expected a string");
        }
    }
    if (auto it = desc.find("active"); it != desc.end()) {
        if (!it->is_boolean()) {
            Error(scope, pointer + "/active", "expected true or false");
        } else if (isRoot) {
            // A root's flag is stored for Activate and not applied now. If the template says false
            // and the instance says true, the entry is set to false and then to true, and the root
            // ends up active.
            for (auto& [root, active] : roots_) {
                if (root == &object) active = it->get<bool>();
            }
        } else {
            object.SetActive(it->get<bool>());
        }
    }
    if (auto it = desc.find("transform"); it != desc.end())
        ReadTransform(*it, pointer + "/transform", scope, object);
}

void TemplateBuilder::ReadTransform(const Json& value, const std::string& pointer, const Scope& scope,
                                    SceneObject& object) {
    Transform& t = object.GetTransform();
    // Starting from the current pose is what lets {"position": [0, 1, 45]} move an object and keep
    // its rotation and scale.
    TransformData data{t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    std::vector<DataError> errors;
    if (value.is_object()) {
        JsonFieldReader reader(value, pointer, errors);
        data.Fields(reader);
        reader.Finish();
    } else {
        errors.push_back({pointer, "expected {\"position\", \"rotation\", \"scale\"}"});
    }
    // The reader knows just JSON pointers; Error adds the name of the file.
    for (const DataError& e : errors)
        Error(scope, e.pointer, e.message);
    t.SetLocalPose(data.position, data.rotation);
    t.SetLocalScale(data.scale);
}

SceneObject* TemplateBuilder::BuildObject(const Json& desc, const std::string& pointer, Scope& scope,
                                          Transform* parent, bool isRoot) {
    if (!desc.is_object()) {
        Error(scope, pointer, "expected an object description");
        return nullptr;
    }
    // Depth counts descriptions, not scene objects: an instance uses one level for itself and
    // another for its template's root.
    if (depth_ >= kMaxObjectDepth) {
        Error(scope, pointer, "objects nested more than " + std::to_string(kMaxObjectDepth) + " deep");
        return nullptr;
    }
    // Lowers the depth again on each way out of this method, early returns included.
    struct Deeper {
        int& depth;
        explicit Deeper(int& d) : depth(d) { ++depth; }
        ~Deeper() { --depth; }
    } deeper(depth_);
    // Taken before the key check, because an instance allows "instance" and "overrides" as well.
    if (desc.contains("instance")) return BuildInstance(desc, pointer, scope, parent, isRoot);
    CheckKeys(desc, pointer, scope,
              {"name", "id", "layer", "tag", "active", "transform", "components", "children"});
    SceneObject& object = scene_.CreateObject("GameObject", parent);
    // A build root stays inactive until the whole build is clean.
    if (isRoot) {
        object.SetActive(false);
        // The true is the default for a description without "active"; ApplyCommon may change it,
        // so the entry must exist before that call.
        roots_.emplace_back(&object, true);
    }
    ApplyCommon(desc, pointer, scope, object, isRoot);
    // A null component means that the id stands for the object as a whole.
    RegisterId(desc, pointer, scope, {&object, nullptr});
    BuildComponents(desc, pointer, scope, object);
    BuildChildren(desc, pointer, scope, object);
    return &object;
}

void TemplateBuilder::BuildComponents(const Json& desc, const std::string& pointer, Scope& scope,
                                      SceneObject& object) {
    auto it = desc.find("components");
    if (it == desc.end()) return;
    if (!it->is_array()) {
        Error(scope, pointer + "/components", "expected an array of components");
        return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& entry = (*it)[i];
        std::string p = pointer + "/components/" + std::to_string(i);
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            Error(scope, p, "expected a component: {\"type\": \"TypeName\", fields...}");
            // A bad entry is skipped and the rest are still added, so their errors show up in the
            // same build.
            continue;
        }
        std::string typeName = entry["type"].get<std::string>();
        const ComponentType* type = registry_.Find(typeName);
        if (!type) {
            Error(scope, p + "/type", "unknown component type '" + typeName + "'");
            continue;
        }
        Component& c = type->add(object);
        built_.push_back(&c);
        // Remembers where the component was described, as "file: pointer". BuildInstance may
        // replace this with the place of the instance.
        where_[&c] = scope.file->DisplayPath() + ": " + p;
        RegisterId(entry, p, scope, {&object, &c});
        // Stores the address of the JSON entry, not a copy, so the template must stay loaded until
        // ReadFields has run. The true marks an entry that also holds "type" and "id".
        pending_.push_back({&c, &entry, p, &scope, true});
    }
}

void TemplateBuilder::BuildChildren(const Json& desc, const std::string& pointer, Scope& scope,
                                    SceneObject& object) {
    auto it = desc.find("children");
    if (it == desc.end()) return;
    if (!it->is_array()) {
        Error(scope, pointer + "/children", "expected an array of objects");
        return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        // Children are not build roots: their "active" is applied at once instead of being kept
        // for Activate.
        BuildObject((*it)[i], pointer + "/children/" + std::to_string(i), scope, &object.GetTransform(),
                    false);
    }
}

SceneObject* TemplateBuilder::BuildInstance(const Json& desc, const std::string& pointer, Scope& scope,
                                            Transform* parent, bool isRoot) {
    CheckKeys(desc, pointer, scope,
              {"instance", "name", "id", "layer", "tag", "active", "transform", "components", "children",
               "overrides"});
    const Json& path = desc["instance"];
    if (!path.is_string()) {
        Error(scope, pointer + "/instance", "expected a template path (a string such as \"blocks/Wheel\")");
        return nullptr;
    }
    std::string resource = path.get<std::string>();
    if (std::find(stack_.begin(), stack_.end(), resource) != stack_.end()) {
        // Starts at the first occurrence, leaving out templates outside the loop. With a stack of
        // L, A, B and a new A, the message shows "A -> B -> A".
        std::vector<std::string> chain(std::find(stack_.begin(), stack_.end(), resource), stack_.end());
        chain.push_back(resource);
        Error(scope, pointer + "/instance",
              "template '" + resource + "' includes itself (" + Join(chain, " -> ") + ")");
        return nullptr;
    }
    if (stack_.size() >= kMaxTemplateNesting) {
        Error(scope, pointer + "/instance",
              "templates nested more than " + std::to_string(kMaxTemplateNesting) + " deep (" +
                  Join(stack_, " -> ") + " -> " + resource + ")");
        return nullptr;
    }
    std::string error;
    // Parse is used and not Load, so the inner template gets no trial build of its own; its
    // problems are found as part of this build.
    const Template* t = library_.Parse(resource, error);
    if (!t) {
        Error(scope, pointer + "/instance", error);
        return nullptr;
    }
    if (t->RootCount() != 1) {
        Error(scope, pointer + "/instance",
              "template '" + resource + "' has " + std::to_string(t->RootCount()) +
                  " root objects; an instance needs exactly one");
        return nullptr;
    }
    // Each instance has its own ids, so two instances of one template can sit in a file without
    // clashing.
    Scope& inner = NewScope(t);
    stack_.push_back(resource);
    const size_t firstBuilt = built_.size();
    SceneObject* root = BuildObject(t->GetData().doc["objects"][0], "/objects/0", inner, parent, isRoot);
    // Popped before the extra children are built, since these belong to the outer file and may use
    // the same template again without being a loop.
    stack_.pop_back();
    if (!root) return nullptr;
    // Messages about the instance's parts point at the instance in this file.
    for (size_t i = firstBuilt; i < built_.size(); ++i)
        where_[built_[i]] = scope.file->DisplayPath() + ": " + pointer;
    ApplyCommon(desc, pointer, scope, *root, isRoot);
    RegisterId(desc, pointer, scope, {root, nullptr});
    // Lets a reference such as "car/wheel" step from this file into the ids of the instance.
    if (auto it = desc.find("id"); it != desc.end() && it->is_string())
        scope.instances[it->get<std::string>()] = &inner;
    BuildComponents(desc, pointer, scope, *root);
    BuildChildren(desc, pointer, scope, *root);
    // Comes last so that a path can also reach children this description has added, and so that
    // the queued fields are read after the components' own.
    ApplyOverrides(desc, pointer, scope, *root);
    return root;
}

void TemplateBuilder::ApplyOverrides(const Json& desc, const std::string& pointer, Scope& scope,
                                     SceneObject& root) {
    auto it = desc.find("overrides");
    if (it == desc.end()) return;
    if (!it->is_array()) {
        Error(scope, pointer + "/overrides", "expected an array of overrides");
        return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& o = (*it)[i];
        std::string p = pointer + "/overrides/" + std::to_string(i);
        if (!o.is_object() ||
            !CheckKeys(o, p, scope, {"path", "transform", "component", "index", "fields"})) {
            if (!o.is_object()) {
                Error(scope, p, "expected {\"path\", \"transform\", \"component\", \"index\", \"fields\"}");
            }
            continue;
        }
        std::string objectPath =
            o.contains("path") && o["path"].is_string() ? o["path"].get<std::string>() : "";
        // Without a path the override applies to the root of the instance.
        SceneObject* target = FindByPath(root, objectPath);
        if (!target) {
            Error(scope, p + "/path", "no object '" + objectPath + "' in the instance");
            continue;
        }
        // An object of the instance moved, turned or scaled: over its own pose, like an object's own
        // transform.
        if (o.contains("transform")) {
            ReadTransform(o["transform"], p + "/transform", scope, *target);
            // An override that has just a transform is complete at this point; one that also names
            // a component or fields goes on.
            if (!o.contains("component") && !o.contains("fields")) continue;
        }
        if (!o.contains("component") || !o["component"].is_string()) {
            Error(scope, p + "/component", "expected the type name of the component to override");
            continue;
        }
        std::string typeName = o["component"].get<std::string>();
        const ComponentType* type = registry_.Find(typeName);
        // Counts among components of the same type, from 0. With Wheel, Light, Wheel and index 1,
        // the Light is passed over and the second Wheel is chosen.
        int index = o.contains("index") && o["index"].is_number_integer() ? o["index"].get<int>() : 0;
        Component* found = nullptr;
        int seen = 0;
        for (const auto& c : target->Components()) {
            // The exact type is compared, so a component of a derived type does not match. An
            // unknown type name matches nothing and ends in the error below.
            if (type && c->ExactType() == type->key && seen++ == index) {
                found = c.get();
                break;
            }
        }
        if (!found) {
            Error(scope, p + "/component",
                  "object '" + target->Name() + "' has no " + typeName +
                      (index ? " number " + std::to_string(index) : ""));
            continue;
        }
        if (!o.contains("fields") || !o["fields"].is_object()) {
            Error(scope, p + "/fields", "expected an object of fields");
            continue;
        }
        // Uses the scope of the file that writes the override, so references in these fields are
        // looked up there and not in the instance's template.
        pending_.push_back({found, &o["fields"], p + "/fields", &scope, false});
    }
}

// Finds what a reference names and returns it as the wanted type, both as a handle and as a
// pointer. The value is expected to hold a string under "ref".
bool TemplateBuilder::Resolve(Scope& scope, const Json& value, TypeKey want, Handle& handle, void*& ptr,
                              std::string& error) {
    std::string id = value["ref"].get<std::string>();
    Scope* s = &scope;
    size_t start = 0;
    // For "car/wheel" the slash is at 3: "car" selects the instance's scope, start becomes 4, and
    // "wheel" is then looked up among the ids there. Without a slash the loop is skipped and the
    // id is sought in the current file.
    for (size_t slash = id.find('/'); slash != std::string::npos; slash = id.find('/', start)) {
        auto inst = s->instances.find(id.substr(start, slash - start));
        if (inst == s->instances.end()) {
            error = "reference '" + id + "' names no instance '" + id.substr(start, slash - start) + "'";
            return false;
        }
        s = inst->second;
        start = slash + 1;
    }
    auto it = s->ids.find(id.substr(start));
    if (it == s->ids.end()) {
        error = "reference '" + id + "' names nothing (no object or component has this id)";
        return false;
    }
    Entity e = it->second;
    if (want == TypeKeyOf<SceneObject>()) {
        handle = e.object->GetHandle();
        ptr = e.object;
        return true;
    }
    if (want == TypeKeyOf<Transform>()) {
        // A Transform has no handle of its own, so the handle is that of its object while the
        // pointer is to the transform.
        handle = e.object->GetHandle();
        ptr = &e.object->GetTransform();
        return true;
    }
    auto tryComponent = [&](Component* c) {
        // The slot supplies the component's address and actual type, which Cast needs to produce a
        // pointer of the wanted type; a null means the component does not fit.
        const HandleTable::Slot* slot = HandleTable::Find(c->GetHandle());
        void* p = slot ? registry_.Cast(slot->self, slot->type, want) : nullptr;
        if (!p) return false;
        handle = c->GetHandle();
        ptr = p;
        return true;
    };
    // The id of a component means exactly that component: when the type does not fit, its siblings
    // are not tried.
    if (e.component) {
        if (tryComponent(e.component)) return true;
        error =
            "reference '" + id + "' names a " + e.component->TypeName() + ", not a " + registry_.NameOf(want);
        return false;
    }
    // The id of an object stands for its first component, in their order on the object, that can
    // be cast to the wanted type.
    for (const auto& c : e.object->Components()) {
        if (tryComponent(c.get())) return true;
    }
    error = "reference '" + id + "' names object '" + e.object->Name() + "', which has no " +
            registry_.NameOf(want);
    return false;
}

// Goes through the queue in the order it was filled. A component's own entry precedes an override
// of it, so the override is read over the values already set.
void TemplateBuilder::ReadFields() {
    for (const PendingRead& r : pending_) {
        const ComponentType* type = registry_.Find(r.component->ExactType());
        std::vector<DataError> errors;
        std::vector<std::string> ignored;
        // These two keys were used by BuildComponents and are no fields; the "fields" object of an
        // override has no such exception.
        if (r.isComponentEntry) ignored = {"type", "id"};
        JsonFieldReader reader(*r.fields, r.pointer, errors, ignored);
        Scope* scope = r.scope;
        reader.SetRefResolver(
            [this, scope](const Json& v, TypeKey want, Handle& h, void*& p, std::string& err) {
                return Resolve(*scope, v, want, h, p, err);
            });
        // Asks only whether the template file exists. It is not loaded, so naming a template in a
        // field does not build or validate it.
        reader.SetTemplateChecker(
            [this](const std::string& path, std::string& err) { return library_.Exists(path, err); });
        if (type && type->fields) type->fields(*r.component, reader);
        reader.Finish();
        for (const DataError& e : errors)
            Error(*scope, e.pointer, e.message);
    }
}

// Takes the components in the order Build created them, each call going through Scene::Guard. It
// belongs after ReadFields, when the fields have their values.
void TemplateBuilder::RunOnEdited() {
    for (Component* c : built_)
        Scene::Guard(*c, "OnEdited", [&] { c->OnEdited(); });
}

void TemplateBuilder::Activate() {
    // Lives until the end of the method, so that the roots are all switched within one batch.
    CreationBatch batch(scene_);
    // Gives each root the flag stored for it; one described as inactive stays so.
    for (auto& [root, active] : roots_)
        root->SetActive(active);
}

// Gives up a build by destroying its roots. Clearing roots_ leaves a later Activate nothing to
// touch, but built_ and pending_ keep their entries, so ReadFields and RunOnEdited must not
// follow.
void TemplateBuilder::Discard() {
    for (auto& [root, active] : roots_)
        scene_.Destroy(*root);
    roots_.clear();
}

}  // namespace Engine
