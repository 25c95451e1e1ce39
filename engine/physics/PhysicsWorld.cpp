/*
 * Keeps the scene's transforms and Bullet's objects matched in both directions. Bodies and
 * colliders register at once but reach Bullet later: changes wait in newBodies_, pending_ and
 * massDirty_, which Flush works off in that order. Step pushes moved transforms in, flushes,
 * simulates, writes poses back and then delivers contacts; RayCast does the first two before
 * testing its ray. A registered collider is listed either with its owner or in statics_, and is
 * placed as a child of the body's compound or as a standalone object. Transform versions separate
 * outside moves from the world's own writes.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/util/Context.h"

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTrace.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletHeap.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/BulletShape.h"
#include "engine/physics/detail/BulletWorld.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Engine {
namespace {

std::vector<PhysicsWorld*>& Worlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}
struct ActiveWorld {
    PhysicsWorld* world = nullptr;
};

PhysicsWorld*& Current() {
    return Context::Get<ActiveWorld>().world;
}
constexpr size_t kBodyRoom = 256;  // bodies and colliders the lists have room for from the start

template <class List, class T>
void EraseValue(List& list, T* value) {
    // Keeps the order of the rest and does nothing when the value is absent, so callers need not
    // know which lists hold it.
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

void RequireLayer(int layer) {
    if (layer < 0 || layer > 31) {
        throw std::out_of_range("layer " + std::to_string(layer) + " is outside 0..31");
    }
}

// Clears `flag` for the duration of a scope, exceptions included.
class SteppingScope {
public:
    // Raised on entry and lowered by the destructor, so an exception thrown during a step doesn't
    // leave the world marked as stepping.
    explicit SteppingScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~SteppingScope() { flag_ = false; }
    SteppingScope(const SteppingScope&) = delete;
    SteppingScope& operator=(const SteppingScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

// Nearest hit among the colliders whose layer is in the mask; compounds are
// sorted out child by child.
class PhysicsWorld::RayFilter : public btCollisionWorld::RayResultCallback {
public:
    explicit RayFilter(uint32_t mask) : mask_(mask) {}

    // Replaces Bullet's own group and mask test. A compound passes when one of its children's
    // layers is in the mask, so addSingleResult has to check the child that was hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (LayersOf(*static_cast<const btCollisionObject*>(proxy->m_clientObject)) & mask_) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound Bullet reports the child's index here. For a standalone mesh it is a
        // triangle's index, which ColliderOf ignores.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = ColliderOf(*result.m_collisionObject, child);
        if (collider == nullptr || (mask_ & (1u << collider->Object().Layer())) == 0) {
            // Returning the fraction unchanged rejects the hit without shortening the ray, so
            // colliders behind it can still be found.
            return m_closestHitFraction;
        }
        if (result.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        hitCollider = collider;
        // Bullet says which space the normal is in; a local one is turned by the object's rotation
        // so that hitNormal ends up in world space.
        hitNormal = normalInWorldSpace
                        ? result.m_hitNormalLocal
                        : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }

    Collider* hitCollider = nullptr;
    btVector3 hitNormal{0.0f, 0.0f, 0.0f};

private:
    uint32_t mask_;
};

// ---- lifetime ---------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
    // All bits set: every layer collides with every other until SetLayersCollide says otherwise.
    collide_.fill(0xffffffffu);
    ReserveBulletHeap();
    bullet_ = std::make_unique<BulletWorld>(*this);
    contacts_ = std::make_unique<ContactTracker>();
    // Room for the loose bodies of wrecks, which come during play.
    for (auto* list : {&bodies_, &newBodies_, &massDirty_, &creating_, &writeOrder_})
        list->reserve(kBodyRoom);
    for (auto* list : {&statics_, &pending_, &placing_, &below_})
        list->reserve(kBodyRoom);
    writeSort_.reserve(kBodyRoom);
    Worlds().push_back(this);
    // The first world becomes the active one; later worlds leave it alone until SetActive is
    // called.
    if (Current() == nullptr) Current() = this;

    // Adopt what is already live: bodies first, so colliders find their owners.
    for (const auto& object : scene.Objects()) {
        for (const auto& c : object->Components()) {
            if (auto* body = dynamic_cast<RigidBody*>(c.get()); body && body->IsActiveAndEnabled()) {
                AddBody(*body);
            }
        }
    }
    for (const auto& object : scene.Objects()) {
        for (const auto& c : object->Components()) {
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->IsActiveAndEnabled()) {
                AddCollider(*col);
            }
        }
    }
}

PhysicsWorld::~PhysicsWorld() {
    // Gathers static and owned colliders in one list. Each is unplaced while its owner_ is still
    // set, since Unplace detaches a compound child through its owner.
    std::vector<Collider*> colliders = statics_;
    for (RigidBody* b : bodies_) {
        colliders.insert(colliders.end(), b->colliders_.begin(), b->colliders_.end());
    }
    for (Collider* c : colliders) {
        Unplace(*c);
        // With world_ null, a collider that outlives the world won't call back into it from its
        // destructor or OnDisable.
        c->world_ = nullptr;
        c->owner_ = nullptr;
        c->pending_ = false;
    }
    for (RigidBody* b : bodies_) {
        // Comes after the colliders are detached, while bullet_ still exists.
        b->Release(*bullet_);
        b->colliders_.clear();
        b->world_ = nullptr;
    }
    EraseValue(Worlds(), this);
    // No other world takes over: Active() returns null until one is set or created.
    if (Current() == this) Current() = nullptr;
}

PhysicsWorld* PhysicsWorld::Active() {
    return Current();
}
void PhysicsWorld::SetActive(PhysicsWorld* world) {
    Current() = world;
}

PhysicsWorld* PhysicsWorld::Of(const Scene& scene) {
    for (PhysicsWorld* w : Worlds()) {
        if (&w->scene_ == &scene) return w;
    }
    return nullptr;
}

// ---- settings ---------------------------------------------------------------

Vec3 PhysicsWorld::Gravity() const {
    return ToVec3(bullet_->World().getGravity());
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    bullet_->World().setGravity(ToBt(gravity));
    // Kinematic bodies and bodies without gravity keep theirs at zero.
    for (RigidBody* b : bodies_) {
        b->RefreshMass();
    }
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    RequireLayer(a);
    RequireLayer(b);
    if (collide) {
        // Both directions are written so that the table stays symmetric: for layers 3 and 5, entry
        // 3 gets bit 5 and entry 5 gets bit 3. LayersCollide can then read just one of them.
        collide_[a] |= 1u << b;
        collide_[b] |= 1u << a;
    } else {
        collide_[a] &= ~(1u << b);
        collide_[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    RequireLayer(a);
    RequireLayer(b);
    return (collide_[a] & (1u << b)) != 0;
}

// ---- membership -------------------------------------------------------------

void PhysicsWorld::AddBody(RigidBody& body) {
    // A body already in a world, this one or another, is left where it is.
    if (body.world_ != nullptr) return;
    body.world_ = this;
    bodies_.push_back(&body);
    newBodies_.push_back(&body);
    // A new body can belong anywhere in the parent-first order. Removal needs no new sort, because
    // erasing keeps the order of the rest.
    writeOrderDirty_ = true;
    // Colliders below whose nearest body this now is come over to it.
    std::vector<Collider*>& below = below_;
    below.clear();
    body.Object().GetComponentsInChildren<Collider>(below);
    for (Collider* c : below) {
        // FindOwner is asked again for each collider, because a body further down may be nearer to
        // it than this one.
        if (c->world_ == this) AssignOwner(*c, FindOwner(*c));
    }
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
    if (body.world_ != this) return;
    // A copy, because the body's own list is cleared before the colliders are given new owners.
    RigidBody::ColliderList owned = body.colliders_;
    for (Collider* c : owned) {
        Unplace(*c);
    }
    body.Release(*bullet_);
    body.colliders_.clear();
    EraseValue(bodies_, &body);
    EraseValue(writeOrder_, &body);
    EraseValue(newBodies_, &body);
    EraseValue(massDirty_, &body);
    body.massDirty_ = false;
    // Must be cleared before FindOwner runs below, which would otherwise pick this body again.
    body.world_ = nullptr;
    // Its colliders go to the next body up, or become static.
    for (Collider* c : owned) {
        c->owner_ = nullptr;
        Enlist(*c, FindOwner(*c));
        MarkPending(*c);
    }
}

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.world_ != nullptr) return;
    collider.world_ = this;
    // Only the lists change here; building the shape and adding it to Bullet wait for the next
    // Flush, so several edits before it cost one placement.
    Enlist(collider, FindOwner(collider));
    MarkPending(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (collider.world_ != this) return;
    // Unplace before Delist: it needs owner_, which Delist clears.
    Unplace(collider);
    Delist(collider);
    EraseValue(pending_, &collider);
    collider.pending_ = false;
    collider.world_ = nullptr;
}

void PhysicsWorld::ReviewOwner(Collider& collider) {
    if (collider.world_ == this) AssignOwner(collider, FindOwner(collider));
}

void PhysicsWorld::Reshape(Collider& collider) {
    if (collider.world_ != this) return;
    Unplace(collider);
    // The data changed, so the spare shape is as outdated as the built one. Rescale keeps both, as
    // there only the scale differs.
    collider.ForgetShapes();
    MarkPending(collider);
}

void PhysicsWorld::Rescale(Collider& collider) {
    Unplace(collider);
    MarkPending(collider);  // placing it builds the shape at its new scale
}

RigidBody* PhysicsWorld::FindOwner(const Collider& collider) const {
    // Starts at the collider's own object and goes up, so the nearest body wins. Bodies not
    // registered with this world are passed over.
    for (const SceneObject* o = &collider.Object(); o != nullptr; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            auto* body = dynamic_cast<RigidBody*>(c.get());
            if (body != nullptr && body->world_ == this) return body;
        }
    }
    return nullptr;
}

void PhysicsWorld::AssignOwner(Collider& collider, RigidBody* owner) {
    // An unchanged owner keeps its placement, so a reparenting under the same body costs nothing
    // here.
    if (collider.owner_ == owner) return;
    Unplace(collider);
    Delist(collider);
    Enlist(collider, owner);
    MarkPending(collider);
}

void PhysicsWorld::Enlist(Collider& collider, RigidBody* owner) {
    // owner_ and the list must agree, because Delist uses owner_ to choose the list to erase from.
    collider.owner_ = owner;
    if (owner) {
        owner->colliders_.push_back(&collider);
    } else {
        statics_.push_back(&collider);
    }
}

void PhysicsWorld::Delist(Collider& collider) {
    if (collider.owner_) {
        EraseValue(collider.owner_->colliders_, &collider);
    } else {
        EraseValue(statics_, &collider);
    }
    collider.owner_ = nullptr;
}

void PhysicsWorld::MarkPending(Collider& collider) {
    // The flag keeps a collider from being queued twice. Flush also checks it before placing.
    if (collider.pending_) return;
    collider.pending_ = true;
    pending_.push_back(&collider);
}

void PhysicsWorld::MarkMassDirty(RigidBody& body) {
    if (body.massDirty_) return;
    body.massDirty_ = true;
    massDirty_.push_back(&body);
}

// ---- placing colliders in the simulation ------------------------------------

void PhysicsWorld::Flush() {
    if (!newBodies_.empty()) {
        // The waiting list is swapped out before the loop, so additions made meanwhile go into
        // newBodies_ and don't disturb the iteration. The two vectors trade storage, which keeps
        // their reserved room for later calls.
        std::vector<RigidBody*> created = std::move(creating_);
        created.clear();
        created.swap(newBodies_);
        for (RigidBody* b : created) {
            b->Create(*bullet_);
        }
        created.clear();
        creating_ = std::move(created);
    }
    if (!pending_.empty()) {
        std::vector<Collider*> placing = std::move(placing_);
        placing.clear();
        placing.swap(pending_);
        // Bodies exist by now, so solids can be attached to them. Attaching marks masses dirty,
        // which is why those come last.
        for (Collider* c : placing) {
            if (c->pending_) Place(*c);
        }
        placing.clear();
        placing_ = std::move(placing);
    }
    if (!massDirty_.empty()) {
        for (RigidBody* b : massDirty_) {
            // However many children were added, removed or moved, the mass is refreshed once per
            // body.
            b->massDirty_ = false;
            if (!b->body_) continue;
            b->RefreshMass();
            // Child indices may have moved: contact caches would name the wrong children.
            bullet_->ForgetContacts(*b->body_);
        }
        massDirty_.clear();
    }
}

void PhysicsWorld::Place(Collider& collider) {
    collider.pending_ = false;
    const Transform& t = collider.GetTransform();
    const Vec3 scale = t.LossyScale();
    collider.BuildShapeAt(scale);
    // Noted now so that PushPoses doesn't take the pose used for this placement for a later move.
    collider.seenVersion_ = t.PoseVersion();
    if (!collider.built_) return;  // nothing to collide with; Problem() says why

    RigidBody* owner = collider.owner_;
    if (owner != nullptr && !owner->body_) {
        // Created ahead of its turn because the collider needs it; taken off the list so that
        // Flush doesn't create it a second time.
        EraseValue(newBodies_, owner);
        owner->Create(*bullet_);
    }
    if (owner != nullptr && !collider.isTrigger_) {
        if (collider.shape_ == ShapeType::Mesh) {
            Log::Error("Collider on '" + collider.Object().Name() +
                       "': a triangle mesh cannot move with the rigid body on '" + owner->Object().Name() +
                       "'; it is left out");
            return;
        }
        owner->AttachChild(collider);
        MarkMassDirty(*owner);
        return;
    }
    PlaceStandalone(collider);
}

void PhysicsWorld::PlaceStandalone(Collider& collider) {
    auto object = std::make_unique<btCollisionObject>();
    // Bullet only points at the shape, which built_ owns. Unplace therefore has to run before that
    // shape is freed.
    object->setCollisionShape(&collider.built_->Shape());
    object->setUserPointer(&collider);
    // The index tells which type the user pointer holds; BodyOf and ColliderOf read it before
    // casting.
    object->setUserIndex(kColliderObject);
    int flags = object->getCollisionFlags();
    if (collider.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    RigidBody* owner = collider.owner_;
    if (owner != nullptr) {
        // A trigger under a body: moved along with it, never pushing anything.
        object->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        collider.PoseIn(owner->GetTransform(), collider.localPosition_, collider.localRotation_);
        object->setWorldTransform(owner->body_->getWorldTransform() *
                                  ToBt(collider.localPosition_, collider.localRotation_));
        bullet_->AddFollower(*object);
    } else {
        object->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        Vec3 p;
        Quat q;
        collider.WorldPose(p, q);
        object->setWorldTransform(ToBt(p, q));
        bullet_->AddStatic(*object);
    }
    collider.standalone_ = std::move(object);
}

void PhysicsWorld::Unplace(Collider& collider) {
    // Covers both ways of being placed, and does nothing for a collider that isn't placed.
    if (collider.childIndex_ >= 0 && collider.owner_ != nullptr) {
        collider.owner_->DetachChild(collider);
        MarkMassDirty(*collider.owner_);
    }
    if (collider.standalone_) {
        // Bullet must let go of the object before it is destroyed.
        bullet_->RemoveObject(*collider.standalone_);
        collider.standalone_.reset();
    }
}

// ---- poses ------------------------------------------------------------------

void PhysicsWorld::PushPoses(bool forQuery) {
    // Nothing anywhere has moved since we last looked (or wrote back).
    if (Transform::ChangeCount() == seenChanges_) return;
    for (RigidBody* b : bodies_) {
        if (!b->body_) continue;
        const Transform& t = b->GetTransform();
        if (t.PoseVersion() != b->seenVersion_) {
            b->seenVersion_ = t.PoseVersion();
            const Vec3 p = t.Position();
            const Quat q = t.Rotation();
            // A version also changes when a parent moves or the world writes poses. The exact
            // comparison with the last written pose keeps such cases from teleporting a body that
            // is already there.
            if (p != b->writtenPosition_ || q != b->writtenRotation_) {
                b->Teleport(p, q);
                // A ray test finds objects by their bounds, so a query needs them refreshed at
                // once; with forQuery false that is left to the step.
                if (forQuery) bullet_->RefreshBounds(*b->body_);
                FollowBody(*b, forQuery);
            }
        }
        // Runs even when the body stayed still, since a child can move on its own.
        ReviewBodyChildren(*b, forQuery);
    }
    for (size_t i = 0; i < statics_.size(); ++i) {
        Collider& c = *statics_[i];
        if (c.standalone_ && c.GetTransform().PoseVersion() != c.seenVersion_) SyncStatic(c);
    }
    seenChanges_ = Transform::ChangeCount();
}

void PhysicsWorld::ReviewBodyChildren(RigidBody& body, bool forQuery) {
    for (Collider* c : body.colliders_) {
        const bool placed = c->childIndex_ >= 0 || c->standalone_ != nullptr;
        const uint32_t version = c->GetTransform().PoseVersion();
        // A collider not placed yet gets its current pose from Place, so there is nothing to
        // update.
        if (!placed || version == c->seenVersion_) continue;
        c->seenVersion_ = version;
        if (c->GetTransform().LossyScale() != c->builtScale_) {
            // A shape is built for one scale, so it is taken out here and placed again by the
            // Flush that follows PushPoses.
            Rescale(*c);
            continue;
        }
        Vec3 p;
        Quat q;
        c->PoseIn(body.GetTransform(), p, q);
        // The pose relative to the body is unchanged when only the body moved, and that is the
        // common case.
        if (p == c->localPosition_ && q == c->localRotation_) continue;
        c->localPosition_ = p;
        c->localRotation_ = q;
        if (c->childIndex_ >= 0) {
            body.MoveChild(*c);
            // A shifted child changes the body's mass distribution; a trigger, handled below, has
            // no part in it.
            MarkMassDirty(body);
        } else {
            c->standalone_->setWorldTransform(body.body_->getWorldTransform() * ToBt(p, q));
            if (forQuery) bullet_->RefreshBounds(*c->standalone_);
        }
    }
}

void PhysicsWorld::SyncStatic(Collider& collider) {
    collider.seenVersion_ = collider.GetTransform().PoseVersion();
    if (collider.GetTransform().LossyScale() != collider.builtScale_) {
        Rescale(collider);
        return;
    }
    Vec3 p;
    Quat q;
    collider.WorldPose(p, q);
    collider.standalone_->setWorldTransform(ToBt(p, q));
    // Static objects sleep: the step would not refresh their bounds either.
    bullet_->RefreshBounds(*collider.standalone_);
}

void PhysicsWorld::FollowBody(RigidBody& body, bool forQuery) {
    for (Collider* c : body.colliders_) {
        if (!c->standalone_) continue;
        // Triggers under a body are separate Bullet objects, so nothing in Bullet carries them
        // along; their pose is the body's combined with the stored local one.
        c->standalone_->setWorldTransform(body.body_->getWorldTransform() *
                                          ToBt(c->localPosition_, c->localRotation_));
        if (forQuery) bullet_->RefreshBounds(*c->standalone_);
    }
}

void PhysicsWorld::ApplyMotion() {
    for (RigidBody* b : bodies_) {
        if (!b->body_) continue;
        // Read first, so the test sees the targets as they were before ApplyPendingMotion handles
        // them.
        const bool moving = b->moveTarget_ || b->rotateTarget_;
        b->ApplyPendingMotion();
        // Taken after the pending motion and before contacts are solved, so it is the speed the
        // body enters the step with, not what a bounce leaves.
        b->stepStartVelocity_ = b->Velocity();
        if (moving) FollowBody(*b, false);
    }
}

void PhysicsWorld::SortWriteOrder() {
    auto depth = [](const RigidBody* b) {
        // Counts the transforms above the body: 0 for a root, 2 for a grandchild. A parent's key
        // is always smaller than its child's.
        int d = 0;
        for (const Transform* t = b->GetTransform().Parent(); t != nullptr; t = t->Parent()) {
            ++d;
        }
        return d;
    };
    writeOrder_ = bodies_;
    StableSortByKey(writeOrder_, depth, writeSort_);
    writeOrderDirty_ = false;
}

void PhysicsWorld::WriteBack() {
    // Parents first: writing one moves the transforms of the bodies below it,
    // which then get their own simulated pose written over that.
    if (writeOrderDirty_) SortWriteOrder();
    for (RigidBody* b : writeOrder_) {
        // Triggers are moved with refreshed bounds only when WriteBack returns true.
        if (b->body_ && b->WriteBack()) FollowBody(*b, true);
    }
    // Only now: writing a parent body moves its children's versions too.
    for (RigidBody* b : bodies_) {
        b->seenVersion_ = b->GetTransform().PoseVersion();
        for (Collider* c : b->colliders_) {
            c->seenVersion_ = c->GetTransform().PoseVersion();
        }
    }
    // Poses were in sync before the step, and the only moves since are these.
    seenChanges_ = Transform::ChangeCount();
}

void PhysicsWorld::PrepareQuery() {
    // This order matters: PushPoses can queue rescaled colliders, which Flush then places before
    // the ray is tested.
    PushPoses(true);
    Flush();
}

// ---- stepping and queries ---------------------------------------------------

void PhysicsWorld::Step(float dt) {
    // The flag stays up until Deliver returns, so a collision callback that calls Step gets this
    // exception too.
    if (stepping_) throw std::logic_error("PhysicsWorld::Step called from inside a physics step");
    SteppingScope scope(stepping_);
    PushPoses(false);
    Flush();
    ApplyMotion();
    if (trace_ != nullptr) trace_->BeforeStep(bullet_->World(), dt);
    // Zero substeps makes Bullet take one step of exactly dt, with no leftover time carried over:
    // dt 0.02 is one step of 0.02. With dt at zero or below, poses and contacts are still
    // processed but nothing is simulated.
    if (dt > 0.0f) bullet_->World().stepSimulation(dt, 0, dt);
    if (trace_ != nullptr) trace_->AfterStep(bullet_->World());
    WriteBack();
    // Contacts come after WriteBack, so callbacks see transforms that already hold the poses of
    // this step.
    contacts_->Collect(*bullet_, *this);
    contacts_->Deliver();
}

bool PhysicsWorld::RayCast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit) {
    hit = RaycastHit{};
    const Vec3 dir = SafeNormalize(direction);
    // Written as a negated comparison so that a NaN distance is refused as well. A direction too
    // short to normalise is a miss.
    if (layerMask == 0 || dir == Vec3(0.0f) || !(maxDistance > 0.0f)) return false;
    PrepareQuery();
    // Past some length the hit fraction loses precision: stop at the world's edge.
    constexpr float kLongRay = 1000.0f;  // units
    // Also makes an infinite maxDistance usable, since the end point is computed from this length.
    const float length = maxDistance > kLongRay ? std::min(maxDistance, bullet_->Reach(origin)) : maxDistance;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    RayFilter filter(layerMask);
    bullet_->World().rayTest(from, to, filter);
    if (trace_ != nullptr) {
        trace_->RayCast(bullet_->World(), ToVec3(from), ToVec3(to), layerMask, filter.hitCollider != nullptr);
    }
    if (filter.hitCollider == nullptr) return false;
    hit.point = ToVec3(from.lerp(to, filter.m_closestHitFraction));
    hit.normal = SafeNormalize(ToVec3(filter.hitNormal));
    // The fraction refers to the clipped length, not to maxDistance: 0.25 of a 500 unit ray is
    // 125.
    hit.distance = filter.m_closestHitFraction * length;
    hit.collider = filter.hitCollider;
    return true;
}

// ---- the contact filter -----------------------------------------------------

RigidBody* PhysicsWorld::BodyOf(const btCollisionObject& object) {
    return object.getUserIndex() == kBodyObject ? static_cast<RigidBody*>(object.getUserPointer()) : nullptr;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject& object, int child) {
    // A standalone object stands for one collider, whatever the child index says.
    if (object.getUserIndex() == kColliderObject) return static_cast<Collider*>(object.getUserPointer());
    const RigidBody* body = BodyOf(object);
    // A compound needs a valid child: with 3 children, 2 is the last one, and -1 or 3 gives null.
    if (body == nullptr || child < 0 || static_cast<size_t>(child) >= body->children_.size()) return nullptr;
    return body->children_[static_cast<size_t>(child)];
}

const btCollisionObject* PhysicsWorld::CarrierOf(const btCollisionObject& object) {
    // Null for a body's own object and for static colliders, which have no owner to move with.
    if (object.getUserIndex() != kColliderObject) return nullptr;
    const RigidBody* owner = static_cast<const Collider*>(object.getUserPointer())->owner_;
    return owner ? owner->body_.get() : nullptr;
}

uint32_t PhysicsWorld::LayersOf(const btCollisionObject& object) {
    if (const RigidBody* body = BodyOf(object)) return body->ChildLayers();
    const auto* collider = static_cast<const Collider*>(object.getUserPointer());
    // One bit per layer: layer 3 gives 8.
    return 1u << collider->Object().Layer();
}

bool PhysicsWorld::PairAllowed(const btCollisionObject& a, const btCollisionObject& b) const {
    struct Side {
        const RigidBody* body;  // the body it moves with, if any
        bool trigger;
        bool dynamic;
    };
    auto describe = [](const btCollisionObject& o) {
        // A body's compound holds only solids, so it is never a trigger, and it can be pushed
        // unless it is kinematic.
        if (const RigidBody* body = BodyOf(o)) return Side{body, false, !body->isKinematic_};
        const auto* c = static_cast<const Collider*>(o.getUserPointer());
        return Side{c->owner_, c->isTrigger_, false};
    };
    const Side sa = describe(a);
    const Side sb = describe(b);
    // A body doesn't meet its own triggers. Static colliders have a null body and must not count
    // as sharing one.
    if (sa.body != nullptr && sa.body == sb.body) return false;
    if (sa.trigger && sb.trigger) return false;
    // Solid contacts need something that can be pushed.
    if (!sa.trigger && !sb.trigger && !sa.dynamic && !sb.dynamic) return false;
    const uint32_t layersB = LayersOf(b);
    // Visits the set bits from the lowest up, as bits & (bits - 1) clears the lowest: 0b10010
    // checks layer 1, then layer 4. One colliding combination is enough to let the whole pair
    // through.
    for (uint32_t bits = LayersOf(a); bits != 0; bits &= bits - 1) {
        if ((collide_[std::countr_zero(bits)] & layersB) != 0) return true;
    }
    return false;
}

}  // namespace Engine
