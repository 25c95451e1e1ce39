#pragma once
// The game's inputs from outside, as fuzzing entry points: a stored save record,
// scene data, and a script for the headless runner. Each takes any bytes and must
// neither crash, hang, nor break its invariants (it aborts when one breaks, so a
// fuzzer reports it). The libFuzzer targets and the corpus replay test share them.

#include <cstddef>
#include <cstdint>

namespace Fennel::Fuzz {

// Once per process: component types, content folders, a quiet log.
void Init();

void SaveRecord(const uint8_t* data, size_t size);
void TemplateText(const uint8_t* data, size_t size);
void ScriptText(const uint8_t* data, size_t size);

}  // namespace Fennel::Fuzz
