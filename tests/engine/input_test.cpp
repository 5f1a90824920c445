// Touch and key dispatch: priority, claims, swallowing, second fingers, cancels, scene changes, text focus.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "input/touch.h"
#include "scene/director.h"
#include "scene/node.h"
#include "scene/scene.h"
#include "engine_fixtures.h"
#include "testing/harness.h"

namespace {
using namespace stage;
using Log = std::vector<std::string>;

// The scene fixture plus one log shared by its listeners. The handlers capture this World by
// pointer, so it must stay at one address for as long as they can run.
struct World : test::SceneWorld {
    Log log;

    // A listener that logs "<name>:<event>" and claims when `claims` is true.
    TouchListener* listen(Node* n, const std::string& name, bool claims = true, bool swallow = true) {
        auto* l = TouchListener::create();
        l->swallow = swallow;
        l->on_began = [this, name, claims](Touch*) {
            log.push_back(name + ":began");
            return claims;
        };
        l->on_moved = [this, name](Touch*) { log.push_back(name + ":moved"); };
        // No on_cancelled is set here, so a cancelled touch leaves no line unless the test
        // installs its own handler.
        l->on_ended = [this, name](Touch*) { log.push_back(name + ":ended"); };
        n->add_listener(l);
        // Returned so that a test can still change enabled, needs_visible or on_cancelled once the
        // listener is attached.
        return l;
    }

    // Down, move, up, one tick each.
    Log touch_once(Vec2 p = {500, 400}) {
        // Clearing first lets a test call this twice on one World and compare each gesture by
        // itself.
        log.clear();
        const int f = h.touch_down(p);
        h.step();
        h.touch_move(f, p + Vec2{5, 5});
        h.step();
        h.touch_up(f);
        h.step();
        return log;
    }
};

TEST(Input, FrontMostFirstClaimAndSwallow) {
    struct Setup {
        const char* node;  // layer, a, b (b in front of a), under (z -1 below the layer's own drawing)
        const char* name;
        bool claims, swallow, enabled;
    };
    struct Case {
        const char* title;
        std::vector<Setup> listeners;  // in the order they are added
        Log want;
    };
    // The third row traced: B is asked first and claims without swallowing, so A is asked as well.
    // A claims and swallows, which keeps the touch from L. After that only the claimers hear of
    // the touch, and the move and the lift go to B and then A.
    const Case cases[] = {
        {"front one swallows",
         {{"layer", "L", true, true, true}, {"a", "A", true, true, true}, {"b", "B", true, true, true}},
         {"B:began", "B:moved", "B:ended"}},
        {"front refuses, next claims",
         {{"a", "A", true, true, true}, {"b", "B", false, true, true}},
         {"B:began", "A:began", "A:moved", "A:ended"}},
        {"claim without swallowing lets the next one claim too",
         {{"layer", "L", true, true, true}, {"a", "A", true, true, true}, {"b", "B", true, false, true}},
         {"B:began", "A:began", "B:moved", "A:moved", "B:ended", "A:ended"}},
        {"non-swallowing claim, a refusal, then the layer",
         {{"layer", "L", true, true, true}, {"a", "A", false, true, true}, {"b", "B", true, false, true}},
         {"B:began", "A:began", "L:began", "B:moved", "L:moved", "B:ended", "L:ended"}},
        {"on one node the later-added listener first",
         {{"b", "B1", true, true, true}, {"b", "B2", true, true, true}},
         {"B2:began", "B2:moved", "B2:ended"}},
        {"disabled listeners are skipped",
         {{"a", "A", true, true, true}, {"b", "B", true, true, false}},
         {"A:began", "A:moved", "A:ended"}},
        {"children at z < 0 are behind their parent's own listener",
         {{"under", "U", true, true, true}, {"layer", "L", true, true, true}},
         {"L:began", "L:moved", "L:ended"}},
        {"nobody claims",
         {{"layer", "L", false, true, true}, {"a", "A", false, true, true}},
         {"A:began", "L:began"}},
    };
    for (const Case& c : cases) {
        // A fresh World for each row, so that no listener of an earlier row can take the touch.
        World w;
        std::map<std::string, Node*> nodes{{"layer", w.layer}};
        for (const char* n : {"a", "b"}) {
            nodes[n] = Node::create();
            // Both children get the same default z, so b, being added later, ends up in front of
            // a.
            w.layer->add_child(nodes[n]);
        }
        nodes["under"] = Node::create();
        w.layer->add_child(nodes["under"], -1);
        for (const Setup& s : c.listeners) w.listen(nodes[s.node], s.name, s.claims, s.swallow)->enabled = s.enabled;
        EXPECT_EQ(w.touch_once(), c.want) << c.title;
    }
}

TEST(Input, DisablingAfterTheClaimKeepsTheTouch) {
    World w;
    auto* l = w.listen(w.layer, "L");
    const int f = w.h.touch_down({1, 1});
    w.h.step();
    // The enabled flag decides who is asked when a touch begins. A touch already claimed still
    // delivers its move and its lift.
    l->enabled = false;
    w.h.touch_move(f, {2, 2});
    w.h.touch_up(f);
    w.h.step();
    EXPECT_EQ(w.log, (Log{"L:began", "L:moved", "L:ended"}));
}

TEST(Input, WidgetListenersNeedTheNodeAndAncestorsVisible) {
    struct Case {
        bool needs_visible, parent_visible, node_visible;
        Log want;
    };
    // Rows two and three each hide one of the two nodes. Either is enough to pass over W, and the
    // touch then falls through to L behind it.
    const Case cases[] = {
        {true, true, true, {"W:began"}},
        {true, false, true, {"L:began"}},
        {true, true, false, {"L:began"}},
        {false, false, false, {"W:began"}},  // plain listeners ignore visibility
    };
    for (const Case& c : cases) {
        World w;
        w.listen(w.layer, "L");
        auto* parent = Node::create();
        auto* node = Node::create();
        w.layer->add_child(parent);
        parent->add_child(node);
        parent->set_visible(c.parent_visible);
        node->set_visible(c.node_visible);
        w.listen(node, "W")->needs_visible = c.needs_visible;
        w.log.clear();
        // The finger is never lifted, and both listeners swallow, so a row expects one began line
        // from whichever listener took the touch.
        w.h.touch_down({1, 1});
        w.h.step();
        EXPECT_EQ(w.log, c.want) << c.needs_visible << c.parent_visible << c.node_visible;
    }
}

TEST(Input, SecondFingerIgnoredForItsWholeLifeInSingleFingerScenes) {
    World w;
    w.listen(w.layer, "L");
    const int one = w.h.touch_down({10, 10});
    w.h.step();
    // L leaves multi_finger unset, so a finger that lands while another is down is refused and its
    // later events are dropped too.
    const int two = w.h.touch_down({20, 20});
    w.h.step();
    w.h.touch_move(two, {21, 21});
    w.h.touch_up(one);
    w.h.step();
    // Finger two outlives finger one and still reaches nobody.
    w.h.touch_move(two, {22, 22});
    w.h.touch_up(two);
    w.h.step();
    // Finger one never moves, so a moved line here could only have come from finger two.
    EXPECT_EQ(w.log, (Log{"L:began", "L:ended"}));
}

TEST(Input, MultiFingerListenersGetBothTouchesWithTheirOwnPoints) {
    World w;
    std::map<int, std::vector<std::pair<Vec2, Vec2>>> moves;  // touch id -> (location, previous)
    std::vector<int> began_ids;
    auto* l = TouchListener::create();
    // Without this flag the second finger below would be ignored, as in the test above.
    l->multi_finger = true;
    l->on_began = [&](Touch* t) {
        began_ids.push_back(t->id());
        return true;
    };
    l->on_moved = [&](Touch* t) { moves[t->id()].emplace_back(t->location(), t->previous_location()); };
    w.layer->add_listener(l);

    const int one = w.h.touch_down({100, 100});
    const int two = w.h.touch_down({300, 300});
    w.h.step();
    w.h.touch_move(one, {110, 100});
    w.h.touch_move(two, {300, 290});
    w.h.touch_move(one, {120, 100});  // several moves in one tick are each delivered
    w.h.step();
    // Ids follow the order of the downs, and the lowest number is 0.
    EXPECT_EQ(began_ids, (std::vector<int>{0, 1}));
    ASSERT_EQ(moves[0].size(), 2u);
    EXPECT_EQ(moves[0][0], std::make_pair(Vec2{110, 100}, Vec2{100, 100}));
    // The previous point is that of the last move, not of the start of the tick: the second move
    // goes from 110 to 120, not from 100 to 120.
    EXPECT_EQ(moves[0][1], std::make_pair(Vec2{120, 100}, Vec2{110, 100}));
    ASSERT_EQ(moves[1].size(), 1u);
    EXPECT_EQ(moves[1][0], std::make_pair(Vec2{300, 290}, Vec2{300, 300}));

    // Ids are the lowest free ones.
    w.h.touch_up(one);
    w.h.step();
    w.h.touch_down({5, 5});
    w.h.step();
    // Finger two still holds id 1, so the new finger gets the freed 0 rather than 2.
    EXPECT_EQ(began_ids.back(), 0);
}

TEST(Input, CancelReachesOnlyOnCancelled) {
    World w;
    auto* plain = w.listen(w.layer, "Plain", true, false);
    auto* front = Node::create();
    w.layer->add_child(front);
    auto* tidy = w.listen(front, "Tidy", true, false);
    tidy->on_cancelled = [&](Touch*) { w.log.push_back("Tidy:cancelled"); };
    (void)plain;
    const int f = w.h.touch_down({1, 1});
    w.h.step();
    // Neither listener swallows, so both hold the touch when it is cancelled. Plain has no
    // on_cancelled and must not be sent an ended in its place.
    w.h.touch_cancel(f);
    w.h.step();
    // The cancel finished the touch, so a move and a lift still coming from the same pointer must
    // reach nobody.
    w.h.touch_move(f, {2, 2});
    w.h.touch_up(f);
    w.h.step();
    EXPECT_EQ(w.log, (Log{"Tidy:began", "Plain:began", "Tidy:cancelled"}));
}

TEST(Input, ADownOnAPointerStillDownCancelsTheOldTouchThenStartsTheNewOne) {
    World w;
    auto* plain = w.listen(w.layer, "Plain", true, false);
    auto* front = Node::create();
    w.layer->add_child(front);
    auto* tidy = w.listen(front, "Tidy", true, false);
    Vec2 cancelled_at{-1, -1};
    tidy->on_cancelled = [&](Touch* t) {
        w.log.push_back("Tidy:cancelled");
        // Read inside the handler to catch the point at that moment. It must be {2, 2} from the
        // last move, not {9, 9} from the new down.
        cancelled_at = t->location();
    };
    (void)plain;
    const int f = w.h.touch_down({1, 1});
    w.h.step();
    w.h.touch_move(f, {2, 2});
    // The host lost the lift: the same pointer goes down again, elsewhere, in the same tick.
    director().input().touch_down(f, {9, 9});
    w.h.step();
    w.h.touch_up(f);
    w.h.step();
    EXPECT_EQ(w.log, (Log{"Tidy:began", "Plain:began", "Tidy:moved", "Plain:moved", "Tidy:cancelled",
                          "Tidy:began", "Plain:began", "Tidy:ended", "Plain:ended"}));
    EXPECT_EQ(cancelled_at, (Vec2{2, 2})) << "the old touch is cancelled where it last was";
    // The single lift ends the new touch. Had the replaced one been left in the table, the count
    // would be 1.
    EXPECT_EQ(director().input().active_touches(), 0u);
    EXPECT_TRUE(w.h.logged("while it was down"));
}

TEST(Input, FingerHeldAcrossASceneChangeIsIgnoredUntilItLifts) {
    World w;
    w.listen(w.layer, "Old");
    const int f = w.h.touch_down({1, 1});
    w.h.step();
    auto* next = Scene::create();
    auto* layer = Layer::create();
    next->add_child(layer);
    // Attached before the change, so New would hear the held finger if the touch were passed on to
    // the incoming scene.
    w.listen(layer, "New");
    director().replace(next);
    w.h.step();
    w.h.touch_move(f, {2, 2});
    w.h.step();
    w.h.touch_up(f);
    w.h.step();
    // Old has claimed the touch but gets no moved or ended line once its scene is replaced. New
    // stays silent because the finger went down before its scene was running.
    EXPECT_EQ(w.log, (Log{"Old:began"}));
    // A finger that lands after the change is an ordinary touch again. A tap has no move, so only
    // began and ended appear.
    w.h.tap({3, 3});
    EXPECT_EQ(w.log, (Log{"Old:began", "New:began", "New:ended"}));
}

TEST(Input, HandlersMayRemoveTheirOwnNode) {
    World w;
    w.listen(w.layer, "L", true, true);
    auto* button = Node::create();
    w.layer->add_child(button);
    auto* l = TouchListener::create();
    l->on_began = [&, button](Touch*) {
        w.log.push_back("button:began");
        // The node leaves the tree while its own listener is being called, so dispatch must
        // survive the tree changing under it.
        button->remove_from_parent();
        return true;
    };
    l->on_ended = [&](Touch*) { w.log.push_back("button:ended"); };
    button->add_listener(l);
    // The button claimed the touch, so L is not asked. With the button gone, its on_ended is not
    // called and the move and the lift go nowhere.
    EXPECT_EQ(w.touch_once(), (Log{"button:began"}));
    EXPECT_EQ(w.touch_once(), (Log{"L:began", "L:moved", "L:ended"}));
}

TEST(Input, KeysReachEveryEnabledListenerFrontMostFirst) {
    World w;
    auto key_listener = [&](Node* n, const std::string& name) {
        auto* k = KeyListener::create();
        k->on_pressed = [&w, name](int code) { w.log.push_back(name + ":down" + std::to_string(code)); };
        k->on_released = [&w, name](int code) { w.log.push_back(name + ":up" + std::to_string(code)); };
        n->add_key_listener(k);
        return k;
    };
    key_listener(w.layer, "level");
    auto* panel = Node::create();
    // z 5 puts the panel in front of the layer, which is why it hears each key first.
    w.layer->add_child(panel, 5);
    key_listener(panel, "panel");
    auto* off = Node::create();
    w.layer->add_child(off);
    key_listener(off, "off")->enabled = false;
    w.h.back();
    w.h.key(7);
    w.h.step();
    // Keys have no claim or swallow: the panel hearing a key does not keep it from the level. Both
    // keys are queued in one tick, yet the press and release of 6 are complete before 7 begins.
    EXPECT_EQ(w.log, (Log{"panel:down6", "level:down6", "panel:up6", "level:up6", "panel:down7", "level:down7",
                          "panel:up7", "level:up7"}));
}

// A text target that writes to the same log as the listeners, so that the order of text and touch
// events can be compared. It borrows the log and must not outlive it.
struct Field : TextInputTarget {
    Log* log;
    explicit Field(Log* l) : log(l) {}
    void text_input(const std::string& s) override { log->push_back("text:" + s); }
    void text_backspace() override { log->push_back("backspace"); }
    void touch_began_anywhere(Vec2 p) override {
        // The casts drop the decimals that to_string prints for a float, giving "12,34".
        log->push_back("anywhere:" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
};

TEST(Input, TextGoesToTheFocusAndEveryBeganReachesItFirst) {
    World w;
    Field field(&w.log);
    w.listen(w.layer, "L");
    w.h.type("ab");
    w.h.step();
    EXPECT_EQ(w.log, Log{});  // no focus: dropped
    set_text_focus(&field);
    w.h.type("cd");
    w.h.backspace();
    w.h.step();
    // A target with the focus is told of the touch even though L claims and swallows it, and it is
    // told before L.
    w.h.tap({12, 34});
    EXPECT_EQ(w.log, (Log{"text:cd", "backspace", "anywhere:12,34", "L:began", "L:ended"}));
    // The focus is a plain pointer to a local. The field is destroyed before w, so the focus has
    // to be cleared while the field still exists.
    set_text_focus(nullptr);
}

TEST(Input, WindowPixelTouchesLandOnTheStretchedPoint) {
    // The window is half the design size each way, so one window pixel covers two design units.
    test::Harness h({.window = {512, 384}});
    director().set_design_size(1024, 768);
    auto* scene = Scene::create();
    auto* layer = Layer::create();
    scene->add_child(layer);
    director().run(scene);
    Vec2 seen, view;
    auto* l = TouchListener::create();
    l->on_began = [&](Touch* t) {
        seen = t->location();
        view = t->view_location();
        return true;
    };
    layer->add_listener(l);
    const int f = h.touch_down_px({128, 96});
    h.step();
    h.touch_up(f);
    h.step();
    // 128 * 2 = 256 across. Window y runs down and scene y runs up, so 96 * 2 = 192 from the top
    // becomes 768 - 192 = 576. The view location below is scaled but keeps the downward y, hence
    // 192.
    EXPECT_EQ(seen, Vec2(256, 576));
    EXPECT_EQ(view, Vec2(256, 192));
}

}  // namespace
