/*
 * Builds one game and takes it down again. The constructor seeds the random numbers, installs the
 * store, scene and physics world as the active ones, and hooks physics into the loop and ray casts
 * into the pointer dispatcher. The sound settings sit in a function-local static that outlives
 * each runtime: they are read once on opening and again on closing.
 */
#include "engine/runtime/Runtime.h"

#include "engine/audio/Audio.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"
#include "engine/store/PlayerStore.h"

namespace Engine {
namespace {

constexpr float kPointerRayLength = 1000.0f;  // units

AudioSettings& AudioChoice() {
    static AudioSettings settings;
    return settings;
}

// What a pointer's ray reaches in the world: the object of the nearest collider.
SceneObject* PointerHit(const Ray& ray, uint32_t layerMask) {
    RaycastHit hit;
    // A hit without a collider counts as no hit, which keeps the dereference below from null.
    if (!Physics::RayCast(ray.origin, ray.direction, kPointerRayLength, layerMask, hit) || !hit.collider) {
        return nullptr;
    }
    return &hit.collider->Object();
}

}  // namespace

Runtime::Runtime(RuntimeOptions options) {
    Random::Seed(options.seed);
    PlayerStore::SetActive(options.store ? std::move(options.store) : PlayerStore::InMemory());
    // The seed and the store are already in place for this call; the scene and physics world are
    // set active just after it.
    if (options.prepare) options.prepare();
    Scene::SetActive(&scene_);
    PhysicsWorld::SetActive(&physics_);
    loop_.simulate = [this](float step) { physics_.Step(step); };
    driver_.pointers.worldQuery = &PointerHit;
    AppLifecycle::AddListener(Delegate<void(bool)>::Bind<&Runtime::OnApplicationPause>(this));
    const AudioSettings& audio = AudioChoice();
    // The second value is true exactly when a recording file is named; the destructor tests the
    // same string before writing.
    Audio::Open({audio.device, !audio.recordTo.empty()});
}

void Runtime::SetAudio(AudioSettings settings) {
    AudioChoice() = std::move(settings);
}

Runtime::~Runtime() {
    // Bound to the same method and object as in the constructor, to name that listener. Left in
    // place, it would hold a pointer to a dead runtime.
    AppLifecycle::RemoveListener(Delegate<void(bool)>::Bind<&Runtime::OnApplicationPause>(this));
    // The store is this game's: closed with it, so the next game can open the same file.
    PlayerStore::SetActive(nullptr);
    // Written before Audio::Close. A failure is only logged, since a destructor has no result to
    // return.
    if (const std::string& file = AudioChoice().recordTo; !file.empty()) {
        std::string error;
        if (!Audio::WriteRecording(file, error)) Log::Error("audio out '" + file + "': " + error);
    }
    Audio::Close();
}

void Runtime::OnApplicationPause(bool paused) {
    scene_.BroadcastApplicationPause(paused);
}

bool Runtime::LoadScene(const std::string& resourcePath) {
    const Template* t = TemplateLibrary::Global().LoadForBuild(resourcePath);
    // The qualified name picks the free function; unqualified, it would find this member instead.
    // A null template stops the test before it is dereferenced.
    if (!t || !Engine::LoadScene(*t, scene_)) {
        Log::Error("the scene " + resourcePath + ".json does not load");
        return false;
    }
    return true;
}

}  // namespace Engine
