#include "ui/KeyboardNav.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/World.h"
#include "engine/Engine.h"
#include "ui/BaseScene.h"

namespace ui {
namespace {

using core::Eng;

const eng::Color kMark = eng::Color::Hex(0xffe14d);

bool IsControl(const eng::Node& n) {
    if (auto* b = dynamic_cast<const eng::Button*>(&n)) return b->interactable;
    if (auto* t = dynamic_cast<const eng::Toggle*>(&n)) return t->interactable;
    if (auto* s = dynamic_cast<const eng::Slider*>(&n)) return s->interactable;
    return false;
}

// The centre of a node's bounds in canvas units, whatever its pivot.
eng::Vec2 Centre(const eng::Node& n) {
    auto s = n.EffectiveSize();
    return n.TransformPoint({(0.5f - n.pivot.x) * s.x, (0.5f - n.pivot.y) * s.y});
}

bool Within(const eng::Node* n, const eng::Node& root) {
    for (; n; n = n->Parent())
        if (n == &root) return true;
    return false;
}

void Collect(eng::Node& n, const BaseScene& scene, std::vector<eng::Node*>& out) {
    for (auto& c : n.Children()) {
        if (c->IsDestroyed() || !c->ActiveSelf() || !c->visible) continue;
        // The scene's own UI leaves the popups (and their panels) to the popup walk.
        if (c->order >= BaseScene::kPopupOrder && &n == scene.canvas.get() &&
            std::any_of(scene.currentPopups.begin(), scene.currentPopups.end(),
                        [&](auto& p) { return p.get() == c.get(); }))
            continue;
        if (IsControl(*c)) out.push_back(c.get());
        Collect(*c, scene, out);
    }
}

std::shared_ptr<eng::Sprite> Mark(const char* name, int order) {
    // A faint fill under a bright edge: the cell or button stays readable through it.
    auto mark = std::make_shared<eng::Sprite>(name, eng::Shape::RoundRect, eng::Vec2{100, 100},
                                              eng::Color::Hex(0xffe14d, 0.18f));
    mark->outline = kMark;
    mark->outlineWidth = 7;
    mark->order = order;
    mark->SetActive(false);
    return mark;
}

// The runner's names of the keys, the keyboard's and the controller's alike.
const std::map<std::string, eng::Key>& Names() {
    static const std::map<std::string, eng::Key> names = {
        {"left", eng::Key::Left},     {"right", eng::Key::Right},     {"up", eng::Key::Up},
        {"down", eng::Key::Down},     {"enter", eng::Key::Confirm},   {"space", eng::Key::Confirm},
        {"a", eng::Key::Confirm},     {"tab", eng::Key::Next},        {"shift-tab", eng::Key::Previous},
        {"back", eng::Key::Back},     {"escape", eng::Key::Back},     {"b", eng::Key::Back},
        {"pad-left", eng::Key::Left}, {"pad-right", eng::Key::Right}, {"pad-up", eng::Key::Up},
        {"pad-down", eng::Key::Down}, {"rb", eng::Key::Next},         {"lb", eng::Key::Previous}};
    return names;
}

}  // namespace

std::optional<eng::Key> KeyFromName(const std::string& name) {
    auto found = Names().find(name);
    if (found == Names().end()) return std::nullopt;
    return found->second;
}

std::string KeyName(eng::Key key) {
    switch (key) {
        case eng::Key::Left:
            return "left";
        case eng::Key::Right:
            return "right";
        case eng::Key::Up:
            return "up";
        case eng::Key::Down:
            return "down";
        case eng::Key::Confirm:
            return "enter";
        case eng::Key::Next:
            return "tab";
        case eng::Key::Previous:
            return "shift-tab";
        case eng::Key::Back:
            return "back";
    }
    return "back";
}

std::string KeyNameList() {
    std::string known;
    for (auto& [n, k] : Names()) known += (known.empty() ? "" : ", ") + n;
    return known;
}

KeyboardNav::KeyboardNav(BaseScene& scene) : eng::Node("KeyboardNav"), scene_(scene) {
    // The cursor sits under every popup; the ring over them, under the scene messages.
    cursorMark_ = Mark("KeyCursor", BaseScene::kPopupOrder - 2);
    ring_ = Mark("FocusRing", BaseScene::kMessageOrder - 1);
    scene_.canvas->AddChild(cursorMark_);
    scene_.canvas->AddChild(ring_);
}

bool KeyboardNav::OnScreen(const eng::Node& button) const {
    if (!button.ActiveInHierarchy() || button.IsDestroyed() || button.EffectiveOpacity() <= 0) return false;
    // Only what a finger on its centre would press: nothing in front of it.
    eng::Vec2 at = scene_.canvas->CanvasToScreen(Centre(button));
    // A pickup flying past the edge waits until it is back in sight.
    auto screen = Eng().Screen();
    if (at.x < 0 || at.y < 0 || at.x > float(screen.width) || at.y > float(screen.height)) return false;
    return Within(scene_.HitTestUI(at), button);
}

std::vector<eng::Node*> KeyboardNav::Focusable() const {
    std::vector<eng::Node*> found;
    if (!scene_.currentPopups.empty())
        Collect(*scene_.currentPopups.back(), scene_, found);
    else
        Collect(*scene_.canvas, scene_, found);
    std::erase_if(found, [&](eng::Node* n) { return !OnScreen(*n); });
    // Rows top to bottom (canvas y grows upwards), left to right within a row.
    auto row = [](eng::Node* n) { return -std::lround(Centre(*n).y / 24.f); };
    std::stable_sort(found.begin(), found.end(), [&](eng::Node* a, eng::Node* b) {
        if (row(a) != row(b)) return row(a) < row(b);
        return Centre(*a).x < Centre(*b).x;
    });
    return found;
}

eng::Node* KeyboardNav::Focused() const {
    auto f = focused_.lock();
    return f && !f->IsDestroyed() ? f.get() : nullptr;
}

bool KeyboardNav::RingShown() const {
    return ring_->ActiveSelf();
}

std::optional<KeyboardNav::Cursor> KeyboardNav::CursorCell() const {
    auto* boards = dynamic_cast<const CursorBoards*>(&scene_);
    if (!boards || boards->KeyBoards().empty()) return std::nullopt;
    Cursor c{board_, std::max(x_, 0), std::max(y_, 0), cursorMark_->ActiveSelf()};
    if (x_ < 0) {
        auto first = boards->KeyBoards().front();
        c = {first.name, first.columns / 2, first.rows / 2, false};
    }
    return c;
}

void KeyboardNav::MoveFocus(int step) {
    auto list = Focusable();
    if (list.empty()) {
        focused_.reset();
        return;
    }
    auto at = std::find(list.begin(), list.end(), Focused());
    long n = long(list.size());
    long i = at == list.end() ? (step > 0 ? 0 : n - 1) : ((at - list.begin()) + step + n) % n;
    focused_ = list[size_t(i)]->weak_from_this();
}

void KeyboardNav::MoveCursor(int dx, int dy) {
    auto* target = dynamic_cast<CursorBoards*>(&scene_);
    if (!target) return;
    auto boards = target->KeyBoards();
    if (boards.empty()) return;
    // The boards top to bottom on screen: Down off one board's last row enters the next.
    auto top = [&](const CursorBoards::Grid& b) {
        auto p = target->KeyCellOnScreen(b.name, 0, 0);
        return p ? p->y : 0.f;
    };
    std::stable_sort(boards.begin(), boards.end(), [&](auto& a, auto& b) { return top(a) < top(b); });
    auto it = std::find_if(boards.begin(), boards.end(), [&](auto& b) { return b.name == board_; });
    if (it == boards.end() || x_ < 0) {
        it = boards.begin();
        board_ = it->name;
        x_ = it->columns / 2;
        y_ = it->rows / 2;
        return;  // the first key shows the cursor where it is
    }
    x_ = std::clamp(x_ + dx, 0, it->columns - 1);
    int y = y_ + dy;
    if (y >= it->rows && it + 1 != boards.end()) {
        ++it;
        y = 0;
    } else if (y < 0 && it != boards.begin()) {
        --it;
        y = it->rows - 1;
    }
    board_ = it->name;
    x_ = std::clamp(x_, 0, it->columns - 1);
    y_ = std::clamp(y, 0, it->rows - 1);
}

void KeyboardNav::Press() {
    auto& input = Eng().input;
    if (auto* f = Focused(); f && OnScreen(*f)) {
        input.QueueTap(scene_.canvas->CanvasToScreen(Centre(*f)));
        return;
    }
    focused_.reset();
    auto* boards = dynamic_cast<CursorBoards*>(&scene_);
    if (scene_.currentPopups.empty() && boards && x_ >= 0) {
        if (auto at = boards->KeyCellOnScreen(board_, x_, y_)) input.QueueTap(*at);
        return;
    }
    // Nothing to tap yet: Enter in a popup (or on a screen without a board) finds its first
    // button, and the next Enter presses it.
    MoveFocus(+1);
}

void KeyboardNav::Update(double) {
    auto& input = Eng().input;
    if (!input.KeyboardActive()) {
        if (cursorMark_->ActiveSelf()) cursorMark_->SetActive(false);
        if (ring_->ActiveSelf()) ring_->SetActive(false);
        return;
    }
    const bool popup = !scene_.currentPopups.empty();
    const bool board = !popup && dynamic_cast<CursorBoards*>(&scene_) &&
                       !dynamic_cast<CursorBoards*>(&scene_)->KeyBoards().empty();
    for (eng::Key key : input.Keys()) {
        switch (key) {
            case eng::Key::Next:
                MoveFocus(+1);
                break;
            case eng::Key::Previous:
                MoveFocus(-1);
                break;
            case eng::Key::Confirm:
                Press();
                break;
            case eng::Key::Back:
                focused_.reset();
                break;
            default: {
                const int dx = key == eng::Key::Left ? -1 : key == eng::Key::Right ? 1 : 0;
                const int dy = key == eng::Key::Up ? -1 : key == eng::Key::Down ? 1 : 0;
                if (board) {
                    // The arrows leave the HUD's buttons for the board.
                    focused_.reset();
                    MoveCursor(dx, dy);
                } else {
                    MoveFocus(dx + dy > 0 ? 1 : -1);
                }
            }
        }
    }
    // A focus the player can no longer press (its popup closed, another opened over it) goes.
    if (auto* f = Focused()) {
        const bool inScope = popup ? Within(f, *scene_.currentPopups.back())
                                   : std::none_of(scene_.currentPopups.begin(), scene_.currentPopups.end(),
                                                  [&](auto& p) { return Within(f, *p); });
        if (!inScope || !f->ActiveInHierarchy()) focused_.reset();
    }
    Place();
}

void KeyboardNav::Place() {
    auto* f = Focused();
    if (f) {
        auto s = f->EffectiveSize();
        auto k = f->WorldScale();
        ring_->SetWorldPosition(Centre(*f));
        ring_->size = {std::abs(s.x * k.x) + 20, std::abs(s.y * k.y) + 20};
        ring_->shape =
            dynamic_cast<eng::Sprite*>(f) && static_cast<eng::Sprite*>(f)->shape == eng::Shape::Circle
                ? eng::Shape::Circle
                : eng::Shape::RoundRect;
    }
    if (ring_->ActiveSelf() != (f != nullptr)) ring_->SetActive(f != nullptr);

    bool showCursor = false;
    auto* boards = dynamic_cast<CursorBoards*>(&scene_);
    if (!f && scene_.currentPopups.empty() && boards && x_ >= 0) {
        auto at = boards->KeyCellOnScreen(board_, x_, y_);
        if (!at) {
            // The board changed under the cursor (a new level): back to its centre.
            x_ = y_ = -1;
            MoveCursor(0, 0);
            at = boards->KeyCellOnScreen(board_, x_, y_);
        }
        if (at) {
            showCursor = true;
            eng::Vec2 c = scene_.canvas->ScreenToCanvas(*at);
            // One cell wide: the distance to a neighbour on the board.
            float side = 90;
            for (int dx : {1, -1})
                if (auto n = boards->KeyCellOnScreen(board_, x_ + dx, y_)) {
                    auto nc = scene_.canvas->ScreenToCanvas(*n);
                    side = std::abs(nc.x - c.x);
                    break;
                }
            cursorMark_->SetWorldPosition(c);
            cursorMark_->size = {side + 6, side + 6};
        }
    }
    if (cursorMark_->ActiveSelf() != showCursor) cursorMark_->SetActive(showCursor);
}

}  // namespace ui
