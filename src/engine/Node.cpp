#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <typeindex>
#include <unordered_set>

namespace eng {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// While a walk that runs the game's code runs (the update walk, the activity hooks), nodes
// taken out of the tree are kept alive until it ends, so the walk can hold plain pointers to
// the children it has still to visit, on one stack shared by all walks.
thread_local int walks = 0;
thread_local std::vector<NodePtr> takenOutDuringWalk;
thread_local std::vector<Node*> walkStack;
void KeepUntilWalkEnds(NodePtr n) {
    if (walks > 0 && n) takenOutDuringWalk.push_back(std::move(n));
}
// The children of a node as they are now, pushed on the walk stack for the scope's life.
struct WalkChildren {
    explicit WalkChildren(const std::vector<NodePtr>& children) : base(walkStack.size()) {
        for (auto& c : children) walkStack.push_back(c.get());
        end = walkStack.size();
        ++walks;
    }
    explicit WalkChildren(const std::vector<Node*>& children) : base(walkStack.size()) {
        walkStack.insert(walkStack.end(), children.begin(), children.end());
        end = walkStack.size();
        ++walks;
    }
    // Takes over what the caller put on the stack from `from` up.
    struct Placed {};
    WalkChildren(Placed, size_t from) : base(from), end(walkStack.size()) { ++walks; }
    ~WalkChildren() {
        walkStack.resize(base);
        if (--walks == 0 && !takenOutDuringWalk.empty()) {
            auto gone = std::move(takenOutDuringWalk);
            takenOutDuringWalk.clear();
        }
    }
    WalkChildren(const WalkChildren&) = delete;
    WalkChildren& operator=(const WalkChildren&) = delete;
    // By index: walking a child pushes its own children and may move the stack.
    Node* operator[](size_t i) const { return walkStack[base + i]; }
    size_t size() const { return end - base; }
    size_t base, end = 0;
};
}  // namespace

Node::Node(std::string n) : name(std::move(n)) {}
Node::~Node() = default;

NodePtr Node::AddChild(NodePtr child) {
    if (!child || child.get() == this) return child;
    bool wasActive = child->ActiveInHierarchy();
    if (child->parent_) child->RemoveFromParent();
    child->ResolveUpdate();
    child->parent_ = this;
    BeforeChildrenChange();
    children_.push_back(child);
    if (child->active_ && !child->destroyed_) {
        activeChildren_.push_back(child.get());
        ++activations_;
        drawOrderKnown_ = false;
    }
    AddCounts(child->counts_);
    child->SetParentActive(wasActive);
    return child;
}

void Node::RemoveFromParent() {
    if (!parent_) return;
    auto keep = shared_from_this();
    bool wasActive = ActiveInHierarchy();
    parent_->BeforeChildrenChange();
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
    parent_->LeaveActive(this);
    parent_->AddCounts(-counts_);
    parent_ = nullptr;
    SetParentActive(wasActive);
    KeepUntilWalkEnds(std::move(keep));
}

void Node::SetAsLastSibling() {
    if (!parent_) return;
    auto keep = shared_from_this();
    parent_->BeforeChildrenChange();
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
    siblings.push_back(keep);
    auto& active = parent_->activeChildren_;
    if (auto at = std::find(active.begin(), active.end(), this); at != active.end()) {
        std::rotate(at, at + 1, active.end());
        parent_->drawOrderKnown_ = false;
    }
}

void Node::JoinActive(Node* child) {
    // Its place among the active children is that among all the children.
    size_t j = 0;
    for (auto& c : children_) {
        if (c.get() == child) break;
        if (j < activeChildren_.size() && activeChildren_[j] == c.get()) ++j;
    }
    activeChildren_.insert(activeChildren_.begin() + ptrdiff_t(j), child);
    ++activations_;
    drawOrderKnown_ = false;
}

void Node::LeaveActive(Node* child) {
    if (auto at = std::find(activeChildren_.begin(), activeChildren_.end(), child);
        at != activeChildren_.end()) {
        activeChildren_.erase(at);
        drawOrderKnown_ = false;
    }
}

void Node::BeforeChildrenChange() {
    if (updateWalks_ == 0 || startSaved_) return;
    if (!startChildren_) startChildren_ = std::make_unique<std::vector<Node*>>();
    startChildren_->clear();
    for (auto& c : children_) startChildren_->push_back(c.get());
    startSaved_ = true;
}

void Node::MarkDestroyed() {
    if (destroyed_) return;
    destroyed_ = true;
    StopAll();
    for (auto& c : children_) c->MarkDestroyed();
    activeChildren_.clear();
    drawOrderKnown_ = false;
    OnDestroyed();
}

void Node::Destroy() {
    if (destroyed_) return;
    auto keep = weak_from_this().lock();  // may be called on a node not held by shared_ptr
    MarkDestroyed();
    if (parent_) {
        parent_->BeforeChildrenChange();
        parent_->LeaveActive(this);
        auto& siblings = parent_->children_;
        siblings.erase(
            std::remove_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; }),
            siblings.end());
        parent_->AddCounts(-counts_);
        parent_ = nullptr;
    }
    KeepUntilWalkEnds(std::move(keep));
}

Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(cur);
}

NodePtr Node::FindShared(std::string_view path) const {
    Node* n = Find(path);
    return n ? n->shared_from_this() : nullptr;
}

std::string Node::Path() const {
    std::string p = name;
    for (auto* n = parent_; n && n->parent_; n = n->parent_) p = n->name + "/" + p;
    return p;
}

bool Node::ActiveInHierarchy() const {
    for (auto* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

void Node::SetActive(bool active) {
    if (active == active_) return;
    bool was = ActiveInHierarchy();
    active_ = active;
    if (parent_ && !destroyed_) {
        if (active)
            parent_->JoinActive(this);
        else
            parent_->LeaveActive(this);
    }
    SetParentActive(was);
}

// Called after something above or at this node changed activity: fire the hooks on every node
// whose effective activity flipped.
void Node::SetParentActive(bool wasActive) {
    bool now = ActiveInHierarchy();
    if (now == wasActive) return;
    FireActivity(now, true);
}

void Node::FireActivity(bool now, bool isRoot) {
    // Below the node itself, an inactive child stays inactive whatever its parents do.
    if (!isRoot && !active_) return;
    if (now)
        OnEnable();
    else
        OnDisable();
    if (children_.empty()) return;
    WalkChildren kids(children_);  // as they are now: a hook may add or remove children
    for (size_t i = 0; i < kids.size(); ++i) kids[i]->FireActivity(now, false);
}

Vec2 Node::TransformPoint(Vec2 local) const {
    Vec2 p = local;
    for (auto* n = this; n; n = n->parent_) {
        p = Rotate({p.x * n->scale.x, p.y * n->scale.y}, n->rotation) + n->position;
    }
    return p;
}

Vec2 Node::InverseTransformPoint(Vec2 world) const {
    // From the root down: the parent's space first, then this node's.
    return FromParentSpace(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Vec2 Node::FromParentSpace(Vec2 p) const {
    // Most nodes are neither turned nor scaled: the same result without the turn and divisions.
    if (rotation == 0 && scale.x == 1 && scale.y == 1) [[likely]]
        return p - position;
    return FromParentSpaceTurned(p);
}

Vec2 Node::FromParentSpaceTurned(Vec2 p) const {
    p = Rotate(p - position, -rotation);
    return {scale.x != 0 ? p.x / scale.x : 0, scale.y != 0 ? p.y / scale.y : 0};
}

Vec2 Node::WorldPosition() const {
    return parent_ ? parent_->TransformPoint(position) : position;
}

void Node::SetWorldPosition(Vec2 p) {
    position = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Vec2 Node::WorldScale() const {
    Vec2 s{1, 1};
    for (auto* n = this; n; n = n->parent_) s = {s.x * n->scale.x, s.y * n->scale.y};
    return s;
}

float Node::WorldRotation() const {
    float r = 0;
    for (auto* n = this; n; n = n->parent_) r += n->rotation;
    return r;
}

Vec2 Node::EffectiveSize() const {
    return stretch && parent_ ? parent_->EffectiveSize() : size;
}

bool Node::ContainsWorldPoint(Vec2 p) const {
    return ContainsLocalPoint(InverseTransformPoint(p));
}

bool Node::ContainsLocalPoint(Vec2 local) const {
    Vec2 s = EffectiveSize();
    Vec2 min{-pivot.x * s.x, -pivot.y * s.y};
    if (stretch) min = {-0.5f * s.x, -0.5f * s.y};
    return local.x >= min.x && local.x <= min.x + s.x && local.y >= min.y && local.y <= min.y + s.y;
}

float Node::EffectiveOpacity() const {
    float o = 1;
    for (auto* n = this; n; n = n->parent_) o *= n->opacity;
    return o;
}

namespace {
// One stack shared by every walk (drawing walks every node every frame, so no allocation per
// node): a node's children in drawing order sit on it while the node is walked.
thread_local std::vector<Node*> drawStack;

struct ChildrenInDrawOrder {
    explicit ChildrenInDrawOrder(const Node& n) : base(drawStack.size()) {
        n.PushChildrenInDrawOrder(drawStack);
        end = drawStack.size();
    }
    ~ChildrenInDrawOrder() { drawStack.resize(base); }
    ChildrenInDrawOrder(const ChildrenInDrawOrder&) = delete;
    ChildrenInDrawOrder& operator=(const ChildrenInDrawOrder&) = delete;
    // By index: walking a child pushes its own children and may move the stack.
    Node* operator[](size_t i) const { return drawStack[base + i]; }
    size_t size() const { return end - base; }
    size_t base, end = 0;
};
}  // namespace

const std::vector<Node*>& Node::ActiveChildrenInDrawOrder() const {
    if (drawOrderKnown_) {
        // Still right while the orders, and the places among equal ones, rise along it.
        bool inSequence = true;
        for (size_t i = 1; i < drawOrder_.size() && inSequence; ++i) {
            const int a = drawOrder_[i - 1]->order, b = drawOrder_[i]->order;
            inSequence = a < b || (a == b && drawRanks_[i - 1] < drawRanks_[i]);
        }
        if (inSequence) return drawOrder_;
        drawOrderKnown_ = false;
    }
    auto byOrder = [](const Node* a, const Node* b) { return a->order < b->order; };
    if (std::is_sorted(activeChildren_.begin(), activeChildren_.end(), byOrder)) return activeChildren_;
    // Out of sequence (a popup placed over the rest): sorted once, then only checked.
    drawRanks_.resize(activeChildren_.size());
    for (uint32_t i = 0; i < drawRanks_.size(); ++i) drawRanks_[i] = i;
    std::stable_sort(drawRanks_.begin(), drawRanks_.end(), [this](uint32_t a, uint32_t b) {
        return activeChildren_[a]->order < activeChildren_[b]->order;
    });
    drawOrder_.resize(drawRanks_.size());
    for (size_t i = 0; i < drawRanks_.size(); ++i) drawOrder_[i] = activeChildren_[drawRanks_[i]];
    drawOrderKnown_ = true;
    return drawOrder_;
}

void Node::PushChildrenInDrawOrder(std::vector<Node*>& onto) const {
    const auto& inOrder = ActiveChildrenInDrawOrder();
    onto.insert(onto.end(), inOrder.begin(), inOrder.end());
}

void Node::ForEachInDrawOrder(const std::function<void(Node&)>& fn) {
    if (!active_ || destroyed_) return;
    fn(*this);
    if (children_.empty()) return;
    ChildrenInDrawOrder children(*this);
    for (size_t i = 0; i < children.size(); ++i) children[i]->ForEachInDrawOrder(fn);
}

Node* Node::LastHitInDrawOrder(Vec2 world, const HitFilter& accept) {
    if (!active_ || destroyed_) return nullptr;
    return LastHitFrom(parent_ ? parent_->InverseTransformPoint(world) : world, accept);
}

// Called for active nodes only: a parent looks at its children's flags before calling, so a
// pool's parked objects cost a load each.
template <class Accept>
Node* Node::LastHitFrom(Vec2 parentPoint, const Accept& accept) {
    if (!accept.MayTakeIn(*this)) return nullptr;
    // Most nodes are leaves the filter refuses: their own space is worked out only when needed.
    if (children_.empty())
        return accept.MayTake(*this) && ContainsLocalPoint(FromParentSpace(parentPoint)) && accept(*this)
                   ? this
                   : nullptr;
    const Vec2 local = FromParentSpace(parentPoint);
    // The hit of the child drawn last wins: the highest order, and among equal orders the
    // later child. Nothing a hit test runs can change the children, so they are walked where
    // they are (no gathering and sorting), from the last; a child is tried only when it would
    // be drawn over the best hit so far, so children in order stop at the first hit.
    Node* best = nullptr;
    int bestOrder = 0;
    for (size_t i = activeChildren_.size(); i > 0; --i) {
        Node* c = activeChildren_[i - 1];
        if (c->destroyed_ || (best && c->order <= bestOrder)) continue;
        if (Node* hit = c->LastHitFrom(local, accept)) {
            best = hit;
            bestOrder = c->order;
        }
    }
    if (best) return best;
    return accept.MayTake(*this) && ContainsLocalPoint(local) && accept(*this) ? this : nullptr;
}

// Once the node's class is complete (it is being added to a parent, or walked as a root), so
// that parked, inactive pool objects count as what they are before they are ever walked.
void Node::ResolveUpdate() {
    if (updateKnown_) return;
    updateKnown_ = true;
    baseUpdate_ = KeepsBaseUpdate();
    if (baseUpdate_) AddCounts({-1, 0, 0});
}

void Node::AddCounts(Counts delta) {
    for (Node* n = this; n; n = n->parent_) {
        n->counts_.updaters += delta.updaters;
        n->counts_.raycastTargets += delta.raycastTargets;
        n->counts_.tagged += delta.tagged;
    }
}

void Node::SetRaycastTarget(bool on) {
    if (on == raycastTarget_) return;
    raycastTarget_ = on;
    AddCounts({0, on ? 1 : -1, 0});
}

void Node::SetTag(std::string tag) {
    const int was = tag_.empty() ? 0 : 1, now = tag.empty() ? 0 : 1;
    tag_ = std::move(tag);
    if (now != was) AddCounts({0, 0, now - was});
}

namespace {
// The classes known to keep the base Update. Exact classes: a subclass that overrides Update
// has a type of its own and is never in the set. Every other node counts as updating, which is
// only slower.
struct PlainClasses {
    std::mutex mutex;
    std::unordered_set<std::type_index> types{typeid(Node),   typeid(Sprite),    typeid(Label),
                                              typeid(Button), typeid(ImageFill), typeid(Toggle),
                                              typeid(Slider)};
};
PlainClasses& Plain() {
    static PlainClasses plain;
    return plain;
}
static_assert(kKeepsBaseUpdate<Node> && kKeepsBaseUpdate<Sprite> && kKeepsBaseUpdate<Label> &&
                  kKeepsBaseUpdate<Button> && kKeepsBaseUpdate<ImageFill> && kKeepsBaseUpdate<Toggle> &&
                  kKeepsBaseUpdate<Slider>,
              "an engine widget gained an Update: take it out of the plain classes");
}  // namespace

void Node::NotePlainClass(const std::type_info& type) {
    auto& plain = Plain();
    std::lock_guard lock(plain.mutex);
    plain.types.insert(type);
}

bool Node::KeepsBaseUpdate() const {
    auto& plain = Plain();
    std::lock_guard lock(plain.mutex);
    return plain.types.count(typeid(*this)) != 0;
}

void Node::UpdateTree(double dt) {
    if (!active_ || destroyed_ || counts_.updaters == 0) return;
    ResolveUpdate();
    if (!baseUpdate_) Update(dt);
    // No child's subtree updates (as counted now, after this node's own update): none of them
    // would run anything, so they are not even gathered. Most of the tree is labels and panels.
    if (counts_.updaters - (baseUpdate_ ? 0 : 1) <= 0) return;
    if (children_.empty()) return;
    if (updateWalks_ > 0) {
        // Walked again from inside its own walk: the children as they are now, all of them.
        UpdateChildrenFrom(false, nullptr, dt);
        return;
    }
    struct Walking {
        explicit Walking(Node& n) : node(n) { ++node.updateWalks_; }
        ~Walking() {
            if (--node.updateWalks_ == 0) node.startSaved_ = false;
        }
        Walking(const Walking&) = delete;
        Walking& operator=(const Walking&) = delete;
        Node& node;
    } walking(*this);
    // The active children as they were before any of them ran (an update may add or remove
    // siblings; those taken out meanwhile stay alive until the walk ends). A child that was
    // off then is due too if an update turns it on before the walk reaches its place: when one
    // joins, the rest of the walk goes over all the children from the place reached.
    WalkChildren children(activeChildren_);
    const uint32_t joined = activations_;
    for (size_t i = 0; i < children.size(); ++i) {
        if (activations_ != joined) {
            UpdateChildrenFrom(true, children[i - 1], dt);
            return;
        }
        Node* c = children[i];
        if (c->parent_ == this && c->counts_.updaters != 0) c->UpdateTree(dt);
    }
}

// Updates the children that come after `last` (all of them without one): those there when
// the walk started, or those there now, each as it is when the walk reaches it.
void Node::UpdateChildrenFrom(bool asStarted, const Node* last, double dt) {
    const size_t base = walkStack.size();
    if (asStarted && startSaved_)
        walkStack.insert(walkStack.end(), startChildren_->begin(), startChildren_->end());
    else
        for (auto& c : children_) walkStack.push_back(c.get());
    if (last) {
        auto from = walkStack.begin() + ptrdiff_t(base);
        auto at = std::find(from, walkStack.end(), last);
        walkStack.erase(from, at == walkStack.end() ? at : at + 1);
    }
    WalkChildren children(WalkChildren::Placed{}, base);
    for (size_t i = 0; i < children.size(); ++i) {
        Node* c = children[i];
        if (c->parent_ == this && c->counts_.updaters != 0) c->UpdateTree(dt);
    }
}

// ---- widgets ----

Sprite::Sprite(std::string n, Shape s, Vec2 sz, Color c) : Node(std::move(n)), shape(s) {
    size = sz;
    color = c;
}

Label::Label(std::string n, std::string t, float fs, Color c)
    : Node(std::move(n)), text(std::move(t)), fontSize(fs) {
    color = c;
}

Button::Button(std::string n, Vec2 sz, Color c) : Sprite(std::move(n), Shape::RoundRect, sz, c) {
    SetRaycastTarget(true);
}

void Button::OnClick() {
    if (interactable) onClick.Invoke();
}
void Button::OnPointerDown() {
    pressed_ = interactable;
}
void Button::OnPointerUp() {
    pressed_ = false;
}

ImageFill::ImageFill(std::string n, Vec2 sz, Color c) : Sprite(std::move(n), Shape::RoundRect, sz, c) {}

Toggle::Toggle(std::string n, Vec2 sz) : Sprite(std::move(n), Shape::RoundRect, sz, Color::Hex(0x4cd964)) {
    SetRaycastTarget(true);
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Invoke(on);
}

void Toggle::OnClick() {
    if (interactable) SetIsOn(!isOn_);
}

Slider::Slider(std::string n, Vec2 sz) : Sprite(std::move(n), Shape::RoundRect, sz, Color::Hex(0x4cd964)) {
    SetRaycastTarget(true);
}

void Slider::SetValue(float v) {
    v = std::clamp(v, minValue, maxValue);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) return;
    value_ = v;
    onValueChanged.Invoke(v);
}

}  // namespace eng
