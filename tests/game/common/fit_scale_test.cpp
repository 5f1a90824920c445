// Each screen built at a design size whose FitScale factors are not 1, compared node by node with the same
// screen at 1024 x 768: the nodes the design scales follow (sx, sy) and every other node keeps its scale.
// (A window of another aspect alone does not show this: the game then picks the design of the window's
// orientation, where both factors are 1 again; so the check sets the size the scenes see itself.)
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "care/ToyPlay_viwe.h"
#include "shell/ScreenHelpers.h"
#include "game_harness.h"
#include "newborn/Baby_CareHome.h"
#include "pregnancy/BagPacking.h"
#include "pregnancy/Mom_Food_View.h"
#include "pregnancy/invitation_cardViwe.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "shell/MainScreen.h"
#include "shell/Setting_panel.h"
#include "ui/menu.h"
#include "shell/ScreenHelpers.h"

using namespace stage;

namespace {

// Nodes of a freshly built screen the design scales: by (f * sx, f * sy), or by sx alone.
struct Scaled {
    Node* node;
    float factor = 1;
    bool x_only = false;
};

struct Screen {
    const char* name;
    std::function<Scene*()> make;
    // The scaled nodes of the screen's layer.
    std::function<std::vector<Scaled>(Node* layer)> scaled;
};

template <class T>
T* as(Node* layer) {
    return dynamic_cast<T*>(layer);
}

// The settings panel's five buttons (every level has the panel).
void addPanel(Node* layer, std::vector<Scaled>& out) {
    for (Node* c : layer->children())
        if (auto* p = dynamic_cast<Setting_panel*>(c))
            for (auto tag : {Setting_panel::kGear, Setting_panel::kLevel, Setting_panel::kSound, Setting_panel::kShare,
                             Setting_panel::kMusic})
                out.push_back({p->button(tag)});
}

const Screen kScreens[] = {
    {"title", [] { return MainScreen::createScene(); },
     [](Node* l) {
         const auto& k = l->children();
         // Back picture, doors and overlay; the frame by sx only.
         return std::vector<Scaled>{{k[0]}, {k[1]}, {k[2]}, {k[3], 1, true}, {k[5]}};
     }},
    {"level2", [] { return Mom_Food_View::createScene(); },
     [](Node* l) {
         auto* v = as<Mom_Food_View>(l);
         std::vector<Scaled> out{{v->Background}, {v->SidePanel}};
         addPanel(l, out);
         return out;
     }},
    {"level3", [] { return invitation_cardViwe::createScene(); },
     [](Node* l) {
         auto* v = as<invitation_cardViwe>(l);
         std::vector<Scaled> out{{v->Background}, {v->Paper}, {v->CardLine}, {v->Pattern}, {v->Corners},
                                 {v->Title},      {v->TitlePicture}, {v->SidePanel}, {v->Overlay}};
         addPanel(l, out);
         return out;
     }},
    {"level4", [] { return BagPacking::createScene(); },
     [](Node* l) {
         auto* v = as<BagPacking>(l);
         std::vector<Scaled> out{{v->Background}, {v->PackingPanel}, {v->Bag1, 0.95f}, {v->Bag2, 0.95f}};
         addPanel(l, out);
         return out;
     }},
    {"level8", [] { return Baby_CareHome::createScene(); },
     [](Node* l) {
         auto* v = as<Baby_CareHome>(l);
         std::vector<Scaled> out{{v->Background}, {v->SidePanel}, {v->Table}, {v->Toy}};
         for (int k = 1; k <= Baby_CareHome::kDrops; ++k) {
             out.push_back({v->boyDrop(k)});
             out.push_back({v->girlDrop(k)});
         }
         addPanel(l, out);
         return out;
     }},
    {"level13", [] { return ToyPlay_viwe::createScene(); },
     [](Node* l) {
         std::vector<Scaled> out{{as<ToyPlay_viwe>(l)->Background}};
         addPanel(l, out);
         return out;
     }},
};

void walk(Node* n, const std::string& path, std::map<std::string, Node*>& out) {
    out[path] = n;
    const auto& kids = n->children();
    for (std::size_t i = 0; i < kids.size(); ++i) walk(kids[i], path + "/" + std::to_string(i), out);
}

// Builds the screen with the design size w x h (the same random draws each time).
Scene* build(GameHarness& h, const Screen& s, float w, float h_) {
    director().set_design_size(w, h_);
    h.random().seed(7);
    Scene* scene = s.make();
    scene->retain();
    director().set_design_size(1024, 768);
    return scene;
}

struct Size2 {
    float w, h;
};

TEST(FitScale, TheScaledNodesFollowTheWindowAndNoOtherNodeDoes) {
    GameHarness h;
    h.settle();
    for (const Size2 size : {Size2{1280, 720}, Size2{900, 1024}}) {
        for (const Screen& s : kScreens) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(int(size.w)) + " x " +
                         std::to_string(int(size.h)));
            Scene* base = build(h, s, 1024, 768);
            Scene* other = build(h, s, size.w, size.h);
            director().set_design_size(size.w, size.h);
            const float sx = FitScaleX(), sy = FitScaleY();
            director().set_design_size(1024, 768);
            ASSERT_FALSE(sx == 1 && sy == 1);

            std::map<std::string, Node*> a, b;
            walk(base, "", a);
            walk(other, "", b);
            ASSERT_EQ(a.size(), b.size());
            ASSERT_FALSE(other->children().empty());
            std::map<Node*, Scaled> want;
            for (const Scaled& x : s.scaled(other->children().front())) {
                ASSERT_NE(x.node, nullptr);
                want[x.node] = x;
            }
            int scaled = 0;
            for (const auto& [path, n] : b) {
                ASSERT_EQ(a.count(path), 1u) << path;
                const Node* o = a[path];
                float fx = 1, fy = 1;
                if (auto it = want.find(n); it != want.end()) {
                    ++scaled;
                    EXPECT_FLOAT_EQ(o->scale_x(), it->second.factor) << path;
                    EXPECT_FLOAT_EQ(o->scale_y(), it->second.factor) << path;
                    fx = sx;
                    fy = it->second.x_only ? 1 : sy;
                }
                EXPECT_FLOAT_EQ(n->scale_x(), o->scale_x() * fx) << path << " " << typeid(*n).name();
                EXPECT_FLOAT_EQ(n->scale_y(), o->scale_y() * fy) << path << " " << typeid(*n).name();
            }
            EXPECT_EQ(scaled, int(want.size())) << "every scaled node is in the screen";
            base->release();
            other->release();
        }
    }
}

// The window's shape picks the design (landscape 1024 x 768, portrait 768 x 1024), so in the game itself the
// factors stay 1 and a level opens from the map as at the design size.
TEST(FitScale, AWindowOfAnotherAspectGetsTheDesignOfItsOrientation) {
    struct Case {
        int w, h;
        float design_w, design_h;
    };
    for (const Case c : {Case{1280, 720, 1024, 768}, Case{768, 1024, 768, 1024}}) {
        SCOPED_TRACE(c.w);
        GameHarness h(GameHarness::Window{c.w, c.h});
        EXPECT_EQ(director().win_size(), (Size{c.design_w, c.design_h}));
        EXPECT_FLOAT_EQ(FitScaleX(), 1);
        EXPECT_FLOAT_EQ(FitScaleY(), 1);
        h.open_level(3);
        EXPECT_NE(h.screen<invitation_cardViwe>(), nullptr);
    }
}

}  // namespace
