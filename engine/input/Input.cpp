/*
 * Collects raw touch, mouse and key events and turns them, once per frame, into the state the
 * getters return. The Push functions only append to a queue. BeginFrame clears the last frame's
 * edges, replays the queue in order and holds back an event that would hide a press or release,
 * with the later ones of the same finger, button or key. Touches live in slots keyed by source,
 * and the public list is rebuilt from them at the end, so references and pointers to touches
 * should not be kept past the next BeginFrame.
 */
#include "engine/input/Input.h"

#include "engine/util/Context.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace Engine {
namespace {

constexpr int64_t kMouseSource = INT64_MIN;  // the mouse's finger, never a device touch
constexpr size_t kMouseButtons = 3;
constexpr size_t kKeys = static_cast<size_t>(Key::Count);

// Ties a source to the touch the game sees. It stays for the frame in which the touch ends, so
// that the final phase can be read.
struct TouchSlot {
    int64_t source;
    Touch touch;
};

struct QueuedEvent {
    // The touch kinds must stay first, up to TouchCancel: SameChannel and BeginFrame recognise
    // them by `kind <= TouchCancel`.
    enum Kind { TouchDown, TouchMove, TouchUp, TouchCancel, MouseMove, MouseButtonChange, KeyChange } kind;
    int64_t source = 0;
    Vec2 position{0.0f};
    int32_t code = 0;
    bool down = false;
};

struct ButtonState {
    bool held = false, down = false, up = false;
};

struct InputState {
    std::vector<TouchSlot> slots;
    std::vector<Touch> touches;
    std::vector<QueuedEvent> queue;
    Vec2 mouse{0.0f};
    std::array<ButtonState, kMouseButtons> mouseButtons{};
    std::array<ButtonState, kKeys> keys{};
};

InputState& State() {
    return Context::Get<InputState>();
}

TouchSlot* FindSlot(int64_t source) {
    for (TouchSlot& s : State().slots) {
        if (s.source == source) return &s;
    }
    return nullptr;
}

// With ids 0 and 2 in slots this returns 1. A touch that ended this frame still holds its id.
int32_t FreeFingerId() {
    for (int32_t id = 0;; ++id) {
        bool used = std::any_of(State().slots.begin(), State().slots.end(),
                                [id](const TouchSlot& s) { return s.touch.fingerId == id; });
        if (!used) return id;
    }
}

bool Finished(const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
}

// Returns false when the event has to wait for the next frame.
bool ApplyTouch(const QueuedEvent& e) {
    TouchSlot* slot = FindSlot(e.source);
    switch (e.kind) {
        case QueuedEvent::TouchDown:
            // A repeated down for a finger still held is consumed without effect.
            if (slot != nullptr) return !Finished(slot->touch);  // a new press after a release waits
            State().slots.push_back(
                {e.source, Touch{FreeFingerId(), e.position, Vec2(0.0f), TouchPhase::Began}});
            return true;
        case QueuedEvent::TouchMove:
            if (slot == nullptr || Finished(slot->touch)) return true;
            if (e.position == slot->touch.position) return true;
            // Moves within a frame add up: from x 10 to 14 to 20 leaves a delta of 10 and the
            // position at 20.
            slot->touch.deltaPosition += e.position - slot->touch.position;
            slot->touch.position = e.position;
            // Began outlasts moves in the same frame, or the game would never see the touch start.
            if (slot->touch.phase != TouchPhase::Began) slot->touch.phase = TouchPhase::Moved;
            return true;
        case QueuedEvent::TouchUp:
        case QueuedEvent::TouchCancel:
            if (slot == nullptr || Finished(slot->touch)) return true;
            if (slot->touch.phase == TouchPhase::Began) return false;  // seen down for one frame first
            // A cancel carries no real position, so the touch stays where it last was.
            if (e.kind == QueuedEvent::TouchUp) {
                slot->touch.deltaPosition += e.position - slot->touch.position;
                slot->touch.position = e.position;
            }
            slot->touch.phase = e.kind == QueuedEvent::TouchUp ? TouchPhase::Ended : TouchPhase::Cancelled;
            return true;
        default:
            return true;
    }
}

// Allows one edge per frame, so `down` and `up` are never both set. Press, release, press queued
// together take three frames: the first press applies and the rest wait, then the release applies,
// then the second press. A repeated press of a held key is consumed without a new edge.
bool ApplyButton(ButtonState& b, bool down) {
    if (down) {
        if (b.up) return false;  // released this frame: the new press waits
        if (!b.held) b.held = b.down = true;
        return true;
    }
    if (b.down) return false;  // pressed this frame: the release waits
    if (b.held) {
        b.held = false;
        b.up = true;
    }
    return true;
}

// Events of one finger, one mouse button or one key keep their order.
bool SameChannel(const QueuedEvent& a, const QueuedEvent& b) {
    auto isTouch = [](const QueuedEvent& e) { return e.kind <= QueuedEvent::TouchCancel; };
    // Touch events match by source whatever their kind, so a move can't overtake a waiting press.
    // Mouse moves match nothing and are never held back.
    if (isTouch(a) || isTouch(b)) return isTouch(a) && isTouch(b) && a.source == b.source;
    return a.kind == b.kind && a.code == b.code && a.kind != QueuedEvent::MouseMove;
}

void Queue(QueuedEvent e) {
    State().queue.push_back(e);
}

}  // namespace

int Input::TouchCount() {
    return static_cast<int>(State().touches.size());
}

const Touch& Input::GetTouch(int index) {
    if (index < 0 || index >= TouchCount()) {
        throw std::out_of_range("Input::GetTouch: index " + std::to_string(index) + " with " +
                                std::to_string(TouchCount()) + " touches");
    }
    return State().touches[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::Touches() {
    return State().touches;
}

const Touch* Input::FindTouch(int32_t fingerId) {
    for (const Touch& t : State().touches) {
        if (t.fingerId == fingerId) return &t;
    }
    return nullptr;
}

Vec2 Input::MousePosition() {
    return State().mouse;
}
bool Input::GetMouseButton(MouseButton b) {
    return State().mouseButtons.at(static_cast<size_t>(b)).held;
}
bool Input::GetMouseButtonDown(MouseButton b) {
    return State().mouseButtons.at(static_cast<size_t>(b)).down;
}
bool Input::GetMouseButtonUp(MouseButton b) {
    return State().mouseButtons.at(static_cast<size_t>(b)).up;
}
bool Input::GetKey(Key k) {
    return State().keys.at(static_cast<size_t>(k)).held;
}
bool Input::GetKeyDown(Key k) {
    return State().keys.at(static_cast<size_t>(k)).down;
}
bool Input::GetKeyUp(Key k) {
    return State().keys.at(static_cast<size_t>(k)).up;
}

void Input::PushTouchDown(int64_t source, Vec2 p) {
    Queue({QueuedEvent::TouchDown, source, p});
}
void Input::PushTouchMove(int64_t source, Vec2 p) {
    Queue({QueuedEvent::TouchMove, source, p});
}
void Input::PushTouchUp(int64_t source, Vec2 p) {
    Queue({QueuedEvent::TouchUp, source, p});
}
void Input::PushTouchCancel(int64_t source) {
    Queue({QueuedEvent::TouchCancel, source, Vec2(0.0f)});
}

void Input::PushMouseMove(Vec2 p) {
    Queue({QueuedEvent::MouseMove, kMouseSource, p});
    // The same move drags the mouse's finger; with the left button up there is no slot for it and
    // ApplyTouch drops it.
    Queue({QueuedEvent::TouchMove, kMouseSource, p});
}

void Input::PushMouseButton(MouseButton button, bool down, Vec2 p) {
    // Queued ahead of the button, so the pointer is already at the click when the edge is seen.
    Queue({QueuedEvent::MouseMove, kMouseSource, p});
    Queue({QueuedEvent::MouseButtonChange, kMouseSource, p, static_cast<int32_t>(button), down});
    if (button == MouseButton::Left) {
        Queue({down ? QueuedEvent::TouchDown : QueuedEvent::TouchUp, kMouseSource, p});
    }
}

void Input::PushKey(Key key, bool down) {
    // Key::Count lies one past the key table and would make at() throw in BeginFrame.
    if (key == Key::Unknown || key == Key::Count) return;
    Queue({QueuedEvent::KeyChange, 0, Vec2(0.0f), static_cast<int32_t>(key), down});
}

void Input::BeginFrame() {
    InputState& s = State();
    // Done before the queue is replayed: a press that waited for its finger's release needs the
    // old slot gone to start a new touch.
    std::erase_if(s.slots, [](const TouchSlot& slot) { return Finished(slot.touch); });
    for (TouchSlot& slot : s.slots) {
        // Leaving Began here is also what lets a release held back last frame go through.
        slot.touch.phase = TouchPhase::Stationary;
        slot.touch.deltaPosition = Vec2(0.0f);
    }
    for (ButtonState& b : s.mouseButtons)
        b.down = b.up = false;
    for (ButtonState& b : s.keys)
        b.down = b.up = false;

    // Once one event of a finger, button or key waits, the later ones of the same wait too.
    std::vector<QueuedEvent> waiting;
    auto isWaiting = [&](const QueuedEvent& e) {
        return std::any_of(waiting.begin(), waiting.end(),
                           [&](const QueuedEvent& w) { return SameChannel(w, e); });
    };
    for (const QueuedEvent& e : s.queue) {
        bool applied = true;
        if (isWaiting(e)) {
            applied = false;
        } else if (e.kind <= QueuedEvent::TouchCancel) {
            applied = ApplyTouch(e);
        } else if (e.kind == QueuedEvent::MouseMove) {
            s.mouse = e.position;
        } else if (e.kind == QueuedEvent::MouseButtonChange) {
            applied = ApplyButton(s.mouseButtons.at(static_cast<size_t>(e.code)), e.down);
        } else {
            applied = ApplyButton(s.keys.at(static_cast<size_t>(e.code)), e.down);
        }
        if (!applied) waiting.push_back(e);
    }
    // Held-back events go ahead of those pushed later, which keeps each finger's and key's order
    // across frames.
    s.queue = std::move(waiting);

    s.touches.clear();
    for (const TouchSlot& slot : s.slots)
        s.touches.push_back(slot.touch);
}

void Input::Reset() {
    // Held touches and keys vanish without an Ended phase or an up edge.
    State() = InputState{};
}

}  // namespace Engine
