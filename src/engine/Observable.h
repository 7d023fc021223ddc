// Change notification used across the game: multicast events whose listeners can be removed,
// and observable values that tell subscribers the current value at once and every real change.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

// A listener id; 0 is never issued.
using ListenerId = uint64_t;

template <class... Args>
class Event {
  public:
    using Fn = std::function<void(Args...)>;

    ListenerId Add(Fn fn) {
        listeners_->push_back({++nextId_, std::move(fn)});
        return nextId_;
    }
    void Remove(ListenerId id) {
        auto& l = *listeners_;
        l.erase(std::remove_if(l.begin(), l.end(), [id](const Entry& e) { return e.id == id; }), l.end());
    }
    void RemoveAll() { listeners_->clear(); }
    bool Empty() const { return listeners_->empty(); }
    size_t Count() const { return listeners_->size(); }

    // Listeners added or removed while the event runs take effect from the next call.
    void Invoke(Args... args) const {
        auto snapshot = *listeners_;
        for (auto& e : snapshot) e.fn(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

  private:
    struct Entry {
        ListenerId id;
        Fn fn;
    };
    std::shared_ptr<std::vector<Entry>> listeners_ = std::make_shared<std::vector<Entry>>();
    ListenerId nextId_ = 0;
};

template <class T>
class Observable {
  public:
    Observable() = default;
    explicit Observable(T initial) : value_(std::move(initial)) {}

    const T& Get() const { return value_; }
    operator const T&() const { return value_; }

    // Setting the value it already holds notifies nobody.
    void Set(const T& v) {
        if (v == value_) return;
        value_ = v;
        changed_.Invoke(value_);
    }
    Observable& operator=(const T& v) {
        Set(v);
        return *this;
    }

    // The listener hears the current value at once, then every change.
    ListenerId Subscribe(std::function<void(const T&)> fn) {
        fn(value_);
        return changed_.Add(std::move(fn));
    }
    void Unsubscribe(ListenerId id) { changed_.Remove(id); }

  private:
    T value_{};
    Event<const T&> changed_;
};

// The change pulse of the game's shared objects: false, then true, so every screen that
// redraws on the true edge hears about each change even when nothing was false before.
inline void Pulse(Observable<bool>& flag) {
    flag.Set(false);
    flag.Set(true);
}

}  // namespace eng
