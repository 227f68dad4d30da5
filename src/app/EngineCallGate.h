#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

class CopyEngineBridge;

// How a worker of the window reaches the window's engine. A worker can be held
// for as long as a share that stopped answering holds the call asking it (a
// folder's free space), and the window may close meanwhile and free its
// engine. The window shuts the gate before it lets the engine go: a worker
// that comes back later finds it shut and never reaches a freed engine. A
// call already inside is waited for (it stops at its cancel flag), but only
// for a while, so a close never hangs on a drive; the window keeps the engine
// when one is still inside.
class EngineCallGate {
public:
    explicit EngineCallGate(CopyEngineBridge* engine) : m_engine(engine) {}
    EngineCallGate(const EngineCallGate&) = delete;
    EngineCallGate& operator=(const EngineCallGate&) = delete;

    // What `call` returns with the engine; none once the gate is shut.
    template <typename Call>
    auto withEngine(Call&& call) -> std::optional<decltype(call(std::declval<CopyEngineBridge&>()))> {
        if (!enter()) return std::nullopt;
        const Inside inside{this};
        return std::forward<Call>(call)(*m_engine);
    }

    // No call goes in from now on. Waits up to `waitMs` for the calls already
    // inside; false when one is inside still.
    bool shut(int waitMs);

private:
    struct Inside {
        EngineCallGate* gate;
        ~Inside() { gate->leave(); }
    };
    bool enter();
    void leave();

    std::mutex m_mutex;
    std::condition_variable m_left;
    CopyEngineBridge* const m_engine;
    bool m_shut = false;
    int m_inside = 0;
};
