#pragma once
// A lazily created single instance of a plain class T (which has a
// parameterless constructor). Create(false) replaces an existing instance;
// holders of the old one keep it alive through their shared_ptr.

#include <memory>

namespace CommonFennelHC {

template <class T>
class SingletonBase {
public:
    static std::shared_ptr<T> Instance() {
        if (!instance) Create(false);
        return instance;
    }
    static void SetInstance(std::shared_ptr<T> value) { instance = std::move(value); }

    static std::shared_ptr<T> Create(bool isCheckNull = false) {
        if (!isCheckNull || !instance) instance = std::make_shared<T>();
        return instance;
    }

protected:
    static inline std::shared_ptr<T> instance;
};

}  // namespace CommonFennelHC
