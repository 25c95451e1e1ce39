/*
 * Keeps an object's effective activity in step with its own flag and its ancestors, and hands new
 * components to the scene. A change of flag or parent leads to RefreshActiveInHierarchy, which
 * tells the scene and then descends to the children. The walks share a depth counter and a set of
 * child lists, so nested walks do not overwrite each other.
 */
#include "engine/scene/SceneObject.h"

#include "engine/scene/Scene.h"

#include <deque>
#include <stdexcept>
#include <vector>

namespace Engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {
    handle_ = HandleTable::Allocate(this, this, TypeKeyOf<SceneObject>());
}

SceneObject::~SceneObject() {
    HandleTable::Release(handle_);
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        throw std::out_of_range("layer " + std::to_string(layer) + " of '" + name_ + "' is outside 0..31");
    }
    // Setting the same layer again leaves the counter alone, so cached layers stay current.
    if (layer != layer_) ++layerChanges_;
    layer_ = layer;
}

SceneObject* SceneObject::Parent() const {
    Transform* p = transform_.Parent();
    return p ? &p->Object() : nullptr;
}

// `self` is the address as the concrete type, which can differ from the Component address;
// ExactComponent casts it back. Everything is filled in before the scene is told, because Attached
// may run OnCreate at once.
void SceneObject::Attach(std::unique_ptr<Component> component, void* self, TypeKey type,
                         const std::string* typeName) {
    Component& c = *component;
    c.object_ = this;
    c.typeName_ = typeName;
    c.type_ = type;
    c.handle_ = HandleTable::Allocate(self, this, type);
    components_.push_back(std::move(component));
    scene_->Attached(c);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

// Activity is settled first: under an inactive parent the components are no longer live and get no
// notification.
void SceneObject::OnParentChanged() {
    RefreshActiveInHierarchy();
    NotifyParentChanged();
}

void SceneObject::NotifyParentChanged() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.Live()) Scene::Guard(c, "OnTransformParentChanged", [&] { c.OnTransformParentChanged(); });
    }
    for (size_t i = 0; i < transform_.Children().size(); ++i)
        transform_.Children()[i]->Object().NotifyParentChanged();
}

namespace {

// Copies of child lists, one per level of the activation walks under way, kept
// for their storage: switching screens on and off allocates nothing.
size_t g_activationDepth = 0;
// A deque keeps references to its lists valid when a deeper level appends one, while outer walks
// are still reading theirs.
std::vector<Transform*>& ChildrenAtDepth(size_t depth) {
    static std::deque<std::vector<Transform*>> lists;
    while (lists.size() <= depth)
        lists.emplace_back();
    return lists[depth];
}

struct ActivationLevel {
    ActivationLevel() { ++g_activationDepth; }
    ~ActivationLevel() { --g_activationDepth; }
    ActivationLevel(const ActivationLevel&) = delete;
    ActivationLevel& operator=(const ActivationLevel&) = delete;
};

}  // namespace

void SceneObject::RefreshActiveInHierarchy() {
    SceneObject* parent = Parent();
    bool now = activeSelf_ && (parent == nullptr || parent->activeInHierarchy_);
    // Children depend on this object through this value alone, so when it is unchanged their state
    // is too.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        scene_->Activated(*this);
    } else {
        scene_->Deactivated(*this);
    }
    if (transform_.Children().empty()) return;
    // Callbacks may re-parent children; walk a copy.
    ActivationLevel level;
    std::vector<Transform*>& children = ChildrenAtDepth(g_activationDepth - 1);
    children.assign(transform_.Children().begin(), transform_.Children().end());
    for (Transform* child : children) {
        // A callback may have moved the child elsewhere, where this object's activity no longer
        // counts for it.
        if (child->Parent() == &transform_) child->Object().RefreshActiveInHierarchy();
    }
}

}  // namespace Engine
