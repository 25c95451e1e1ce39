/*
 * Turns the contact manifolds Bullet holds after a step into trigger and collision callbacks.
 * Collect feeds every permitted contact to three pair trackers, then queues a call for each pair
 * they report as started or ended; Deliver sends the queues, exits first, then enters, then
 * collisions. Collision records are filled completely during Collect, so Deliver never reads a
 * manifold. Receivers and arguments are looked up again just before each call, since an earlier
 * callback may have removed them.
 */
#include "engine/physics/detail/ContactTracker.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/BulletWorld.h"
#include "engine/scene/Scene.h"

namespace Engine {
namespace {

// A contact point touches at this separation or less (units).
constexpr btScalar kTouching = 0.0f;

// Calls `call` on every live component of `object`. Components added meanwhile
// wait for the next event; one deactivated by an earlier call gets nothing.
template <class F>
void SendToObject(SceneObject& object, const char* step, F call) {
    const auto& components = object.Components();
    const size_t n = components.size();
    // Both bounds matter: n keeps out components added by a call, and the current size guards
    // against a list that a call has shortened.
    for (size_t i = 0; i < n && i < components.size(); ++i) {
        Component& c = *components[i];
        if (!c.IsActiveAndEnabled()) continue;
        Scene::Guard(c, step, [&] { call(c); });
    }
}

// Room for a busy step, so that steps cost no allocations once running.
constexpr size_t kTypicalCalls = 64;     // a wreck's loose bodies land together
constexpr size_t kTypicalContacts = 16;  // per collision call: a hull on a ramp has about ten

}  // namespace

ContactTracker::ContactTracker() {
    sources_.reserve(4 * kTypicalCalls);
    exits_.reserve(kTypicalCalls);
    enters_.reserve(kTypicalCalls);
    // Resized rather than reserved, so that each slot and its contact list persist between steps;
    // collisionCount_ says how many slots are in use.
    collisionCalls_.resize(kTypicalCalls);
    for (CollisionCall& call : collisionCalls_)
        call.record.contacts.reserve(kTypicalContacts);
}

void ContactTracker::Collect(BulletWorld& bullet, const PhysicsWorld& world) {
    collisions_.Begin();
    bodyTriggers_.Begin();
    volumeTriggers_.Begin();
    sources_.clear();

    btCollisionDispatcher& dispatcher = bullet.Dispatcher();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // A pair the filter turned away may still hold old points.
        if (points == 0 || !world.PairAllowed(*m->getBody0(), *m->getBody1())) continue;
        AddManifold(*m);
    }

    collisions_.Finish();
    bodyTriggers_.Finish();
    volumeTriggers_.Finish();

    exits_.clear();
    enters_.clear();
    collisionCount_ = 0;
    // Body pairs are queued first, so among the exits, and again among the enters, the body's
    // object hears before the volume's.
    QueueTriggers(bodyTriggers_, true);
    QueueTriggers(volumeTriggers_, false);
    for (const PairTracker::Pair& pair : collisions_.Started()) {
        QueueCollision(pair);
    }
}

void ContactTracker::AddManifold(const btPersistentManifold& manifold) {
    // For a compound a point's index is the child; other shapes ignore it. A
    // manifold usually serves one child pair: runs of points on the same pair
    // go in as one contact.
    const btCollisionObject& first = *manifold.getBody0();
    const btCollisionObject& second = *manifold.getBody1();
    const int points = manifold.getNumContacts();
    // Five points with child pairs (0,2), (0,2), (0,2), (1,2), (1,2) become two contacts: three
    // points from 0, then two from 3.
    for (int begin = 0; begin < points;) {
        const btManifoldPoint& head = manifold.getContactPoint(begin);
        bool touching = false;
        int end = begin;
        for (; end < points; ++end) {
            const btManifoldPoint& pt = manifold.getContactPoint(end);
            if (pt.m_index0 != head.m_index0 || pt.m_index1 != head.m_index1) break;
            // One touching point is enough for the run. Bullet also keeps points that are still
            // slightly apart, so a run may be passed on as not touching.
            touching = touching || pt.getDistance() <= kTouching;
        }
        Collider* a = PhysicsWorld::ColliderOf(first, head.m_index0);
        Collider* b = PhysicsWorld::ColliderOf(second, head.m_index1);
        if (a != nullptr && b != nullptr) AddContact(manifold, begin, end - begin, *a, *b, touching);
        begin = end;
    }
}

void ContactTracker::AddContact(const btPersistentManifold& manifold, int firstPoint, int pointCount,
                                Collider& a, Collider& b, bool touching) {
    if (a.isTrigger_ != b.isTrigger_) {
        Collider& volume = a.isTrigger_ ? a : b;
        Collider& entrant = a.isTrigger_ ? b : a;
        volumeTriggers_.Add(entrant, volume, touching, 0);
        // The body pair is the same whichever of the body's colliders is inside, while the volume
        // pair above is separate for each collider.
        if (entrant.owner_ != nullptr) bodyTriggers_.Add(*entrant.owner_, volume, touching, 0);
        return;
    }
    // Two triggers overlapping produce no event.
    if (a.isTrigger_) return;

    // Both views of the contact are stored even if one side has no body, so s always means the
    // receiver is first and s + 1 that it is second. With four sources stored, a's body gets 4 and
    // b's gets 5.
    const auto s = static_cast<uint32_t>(sources_.size());
    sources_.push_back({&manifold, firstPoint, pointCount, true});
    sources_.push_back({&manifold, firstPoint, pointCount, false});
    // Only a side with a body receives collisions; two bodies touching give two pairs, one for
    // each receiver.
    if (a.owner_ != nullptr) collisions_.Add(*a.owner_, b, touching, s);
    if (b.owner_ != nullptr) collisions_.Add(*b.owner_, a, touching, s + 1);
}

void ContactTracker::QueueTriggers(const PairTracker& tracker, bool bodyReceives) {
    // Body pairs are (body, volume); volume pairs are (entering collider, volume).
    for (const PairTracker::Pair& p : tracker.Ended()) {
        exits_.push_back(bodyReceives ? TriggerCall{p.a, p.b, false} : TriggerCall{p.b, p.a, false});
    }
    for (const PairTracker::Pair& p : tracker.Started()) {
        enters_.push_back(bodyReceives ? TriggerCall{p.a, p.b, true} : TriggerCall{p.b, p.a, true});
    }
}

void ContactTracker::QueueCollision(const PairTracker::Pair& pair) {
    auto* body = static_cast<RigidBody*>(pair.a.Get());
    auto* other = static_cast<Collider*>(pair.b.Get());
    if (body == nullptr || other == nullptr) return;

    // Slots from earlier steps are reused, and the list grows only when a step has more collisions
    // than any before it.
    if (collisionCount_ == collisionCalls_.size()) collisionCalls_.emplace_back();
    CollisionCall& call = collisionCalls_[collisionCount_];
    call.receiver = pair.a;
    call.other = pair.b;
    Collision& record = call.record;
    record.contacts.clear();
    record.collider = other;
    record.object = &other->Object();
    record.rigidBody = other->owner_;
    // A pair may have gathered several runs, even from different manifolds; their points all end
    // up in this one record.
    collisions_.ForEachSource(pair, [&](uint32_t s) {
        const Source& src = sources_[s];
        for (int i = src.firstPoint; i < src.firstPoint + src.pointCount; ++i) {
            const btManifoldPoint& pt = src.manifold->getContactPoint(i);
            // Bullet's normal points from the manifold's second object toward its first.
            const Vec3 n = ToVec3(pt.m_normalWorldOnB);
            ContactPoint contact;
            contact.separation = pt.getDistance();
            // Either way the normal points from the receiver toward the other collider, and the
            // point lies on the other's surface. For a body resting on a floor as first object,
            // Bullet's normal is (0, 1, 0) and the record gets (0, -1, 0).
            contact.normal = src.receiverIsFirst ? -n : n;
            contact.point = ToVec3(src.receiverIsFirst ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
            record.contacts.push_back(contact);
        }
    });
    // Velocities from the start of the step are used because the solver has already changed the
    // current ones. A collider without a body counts as still: 10 against 4 along x gives 6,
    // against a wall 10.
    const Vec3 otherVelocity = other->owner_ ? other->owner_->stepStartVelocity_ : Vec3(0.0f);
    record.relativeVelocity = body->stepStartVelocity_ - otherVelocity;
    ++collisionCount_;
}

void ContactTracker::Deliver() {
    auto sendTrigger = [](const TriggerCall& call) {
        Component* receiver = call.receiver.Get();
        auto* argument = static_cast<Collider*>(call.argument.Get());
        if (receiver == nullptr || argument == nullptr) return;
        if (call.enter) {
            SendToObject(receiver->Object(), "OnTriggerEnter",
                         [&](Component& c) { c.OnTriggerEnter(*argument); });
        } else {
            SendToObject(receiver->Object(), "OnTriggerExit",
                         [&](Component& c) { c.OnTriggerExit(*argument); });
        }
    };
    for (const TriggerCall& call : exits_) {
        sendTrigger(call);
    }
    for (const TriggerCall& call : enters_) {
        sendTrigger(call);
    }
    for (size_t i = 0; i < collisionCount_; ++i) {
        const CollisionCall& call = collisionCalls_[i];
        Component* receiver = call.receiver.Get();
        // The record holds plain pointers to the other collider and its object, so the call is
        // dropped once that collider is gone.
        if (receiver == nullptr || !call.other) continue;
        SendToObject(receiver->Object(), "OnCollisionEnter",
                     [&](Component& c) { c.OnCollisionEnter(call.record); });
    }
}

}  // namespace Engine
