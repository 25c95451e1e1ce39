#include "engine/scene/Instantiate.h"

#include "engine/log/Log.h"
#include "engine/scene/JsonInput.h"
#include "engine/scene/detail/TemplateBuilder.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace Engine {
namespace {

void LogErrors(const std::string& what, const std::vector<std::string>& errors) {
    Log::Error(what + " (" + std::to_string(errors.size()) + (errors.size() == 1 ? " error)" : " errors)"));
    for (const std::string& e : errors)
        Log::Error("  " + e);
}

// Builds, fills and activates; on any error builds nothing.
std::vector<SceneObject*> BuildAll(const Template& t, Scene& scene, Transform* parent) {
    std::vector<std::string> errors;
    TemplateBuilder builder(scene, TemplateLibrary::Global(), ComponentRegistry::Global(), errors);
    std::vector<SceneObject*> roots = builder.Build(t, parent);
    builder.ReadFields();
    if (!errors.empty()) {
        builder.Discard();
        LogErrors("cannot instantiate " + t.DisplayPath(), errors);
        return {};
    }
    builder.RunOnEdited();
    builder.Activate();
    return roots;
}

}  // namespace

SceneObject* Instantiate(const Template& t, Transform* parent) {
    if (!t.Valid()) {
        LogErrors("cannot instantiate " + t.DisplayPath(), t.Errors());
        return nullptr;
    }
    if (t.RootCount() != 1) {
        Log::Error("cannot instantiate " + t.DisplayPath() + ": it has " + std::to_string(t.RootCount()) +
                   " root objects, an instance needs exactly one");
        return nullptr;
    }
    Scene* scene = parent ? &parent->Object().GetScene() : Scene::Active();
    if (!scene) {
        Log::Error("cannot instantiate " + t.DisplayPath() + ": there is no active scene");
        return nullptr;
    }
    std::vector<SceneObject*> roots = BuildAll(t, *scene, parent);
    return roots.empty() ? nullptr : roots.front();
}

SceneObject* Instantiate(const TemplateRef& ref, Transform* parent) {
    if (ref.Empty()) {
        Log::Error("cannot instantiate: the template reference is empty");
        return nullptr;
    }
    const Template* t = ref.Get();  // logs its own errors
    return t ? Instantiate(*t, parent) : nullptr;
}

bool LoadScene(const Template& t, Scene& scene) {
    if (!t.Valid()) {
        LogErrors("cannot load scene " + t.DisplayPath(), t.Errors());
        return false;
    }
    return !BuildAll(t, scene, nullptr).empty() || t.RootCount() == 0;
}

Inspection BuildForInspection(const Template& t, Scene& scene) {
    Inspection result;
    TemplateBuilder builder(scene, TemplateLibrary::Global(), ComponentRegistry::Global(), result.errors);
    result.roots = builder.Build(t, nullptr);
    builder.ReadFields();
    result.where = builder.Where();
    return result;
}

std::vector<std::string> ValidateFile(const std::string& file) {
    std::unique_ptr<Template> t = TemplateLibrary::Global().LoadFile(file);
    return t->Errors();
}

// ---- writing ----------------------------------------------------------------

namespace {

void FindComponents(Json& object, const std::string& type, std::vector<Json*>& found) {
    if (!object.is_object()) return;
    if (auto c = object.find("components"); c != object.end() && c->is_array()) {
        for (Json& entry : *c) {
            if (entry.is_object() && entry.value("type", "") == type) found.push_back(&entry);
        }
    }
    if (auto ch = object.find("children"); ch != object.end() && ch->is_array()) {
        for (Json& child : *ch)
            FindComponents(child, type, found);
    }
}

}  // namespace

bool WriteComponentFields(const std::string& file, const std::string& componentType,
                          const std::function<void(FieldVisitor&)>& fields, std::string& error) {
    Json doc;
    std::string why;
    if (!ReadJsonFile(file, doc, why)) {
        error = file + ": " + why;
        return false;
    }
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        error = file + ": not a template file";
        return false;
    }
    std::vector<Json*> found;
    for (Json& root : doc["objects"])
        FindComponents(root, componentType, found);
    if (found.size() != 1) {
        error = file + ": " + std::to_string(found.size()) + " components of type " + componentType +
                " (exactly one is needed)";
        return false;
    }
    Json written = Json::object();
    JsonFieldWriter writer(written);
    fields(writer);
    for (auto it = written.begin(); it != written.end(); ++it)
        (*found[0])[it.key()] = it.value();
    std::string tmp = file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << DumpJson(doc, 2) << "\n";
        if (!out) {
            error = file + ": cannot write " + tmp;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        error = file + ": cannot replace the file: " + ec.message();
        return false;
    }
    return true;
}

namespace {

class TreeWriter {
public:
    explicit TreeWriter(const std::vector<SceneObject*>& roots) : roots_(roots) {
        for (SceneObject* r : roots_)
            Number(*r);
    }

    Json Write() {
        // First pass finds what is referred to; the second writes ids for those.
        Json scratch = Json::array();
        for (SceneObject* r : roots_)
            scratch.push_back(Object(*r));
        writingIds_ = true;
        Json objects = Json::array();
        for (SceneObject* r : roots_)
            objects.push_back(Object(*r));
        Json doc = Json::object();
        doc["objects"] = std::move(objects);
        return doc;
    }

private:
    void Number(SceneObject& o) {
        ids_[o.GetHandle().index] = {o.GetHandle(), Id('o')};
        for (const auto& c : o.Components())
            ids_[c->GetHandle().index] = {c->GetHandle(), Id('c')};
        for (Transform* child : o.GetTransform().Children())
            Number(child->Object());
    }

    // Built by appending: g++ 12 warns falsely (-Wrestrict) on "o" + std::to_string(n).
    std::string Id(char prefix) const {
        std::string id(1, prefix);
        id += std::to_string(ids_.size());
        return id;
    }

    Json RefOf(Handle h) {
        auto it = ids_.find(h.index);
        if (!HandleTable::Alive(h) || it == ids_.end() || !(it->second.first == h)) return nullptr;
        referenced_.insert(h.index);
        return Json{{"ref", it->second.second}};
    }

    void MaybeId(Json& j, Handle h) {
        if (writingIds_ && referenced_.count(h.index)) j["id"] = ids_[h.index].second;
    }

    Json Object(SceneObject& o) {
        Json j = Json::object();
        j["name"] = o.Name();
        MaybeId(j, o.GetHandle());
        j["layer"] = o.Layer();
        j["tag"] = o.Tag();
        j["active"] = o.ActiveSelf();
        Transform& t = o.GetTransform();
        Quat r = t.LocalRotation();
        Vec3 p = t.LocalPosition(), s = t.LocalScale();
        j["transform"] = {
            {"position", {ShortestDouble(p.x), ShortestDouble(p.y), ShortestDouble(p.z)}},
            {"rotation",
             {ShortestDouble(r.x), ShortestDouble(r.y), ShortestDouble(r.z), ShortestDouble(r.w)}},
            {"scale", {ShortestDouble(s.x), ShortestDouble(s.y), ShortestDouble(s.z)}}};
        Json components = Json::array();
        for (const auto& c : o.Components()) {
            const ComponentType* type = ComponentRegistry::Global().Find(c->ExactType());
            if (!type) continue;  // not a data component
            Json cj = Json::object();
            cj["type"] = type->name;
            MaybeId(cj, c->GetHandle());
            if (type->fields) {
                JsonFieldWriter writer(cj);
                writer.SetRefNamer([this](Handle h) { return RefOf(h); });
                type->fields(*c, writer);
            }
            components.push_back(std::move(cj));
        }
        if (!components.empty()) j["components"] = std::move(components);
        Json children = Json::array();
        for (Transform* child : t.Children())
            children.push_back(Object(child->Object()));
        if (!children.empty()) j["children"] = std::move(children);
        return j;
    }

    const std::vector<SceneObject*>& roots_;
    std::map<uint32_t, std::pair<Handle, std::string>> ids_;
    std::set<uint32_t> referenced_;
    bool writingIds_ = false;
};

}  // namespace

std::string SaveAsTemplate(const std::vector<SceneObject*>& roots) {
    return DumpJson(TreeWriter(roots).Write(), 2);
}

}  // namespace Engine
