#pragma once

#include <atomic>

// The work of threads that are let run on their own (detached): a look at a
// folder that may hang in the kernel, a scan of a card, a call to UDisks2.
// The part that started one may be gone by the time it ends; what the thread
// hands back is dropped then. Each such thread holds a Token from the moment
// it is started until its work has ended and its answer is posted, so a
// caller that must know the process is quiet (a test, before the next one
// runs in the same process) can wait until none is left.
namespace DetachedWork {

namespace detail {
inline std::atomic<int>& count() {
    static std::atomic<int> underWay{0};
    return underWay;
}
}  // namespace detail

// Counts one piece of work under way for as long as it lives: made by the
// starter, so the work counts before its thread runs, and held by the
// thread's callable, so it goes once that work has ended.
class Token {
public:
    Token() { detail::count().fetch_add(1); }
    ~Token() {
        if (m_held) detail::count().fetch_sub(1);
    }
    // A copy (a callable kept in a std::function) counts as one more, so the
    // work is under way until its last copy is gone.
    Token(const Token& other) : m_held(other.m_held) {
        if (m_held) detail::count().fetch_add(1);
    }
    Token(Token&& other) noexcept : m_held(other.m_held) { other.m_held = false; }
    Token& operator=(const Token&) = delete;
    Token& operator=(Token&&) = delete;

private:
    bool m_held = true;
};

// Detached threads whose work has not yet ended.
inline int underWay() { return detail::count().load(); }

}  // namespace DetachedWork
