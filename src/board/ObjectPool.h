// A pool of reusable scene nodes made from one template: idle instances wait inactive under
// the pool's parent node, GetObject hands one out active, ReturnObject takes it back. Every
// instance that derives from Pooled records its pool, so any board object can go home.
// Pools are owned by the scene whose nodes they hold (GameScene's GamePools, its text pools).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace board {

class ObjectPool;

// Base of pooled objects: the pool the instance came from (null when made outside a pool).
struct Pooled {
    virtual ~Pooled() = default;
    ObjectPool* pool = nullptr;
};

class ObjectPool {
  public:
    using Template = std::function<eng::NodePtr()>;

    // Instances live under `parent` (the pool is "attached" there); nothing is made yet.
    ObjectPool(std::string name, Template templateObject, int initialSize, eng::Node* parent);
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    const std::string& Name() const { return name_; }
    int initialSize;

    // Creates initialSize inactive instances.
    void Start();
    // An idle instance, or a new one, active.
    eng::NodePtr GetObject();
    template <class T>
    std::shared_ptr<T> Get() {
        return std::static_pointer_cast<T>(GetObject());
    }
    // Deactivates the object and keeps it for reuse. Returning an idle object does nothing.
    void ReturnObject(eng::Node& obj);
    // Returns every active instance made by this pool.
    void Reset();

    size_t CreatedCount() const { return all_.size(); }
    size_t IdleCount() const { return idle_.size(); }
    size_t ActiveCount() const { return all_.size() - idle_.size(); }

  private:
    eng::NodePtr Make();

    std::string name_;
    Template template_;
    eng::Node* parent_;
    std::vector<eng::NodePtr> all_;
    std::vector<eng::NodePtr> idle_;
};

}  // namespace board
