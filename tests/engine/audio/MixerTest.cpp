// The mixer on clips made here: pitch read from the output, the limiter with
// every voice at once, who gets a voice when all are taken, ducking, pausing,
// and a clip's way through a WAV file and back.
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Fennel::Test {
namespace {

using Engine::Mixer;

// Samples are generated at the clip's own rate, 22050 by default. The count is cut to a whole
// number: 1 s gives 22050 samples. At 220 Hz that is exactly 220 cycles, so a looped clip joins
// end to start without a jump that would add false sign changes.
std::shared_ptr<Engine::AudioClip> Sine(float hz, float seconds, float amplitude = 0.5f, int rate = 22050) {
    auto clip = std::make_shared<Engine::AudioClip>();
    clip->rate = rate;
    const int n = int(seconds * float(rate));
    for (int i = 0; i < n; ++i)
        clip->samples.push_back(amplitude * std::sin(2.0f * 3.14159265f * hz * float(i) / float(rate)));
    return clip;
}

// Mixing is what moves the mixer's time on, so each call continues where the last one ended, and
// the order of the calls in a test matters.
std::vector<float> Mix(Mixer& m, int frames) {
    std::vector<float> out(size_t(frames), 0.0f);
    m.Mix(out.data(), frames);
    return out;
}

// Sign changes per second: twice the frequency of a pure tone.
float Crossings(const std::vector<float>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i)
        n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    // Two sign changes make one cycle, hence the halving: 440 changes a second come back as 220
    // Hz. The buffer must not be empty.
    return float(n) * float(Mixer::kRate) / float(s.size()) / 2.0f;
}

float Peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float x : s)
        p = std::max(p, std::fabs(x));
    return p;
}

TEST(MixerTest, PitchIsReadFromTheOutputAndFollowsTheTimeScaleOnlyWhereAsked) {
    Mixer m;
    auto tone = Sine(220.0f, 1.0f);
    Engine::SoundParams p;
    p.loop = true;
    const Engine::Voice v = m.Play(tone, p);
    EXPECT_NEAR(220.0f, Crossings(Mix(m, 8820)), 3.0f);
    // Set on the playing voice, not in `p`, so the second Play below starts at the original pitch
    // again.
    m.SetPitch(v, 2.0f);
    EXPECT_NEAR(440.0f, Crossings(Mix(m, 8820)), 4.0f) << "an octave up while it plays";

    m.SetTimeScale(0.5f);
    EXPECT_NEAR(440.0f, Crossings(Mix(m, 8820)), 4.0f) << "a UI sound keeps its pitch in slow motion";
    // A fade of zero takes the first voice out at once; its 440 Hz would otherwise mix into the
    // next reading.
    m.Stop(v, 0.0f);
    p.followsTimeScale = true;
    m.Play(tone, p);
    EXPECT_NEAR(110.0f, Crossings(Mix(m, 8820)), 3.0f) << "a race sound slows with the game";
}

TEST(MixerTest, EveryVoiceAtFullScaleStaysUnderFullScale) {
    Mixer m;
    auto loud = Sine(330.0f, 0.5f, 1.0f);
    // The voices start together on the same clip, so their peaks line up and add up to kVoices
    // times full scale.
    for (int i = 0; i < Mixer::kVoices; ++i)
        m.Play(loud, {});
    EXPECT_EQ(Mixer::kVoices, m.ActiveVoices());
    const std::vector<float> out = Mix(m, 4410);
    EXPECT_LT(Peak(out), 1.0f) << "below 0 dBFS";
    // The lower bound rules out a mixer that stays under 1.0 merely by being quiet.
    EXPECT_GT(Peak(out), 0.9f);
}

TEST(MixerTest, WhenEveryVoiceIsTakenALouderSoundTakesTheLeastImportantOne) {
    Mixer m;
    auto tone = Sine(200.0f, 2.0f);
    Engine::SoundParams click;
    click.priority = 0;
    click.loop = true;
    std::vector<Engine::Voice> clicks;
    for (int i = 0; i < Mixer::kVoices; ++i)
        clicks.push_back(m.Play(tone, click));
    // Equal priority is not enough to displace a playing voice; the returned handle is invalid.
    EXPECT_FALSE(m.Play(tone, click).Valid()) << "another click waits for a free voice";
    Engine::SoundParams crash;
    crash.priority = 5;
    // Clip and volume are the same as for the clicks, so priority alone decides here.
    const Engine::Voice v = m.Play(tone, crash);
    ASSERT_TRUE(v.Valid());
    EXPECT_TRUE(m.Playing(v));
    int stopped = 0;
    for (const Engine::Voice& c : clicks)
        stopped += !m.Playing(c);
    EXPECT_EQ(1, stopped) << "one click made way for the crash";
}

TEST(MixerTest, DuckingLowersTheBusForAMomentAndPausingHoldsEverything) {
    Mixer m;
    auto tone = Sine(220.0f, 4.0f);
    Engine::SoundParams music;
    music.bus = Engine::AudioBus::Music;
    music.loop = true;
    m.Play(tone, music);
    // Levels are compared with this measured peak, so the test does not depend on the default
    // volume.
    const float before = Peak(Mix(m, 2205));
    m.Duck(Engine::AudioBus::Music, 0.25f, 0.2f, 0.2f);
    EXPECT_NEAR(before * 0.25f, Peak(Mix(m, 2205)), 0.02f) << "held down";
    // The output is dropped; these frames just let the duck run out.
    Mix(m, 44100 / 2);
    EXPECT_NEAR(before, Peak(Mix(m, 2205)), 0.02f) << "and back";

    m.SetPaused(true);
    EXPECT_EQ(0.0f, Peak(Mix(m, 4410))) << "silence while paused";
    m.SetPaused(false);
    EXPECT_NEAR(before, Peak(Mix(m, 2205)), 0.02f) << "on where it was";
}

TEST(MixerTest, AClipGoesThroughAWavFileAndBack) {
    auto tone = Sine(440.0f, 0.1f, 0.8f, 44100);
    std::string error;
    auto back = Engine::AudioClip::FromWav(Engine::AudioClip::ToWav(tone->samples, 44100), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(44100, back->rate);
    ASSERT_EQ(tone->samples.size(), back->samples.size());
    // A 440 Hz cycle is about 100.2 samples long, so steps of 97 land on a different phase each
    // time: 46 of the 4410 samples are compared.
    for (size_t i = 0; i < tone->samples.size(); i += 97)
        EXPECT_NEAR(tone->samples[i], back->samples[i], 1e-4f);
    // The right opening tag with nothing after it must still be refused, with the reason in
    // `error`.
    EXPECT_FALSE(Engine::AudioClip::FromWav({'R', 'I', 'F', 'F'}, error));
    EXPECT_EQ("not a WAV file", error);
}

}  // namespace
}  // namespace Fennel::Test
