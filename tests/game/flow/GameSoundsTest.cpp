// The game's sound on the shipped game, read from what it mixes in step with
// the frames (the --audio-out recording): silence until something happens, a
// snap at the placement, an engine that rises with the car's speed, nothing
// past full scale, the music ducked under a crash, and silence while paused.
#include "game/flow/GameSounds.h"

#include "core/MainUI.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/physics/Collision.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiButton.h"
#include "game/flow/PlayerSettings.h"

#include "tests/game/flow/FlowFixture.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace Fennel::Test {
namespace {

constexpr size_t kFrame = Engine::Mixer::kRate / 60;  // samples per frame at 60 fps

class GameSoundsTest : public FlowFixture {
protected:
    GameSoundsTest() { Engine::Runtime::SetAudio({false, file.string()}); }
    ~GameSoundsTest() override {
        session.reset();
        Engine::Runtime::SetAudio({});
        std::filesystem::remove(file);
    }
    const std::vector<float>& Out() { return Engine::Audio::Recorded(); }
    float Peak(size_t from, size_t to) {
        float p = 0.0f;
        for (size_t i = from; i < std::min(to, Out().size()); ++i)
            p = std::max(p, std::fabs(Out()[i]));
        return p;
    }
    // Sign changes per second over a stretch, halved: a tone's frequency.
    float Pitch(size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i)
            n += (Out()[i - 1] < 0.0f) != (Out()[i] < 0.0f);
        return float(n) * float(Engine::Mixer::kRate) / float(to - from) / 2.0f;
    }
    Block2D& InStock(BlockType type) {
        for (Block2D* b : Stock()) {
            if (b->BlockType == type && b->ItemStockObj && b->ItemStockObj->IsActiveInHierarchy()) return *b;
        }
        throw std::logic_error("no such block in the stock");
    }
    // Level 2's stock, built into a car that drives.
    void BuildCar() {
        DropOn(InStock(BlockType::Minifig), {2, 2});
        DropOn(InStock(BlockType::Normal), {1, 2});
        DropOn(InStock(BlockType::Normal), {3, 2});
        DropOn(InStock(BlockType::SmallWheel), {1, 3});
        DropOn(InStock(BlockType::SmallWheel), {3, 3});
    }

    std::filesystem::path file = std::filesystem::temp_directory_path() / "fennel-game-sounds.wav";
};

TEST_F(GameSoundsTest, SilentUntilTheFirstEventAndTheSnapWithinAFrameOfThePlacement) {
    BootShipped();
    PlayerSettings::SetMusicVolume(0.0f);
    Frames(1);
    const size_t start = Out().size();
    EXPECT_EQ(71 * kFrame, start) << "mixed in step with the frames";
    Frames(20);
    const size_t quiet = Out().size();
    EXPECT_EQ(0.0f, Peak(start, quiet)) << "nothing has happened yet (the music is off)";

    Block2D& driver = InStock(BlockType::Minifig);
    Grab(driver);
    Frames(30);  // the pick-up sound is over
    DragTo(driver, {2, 2});
    Frames(1);
    const size_t before = Out().size();
    EXPECT_LT(Peak(before - kFrame, before), 0.01f);
    Release(driver);
    Frames(1);
    EXPECT_GT(Peak(before, before + kFrame), 0.1f) << "the snap is heard in the frame of the placement";
}

TEST_F(GameSoundsTest, TheEngineRisesWithTheCarsSpeed) {
    // The same car on one wheel (half speed) and on two, heard at the same moment of the race.
    float pitch[2], speed[2];
    for (int wheels = 1; wheels <= 2; ++wheels) {
        session.reset();
        BootShipped();
        PlayerSettings::SetMusicVolume(0.0f);
        session->GetScene().FindObjectOfType<GameSounds>(true)->RivalLoudness = 0.0f;
        DropOn(InStock(BlockType::Minifig), {2, 2});
        DropOn(InStock(BlockType::Normal), {1, 2});
        DropOn(InStock(BlockType::Normal), {3, 2});
        DropOn(InStock(BlockType::SmallWheel), {1, 3});
        if (wheels == 2) DropOn(InStock(BlockType::SmallWheel), {3, 3});
        Frames(60);  // the snaps are over
        Events().OnStartButtonClicked.Invoke();
        Frames(150);  // past the start's beeps
        const size_t now = Out().size();
        pitch[wheels - 1] = Pitch(now - 12 * kFrame, now);
        speed[wheels - 1] = PlayerCar()->CurrentSpeed;
    }
    ASSERT_GT(speed[1], speed[0] * 1.3f);
    EXPECT_GT(pitch[1], pitch[0] * 1.1f)
        << pitch[0] << " Hz at " << speed[0] << ", " << pitch[1] << " Hz at " << speed[1];
}

TEST_F(GameSoundsTest, EverySoundAtOnceStaysUnderFullScale) {
    BootShipped();
    const size_t from = Out().size();
    for (const char* const* c = GameSounds::kClips; *c; ++c)
        Engine::Audio::Play(*c, {});
    Frames(30);
    EXPECT_GT(Peak(from, Out().size()), 0.5f);
    EXPECT_LT(Peak(from, Out().size()), 1.0f) << "below 0 dBFS";
}

TEST_F(GameSoundsTest, ACrashDucksTheMusicAndPauseIsSilent) {
    BootShipped();
    BuildCar();
    Events().OnStartButtonClicked.Invoke();
    Frames(120);
    Engine::Mixer& mixer = Engine::Audio::MixerForTests();
    EXPECT_EQ(1.0f, mixer.DuckLevel(Engine::AudioBus::Music));
    Engine::Collision hit;
    Events().OnCarHitCrashArea.Invoke(PlayerCar(), hit);
    Frames(2);
    EXPECT_LT(mixer.DuckLevel(Engine::AudioBus::Music), 0.5f) << "the music steps back for the crash";
    Frames(120);
    EXPECT_EQ(1.0f, mixer.DuckLevel(Engine::AudioBus::Music)) << "and comes back";
    EXPECT_GT(Peak(Out().size() - 10 * kFrame, Out().size()), 0.01f) << "the race is heard";

    Engine::Input::PushKey(Engine::Key::Escape, true);
    Frames(1);
    Engine::Input::PushKey(Engine::Key::Escape, false);
    Frames(2);
    const size_t paused = Out().size();
    Frames(60);
    EXPECT_EQ(0.0f, Peak(paused, Out().size())) << "nothing while paused";
    Engine::Input::PushKey(Engine::Key::Escape, true);
    Frames(1);
    Engine::Input::PushKey(Engine::Key::Escape, false);
    Frames(10);
    EXPECT_GT(Peak(Out().size() - 5 * kFrame, Out().size()), 0.01f) << "the race is heard again";
}

}  // namespace
}  // namespace Fennel::Test
