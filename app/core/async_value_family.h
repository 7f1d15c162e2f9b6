#pragma once

#include "app/core/async_value.h"

#include <QHash>

#include <functional>
#include <memory>

namespace vorlan {

// One AsyncValue per key, made and started on first use. A member lives while a handle to it is
// held and is dropped with the last one, unless the family keeps every member for its own life, or
// keeps the ones that loaded: then a failed member goes once unused, so the next user asks again.
template <typename Key, typename T> class AsyncValueFamily {
public:
    using Member = AsyncValue<T>;
    using Compute = std::function<QCoro::Task<T>(const Key &)>;
    enum class Keep { WhileUsed, Always, Successes };

    explicit AsyncValueFamily(Compute compute, Keep keep = Keep::WhileUsed)
        : m_state(std::make_shared<State>(State{std::move(compute), keep, {}, {}})) {}

    // The key's member; holding the handle keeps it.
    std::shared_ptr<Member> acquire(const Key &key) {
        if (std::shared_ptr<Member> known = m_state->members.value(key).lock())
            return known;
        const Compute compute = m_state->compute;
        std::weak_ptr<State> family = m_state;
        std::shared_ptr<Member> made(new Member([compute, key] { return compute(key); }),
                                     [family, key](Member *member) {
                                         if (const std::shared_ptr<State> state = family.lock()) {
                                             const auto it = state->members.constFind(key);
                                             if (it != state->members.constEnd() && it->expired())
                                                 state->members.erase(it);
                                         }
                                         // A run may be settling it right now.
                                         member->deleteLater();
                                     });
        m_state->members.insert(key, made);
        if (m_state->keep != Keep::WhileUsed)
            m_state->kept.insert(key, made);
        if (m_state->keep == Keep::Successes) {
            std::weak_ptr<Member> weak = made;
            QObject::connect(made.get(), &AsyncValueBase::settled, made.get(), [family, key, weak](int) {
                const std::shared_ptr<State> state = family.lock();
                const std::shared_ptr<Member> member = weak.lock();
                if (!state || !member)
                    return;
                // A retry that loads makes a failed member one to keep.
                if (member->hasError())
                    state->kept.remove(key);
                else
                    state->kept.insert(key, member);
            });
        }
        made->ensureStarted();
        return made;
    }

    qsizetype size() const { return m_state->members.size(); }

private:
    struct State {
        Compute compute;
        Keep keep;
        QHash<Key, std::weak_ptr<Member>> members;
        QHash<Key, std::shared_ptr<Member>> kept;
    };
    // Shared with the members' deleters, which may run after the family is gone.
    std::shared_ptr<State> m_state;
};

} // namespace vorlan
