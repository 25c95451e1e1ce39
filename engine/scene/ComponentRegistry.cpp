/*
 * Keeps the known component types in one list, searched from the front by name or by type key.
 * Field declarations are checked by running a type's visit function against a collector that notes
 * names and leaves values alone. Casts between component types work from untyped pointers, using
 * the base conversions stored with each registered type.
 */
#include "engine/scene/ComponentRegistry.h"

#include "engine/scene/Transform.h"

#include <stdexcept>

namespace Engine {

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

namespace {

// Collects the top-level field names a component declares.
class NameCollector final : public FieldVisitor {
public:
    std::vector<std::string> names;
    bool Reading() const override { return false; }
    void Visit(const char* n, bool&) override { Note(n); }
    void Visit(const char* n, int32_t&) override { Note(n); }
    void Visit(const char* n, uint32_t&) override { Note(n); }
    void Visit(const char* n, float&) override { Note(n); }
    void Visit(const char* n, std::string&) override { Note(n); }
    void Visit(const char* n, Vec2&) override { Note(n); }
    void Visit(const char* n, Vec2i&) override { Note(n); }
    void Visit(const char* n, Vec3&) override { Note(n); }
    void Visit(const char* n, Quat&) override { Note(n); }
    void Visit(const char* n, Rgba&) override { Note(n); }
    void Visit(const char* n, TemplateRef&) override { Note(n); }
    void VisitEnum(const char* n, int32_t&, std::span<const EnumEntry>) override { Note(n); }
    void VisitRef(const char* n, Handle&, void*&, TypeKey) override { Note(n); }
    bool BeginRecord(const char* n) override {
        // Noted before the depth rises, so the record's own name counts at its level while names
        // met inside it do not. For a top-level record "wheel" with a field "id", "wheel" is
        // collected and a visit to "id" at depth 1 is dropped.
        Note(n);
        ++depth_;
        return false;
    }
    void EndRecord() override { --depth_; }
    bool BeginList(const char* n, size_t&) override {
        Note(n);
        return false;
    }
    void EndList() override {}

private:
    void Note(const char* n) {
        // A visit may come without a name; a null pointer must not reach the string constructor.
        if (n && depth_ == 0) names.emplace_back(n);
    }
    int depth_ = 0;
};

}  // namespace

void ComponentRegistry::CheckFieldNames(const std::string& typeName,
                                        const std::function<void(FieldVisitor&)>& visit) {
    NameCollector collector;
    visit(collector);
    for (const std::string& n : collector.names) {
        // Only top-level names are in the list, so a nested record may still use these two. The
        // first clash throws.
        if (n == "type" || n == "id") {
            throw std::logic_error("component type " + typeName + " declares a field named '" + n +
                                   "', which scene data uses to name the component");
        }
    }
}

ComponentType& ComponentRegistry::Add(ComponentType type) {
    for (ComponentType& t : types_) {
        if (t.name == type.name) {
            // Registering a name again overwrites the entry where it stands, so the list holds one
            // entry per name and keeps its order.
            t = std::move(type);
            return t;
        }
    }
    types_.push_back(std::move(type));
    return types_.back();
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    for (const ComponentType& t : types_) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

const ComponentType* ComponentRegistry::Find(TypeKey key) const {
    // If two names were registered with the same key, the earlier entry is found.
    for (const ComponentType& t : types_) {
        if (t.key == key) return &t;
    }
    return nullptr;
}

std::string ComponentRegistry::NameOf(TypeKey key) const {
    // Objects and transforms are answered before the list is searched, so they need no entry in
    // it.
    if (key == TypeKeyOf<SceneObject>()) return "object";
    if (key == TypeKeyOf<Transform>()) return "transform";
    const ComponentType* t = Find(key);
    return t ? t->name : std::string("an unregistered component type");
}

// `self` must point to an object of type `exact`. The stored conversion is needed because a base
// part may lie at another address than the whole object, which a void pointer cannot account for.
void* ComponentRegistry::Cast(void* self, TypeKey exact, TypeKey want) const {
    if (exact == want) return self;
    const ComponentType* t = Find(exact);
    if (!t) return nullptr;
    // Only the bases listed for the exact type are tried, without following their own bases, so an
    // indirect base is found only if it is listed too.
    for (const auto& [base, convert] : t->bases) {
        if (base == want) return convert(self);
    }
    return nullptr;
}

}  // namespace Engine
