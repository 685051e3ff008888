#pragma once

#include "engine/core/RoutineFrames.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// What a suspended routine waits for.
enum class WaitKind { None, ScaledSeconds, RealSeconds, NextFrame, EndOfFrame, Condition };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0; // game clock or real time, by kind
    unsigned long long frame = 0;
    std::function<bool()> condition;
};

// A timed routine: a C++20 coroutine owned by a component and driven by the world's scheduler.
// Keep coroutine parameters by value and coroutine lambdas capture-free.
class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error; // what ended the routine early, for the scheduler to report
        static void* operator new(std::size_t size) { return RoutineFrames::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            RoutineFrames::Free(frame, size);
        }
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle)
                handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle)
            handle.destroy();
    }

    // Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(handle, {}); }

private:
    Handle handle;
};

namespace RoutineDetail {
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};
} // namespace RoutineDetail

// co_await WaitForSeconds(0.1f): resumes once the game clock has moved on that far.
inline RoutineDetail::WaitAwaiter WaitForSeconds(float seconds) {
    return {WaitState{WaitKind::ScaledSeconds, static_cast<double>(seconds), 0, {}}};
}
// Counts real seconds: goes on while the time scale is 0.
inline RoutineDetail::WaitAwaiter WaitForRealSeconds(float seconds) {
    return {WaitState{WaitKind::RealSeconds, static_cast<double>(seconds), 0, {}}};
}
// Resumes in the next frame's routine step.
inline RoutineDetail::WaitAwaiter WaitForNextFrame() {
    return {WaitState{WaitKind::NextFrame, 0, 0, {}}};
}
// Resumes at the end of this frame, after rendering.
inline RoutineDetail::WaitAwaiter WaitForEndOfFrame() {
    return {WaitState{WaitKind::EndOfFrame, 0, 0, {}}};
}
// Checked once per frame in the routine step; resumes the first time it holds. A condition that
// captures is named before the co_await (`auto done = [load] {...}; co_await WaitUntil(done);`):
// GCC 12 destroys such a temporary twice when the routine ends mid-wait.
template <class Condition> RoutineDetail::WaitAwaiter WaitUntil(Condition&& condition) {
    static_assert(std::is_lvalue_reference_v<Condition> ||
                      std::is_trivially_destructible_v<std::remove_cvref_t<Condition>>,
                  "name a capturing condition before co_await WaitUntil(condition)");
    return {WaitState{WaitKind::Condition, 0, 0, std::function<bool()>(std::forward<Condition>(condition))}};
}
