#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Node.h"

using eng::Vec2;

namespace {

struct Watched : eng::Node {
    using Node::Node;
    std::vector<std::string>* log = nullptr;
    void OnEnable() override { log->push_back(name + " on"); }
    void OnDisable() override { log->push_back(name + " off"); }
    void OnDestroyed() override { log->push_back(name + " destroyed"); }
};

TEST(Node, PathLookupAndNames) {
    auto root = std::make_shared<eng::Node>("Canvas");
    auto popup = root->Create<eng::Node>("Popup");
    auto get = popup->Create<eng::Button>("btnGet");
    auto text = get->Create<eng::Label>("Text", "领取");
    EXPECT_EQ(root->Find("Popup/btnGet/Text"), text.get());
    EXPECT_EQ(popup->Find("btnGet/Text"), text.get());
    EXPECT_EQ(popup->FindAs<eng::Label>("btnGet/Text")->text, "领取");
    EXPECT_EQ(popup->FindAs<eng::Button>("btnGet/Text"), nullptr);
    EXPECT_EQ(root->Find("Popup/missing/Text"), nullptr);
    EXPECT_EQ(root->Find(""), root.get());
    EXPECT_EQ(text->Path(), "Popup/btnGet/Text");
    EXPECT_EQ(root->FindShared("Popup/btnGet"), get);
}

TEST(Node, ActivityHooksFollowTheHierarchy) {
    std::vector<std::string> log;
    auto root = std::make_shared<Watched>("root");
    root->log = &log;
    auto a = root->Create<Watched>("a");
    a->log = &log;
    auto b = a->Create<Watched>("b");
    b->log = &log;
    auto c = a->Create<Watched>("c");
    c->log = &log;
    c->SetActive(false);
    log.clear();
    a->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"a off", "b off"})) << "c was already off";
    EXPECT_FALSE(b->ActiveInHierarchy());
    EXPECT_TRUE(b->ActiveSelf());
    log.clear();
    a->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a on", "b on"}));
    EXPECT_FALSE(c->ActiveInHierarchy());
    log.clear();
    a->SetActive(true);
    EXPECT_TRUE(log.empty()) << "no change, no hooks";

    log.clear();
    a->Destroy();
    EXPECT_TRUE(a->IsDestroyed());
    EXPECT_TRUE(b->IsDestroyed());
    EXPECT_TRUE(root->Children().empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "b destroyed"), 1);
}

TEST(Node, WorldPositionThroughRotatedAndScaledParents) {
    auto root = std::make_shared<eng::Node>("root");
    auto parent = root->Create<eng::Node>("parent");
    parent->position = {10, 0};
    parent->rotation = 90;
    parent->scale = {2, 2};
    auto child = parent->Create<eng::Node>("child");
    child->position = {1, 0};
    Vec2 w = child->WorldPosition();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    child->SetWorldPosition({4, -6});
    EXPECT_NEAR(child->WorldPosition().x, 4, 1e-5);
    EXPECT_NEAR(child->WorldPosition().y, -6, 1e-5);
    EXPECT_FLOAT_EQ(child->WorldRotation(), 90);
    EXPECT_EQ(child->WorldScale(), Vec2(2, 2));
}

TEST(Node, DrawOrderSortsSiblingsStably) {
    auto root = std::make_shared<eng::Node>("root");
    for (auto [name, order] :
         std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 0}, {"c", 1}, {"d", -1}})
        root->Create<eng::Node>(name)->order = order;
    root->Find("c")->Create<eng::Node>("c1");
    root->Find("b")->SetActive(false);
    std::vector<std::string> seen;
    root->ForEachInDrawOrder([&](eng::Node& n) { seen.push_back(n.name); });
    EXPECT_EQ(seen, (std::vector<std::string>{"root", "d", "a", "c", "c1"}));
    root->Find("a")->SetAsLastSibling();
    seen.clear();
    root->ForEachInDrawOrder([&](eng::Node& n) { seen.push_back(n.name); });
    EXPECT_EQ(seen, (std::vector<std::string>{"root", "d", "c", "c1", "a"}));
}

// Each node keeps its active children in drawing order as the tree changes; whatever happens,
// the list must be what filtering and stably sorting the children gives.
TEST(Node, KeptDrawOrderMatchesFilteringAndSortingTheChildren) {
    auto root = std::make_shared<eng::Node>("root");
    std::vector<eng::NodePtr> made;
    for (int i = 0; i < 12; ++i) made.push_back(root->Create<eng::Node>(std::to_string(i)));
    auto expected = [&] {
        std::vector<eng::Node*> v;
        for (auto& c : root->Children())
            if (c->ActiveSelf() && !c->IsDestroyed()) v.push_back(c.get());
        std::stable_sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->order < b->order; });
        return v;
    };
    // Two children swapping orders leave a list whose orders still rise: the tie must follow
    // the sibling places, not the old list.
    made[0]->order = 1;
    EXPECT_EQ(root->ActiveChildrenInDrawOrder(), expected());
    made[0]->order = 0;
    EXPECT_EQ(root->ActiveChildrenInDrawOrder(), expected());
    std::mt19937 rng(7);
    auto pick = [&] { return made[rng() % made.size()]; };
    for (int step = 0; step < 2000; ++step) {
        switch (rng() % 6) {
            case 0:
                pick()->SetActive(rng() % 2 == 0);
                break;
            case 1:
                pick()->order = int(rng() % 4) - 1;
                break;
            case 2:
                pick()->SetAsLastSibling();
                break;
            case 3:
                pick()->RemoveFromParent();
                break;
            case 4:
                root->AddChild(pick());
                break;
            case 5:
                if (rng() % 8 == 0) {
                    auto n = pick();
                    n->Destroy();
                    std::erase(made, n);
                    made.push_back(root->Create<eng::Node>("new"));
                }
                break;
        }
        ASSERT_EQ(root->ActiveChildrenInDrawOrder(), expected()) << "step " << step;
    }
}
}  // namespace

// The frame's walk skips subtrees whose nodes keep the base Update; nodes that override it
// (also those whose override calls the base) keep being updated, in tree order, wherever they
// sit and whenever they were added.
namespace {
struct Counting : eng::Node {
    explicit Counting(std::string n, std::vector<std::string>* log) : Node(std::move(n)), log_(log) {}
    void Update(double dt) override {
        Node::Update(dt);
        log_->push_back(name);
    }
    std::vector<std::string>* log_;
};
}  // namespace

TEST(NodeUpdate, OverridesRunEveryFrameInTreeOrderWhileBaseOnlySubtreesAreSkipped) {
    std::vector<std::string> log;
    auto root = std::make_shared<eng::Node>("root");
    auto plain = root->AddChild(std::make_shared<eng::Node>("plain"));
    for (int i = 0; i < 5; ++i) plain->AddChild(std::make_shared<eng::Node>("leaf"));
    auto parked = plain->AddChild(std::make_shared<eng::Node>("parked"));
    parked->SetActive(false);
    auto a = root->AddChild(std::make_shared<Counting>("a", &log));
    root->UpdateTree(0.1);
    root->UpdateTree(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a"}));

    // Added later, deep under nodes that were skipped, and under an inactive one.
    log.clear();
    plain->Children()[2]->AddChild(std::make_shared<Counting>("deep", &log));
    parked->AddChild(std::make_shared<Counting>("hidden", &log));
    root->UpdateTree(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"deep", "a"}));
    parked->SetActive(true);
    log.clear();
    root->UpdateTree(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"deep", "hidden", "a"}));

    // Gone from the tree: no longer updated; moved: updated in its new place.
    log.clear();
    parked->Destroy();
    a->RemoveFromParent();
    plain->AddChild(a);
    root->UpdateTree(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"deep", "a"}));
}

// The update walk goes over the active children only, yet a parked child that an earlier
// sibling takes out of its pool (turned on, moved to the end) is updated in the same frame, as
// when the walk looked at every child; one turned on behind the walk waits for the next frame.
namespace {
struct Waking : eng::Node {
    Waking(std::string n, std::vector<std::string>* log) : Node(std::move(n)), log_(log) {}
    void Update(double) override {
        log_->push_back(name);
        if (wake) {
            wake->SetActive(true);
            if (toEnd) wake->SetAsLastSibling();
            wake = nullptr;
        }
    }
    std::vector<std::string>* log_;
    eng::Node* wake = nullptr;
    bool toEnd = false;
};
}  // namespace

TEST(NodeUpdate, ChildrenTurnedOnDuringTheWalkAreUpdatedWhenTheWalkReachesThem) {
    for (bool toEnd : {false, true}) {
        std::vector<std::string> log;
        auto root = std::make_shared<eng::Node>("root");
        auto early = root->Create<Waking>("early", &log);
        auto waker = root->Create<Waking>("waker", &log);
        auto later = root->Create<Waking>("later", &log);
        auto last = root->Create<Waking>("last", &log);
        early->SetActive(false);
        later->SetActive(false);
        root->UpdateTree(0.1);
        EXPECT_EQ(log, (std::vector<std::string>{"waker", "last"}));
        log.clear();
        waker->wake = later.get();
        waker->toEnd = toEnd;
        root->UpdateTree(0.1);
        EXPECT_EQ(log, (std::vector<std::string>{"waker", "later", "last"})) << toEnd;
        log.clear();
        waker->wake = early.get();
        root->UpdateTree(0.1);
        EXPECT_EQ(log,
                  (std::vector<std::string>{"waker", toEnd ? "last" : "later", toEnd ? "later" : "last"}))
            << toEnd;
        log.clear();
        root->UpdateTree(0.1);
        EXPECT_NE(std::find(log.begin(), log.end(), "early"), log.end()) << toEnd;
    }
}

// Which classes count as idle is decided by the compiler from the class itself, so it holds
// for every compiler: a class with no Update of its own is plain, one with an override is not,
// nor is a class below one with an override.
namespace {
struct Plain : eng::Sprite {};
struct Overriding : eng::Node {
    void Update(double) override {}
};
struct BelowOverriding : Overriding {};
}  // namespace

TEST(NodeUpdate, OnlyClassesWithoutAnUpdateOfTheirOwnCountAsPlain) {
    static_assert(eng::kKeepsBaseUpdate<eng::Node>);
    static_assert(eng::kKeepsBaseUpdate<Plain>);
    static_assert(!eng::kKeepsBaseUpdate<Overriding>);
    static_assert(!eng::kKeepsBaseUpdate<BelowOverriding>);
    static_assert(!eng::kKeepsBaseUpdate<Counting>);

    // Made by Create, a plain class is skipped: a root of plain children has nothing to update.
    auto root = std::make_shared<eng::Node>("root");
    root->Create<Plain>();
    root->Create<Plain>()->Create<eng::Label>();
    std::vector<std::string> log;
    root->Create<Counting>("c", &log);
    root->UpdateTree(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"c"}));
    // Deep under plain nodes made by Create, an override still runs.
    root->Children()[1]->Children()[0]->Create<Counting>("deep", &log);
    log.clear();
    root->UpdateTree(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"deep", "c"}));
}
