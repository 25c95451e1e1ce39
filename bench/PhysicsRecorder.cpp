/*
 * Keeps a map from Bullet object addresses to the last known state and turns differences into
 * recorded operations, with their details stored in side arrays. Sync does the comparing ahead of
 * each step or ray entry: departures and arrivals first, then changes of shape, setup and pose.
 * AfterStep moves the remembered body poses on to the solver's result, so the next comparison
 * shows what was changed from outside and not what the step did. The order of the operations is
 * the order in which they must be replayed.
 */
#include "bench/PhysicsRecorder.h"

#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstring>

namespace Fennel::Bench {
namespace {

btVector3 Bt(Engine::Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}

// Exact comparison without a tolerance, so even the smallest change of position or rotation counts
// as a move.
bool SamePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] &&
           a.getBasis()[1] == b.getBasis()[1] && a.getBasis()[2] == b.getBasis()[2];
}

// A body that the solver moves (a kinematic one is moved by its poses alone).
bool Simulated(const btCollisionObject& o) {
    return btRigidBody::upcast(&o) != nullptr;
}

// Merges all parts of the mesh into one vertex list and one index list.
void CopyMesh(const btBvhTriangleMeshShape& mesh, ShapeCopy& out) {
    const btStridingMeshInterface& data = *mesh.getMeshInterface();
    for (int part = 0; part < data.getNumSubParts(); ++part) {
        const unsigned char* vertexBase = nullptr;
        const unsigned char* indexBase = nullptr;
        int vertexCount = 0, vertexStride = 0, indexStride = 0, faces = 0;
        PHY_ScalarType vertexType, indexType;
        data.getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride, &indexBase,
                                              indexStride, faces, indexType, part);
        // Indices start from 0 in each part, so they are shifted by the vertices already stored:
        // after a part of 4 vertices (12 floats) the offset is 4, and index 0 of the next part
        // becomes 4.
        const int offset = static_cast<int>(out.vertices.size() / 3);
        for (int v = 0; v < vertexCount; ++v) {
            float xyz[3];
            // Strides are in bytes and may be larger than three floats, so each vertex is found by
            // byte offset and copied out.
            std::memcpy(xyz, vertexBase + static_cast<size_t>(v) * vertexStride, sizeof(xyz));
            out.vertices.insert(out.vertices.end(), {xyz[0], xyz[1], xyz[2]});
        }
        for (int f = 0; f < faces; ++f) {
            int tri[3];
            std::memcpy(tri, indexBase + static_cast<size_t>(f) * indexStride, sizeof(tri));
            out.indices.insert(out.indices.end(), {tri[0] + offset, tri[1] + offset, tri[2] + offset});
        }
        data.unLockReadOnlyVertexBase(part);
    }
}

}  // namespace

// Comparing the children calls this operator again, so nested compounds are compared to the
// bottom. The pose counts are checked before the loop indexes both lists.
bool ShapeCopy::operator==(const ShapeCopy& o) const {
    if (type != o.type || !(size == o.size) || margin != o.margin || upAxis != o.upAxis || layer != o.layer ||
        vertices != o.vertices || indices != o.indices || children != o.children ||
        childPoses.size() != o.childPoses.size()) {
        return false;
    }
    for (size_t i = 0; i < childPoses.size(); ++i) {
        if (!SamePose(childPoses[i], o.childPoses[i])) return false;
    }
    return true;
}

// Includes the activation state, so a body that merely fell asleep or woke no longer equals its
// old setup.
bool ObjectSetup::operator==(const ObjectSetup& o) const {
    return FiltersLike(o) && activation == o.activation && inverseMass == o.inverseMass &&
           inverseInertia == o.inverseInertia && gravity == o.gravity && linearFactor == o.linearFactor &&
           angularFactor == o.angularFactor && linearDamping == o.linearDamping &&
           angularDamping == o.angularDamping && bodyFlags == o.bodyFlags;
}

// The narrower half of the equality: two setups that differ only in damping are unequal, yet
// filter alike.
bool ObjectSetup::FiltersLike(const ObjectSetup& o) const {
    return rigid == o.rigid && collisionFlags == o.collisionFlags && group == o.group && mask == o.mask &&
           layers == o.layers && carrier == o.carrier;
}

// Attaching records nothing yet; the first step or ray takes the full picture. The world is held
// by reference and must outlive the recorder, whose destructor calls it again.
PhysicsRecorder::PhysicsRecorder(Engine::PhysicsWorld& world) : world_(world) {
    world_.SetTrace(this);
}

// Detaches, so the world doesn't call into a destroyed recorder.
PhysicsRecorder::~PhysicsRecorder() {
    world_.SetTrace(nullptr);
}

// The changes go in ahead of the Step entry because they are the input of that step.
void PhysicsRecorder::BeforeStep(const btDiscreteDynamicsWorld& world, float dt) {
    Sync(world, true);
    Push({PhysicsOp::Step, false, -1, 0, dt});
    ++recording_.steps;
}

void PhysicsRecorder::AfterStep(const btDiscreteDynamicsWorld& world) {
    std::vector<std::pair<int, btTransform>> poses;
    for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
        const btCollisionObject& o = *world.getCollisionObjectArray()[i];
        auto it = known_.find(&o);
        // An object that joined during the step has no id yet; the next Sync gives it one. Plain
        // collision objects are left out because the solver doesn't move them.
        if (it == known_.end() || !Simulated(o)) continue;
        Known& k = it->second;
        // Becomes the baseline for NoteState. Without it, each body the solver moved would look as
        // if it had been moved by hand before the next ray.
        k.pose = o.getWorldTransform();
        k.interpolation = o.getInterpolationWorldTransform();
        poses.emplace_back(k.id, k.pose);
    }
    // Pushed even when empty, so entry i belongs to the i-th recorded step.
    recording_.afterStep.push_back(std::move(poses));
}

// The ray has already been answered when this runs; its result is stored with it. Syncing first
// makes sure a replay casts it against the same poses.
void PhysicsRecorder::RayCast(const btDiscreteDynamicsWorld& world, Engine::Vec3 from, Engine::Vec3 to,
                              uint32_t layerMask, bool hit) {
    Sync(world, false);
    recording_.rays.push_back({Bt(from), Bt(to), layerMask, hit});
    Push({PhysicsOp::Ray, false, -1, static_cast<uint32_t>(recording_.rays.size() - 1), 0.0f});
}

// Builds one row per layer: if layers 4 and 12 collide, row 4 has bit 12 set. That is 1024
// queries, so rays skip it unless they come first. The first matrix is stored even if it is all
// zero and thus equal to the initial layers_.
void PhysicsRecorder::NoteLayers() {
    std::array<uint32_t, 32> now{};
    for (int a = 0; a < 32; ++a) {
        for (int b = 0; b < 32; ++b) {
            if (world_.LayersCollide(a, b)) now[a] |= 1u << b;
        }
    }
    if (!first_ && now == layers_) return;
    layers_ = now;
    recording_.layerMatrices.push_back(now);
    Push({PhysicsOp::Layers, false, -1, static_cast<uint32_t>(recording_.layerMatrices.size() - 1), 0.0f});
}

// Brings known_ and the recording up to date with the world. Removals are written before
// additions, and additions are finished in a second pass, because a setup may name another
// object's id. The seen flags are cleared at the start and mark what is still present.
void PhysicsRecorder::Sync(const btDiscreteDynamicsWorld& world, bool beforeStep) {
    if (first_) recording_.gravity = world.getGravity();
    if (beforeStep || first_) NoteLayers();
    for (auto& [object, k] : known_)
        k.seen = false;
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    std::vector<const btCollisionObject*> added;
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        // An address alone doesn't identify an object: it may have been removed and added again,
        // or freed and its memory reused. Bullet's proxy id changes in both cases; -1 stands for
        // an object without a proxy.
        const int uid = o->getBroadphaseHandle() ? o->getBroadphaseHandle()->m_uniqueId : -1;
        auto it = known_.find(o);
        if (it != known_.end() && it->second.uid == uid) {
            it->second.seen = true;
            continue;
        }
        // Same address, new proxy: the old id is retired first and the object enters as a new one.
        // If it was id 3 and seven ids are in use, the recording gets Remove 3 and then Add 7.
        if (it != known_.end()) {
            Push({PhysicsOp::Remove, false, it->second.id, 0, 0.0f});
            known_.erase(it);
        }
        Known k;
        // Ids are handed out in sequence and not reused, so objectIds is also the number of ids
        // given so far.
        k.id = recording_.objectIds++;
        k.uid = uid;
        k.seen = true;
        known_.emplace(o, k);
        added.push_back(o);
    }
    for (auto it = known_.begin(); it != known_.end();) {
        if (!it->second.seen) {
            Push({PhysicsOp::Remove, false, it->second.id, 0, 0.0f});
            // erase returns the next iterator, so the loop advances by hand only when nothing was
            // erased.
            it = known_.erase(it);
        } else {
            ++it;
        }
    }
    // Carriers are resolved once every object has its id.
    for (const btCollisionObject* o : added) {
        Known& k = known_[o];
        k.shape = o->getCollisionShape();
        k.setup = SetupOf(*o);
        k.shapeCopy = CopyOf(*k.shape, *o, true);
        recording_.setups.push_back(k.setup);
        recording_.shapes.push_back(k.shapeCopy);
        Push({PhysicsOp::Add, false, k.id, static_cast<uint32_t>(recording_.setups.size() - 1), 0.0f});
        NoteState(*o, k, beforeStep, true);
    }
    if (first_) {
        // Everything recorded up to here, the layer matrix and the first objects, counts as
        // building the world.
        recording_.firstTimedOp = recording_.ops.size();
        first_ = false;
    }
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject& o = *objects[i];
        Known& k = known_[&o];
        // Objects from this pass were just captured whole, so they have nothing to compare with.
        const bool fresh = std::find(added.begin(), added.end(), &o) != added.end();
        if (!fresh) {
            // A different pointer means a new shape, which is copied in full.
            if (o.getCollisionShape() != k.shape) {
                k.shape = o.getCollisionShape();
                k.shapeCopy = CopyOf(*k.shape, o, true);
                recording_.shapes.push_back(k.shapeCopy);
                Push({PhysicsOp::Reshape, false, k.id, static_cast<uint32_t>(recording_.shapes.size() - 1),
                      0.0f});
            } else if (k.shape->isCompound()) {
                // A compound can gain, lose or move children while its pointer stays the same, so
                // it is compared by content.
                ShapeCopy now = CopyOf(*k.shape, o, false);
                if (!(now == k.shapeCopy)) {
                    k.shapeCopy = std::move(now);
                    recording_.shapes.push_back(k.shapeCopy);
                    Push({PhysicsOp::Reshape, false, k.id,
                          static_cast<uint32_t>(recording_.shapes.size() - 1), 0.0f});
                }
            }
            ObjectSetup setup = SetupOf(o);
            // The carrier's id is part of the setup, so a trigger gets a Reset when its body was
            // added again under a new id, even if nothing else about it changed.
            if (!(setup == k.setup)) {
                k.setup = setup;
                recording_.setups.push_back(setup);
                Push({PhysicsOp::Reset, false, k.id, static_cast<uint32_t>(recording_.setups.size() - 1),
                      0.0f});
            }
        }
        NoteState(o, k, beforeStep, fresh);
    }
}

void PhysicsRecorder::NoteState(const btCollisionObject& o, Known& k, bool beforeStep, bool added) {
    if (const btRigidBody* body = btRigidBody::upcast(&o)) {
        // Compared with the pose last noted or left by the last step. A body that only the solver
        // moved is therefore not repeated before a ray, while one placed by hand is.
        const bool moved = !SamePose(o.getWorldTransform(), k.pose) ||
                           !SamePose(o.getInterpolationWorldTransform(), k.interpolation);
        // Before a step the whole state goes, so the replay stays on the race's track.
        if (!beforeStep && !moved && !added) return;
        BodyState s;
        s.pose = o.getWorldTransform();
        s.interpolation = o.getInterpolationWorldTransform();
        s.linear = body->getLinearVelocity();
        s.angular = body->getAngularVelocity();
        s.force = body->getTotalForce();
        s.torque = body->getTotalTorque();
        k.pose = s.pose;
        k.interpolation = s.interpolation;
        recording_.bodies.push_back(s);
        Push({PhysicsOp::Body, !beforeStep, k.id, static_cast<uint32_t>(recording_.bodies.size() - 1), 0.0f});
        return;
    }
    // Plain objects are noted only when they move. A new one is noted regardless, since its
    // remembered pose is still the identity and an object at the origin would look unmoved.
    if (!added && SamePose(o.getWorldTransform(), k.pose)) return;
    k.pose = o.getWorldTransform();
    recording_.places.push_back(k.pose);
    // Sleeping static objects get no new bounds from the step; queries refresh everyone's.
    const bool refresh = !beforeStep || o.isStaticObject();
    Push({PhysicsOp::Place, refresh, k.id, static_cast<uint32_t>(recording_.places.size() - 1), 0.0f});
}

ObjectSetup PhysicsRecorder::SetupOf(const btCollisionObject& o) const {
    ObjectSetup s;
    s.collisionFlags = o.getCollisionFlags();
    // Without a proxy, group and mask stay 0.
    if (const btBroadphaseProxy* proxy = o.getBroadphaseHandle()) {
        s.group = proxy->m_collisionFilterGroup;
        s.mask = proxy->m_collisionFilterMask;
    }
    s.activation = o.getActivationState();
    s.layers = LayersOf(o);
    if (const btCollisionObject* carrier = MovesWith(o)) {
        // A carrier that has no id gives -1, the same as having no carrier, so this must run after
        // the additions have their ids.
        auto it = known_.find(carrier);
        s.carrier = it != known_.end() ? it->second.id : -1;
    }
    // Plain objects keep the defaults in the fields below, so those never make two of their setups
    // differ.
    if (const btRigidBody* body = btRigidBody::upcast(&o)) {
        s.rigid = true;
        s.inverseMass = body->getInvMass();
        s.inverseInertia = body->getInvInertiaDiagLocal();
        s.gravity = body->getGravity();
        s.linearFactor = body->getLinearFactor();
        s.angularFactor = body->getAngularFactor();
        s.linearDamping = body->getLinearDamping();
        s.angularDamping = body->getAngularDamping();
        s.bodyFlags = body->getFlags();
    }
    return s;
}

// Calls itself for the children of a compound; withMesh decides whether triangle data is copied,
// the costly part.
ShapeCopy PhysicsRecorder::CopyOf(const btCollisionShape& shape, const btCollisionObject& object,
                                  bool withMesh) const {
    ShapeCopy c;
    c.type = shape.getShapeType();
    c.margin = shape.getMargin();
    switch (c.type) {
        case BOX_SHAPE_PROXYTYPE:
            // Stored without the margin, which is kept in its own field; the two together give the
            // outer box.
            c.size = static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin();
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            c.size.setX(static_cast<const btSphereShape&>(shape).getRadius());
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            // Bullet's half height leaves out the round caps: radius 0.5 with half height 1 makes
            // a capsule 3 units tall.
            c.size.setValue(capsule.getRadius(), capsule.getHalfHeight(), 0);
            c.upAxis = capsule.getUpAxis();
            break;
        }
        case TRIANGLE_MESH_SHAPE_PROXYTYPE:
            if (withMesh) CopyMesh(static_cast<const btBvhTriangleMeshShape&>(shape), c);
            break;
        case COMPOUND_SHAPE_PROXYTYPE: {
            const auto& compound = static_cast<const btCompoundShape&>(shape);
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                c.childPoses.push_back(compound.getChildTransform(i));
                c.children.push_back(CopyOf(*compound.getChildShape(i), object, withMesh));
                // The child's layer is set here because only the parent knows which index the
                // child has.
                c.children.back().layer = ChildLayer(object, i);
            }
            break;
        }
        // Other shapes keep just their type and margin.
        default:
            break;
    }
    return c;
}

}  // namespace Fennel::Bench
