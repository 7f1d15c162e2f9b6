#pragma once

#include <QObject>

#include <coroutine>
#include <vector>

namespace vorlan {

// Coroutines waiting for an object's next change. `wake` resumes them on the loop's next turn, as a
// queued signal would; the list's end resumes them at once, so that no wait outlives what it waits
// on. `co_await next()` answers false then: the owner is going, and the waiter must not touch it.
// Take the answer into a variable first: GCC 12 miscompiles this awaiter awaited inside a condition,
// and its resume then jumps through a broken frame.
class Waiters {
    struct Entry {
        std::coroutine_handle<> handle;
        bool *woken;
    };

public:
    class Next {
    public:
        explicit Next(Waiters &list) : m_list(list) {}
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { m_list.m_entries.push_back({handle, &m_woken}); }
        bool await_resume() const noexcept { return m_woken; }

    private:
        Waiters &m_list;
        bool m_woken = false;
    };

    Waiters() = default;
    Waiters(const Waiters &) = delete;
    Waiters &operator=(const Waiters &) = delete;
    ~Waiters();

    Next next() { return Next(*this); }
    void wake();

private:
    std::vector<Entry> m_entries;
    bool m_wakePosted = false;
    // Set while a wake resumes its waiters, for the end to tell the rest.
    bool *m_ended = nullptr;
    // Posted wakes are dropped with it.
    QObject m_context;
};

} // namespace vorlan
