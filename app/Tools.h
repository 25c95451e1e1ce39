#pragma once
// The headless tools of the program: scripted sessions, autoplay of every level,
// and recording an opponent's script from a played race.

#include <cstdint>
#include <string>

namespace Fennel::App {

// Plays a script and writes its report (to stdout when reportFile is empty).
// `storeFile` empty: an in-memory store. Frames last `frameDelta` seconds. Returns
// the exit code: 0 when every step was done and no error line was written, 1
// when not (the report lists why), 2 when the script itself is wrong.
int RunScriptCommand(const std::string& scriptFile, const std::string& reportFile,
                     const std::string& storeFile, const std::string& screenshot, int width, int height,
                     double frameDelta);

// For every level in order: its stored solution must win and its stored weak car
// lose. Writes the report; exit code 0 only when all do.
int RunAutoplay(const std::string& reportFile, uint64_t seed, int width, int height, double frameDelta);

// Plays `scriptFile` on level `levelPath` with the opponent recorder in the world,
// then writes the recorded commands into that level file's NPC.
int RunRecordNpc(const std::string& levelPath, const std::string& scriptFile, int width, int height,
                 double frameDelta);

// Makes content/levels/NAME.json as a copy of levels/FROM.json (and its solution,
// when it has one), with a Level ID above every other level's, and appends it to
// the main scene's level list; every other byte of both files stays. Prints what
// it did; 2 with a message for a bad name, a missing source or a name in use.
int RunNewLevel(const std::string& name, const std::string& from);

// A picture of a level's track from straight above (start at the bottom, the
// goal up the picture), for docs/levels.md.
int RunTrackPicture(const std::string& levelPath, const std::string& out, int width, int height);

// Boots the game until its first level is loaded, then prints every channel of
// GameEvent with its listeners in the order a raise calls them ("Receiver::Method").
int RunChannelList(uint64_t seed, int width, int height);

}  // namespace Fennel::App
