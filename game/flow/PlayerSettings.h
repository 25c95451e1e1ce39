#pragma once
// The player's settings, each under a key of its own in the player store (never
// inside the save record, whose format is the rules'). Read once per game and
// kept, so asking costs nothing mid-race; written at once when changed.

#include <string>

namespace Fennel::PlayerSettings {

inline const std::string kVibrationKey = "Settings.Vibration";  // "on" or "off"
inline const std::string kQualityKey = "Settings.Quality";      // "high", "medium" or "low"
inline const std::string kSoundKey = "Settings.SoundVolume";    // percent, "0" to "100"
inline const std::string kMusicKey = "Settings.MusicVolume";    // percent, "0" to "100"

// Vibration is on unless the player turned it off.
bool Vibration();
void SetVibration(bool on);

// The effects' and the music's volume, 0 to 1; full unless the player chose otherwise.
float SoundVolume();
float MusicVolume();
void SetSoundVolume(float volume);
void SetMusicVolume(float volume);
// The next step down of the volume buttons: 100, 75, 50, 25, 0, then 100 again (percent).
float NextVolumeStep(float volume);

// How sharp the 3D view is drawn: at full, three quarters or half the screen's
// resolution (the UI is always sharp). The default unless the player chose.
enum class Quality { High, Medium, Low };
Quality RenderQuality();
// The quality while the player has chosen none: High unless set at start-up.
void SetDefaultQuality(Quality quality);
// The default for a machine: a CPU that draws every pixel itself (a software
// renderer) starts lower the fewer cores it has for the screen's pixels, so a
// race keeps its frame rate.
Quality DefaultQualityFor(bool softwareRenderer, int cores, int screenPixels);
void SetRenderQuality(Quality quality);
const char* QualityName(Quality quality);  // "HIGH", "MEDIUM", "LOW"
// Gives the screen the stored quality's resolution and shadows (at start-up).
void ApplyRenderQuality();

// Forgets every level won: the save record starts again from the first level,
// which the caller then loads (the retry channel reloads the level chosen last).
// The settings stay.
void ResetProgress();

}  // namespace Fennel::PlayerSettings
