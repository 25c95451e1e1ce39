#pragma once

namespace Fennel {

// Marks everything the EntityManager can hold: scene components and plain records.
class IComponentData {
public:
    virtual ~IComponentData() = default;
};

}  // namespace Fennel
