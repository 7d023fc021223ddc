/*
 * Hands out scene nodes built by a template and takes them back for reuse. One list holds every
 * node made, the other those waiting, and a node's active flag tells which state it is in. Taking
 * one reuses the latest returned node or makes another, so the pool grows on demand and never
 * refuses.
 */
#include "board/ObjectPool.h"

#include <algorithm>

#include "engine/Log.h"

namespace board {

ObjectPool::ObjectPool(std::string name, Template templateObject, int size, eng::Node* parent)
    : initialSize(size), name_(std::move(name)), template_(std::move(templateObject)), parent_(parent) {}

ObjectPool::~ObjectPool() {
    // The nodes belong to the scene graph; only forget that they came from here.
    for (auto& n : all_)
        if (auto* p = dynamic_cast<Pooled*>(n.get())) p->pool = nullptr;
}

eng::NodePtr ObjectPool::Make() {
    eng::NodePtr n = template_();
    if (auto* p = dynamic_cast<Pooled*>(n.get())) p->pool = this;
    if (parent_) parent_->AddChild(n);
    n->SetActive(false);
    all_.push_back(n);
    return n;
}

void ObjectPool::Start() {
    // Only the shortfall is made, so a repeated call adds nothing once initialSize nodes exist.
    all_.reserve(std::max<size_t>(all_.size(), initialSize));
    while (static_cast<int>(all_.size()) < initialSize) idle_.push_back(Make());
}

eng::NodePtr ObjectPool::GetObject() {
    eng::NodePtr n;
    if (!idle_.empty()) {
        n = std::move(idle_.back());
        idle_.pop_back();
    } else {
        n = Make();
    }
    n->SetActive(true);
    return n;
}

void ObjectPool::ReturnObject(eng::Node& obj) {
    if (!obj.ActiveSelf()) return;  // already idle: never hand one node out twice
    obj.SetActive(false);
    idle_.push_back(obj.shared_from_this());
}

void ObjectPool::Reset() {
    for (auto& n : all_)
        if (n->ActiveSelf()) ReturnObject(*n);
}

}  // namespace board
