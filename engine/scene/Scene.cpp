/*
 * Carries components through creation, enabling, start, the frame passes and destruction. An
 * attached component is created at once, queued while a batch is open, or left until its object
 * becomes active. Creation enters it in the pass lists and queues its start, and a pass skips it
 * until RunStarts has started it. Destroy queues a request; FlushDestroyed runs the callbacks,
 * drops the listed pointers and frees the objects. Callbacks may re-enter the scene, so state
 * flags are set before a callback runs, and loops go by index or over swapped-out lists.
 */
#include "engine/scene/Scene.h"

#include "engine/util/Context.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {
namespace {

struct ActiveScene {
    Scene* scene = nullptr;
};

// Returns a reference, so the same call serves to read the active scene and to replace it.
Scene*& Current() {
    return Context::Get<ActiveScene>().scene;
}

// Removes every entry equal to `c` and keeps the order of the rest; with a null `c` it sweeps out
// what NullOut left.
void EraseValue(std::vector<Component*>& list, Component* c) {
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
}

// Keeps the length and positions of the list, so a Pass that is indexing through it neither skips
// nor repeats a component.
void NullOut(std::vector<Component*>& list, Component* c) {
    for (Component*& entry : list) {
        if (entry == c) entry = nullptr;
    }
}

// Parents come before their children; DestroyObjectNow walks the result backwards to release
// children first.
void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.GetTransform().Children())
        CollectSubtree(child->Object(), out);
}

}  // namespace

Scene::Scene() {
    // The first scene becomes the active one; a later scene takes over only through SetActive.
    if (Current() == nullptr) Current() = this;
    MakeUpChanged();
    // Room for a busy frame's requests: destroying costs no allocation once running.
    constexpr size_t kTypicalDestroys = 64;
    destroyQueue_.reserve(kTypicalDestroys);
    destroyBatch_.reserve(kTypicalDestroys);
}

Scene::~Scene() {
    // Routines go first so that none resumes into a half-destroyed scene.
    for (const auto& o : objects_) {
        for (const auto& c : o->components_)
            routines_.StopAllHostedBy(*c);
    }
    // The size is read again at each step, so an object that an OnDestroy creates at the top level
    // is destroyed too. Children are passed over here because they go with their root.
    for (size_t i = 0; i < objects_.size(); ++i) {
        SceneObject& o = *objects_[i];
        if (!o.destroyed_ && o.Parent() == nullptr) DestroyObjectNow(o);
    }
    // Carries out requests the callbacks above have queued; those for objects already gone fail
    // the handle test.
    FlushDestroyed();
    objects_.clear();
    if (Current() == this) Current() = nullptr;
}

Scene* Scene::Active() {
    return Current();
}

SceneObject& CreateObject(std::string name, Transform* parent) {
    // A parent decides the scene, so an active scene is needed only for top-level objects.
    Scene* scene = parent ? &parent->Object().GetScene() : Current();
    if (!scene) throw std::logic_error("CreateObject('" + name + "') without an active scene");
    return scene->CreateObject(std::move(name), parent);
}
void Scene::SetActive(Scene* scene) {
    Current() = scene;
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& o = *objects_.back();
    if (parent) o.GetTransform().SetParent(parent, false);
    return o;
}

// Inactive objects are found as well, and so is one whose destruction is requested but not yet
// carried out.
SceneObject* Scene::FindObject(std::string_view name) const {
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->Name() == name) return o.get();
    }
    return nullptr;
}

size_t Scene::ObjectCount() const {
    size_t n = 0;
    for (const auto& o : objects_)
        n += o->destroyed_ ? 0 : 1;
    return n;
}

void Scene::ReportException(const Component& c, const char* step, std::exception_ptr error) {
    std::string where = c.TypeName() + "." + step + " on '" + c.Object().Name() + "'";
    try {
        // Rethrowing is the way to get at the type behind an exception_ptr, and so at the message
        // of a std::exception.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error("Exception in " + where + ": " + e.what());
    } catch (...) {
        Log::Error("Unknown exception in " + where);
    }
}

// ---- creation and activation ------------------------------------------------

void Scene::MakeUpChanged() {
    // One counter for every scene, so that no two scenes share a value.
    static uint64_t changes = 0;
    // The first value handed out is 1, so 0 is never a scene's value. A new scene at the address
    // of a deleted one still differs from it, which keeps KeptComponents from returning the old
    // scene's pointers.
    makeUp_ = ++changes;
}

void Scene::Attached(Component& c) {
    MakeUpChanged();
    if (!c.object_->IsActiveInHierarchy()) return;  // created when first activated
    if (batchDepth_ > 0) {
        // An object switched off and on again within a batch brings its components here twice; the
        // flag keeps them from being queued twice.
        if (!c.createQueued_) {
            c.createQueued_ = true;
            pendingCreates_.push_back(&c);
        }
        return;
    }
    Create(c);
}

void Scene::Create(Component& c) {
    if (c.created_ || c.destroyRequested_) return;
    // Set before OnCreate: Live() depends on it, and a callback that reactivates the object must
    // not create the component a second time.
    c.created_ = true;
    if (c.frameCallbacks_ & kUpdate) updates_.push_back(&c);
    if (c.frameCallbacks_ & kFixedUpdate) fixedUpdates_.push_back(&c);
    if (c.frameCallbacks_ & kLateUpdate) lateUpdates_.push_back(&c);
    Guard(c, "OnCreate", [&] { c.OnCreate(); });
    // OnCreate may have disabled the component or its object, or toggled it so that OnEnable has
    // already been delivered.
    if (c.Live() && !c.enabledDelivered_) {
        c.enabledDelivered_ = true;
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
    }
    // Queued even when the component is not live; RunStarts holds it back until it is.
    if (!c.startQueued_ && !c.started_) {
        c.startQueued_ = true;
        pendingStarts_.push_back(&c);
        startsMayBeDue_ = true;
    }
}

void Scene::EndBatch() {
    if (batchDepth_ <= 0) throw std::logic_error("EndBatch without BeginBatch");
    // With two batches open, the first close takes the depth from 2 to 1 and returns; the second
    // reaches 0 and runs the creations.
    if (--batchDepth_ > 0) return;
    // A creation step may open a batch of its own: that one then works in fresh storage.
    std::vector<Component*> pending = std::move(creating_);
    pending.clear();
    pending.swap(pendingCreates_);
    // Components with equal CreationOrder keep the order in which they were attached.
    StableSortByKey(
        pending, [](const Component* c) { return c->CreationOrder(); }, creationSort_);
    for (Component* c : pending) {
        c->createQueued_ = false;
        // The object may have been deactivated since the attachment. Its component is dropped here
        // with the flag cleared, so Activated can bring it back later.
        if (c->object_->IsActiveInHierarchy()) Create(*c);
    }
    pending.clear();
    creating_ = std::move(pending);
    KeepRoomInLists();
}

void Scene::KeepRoomInLists() {
    // Grown after a batch (a level load, say) so that the few components made
    // later, one at a time during play, find room without allocating.
    constexpr size_t kRoom = 64;
    for (std::vector<Component*>* list :
         {&updates_, &fixedUpdates_, &lateUpdates_, &pendingStarts_, &pendingCreates_, &creating_}) {
        // A list of 100 entries with capacity 128 has 28 places free, fewer than 64, so it is
        // given room for 228.
        if (list->capacity() - list->size() < kRoom) list->reserve(list->size() + 2 * kRoom);
    }
}

void Scene::Activated(SceneObject& o) {
    startsMayBeDue_ = true;
    // Index loop: a creation step may add components to its own object.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyRequested_) continue;
        if (!c.created_) {
            Attached(c);
        } else if (c.enabled_ && !c.enabledDelivered_) {
            c.enabledDelivered_ = true;
            Guard(c, "OnEnable", [&] { c.OnEnable(); });
        }
    }
}

void Scene::Deactivated(SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        // Switching the object off stops its components' routines, and reactivation does not
        // restart them. Disabling a component through EnabledChanged leaves its routines alone.
        routines_.StopAllHostedBy(c);
        if (c.enabledDelivered_) {
            c.enabledDelivered_ = false;
            Guard(c, "OnDisable", [&] { c.OnDisable(); });
        }
    }
}

void Scene::EnabledChanged(Component& c) {
    startsMayBeDue_ = true;
    // Nothing is delivered now in these cases; Create or Activated compares the flags later and
    // sends the OnEnable that is due.
    if (!c.created_ || !c.object_->IsActiveInHierarchy() || c.destroyRequested_) return;
    if (c.enabled_ && !c.enabledDelivered_) {
        c.enabledDelivered_ = true;
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
    } else if (!c.enabled_ && c.enabledDelivered_) {
        c.enabledDelivered_ = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

// ---- frame passes -----------------------------------------------------------

void Scene::RunStarts() {
    // Those waiting can only have become live through an activation or an enabling.
    if (pendingStarts_.empty() || !startsMayBeDue_) return;
    // Cleared before any OnStart runs, so an activation or enabling made by one raises it again
    // for the next call.
    startsMayBeDue_ = false;
    // Components of inactive objects wait here frame after frame: the lists
    // keep their storage between frames so that costs no allocation.
    std::vector<Component*> waiting =
        std::move(startsWaiting_);  // not live yet: they start when they become so
    std::vector<Component*> list = std::move(startsRound_);
    waiting.clear();
    // Starts may create components whose starts are then due in the same frame.
    for (int round = 0; round < 16 && !pendingStarts_.empty(); ++round) {
        list.clear();
        list.swap(pendingStarts_);
        for (Component* c : list) {
            if (c == nullptr) continue;
            if (!c->Live()) {
                waiting.push_back(c);
                continue;
            }
            c->startQueued_ = false;
            // Set before the callback, so a component whose OnStart throws still takes part in the
            // passes.
            c->started_ = true;
            Guard(*c, "OnStart", [&] { c->OnStart(); });
        }
    }
    waiting.insert(waiting.end(), pendingStarts_.begin(), pendingStarts_.end());
    pendingStarts_.swap(waiting);
    waiting.clear();
    list.clear();
    startsWaiting_ = std::move(waiting);
    startsRound_ = std::move(list);
}

// The length is taken once, so components added during the pass wait for the next one. Entries are
// read by index because such an addition may reallocate the list.
void Scene::Pass(std::vector<Component*>& list, void (Component::*step)(), const char* name) {
    ++passDepth_;
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c == nullptr || !c->started_ || !c->Live()) continue;
        Guard(*c, name, [&] { (c->*step)(); });
    }
    --passDepth_;
}

void Scene::BroadcastApplicationPause(bool paused) {
    // Index loops: a handler may create objects or components.
    for (size_t i = 0; i < objects_.size(); ++i) {
        SceneObject& o = *objects_[i];
        if (o.destroyed_) continue;
        for (size_t j = 0; j < o.components_.size(); ++j) {
            Component& c = *o.components_[j];
            if (c.Live()) Guard(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
        }
    }
}

void Scene::FixedUpdate() {
    Pass(fixedUpdates_, &Component::FixedUpdate, "FixedUpdate");
}
void Scene::Update() {
    Pass(updates_, &Component::Update, "Update");
}
void Scene::LateUpdate() {
    Pass(lateUpdates_, &Component::LateUpdate, "LateUpdate");
}

// ---- destruction ------------------------------------------------------------

void Scene::Destroy(SceneObject& object) {
    if (object.destroyRequested_ || object.destroyed_) return;
    object.destroyRequested_ = true;
    // The handle is queued along with the pointer because the target may be gone by its turn: when
    // a parent and then its child are queued, destroying the parent releases the child's handle.
    destroyQueue_.push_back({&object, nullptr, object.GetHandle()});
}

// The component stays live and findable until the flush, as DestroyComponentNow sets its flag. A
// repeated request is queued again and then skipped, its handle having been released.
void Scene::Destroy(Component& component) {
    if (component.destroyRequested_) return;
    destroyQueue_.push_back({nullptr, &component, component.GetHandle()});
}

void Scene::FlushDestroyed() {
    std::vector<PendingDestroy> queue = std::move(destroyBatch_);
    // Callbacks may request further destructions; these gather in the emptied queue and are
    // handled in another turn of the loop.
    while (!destroyQueue_.empty()) {
        queue.clear();
        queue.swap(destroyQueue_);
        for (const PendingDestroy& p : queue) {
            if (!HandleTable::Alive(p.handle)) continue;
            if (p.object) {
                DestroyObjectNow(*p.object);
            } else {
                DestroyComponentNow(*p.component);
            }
        }
    }
    queue.clear();
    destroyBatch_ = std::move(queue);
    // Objects are freed after the loop, so pointers to them stay valid while the callbacks run.
    if (objectsDirty_) {
        objects_.erase(
            std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->destroyed_; }),
            objects_.end());
        objectsDirty_ = false;
    }
    CompactLists();
}

void Scene::Forget(Component& c) {
    routines_.StopAllHostedBy(c);
    if (passDepth_ > 0) {
        NullOut(updates_, &c);
        NullOut(fixedUpdates_, &c);
        NullOut(lateUpdates_, &c);
        listsDirty_ = true;
    } else {
        EraseValue(updates_, &c);
        EraseValue(fixedUpdates_, &c);
        EraseValue(lateUpdates_, &c);
    }
    // RunStarts skips null entries, but EndBatch dereferences every one, so a pending creation has
    // to be erased.
    NullOut(pendingStarts_, &c);
    EraseValue(pendingCreates_, &c);
}

void Scene::DestroyComponentNow(Component& c) {
    if (c.object_->destroyed_) return;
    c.destroyRequested_ = true;
    MakeUpChanged();
    if (c.enabledDelivered_) {
        c.enabledDelivered_ = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
    if (c.created_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    Forget(c);
    auto& list = c.object_->components_;
    // Looked up after the callbacks, since they may have added components and moved the list's
    // storage.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    HandleTable::Release(c.handle_);
    list.erase(it);
}

void Scene::DestroyObjectNow(SceneObject& root) {
    if (root.destroyed_) return;
    MakeUpChanged();
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    // The whole subtree is marked before any callback, so a request from a callback to destroy
    // part of it returns at once.
    for (SceneObject* o : subtree) {
        o->destroyRequested_ = true;
        o->destroyed_ = true;
    }
    // Every component sees its OnDestroy while the whole subtree still exists.
    for (SceneObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            c.destroyRequested_ = true;
            if (c.enabledDelivered_) {
                c.enabledDelivered_ = false;
                Guard(c, "OnDisable", [&] { c.OnDisable(); });
            }
            // A component whose object was never active had no OnCreate and gets no OnDestroy.
            if (c.created_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
        }
    }
    if (Transform* parent = root.GetTransform().Parent()) {
        auto& siblings = parent->children_;
        // Relies on the parent's child list containing this transform whenever parent_ is set.
        siblings.erase(std::find(siblings.begin(), siblings.end(), &root.GetTransform()));
        root.GetTransform().parent_ = nullptr;
    }
    // A root A with children B and C was collected as A, B, C and is released as C, B, A.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* o = *it;
        for (auto& c : o->components_) {
            Forget(*c);
            HandleTable::Release(c->handle_);
        }
        o->components_.clear();
        HandleTable::Release(o->handle_);
    }
    objectsDirty_ = true;
}

void Scene::CompactLists() {
    // During a pass the blanked entries must stay in place; listsDirty_ remains set, so a later
    // flush removes them.
    if (!listsDirty_ || passDepth_ > 0) return;
    EraseValue(updates_, nullptr);
    EraseValue(fixedUpdates_, nullptr);
    EraseValue(lateUpdates_, nullptr);
    listsDirty_ = false;
}

}  // namespace Engine
