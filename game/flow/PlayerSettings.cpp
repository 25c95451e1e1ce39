/*
 * Settings are read from the player store on first use and then answered from a shared cache; each
 * setter updates the cache and the stored string in the same call. Volumes are fractions in memory
 * but whole percents in the store, and one table ties each quality to its stored word, shown name,
 * render scale and shadow flag. The default quality has to be set before the first RenderQuality
 * call, because that call caches it.
 */
#include "game/flow/PlayerSettings.h"

#include "core/Singleton.h"
#include "engine/render/Screen.h"
#include "engine/store/PlayerStore.h"
#include "engine/util/Context.h"
#include "game/flow/SaveData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace Fennel::PlayerSettings {
namespace {

struct Cache {
    std::optional<bool> vibration;
    std::optional<Quality> quality;
    std::optional<float> sound, music;
};

// The whole text must be a number, otherwise the volume is full: "80" gives 0.8, "250" is clamped
// to 1, and "80%" gives 1.
float ReadVolume(std::optional<float>& cached, const std::string& key) {
    if (!cached) {
        const std::string stored = Engine::PlayerStore::Active().GetString(key, "100");
        char* end = nullptr;
        const long percent = std::strtol(stored.c_str(), &end, 10);
        cached = end != stored.c_str() && *end == '\0' ? float(std::clamp(percent, 0L, 100L)) / 100.0f : 1.0f;
    }
    return *cached;
}

void WriteVolume(std::optional<float>& cached, const std::string& key, float volume) {
    const long percent = std::lround(std::clamp(volume, 0.0f, 1.0f) * 100.0f);
    cached = float(percent) / 100.0f;
    Engine::PlayerStore::Active().SetString(key, std::to_string(percent));
}

struct QualityRow {
    Quality quality;
    const char* stored;
    const char* shown;
    float scale;
    bool reducedShadows;
};
constexpr QualityRow kQualities[] = {
    {Quality::High, "high", "HIGH", 1.0f, false},
    {Quality::Medium, "medium", "MEDIUM", 0.75f, false},
    {Quality::Low, "low", "LOW", 0.5f, true},
};

// A value without a row falls back to the first one, so High must stay at the top of the table.
const QualityRow& RowOf(Quality q) {
    for (const QualityRow& r : kQualities) {
        if (r.quality == q) return r;
    }
    return kQualities[0];
}

Cache& Cached() {
    return Engine::Context::Get<Cache>();
}

}  // namespace

bool Vibration() {
    Cache& c = Cached();
    if (!c.vibration) c.vibration = Engine::PlayerStore::Active().GetString(kVibrationKey, "on") != "off";
    return *c.vibration;
}

void SetVibration(bool on) {
    Cached().vibration = on;
    Engine::PlayerStore::Active().SetString(kVibrationKey, on ? "on" : "off");
}

float SoundVolume() {
    return ReadVolume(Cached().sound, kSoundKey);
}
float MusicVolume() {
    return ReadVolume(Cached().music, kMusicKey);
}
void SetSoundVolume(float volume) {
    WriteVolume(Cached().sound, kSoundKey, volume);
}
void SetMusicVolume(float volume) {
    WriteVolume(Cached().music, kMusicKey, volume);
}

float NextVolumeStep(float volume) {
    const long percent = std::lround(volume * 100.0f);
    if (percent <= 0) return 1.0f;
    // Subtracting 1 first makes an exact step move down: 75 gives 74 / 25 * 25 = 50, while 60 also
    // lands on 50.
    return float(std::max(0L, (percent - 1) / 25 * 25)) / 100.0f;
}

namespace {
// Process-wide: set by the program before any game starts.
Quality g_defaultQuality = Quality::High;
}  // namespace

void SetDefaultQuality(Quality quality) {
    g_defaultQuality = quality;
}

Quality DefaultQualityFor(bool softwareRenderer, int cores, int screenPixels) {
    if (!softwareRenderer) return Quality::High;
    // Cores per 720x1280 screen, for 60 fps in the heaviest race. Mesa's
    // llvmpipe, in every race at 720x1280 on 15 cores, drew 53-57 fps in the
    // slowest at high but 64 at medium; medium gave 65-69 on 8 cores, low
    // 68-82 on 4 and 49-51 on 2. At 1080x1920 on 15 cores (6.7 per 720x1280)
    // medium gave 35-66, low 60. So high needs about 17, medium 8.
    const double capacity = static_cast<double>(cores) * (720.0 * 1280.0) / std::max(screenPixels, 1);
    // With 15 cores, 720x1280 gives a capacity of 15 and so Medium; 1080x1920 gives 6.7 and so
    // Low.
    if (capacity >= 18.0) return Quality::High;
    return capacity >= 8.0 ? Quality::Medium : Quality::Low;
}

Quality RenderQuality() {
    Cache& c = Cached();
    if (!c.quality) {
        const std::string stored = Engine::PlayerStore::Active().GetString(kQualityKey, "");
        // An unknown stored word matches no row and leaves the default, which is cached but not
        // written to the store.
        c.quality = g_defaultQuality;
        for (const QualityRow& r : kQualities) {
            if (stored == r.stored) c.quality = r.quality;
        }
    }
    return *c.quality;
}

void SetRenderQuality(Quality quality) {
    // The cache must change before ApplyRenderQuality, which reads the quality back through it.
    Cached().quality = quality;
    Engine::PlayerStore::Active().SetString(kQualityKey, RowOf(quality).stored);
    ApplyRenderQuality();
}

const char* QualityName(Quality quality) {
    return RowOf(quality).shown;
}

void ApplyRenderQuality() {
    const QualityRow& row = RowOf(RenderQuality());
    Engine::Screen::SetRenderScale(row.scale);
    Engine::Screen::SetReducedShadows(row.reducedShadows);
}

void ResetProgress() {
    if (SaveData* data = Singleton::Entities().GetSingleton<SaveData>()) {
        data->LevelNum = 0;
        data->NextLevelList.clear();
        data->PrevLevelIndex = 0;
        // Saving comes last, because the listener writes the record as it stands at that moment.
        Singleton::Events().Save.Invoke();
    }
}

}  // namespace Fennel::PlayerSettings
