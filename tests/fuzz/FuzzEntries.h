#pragma once
// The game's inputs from outside, as fuzzing entry points: a stored save record,
// scene data, a script for the headless runner, a file given to --validate, and
// the program's arguments. Each takes any bytes and must neither crash, hang, nor
// break its invariants (it aborts when one breaks, so a fuzzer reports it). The
// libFuzzer targets and the corpus replay test share them.

#include <cstddef>
#include <cstdint>

namespace Fennel::Fuzz {

// Once per process: component types, content folders, a quiet log.
void Init();

void SaveRecord(const uint8_t* data, size_t size);
void TemplateText(const uint8_t* data, size_t size);
void ScriptText(const uint8_t* data, size_t size);
// The bytes as a file checked by --validate: once as scene data (a level), once as
// a level's solution file, once as a sprite description.
void ValidatedFile(const uint8_t* data, size_t size);
// The bytes as the program's arguments, one argument between NUL bytes.
void Arguments(const uint8_t* data, size_t size);

}  // namespace Fennel::Fuzz
