#pragma once
// How many processor cores this process may run on: the ones its affinity
// allows where the system says (Linux), else the machine's count. A software
// renderer draws with a thread per such core.

namespace Engine {

int UsableCores();

}  // namespace Engine
