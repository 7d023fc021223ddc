// The retained scene graph. A node has a local transform (position, rotation in degrees,
// scale), an active flag, children, a name for path lookup ("btnGet/Text"), a tag for the
// hit test, and a drawing order among its siblings. Nodes are held by shared_ptr: the parent
// owns its children, tweens and handlers hold weak references, and Destroy() detaches a node
// so that nothing draws, updates or tweens it any more.
//
// World nodes live under a scene's world root (units of the board camera); UI nodes live
// under its canvas (canvas units of the reference resolution). Both use y up, pivot at the
// node's centre unless `pivot` says otherwise.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Math.h"
#include "engine/Observable.h"
#include "engine/Sequence.h"

namespace eng {

struct DrawContext;
class Node;
using NodePtr = std::shared_ptr<Node>;

// True when class T neither declares an Update of its own nor inherits one from a class
// between it and Node: `&T::Update` then names Node's own, so its type is a pointer to a member
// of Node. Exact, and decided by the compiler, so a class that later gains an override stops
// counting as plain without anyone having to remember it.
template <class T>
inline constexpr bool kKeepsBaseUpdate = std::is_same_v<decltype(&T::Update), void (Node::*)(double)>;

class Node : public std::enable_shared_from_this<Node>, public SequenceOwner {
  public:
    explicit Node(std::string name = {});
    ~Node() override;

    // The fields a frame's drawing walk reads come first and together (the transform, the
    // look, then the tree's flags and active children below), within kWalkedBytes: a node
    // drawn after the game slept then costs three cache lines to fetch rather than five.
    static constexpr size_t kWalkedBytes = 192;

    // ---- transform ----
    Vec2 position;       // local, relative to the parent's pivot
    float rotation = 0;  // degrees, counter-clockwise
    Vec2 scale{1, 1};
    Vec2 size;  // local bounds; the hit test and drawing use it
    Vec2 pivot{0.5f, 0.5f};
    // When set, the node takes its parent's size and sits on its centre (full-screen panels).
    bool stretch = false;

    // ---- look ----
    Color color = Color::White();  // tint; its alpha is the node's own alpha
    float opacity = 1;             // multiplies the alpha of the node and everything below it
    int order = 0;                 // drawing order among siblings; higher draws later (in front)
    bool visible = true;           // drawn or not (still updates, still hit-testable when visible)

  private:
    // What the walks look for in a subtree (this node included): nodes whose Update may do
    // something (every node counts until its Update is found to be the base one), raycast
    // targets and tagged nodes. Zero lets the update walk or a hit test skip the subtree.
    struct Counts {
        int updaters = 0, raycastTargets = 0, tagged = 0;
        Counts operator-() const { return {-updaters, -raycastTargets, -tagged}; }
    };
    bool active_ = true;
    bool destroyed_ = false;
    bool raycastTarget_ = false;
    Counts counts_{1, 0, 0};
    Node* parent_ = nullptr;
    mutable bool drawOrderKnown_ = false;
    bool updateKnown_ = false;
    bool baseUpdate_ = false;
    // An update walk of this node under way saved its children as they were when it started
    // (startChildren_).
    bool startSaved_ = false;
    // Tweens made for this node and not yet swept from the tween list: zero lets killing a
    // recycled node's tweens skip the search.
    friend class TweenManager;
    mutable uint32_t tweenCount_ = 0;
    // The children that are active and not destroyed, in sibling order.
    std::vector<Node*> activeChildren_;
    // Those in drawing order, with each one's place in activeChildren_ (which settles equal
    // orders), when their orders are not already in sequence (drawOrderKnown_).
    mutable std::vector<Node*> drawOrder_;
    mutable std::vector<uint32_t> drawRanks_;

  public:
    // ---- identity ----
    std::string name;
    // The hit test's tag ("Block" for the board's tiles).
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag);

    // ---- hit test ----
    // A raycast target catches presses; a UI element that is one blocks what lies below.
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on);

    // ---- tree ----
    Node* Parent() const { return parent_; }
    const std::vector<NodePtr>& Children() const { return children_; }
    NodePtr AddChild(NodePtr child);
    template <class T>
    std::shared_ptr<T> Add(std::shared_ptr<T> child) {
        // The static type speaks for the node only when it is the node's own class.
        if (child && typeid(*child) == typeid(T)) NotePlainUpdate<T>();
        AddChild(child);
        return child;
    }
    // Creates a child of type T with the given constructor arguments.
    template <class T, class... A>
    std::shared_ptr<T> Create(A&&... args) {
        NotePlainUpdate<T>();
        auto c = std::make_shared<T>(std::forward<A>(args)...);
        AddChild(c);
        return c;
    }
    // Tells the frame's walk that nodes of exactly class T keep the base Update, so subtrees
    // made of them are skipped. Done once per class; Create and Add do it themselves, a class
    // made elsewhere (pools) says it where it is made. Classes with an Update are left out.
    template <class T>
    static void NotePlainUpdate() {
        if constexpr (kKeepsBaseUpdate<T>) {
            static const bool noted = (NotePlainClass(typeid(T)), true);
            (void)noted;
        }
    }
    void RemoveFromParent();
    void SetAsLastSibling();
    // Destroys this node and its subtree: detached, its sequences stopped, its tweens dead.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }

    // "a/b/c": a child named a, its child b, its child c. Null when any step is missing.
    Node* Find(std::string_view path) const;
    template <class T>
    T* FindAs(std::string_view path) const {
        return dynamic_cast<T*>(Find(path));
    }
    NodePtr FindShared(std::string_view path) const;
    // The path from the root of this node's tree ("Canvas/Popup/btnGet").
    std::string Path() const;

    // ---- activity ----
    void SetActive(bool active);
    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;

    // ---- transforms between spaces ----
    Vec2 WorldPosition() const;  // in the root's space
    void SetWorldPosition(Vec2 p);
    Vec2 TransformPoint(Vec2 local) const;  // local → root space
    Vec2 InverseTransformPoint(Vec2 world) const;
    Vec2 WorldScale() const;
    float WorldRotation() const;
    Vec2 EffectiveSize() const;             // size, or the parent's when stretched
    bool ContainsWorldPoint(Vec2 p) const;  // inside this node's bounds
    float EffectiveOpacity() const;

    // ---- behaviour hooks ----
    // The base does nothing; a node of a class noted as keeping it (NotePlainUpdate) counts as
    // idle, so the frame's walk skips whole subtrees of tiles, labels and panels.
    virtual void Update(double /*dt*/) {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroyed() {}
    // A press that started on this node is released on it.
    virtual void OnClick() {}
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}
    // Draws this node only (children are drawn by the traversal).
    virtual void Draw(DrawContext& /*ctx*/) const {}

    // Walks the active subtree in drawing order (children sorted by `order`, stable).
    void ForEachInDrawOrder(const std::function<void(Node&)>& fn);
    // Which nodes a press may land on: visible ones, other than `except`, that are raycast
    // targets (when asked) and carry the tag (when one is given). A plain filter rather than a
    // callback: the hit test asks it for every node it passes.
    struct HitFilter {
        const Node* except = nullptr;
        bool raycastTargets = false;
        std::optional<std::string_view> tag;
        bool operator()(const Node& n) const { return MayTake(n) && (!tag || n.tag_ == *tag); }
        // All but the tag's text: a hit test asks it before the point, the text after.
        bool MayTake(const Node& n) const {
            return &n != except && n.visible && (!raycastTargets || n.raycastTarget_) &&
                   (!tag || n.tag_.size() == tag->size());
        }
        // Whether anything in the node's subtree could be taken: a press on the level screen
        // then skips the HUD's panels and the tiles' symbols without looking at each.
        bool MayTakeIn(const Node& n) const {
            return (!raycastTargets || n.counts_.raycastTargets > 0) && (!tag || n.counts_.tagged > 0);
        }
    };
    // The node of the active subtree drawn last among those `accept` takes whose bounds hold
    // the world point: what a press there lands on, or null. Walks front to back and stops at
    // the first hit, carrying the point down into each node's own space on the way instead of
    // transforming it from the root for every node (same arithmetic, same answers).
    Node* LastHitInDrawOrder(Vec2 world, const HitFilter& accept);
    // The active children in drawing order (sorted by `order`, stable). Kept as children come
    // and go, turn on and off or move among their siblings, so a walk never looks at a pool's
    // parked objects; each call only checks the orders along it. Valid until the tree changes.
    const std::vector<Node*>& ActiveChildrenInDrawOrder() const;
    // Appends the active children in drawing order.
    void PushChildrenInDrawOrder(std::vector<Node*>& onto) const;
    void UpdateTree(double dt);

  private:
    // A point of the parent's space in this node's own space.
    Vec2 FromParentSpace(Vec2 p) const;
    Vec2 FromParentSpaceTurned(Vec2 p) const;
    bool ContainsLocalPoint(Vec2 local) const;
    template <class Accept>
    Node* LastHitFrom(Vec2 parentPoint, const Accept& accept);
    void SetParentActive(bool wasActive);
    void FireActivity(bool nowActive, bool isRoot);
    void MarkDestroyed();
    // Adds to the counts of this node and every ancestor.
    void AddCounts(Counts delta);
    // Keep activeChildren_ in step with the children's flags and places.
    void JoinActive(Node* child);
    void LeaveActive(Node* child);
    // Called before children_ changes: an update walk of this node under way keeps the
    // children as they were when it started.
    void BeforeChildrenChange();
    void UpdateChildrenFrom(bool asStarted, const Node* last, double dt);
    static void NotePlainClass(const std::type_info& type);
    bool KeepsBaseUpdate() const;
    void ResolveUpdate();

    std::vector<NodePtr> children_;
    // Children that joined activeChildren_ so far: an update walk over the active children
    // sees from it that one it did not take might still be due this frame.
    uint32_t activations_ = 0;
    // The update walks of this node under way, and the children as they were when the first
    // started, saved at the first change of children_ during it (kept out of line: few nodes
    // ever need it, and the widgets' fields then follow the node's in the same cache line).
    int updateWalks_ = 0;
    std::unique_ptr<std::vector<Node*>> startChildren_;
    std::string tag_;
};

// ---- widgets ------------------------------------------------------------------------------

// The drawn pictures the game uses instead of an art pipeline.
enum class Shape { Rect, RoundRect, Circle, Diamond, Triangle, Hexagon, Star, Heart, Image };

class Sprite : public Node {
  public:
    explicit Sprite(std::string name = {}, Shape shape = Shape::RoundRect, Vec2 size = {100, 100},
                    Color color = Color::White());
    Shape shape;
    // Drawn on a whole pixel at a whole number of pixels, and a circle without its turn (it
    // looks the same): for small looks that move and change size (a burst's pieces, a falling
    // tile), whose every sub-pixel step would otherwise be a new picture to rasterise.
    bool pixelSnap = false;
    float cornerRadius = 0.18f;  // fraction of the smaller side, for RoundRect
    float outlineWidth = 0;
    Color outline = Color::Clear();
    std::string picture;  // resource path of an image, used when shape is Image
    void Draw(DrawContext& ctx) const override;
};

enum class TextAlign { Left, Center, Right };

// Text with the rich-text subset of the game's texts: <color=#rrggbb>, <color=red>, <size=N>.
class Label : public Node {
  public:
    explicit Label(std::string name = {}, std::string text = {}, float fontSize = 36,
                   Color color = Color::White());
    std::string text;
    float fontSize;
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool rich = true;
    // One line made smaller until it fits size.x (counts, ids, names of any length), instead
    // of wrapping there.
    bool shrinkToFit = false;
    // Lines wrap at size.x when it is set (unless shrinkToFit).
    void Draw(DrawContext& ctx) const override;
};

class Button : public Sprite {
  public:
    explicit Button(std::string name = {}, Vec2 size = {300, 110}, Color color = Color::Hex(0xf04a3c));
    Event<> onClick;
    bool interactable = true;
    void OnClick() override;
    void OnPointerDown() override;
    void OnPointerUp() override;
    void Draw(DrawContext& ctx) const override;

  private:
    bool pressed_ = false;
};

// A bar filled from the left by fillAmount (0..1): progress bars.
class ImageFill : public Sprite {
  public:
    explicit ImageFill(std::string name = {}, Vec2 size = {400, 40}, Color color = Color::Hex(0xffc233));
    float fillAmount = 1;
    Color background = Color::Black(0.35f);
    void Draw(DrawContext& ctx) const override;
};

class Toggle : public Sprite {
  public:
    explicit Toggle(std::string name = {}, Vec2 size = {120, 60});
    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);  // notifies only on a change
    Event<bool> onValueChanged;
    bool interactable = true;
    void OnClick() override;
    void Draw(DrawContext& ctx) const override;

  private:
    bool isOn_ = false;
};

class Slider : public Sprite {
  public:
    explicit Slider(std::string name = {}, Vec2 size = {300, 40});
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    float Value() const { return value_; }
    void SetValue(float v);  // clamped; notifies only on a change
    Event<float> onValueChanged;
    bool interactable = true;
    void Draw(DrawContext& ctx) const override;

  private:
    float value_ = 0;
};

}  // namespace eng
