/*
 * Replays a recorded stream of physics operations into a private Bullet world. Prepare applies the
 * operations before the timed part without casting rays, then Play applies the rest up to the
 * race's end and casts the recorded rays, so Prepare has to come first. Apply turns each operation
 * into a change to the object filed under its id. An object is built outside the world and enters
 * with its first Place or Body operation. The layer matrix is shared: a Layers operation
 * overwrites it, and the pair filter and child-pair hook read it through references.
 */
#include "bench/RawReplay.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace Fennel::Bench {
namespace {

// The layer matrix of the replay that is playing, for the child-pair hook
// (Bullet's hook is process-wide and takes no context).
const std::array<uint32_t, 32>* g_matrix = nullptr;

// Build puts a shape's layer in its user index; a negative index means no layer, and such a pair
// is let through. With layers 3 and 5 the test reads bit 5 of row 3. Only the row of `a` is
// consulted, so the matrix must be symmetric for the order of the shapes not to matter.
bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    const int la = a->getUserIndex(), lb = b->getUserIndex();
    if (g_matrix == nullptr || la < 0 || lb < 0) return true;
    return ((*g_matrix)[la] & (1u << lb)) != 0;
}

// Needs the user pointer that Add sets. The Info sits inside a heap-allocated Object, so its
// address holds even when ownership of the Object moves.
const RawReplay::Info& InfoOf(const btCollisionObject& o) {
    return *static_cast<const RawReplay::Info*>(o.getUserPointer());
}

// Nearest hit on the mask's layers; a compound's children are sorted out one by one.
class LayerRay : public btCollisionWorld::ClosestRayResultCallback {
public:
    LayerRay(const btVector3& from, const btVector3& to, uint32_t mask) : ClosestRayResultCallback(from, to) {
        m_collisionFilterMask = static_cast<int>(mask);
    }
    // Replaces Bullet's group and mask test with the object's layers. One shared bit is enough, so
    // a compound may pass here and still have children that addSingleResult turns down.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return (InfoOf(*o).layers & static_cast<uint32_t>(m_collisionFilterMask)) != 0;
    }
    // Returning the unchanged closest fraction drops a hit without shortening the ray, so the
    // search can still find something behind a rejected child.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const btCollisionShape* shape = result.m_collisionObject->getCollisionShape();
        if (shape->isCompound() && result.m_localShapeInfo) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            const int child = result.m_localShapeInfo->m_triangleIndex;
            const int layer = child >= 0 && child < compound->getNumChildShapes()
                                  ? compound->getChildShape(child)->getUserIndex()
                                  : -1;
            // A child without a layer is dropped too, unlike in ChildPairAllowed, where a missing
            // layer allows the pair.
            if (layer < 0 || (static_cast<uint32_t>(m_collisionFilterMask) & (1u << layer)) == 0) {
                return m_closestHitFraction;
            }
        }
        // The base class stores whatever hit it is handed without comparing distances, so a
        // farther one must be stopped here or it would replace the nearer.
        if (result.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

}  // namespace

// The pairs the engine lets touch: not two parts of one body, not two volumes,
// not two solid things that cannot move, and only on layers that collide.
class RawReplay::PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const std::array<uint32_t, 32>& matrix) : matrix_(matrix) {}

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Once a filter callback is installed Bullet no longer makes its own group and mask check,
        // so both directions are tested here.
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
            return false;
        }
        const Info& a = InfoOf(*static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Info& b = InfoOf(*static_cast<const btCollisionObject*>(p1->m_clientObject));
        // A carrier of -1 means none, so two objects without a carrier are not taken for parts of
        // one body.
        if (a.carrier >= 0 && a.carrier == b.carrier) return false;
        if (a.trigger && b.trigger) return false;
        // A trigger paired with a static solid gets past this line; just solid pairs need a
        // dynamic member.
        if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
        // Each turn clears the lowest set bit: layers 0b1010 check row 1, then row 3. An object
        // with no layers touches nothing.
        for (uint32_t bits = a.layers; bits != 0; bits &= bits - 1) {
            if ((matrix_[std::countr_zero(bits)] & b.layers) != 0) return true;
        }
        return false;
    }

private:
    // A reference, so a matrix assigned later by a Layers operation is what new pairs are judged
    // by.
    const std::array<uint32_t, 32>& matrix_;
};

struct RawReplay::Object {
    Info info;
    std::unique_ptr<btCollisionObject> object;
    btRigidBody* body = nullptr;                            // `object` when it is a rigid body
    std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the whole tree, root last
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshes;
    // The mesh arrays point into these buffers. Growing the outer vector moves the inner ones but
    // leaves their heap storage in place, so the pointers stay good; the inner vectors must not be
    // resized.
    std::vector<std::vector<float>> vertices;
    std::vector<std::vector<int>> indices;
    // The latest recorded setup, kept because Enter applies it later and Reset compares against
    // it.
    ObjectSetup setup;
    bool inWorld = false;
};

RawReplay::RawReplay(const PhysicsRecording& recording)
    : recording_(recording), dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    // Every layer collides with every other until a Layers operation says otherwise.
    layers_.fill(0xffffffffu);
    filter_ = std::make_unique<PairFilter>(layers_);
    world_.getPairCache()->setOverlapFilterCallback(filter_.get());
    world_.setGravity(recording.gravity);
    // A step then refreshes the bounds of active objects only, which is why moves of other objects
    // may need updateSingleAabb.
    world_.setForceUpdateAllAabbs(false);
    objects_.resize(static_cast<size_t>(recording.objectIds));
}

// The objects are declared after the world and so destroyed before it. They must leave first, or
// the world's destructor would reach into freed objects.
RawReplay::~RawReplay() {
    for (auto& o : objects_) {
        if (o) Leave(*o);
    }
}

// Steps run here advance stepIndex_ as well, which keeps the later comparison with afterStep
// aligned.
void RawReplay::Prepare() {
    Run(0, recording_.firstTimedOp);
}

int RawReplay::Play() {
    // Bullet's child-pair hooks are process-wide: ours while we play, the engine's after.
    btShapePairCallback engineChild = gCompoundChildShapePairCallback;
    btShapePairCallback engineCompound = gCompoundCompoundChildShapePairCallback;
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    g_matrix = &layers_;
    int hits = 0;
    // The end is clamped to the list, so a raceEndOp beyond the last operation plays everything
    // there is.
    const size_t end = std::min(recording_.raceEndOp, recording_.ops.size());
    for (size_t i = recording_.firstTimedOp; i < end; ++i) {
        const PhysicsOp& op = recording_.ops[i];
        if (op.kind == PhysicsOp::Ray) {
            const RayCopy& ray = recording_.rays[op.index];
            const bool hit = CastRay(ray);
            hits += hit ? 1 : 0;
            // Hits are counted on each run, while disagreements with the recording count only when
            // checking is on.
            if (check_ && hit != ray.hit) ++rayMismatches_;
        } else {
            Apply(op);
        }
    }
    g_matrix = nullptr;
    gCompoundChildShapePairCallback = engineChild;
    gCompoundCompoundChildShapePairCallback = engineCompound;
    return hits;
}

void RawReplay::Run(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (recording_.ops[i].kind != PhysicsOp::Ray) Apply(recording_.ops[i]);
    }
}

bool RawReplay::CastRay(const RayCopy& ray) {
    LayerRay callback(ray.from, ray.to, ray.mask);
    world_.rayTest(ray.from, ray.to, callback);
    return callback.hasHit();
}

// op.index points into the list that belongs to the operation's kind; Add uses the same index for
// its setup and its shape. Place, Body, Reshape and Reset need an object already added under
// op.id, and Body needs it to be rigid.
void RawReplay::Apply(const PhysicsOp& op) {
    switch (op.kind) {
        case PhysicsOp::Add:
            Add(op.id, recording_.setups[op.index], recording_.shapes[op.index]);
            break;
        case PhysicsOp::Remove:
            Remove(op.id);
            break;
        case PhysicsOp::Reshape:
            Reshape(op.id, recording_.shapes[op.index]);
            break;
        case PhysicsOp::Reset:
            Reset(op.id, recording_.setups[op.index]);
            break;
        case PhysicsOp::Place: {
            Object& o = *objects_[static_cast<size_t>(op.id)];
            o.object->setWorldTransform(recording_.places[op.index]);
            // The pose is set before entering, so the broadphase proxy is created with bounds at
            // the right place.
            if (!o.inWorld) {
                Enter(o);
            } else if (op.refresh) {
                world_.updateSingleAabb(o.object.get());
            }
            break;
        }
        case PhysicsOp::Body: {
            Object& o = *objects_[static_cast<size_t>(op.id)];
            const BodyState& s = recording_.bodies[op.index];
            btRigidBody& b = *o.body;
            // The order matters: setCenterOfMassTransform copies the current velocities into the
            // interpolation velocities and overwrites the interpolation transform, so velocities
            // go before it and the recorded interpolation pose after it.
            b.setLinearVelocity(s.linear);
            b.setAngularVelocity(s.angular);
            b.setCenterOfMassTransform(s.pose);
            b.setInterpolationWorldTransform(s.interpolation);
            b.clearForces();
            if (!s.force.isZero()) b.applyCentralForce(s.force);
            if (!s.torque.isZero()) b.applyTorque(s.torque);
            if (!o.inWorld) {
                Enter(o);
            } else if (op.refresh) {
                world_.updateSingleAabb(o.object.get());
            }
            break;
        }
        case PhysicsOp::Step:
            // Zero substeps makes Bullet take one step of exactly op.dt, with no time carried
            // over: 0.02 s is one step of 0.02 s.
            world_.stepSimulation(op.dt, 0, op.dt);
            if (check_) CheckStep();
            ++stepIndex_;
            break;
        case PhysicsOp::Layers:
            layers_ = recording_.layerMatrices[op.index];
            break;
        case PhysicsOp::Ray:
            break;
    }
}

// Compares positions only, not rotations, and keeps the largest distance seen. An origin of (1, 0,
// 0) against a recorded (1, 0.02, 0) gives 0.02. Steps past the recorded ones and objects already
// removed are skipped.
void RawReplay::CheckStep() {
    if (stepIndex_ >= recording_.afterStep.size()) return;
    for (const auto& [id, pose] : recording_.afterStep[stepIndex_]) {
        const Object* o = objects_[static_cast<size_t>(id)].get();
        if (!o) continue;
        const double d = (o->object->getWorldTransform().getOrigin() - pose.getOrigin()).length();
        deviation_ = std::max(deviation_, d);
    }
}

// Builds children recursively before their parent, so the root lands last in owner.shapes. The
// owner keeps each shape alive; the returned pointer is a borrowed one.
btCollisionShape* RawReplay::Build(const ShapeCopy& c, Object& owner) {
    std::unique_ptr<btCollisionShape> shape;
    switch (c.type) {
        case BOX_SHAPE_PROXYTYPE: {
            // The box takes its extents with the margin in them.
            auto box = std::make_unique<btBoxShape>(c.size + btVector3(c.margin, c.margin, c.margin));
            box->setMargin(c.margin);
            shape = std::move(box);
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            shape = std::make_unique<btSphereShape>(c.size.x());
            break;
        case CAPSULE_SHAPE_PROXYTYPE:
            // size.y is half the distance between the cap centres, and Bullet wants all of it:
            // radius 0.5 and size.y 1 give a height of 2 and a total length of 3.
            if (c.upAxis == 0) {
                shape = std::make_unique<btCapsuleShapeX>(c.size.x(), 2.0f * c.size.y());
            } else if (c.upAxis == 2) {
                shape = std::make_unique<btCapsuleShapeZ>(c.size.x(), 2.0f * c.size.y());
            } else {
                shape = std::make_unique<btCapsuleShape>(c.size.x(), 2.0f * c.size.y());
            }
            break;
        case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
            owner.vertices.push_back(c.vertices);
            owner.indices.push_back(c.indices);
            std::vector<float>& v = owner.vertices.back();
            std::vector<int>& i = owner.indices.back();
            // Counts are in triples: 36 indices make 12 triangles and 24 floats make 8 vertices.
            owner.meshes.push_back(std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(i.size() / 3), i.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(v.size() / 3), v.data(), static_cast<int>(3 * sizeof(float))));
            shape = std::make_unique<btBvhTriangleMeshShape>(owner.meshes.back().get(), true);
            break;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            auto compound = std::make_unique<btCompoundShape>(true, 4);
            for (size_t k = 0; k < c.children.size(); ++k) {
                compound->addChildShape(c.childPoses[k], Build(c.children[k], owner));
            }
            shape = std::move(compound);
            break;
        }
        default:
            throw std::runtime_error("the replay meets a shape it cannot build (type " +
                                     std::to_string(c.type) + ")");
    }
    // The box has its margin already, and meshes and compounds keep the one Bullet gives them.
    if (c.type != TRIANGLE_MESH_SHAPE_PROXYTYPE && c.type != COMPOUND_SHAPE_PROXYTYPE &&
        c.type != BOX_SHAPE_PROXYTYPE) {
        shape->setMargin(c.margin);
    }
    shape->setUserIndex(c.layer);
    owner.shapes.push_back(std::move(shape));
    return owner.shapes.back().get();
}

// Builds the object and files it without entering the world. An earlier object with this id must
// have left the world, because the assignment at the end destroys it.
void RawReplay::Add(int id, const ObjectSetup& setup, const ShapeCopy& copy) {
    auto o = std::make_unique<Object>();
    btCollisionShape* shape = Build(copy, *o);
    if (setup.rigid) {
        // Made dynamic and configured once in the world, as the engine does (a
        // body that arrives static would stay filed as static).
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, btVector3(1, 1, 1));
        auto body = std::make_unique<btRigidBody>(info);
        o->body = body.get();
        o->object = std::move(body);
    } else {
        o->object = std::make_unique<btCollisionObject>();
        o->object->setCollisionShape(shape);
    }
    // The id has to be set before Describe, which uses it as a rigid body's own carrier.
    o->info.id = id;
    o->object->setUserPointer(&o->info);
    Describe(*o, setup);
    // It enters the world with its first pose, which follows at once.
    objects_[static_cast<size_t>(id)] = std::move(o);
}

// Updates only the facts the filters read and the stored setup; Bullet's object changes in
// Configure. The filters therefore never depend on the flags a body happens to carry while it is
// entering.
void RawReplay::Describe(Object& o, const ObjectSetup& s) {
    o.info.layers = s.layers;
    o.info.trigger = (s.collisionFlags & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    o.info.dynamic = s.rigid && (s.collisionFlags & (btCollisionObject::CF_STATIC_OBJECT |
                                                     btCollisionObject::CF_KINEMATIC_OBJECT)) == 0;
    o.info.carrier = s.rigid ? o.info.id : s.carrier;
    o.setup = s;
}

void RawReplay::Configure(Object& o) {
    const ObjectSetup& s = o.setup;
    if (o.body) {
        btRigidBody& b = *o.body;
        // Bullet takes mass, not its inverse: 0.5 becomes 2, and 0 stays 0, which Bullet reads as
        // immovable. Inertia is treated the same way per axis.
        const btScalar mass = s.inverseMass > 0 ? 1.0f / s.inverseMass : 0.0f;
        const btVector3& ii = s.inverseInertia;
        const btVector3 inertia(ii.x() > 0 ? 1 / ii.x() : 0, ii.y() > 0 ? 1 / ii.y() : 0,
                                ii.z() > 0 ? 1 / ii.z() : 0);
        b.setDamping(s.linearDamping, s.angularDamping);
        b.setAngularFactor(s.angularFactor);
        b.setLinearFactor(s.linearFactor);
        b.setFlags(s.bodyFlags);
        // setMassProps sets or clears the static flag by the mass, so the recorded collision flags
        // must follow it. setGravity follows too, since it scales the acceleration by the mass.
        b.setMassProps(mass, inertia);
        b.setCollisionFlags(s.collisionFlags);
        b.updateInertiaTensor();
        b.setGravity(s.gravity);
    } else {
        o.object->setCollisionFlags(s.collisionFlags);
    }
    // The plain setter refuses to leave the states that disable deactivation or simulation; the
    // forced one takes any recorded state.
    o.object->forceActivationState(s.activation);
}

void RawReplay::Enter(Object& o) {
    const ObjectSetup& s = o.setup;
    if (o.body) {
        // addRigidBody may give the body the world's gravity, so Configure runs afterwards to put
        // the recorded value back.
        world_.addRigidBody(o.body, s.group, s.mask);
        Configure(o);
    } else {
        Configure(o);
        world_.addCollisionObject(o.object.get(), s.group, s.mask);
    }
    o.inWorld = true;
}

// Does nothing for an object that is outside the world, so it can be called twice. The object and
// its shapes stay alive and may enter again.
void RawReplay::Leave(Object& o) {
    if (!o.inWorld) return;
    if (o.body) {
        world_.removeRigidBody(o.body);
    } else {
        world_.removeCollisionObject(o.object.get());
    }
    o.inWorld = false;
}

// An empty slot is ignored. The object leaves the world before it is freed.
void RawReplay::Remove(int id) {
    auto& o = objects_[static_cast<size_t>(id)];
    if (!o) return;
    Leave(*o);
    o.reset();
}

void RawReplay::Reshape(int id, const ShapeCopy& copy) {
    Object& o = *objects_[static_cast<size_t>(id)];
    // The old shapes stay until the object leaves: pairs may still name them.
    btCollisionShape* shape = Build(copy, o);
    o.object->setCollisionShape(shape);
    if (o.inWorld) {
        // Cached contact algorithms were made for the old shape; clearing them lets the next step
        // make fitting ones. The bounds are then refreshed because the new shape may differ in
        // size.
        world_.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
            o.object->getBroadphaseHandle(), &dispatcher_);
        world_.updateSingleAabb(o.object.get());
    }
}

void RawReplay::Reset(int id, const ObjectSetup& setup) {
    Object& o = *objects_[static_cast<size_t>(id)];
    // Bullet filters a pair once, when it appears: an object whose filter
    // changed goes out and comes in again.
    const bool refilter = o.inWorld && !setup.FiltersLike(o.setup);
    // The comparison and the leaving come before Describe overwrites the old setup. Enter then
    // files the object under its new group and mask, at the pose it still holds, and calls
    // Configure itself.
    if (refilter) Leave(o);
    Describe(o, setup);
    if (refilter) {
        Enter(o);
    } else {
        Configure(o);
    }
}

}  // namespace Fennel::Bench
