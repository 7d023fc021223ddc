// Keyboard and controller play on every scene: a cursor on the scene's boards moved with the
// arrows (or the d-pad), a focus ring walked with Tab/Shift-Tab through the buttons of the
// scene's own UI, or of the topmost popup while one is open, and Enter/Space/A, which taps
// the focused button, else the cell under the cursor. Taps take the pointer's path
// (eng::Input::QueueTap), so a key press does exactly what a finger on that point does. Both
// marks hide while the mouse is used and come back with the next key.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Node.h"

namespace eng {
class Sprite;
}

namespace ui {

class BaseScene;

// The runner's and the recorder's names of the keys: "left", "enter", "tab", "shift-tab",
// "back"..., with the controller's "a", "b", "pad-left"... as other names of the same keys.
std::optional<eng::Key> KeyFromName(const std::string& name);
std::string KeyName(eng::Key key);  // the first name of the key
std::string KeyNameList();          // every name, for an error message

// A scene whose boards take the keyboard's cursor.
class CursorBoards {
  public:
    struct Grid {
        std::string name;  // empty for a scene's only board
        int columns = 0, rows = 0;
    };
    virtual ~CursorBoards() = default;
    // The boards that are built now; none while a level is not built.
    virtual std::vector<Grid> KeyBoards() const = 0;
    // The screen point of cell (x, y) of a board, row 0 on top; none outside it.
    virtual std::optional<eng::Vec2> KeyCellOnScreen(const std::string& board, int x, int y) const = 0;
};

class KeyboardNav : public eng::Node {
  public:
    explicit KeyboardNav(BaseScene& scene);
    void Update(double dt) override;

    // The board cell the cursor is on (while the scene has a board), and whether it shows.
    struct Cursor {
        std::string board;
        int x = 0, y = 0;
        bool shown = false;
    };
    std::optional<Cursor> CursorCell() const;
    // The focused button while one is, and whether the ring shows.
    eng::Node* Focused() const;
    bool RingShown() const;
    // The buttons Tab walks through now, in the order it does (rows top to bottom, then left to
    // right): those of the topmost popup while one is open, else the scene's own.
    std::vector<eng::Node*> Focusable() const;

  private:
    void MoveFocus(int step);
    void MoveCursor(int dx, int dy);
    void Press();
    void Place();
    bool OnScreen(const eng::Node& button) const;

    BaseScene& scene_;
    std::shared_ptr<eng::Sprite> cursorMark_, ring_;
    std::weak_ptr<eng::Node> focused_;
    std::string board_;
    int x_ = -1, y_ = -1;  // -1: not placed yet, the centre of the board
};

}  // namespace ui
