// Nodes: boxes under every transform, conversions, draw order, tree and lifetime.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/object.h"
#include "render/renderer.h"
#include "scene/director.h"
#include "scene/node.h"
#include "scene/scene.h"
#include "scene/scheduler.h"
#include "testing/harness.h"

namespace {
using namespace stage;

// Renderer that draws nothing.
class NullRenderer : public Renderer {
public:
    // These empty overrides let visit run with no window or textures. The draw order is read from
    // the log the probes write, not from draw calls.
    void draw_triangles(Texture*, const Vertex*, int, const int*, int, Blend) override {}
    void push_clip(const Rect&) override {}
    void pop_clip() override {}
};

// Node that writes its name to a log when drawn and when destroyed.
class Probe : public Node {
public:
    // The pool takes over the reference from new, so a probe that nobody retains or adds to a
    // parent is destroyed at the next drain.
    static Probe* make(std::string name, std::vector<std::string>* log) {
        auto* p = new Probe(std::move(name), log);
        p->autorelease();
        return p;
    }
    void draw(Renderer&, const Affine&) override { log_->push_back(label_); }
    // The destructor still writes through log_, so the log must outlive the last probe that points
    // to it.
    ~Probe() override { log_->push_back("~" + label_); }

private:
    Probe(std::string name, std::vector<std::string>* log) : label_(std::move(name)), log_(log) {}
    std::string label_;
    std::vector<std::string>* log_;
};

// The tolerance absorbs float rounding from sines and cosines, and the text names the table row
// that failed.
void expect_rect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.w, want.w, 1e-3) << what;
    EXPECT_NEAR(got.h, want.h, 1e-3) << what;
}

// The wanted rectangles are the smallest upright boxes round the transformed corners. At 90
// degrees about the corner, the 100 side runs down from y 100 to 0 and the 50 side runs right from
// x 200 to 250. At 45 degrees about the centre, half the hull is (50 + 25) x 0.7071 = 53.033. A
// skew of 45 pushes the top edge 50 to the right, so the width becomes 150.
TEST(NodeBounds, HullUnderAnchorScaleRotationAndSkew) {
    test::Harness h;
    struct Case {
        const char* name;
        Vec2 anchor;
        float sx, sy, rotation, skew_x;
        Rect want;
    };
    // A 100 x 50 box standing at (200, 100).
    const Case cases[] = {
        {"plain", {0, 0}, 1, 1, 0, 0, {200, 100, 100, 50}},
        {"centred", {0.5f, 0.5f}, 1, 1, 0, 0, {150, 75, 100, 50}},
        {"centred, doubled", {0.5f, 0.5f}, 2, 2, 0, 0, {100, 50, 200, 100}},
        {"centred, mirrored", {0.5f, 0.5f}, -1, -1, 0, 0, {150, 75, 100, 50}},
        {"corner, mirrored", {0, 0}, -1, -1, 0, 0, {100, 50, 100, 50}},
        {"corner, mirrored x twice as wide", {0, 0}, -2, 1, 0, 0, {0, 100, 200, 50}},
        {"top-right anchor", {1, 1}, 1, 1, 0, 0, {100, 50, 100, 50}},
        // Clockwise: the box's x axis turns to point down.
        {"corner, 90 degrees", {0, 0}, 1, 1, 90, 0, {200, 0, 50, 100}},
        {"corner, -90 degrees", {0, 0}, 1, 1, -90, 0, {150, 100, 50, 100}},
        {"centred, 90 degrees", {0.5f, 0.5f}, 1, 1, 90, 0, {175, 50, 50, 100}},
        {"centred, 45 degrees", {0.5f, 0.5f}, 1, 1, 45, 0, {200 - 53.033f, 100 - 53.033f, 106.066f, 106.066f}},
        {"corner, skew 45 in x", {0, 0}, 1, 1, 0, 45, {200, 100, 150, 50}},
        {"centred, scale 0", {0.5f, 0.5f}, 0, 0, 0, 0, {200, 100, 0, 0}},
        {"corner, scale 0 in y", {0, 0}, 1, 0, 0, 0, {200, 100, 100, 0}},
    };
    // The node has no parent, so the rectangle from bounds() and the wanted one are in the same
    // space.
    for (const Case& c : cases) {
        auto* n = Node::create();
        n->set_content_size({100, 50});
        n->set_position({200, 100});
        n->set_anchor(c.anchor);
        n->set_scale(c.sx, c.sy);
        n->set_rotation(c.rotation);
        n->set_skew(c.skew_x, 0);
        expect_rect(n->bounds(), c.want, c.name);
    }
}

TEST(NodeBounds, LayersPivotAboutTheirCentreAndChildrenStartAtTheBoxCorner) {
    test::Harness h;
    // The design size is set before the layer is created, which then has it as its content size.
    director().set_design_size(1024, 768);
    auto* layer = Layer::create();
    EXPECT_EQ(layer->content_size(), Size(1024, 768));
    EXPECT_EQ(layer->anchor(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(layer->position(), Vec2(0, 0));
    expect_rect(layer->bounds(), {0, 0, 1024, 768}, "unscaled layer");
    // A layer's anchor serves as pivot but does not shift the box: at position (0, 0) it starts at
    // (0, 0). Halving it keeps the centre at (512, 384), so the left edge is 512 - 256 = 256 and
    // the bottom edge 384 - 192 = 192.
    layer->set_scale(0.5f);
    expect_rect(layer->bounds(), {256, 192, 512, 384}, "half-size layer");
    layer->set_position({10, 20});
    expect_rect(layer->bounds(), {266, 212, 512, 384}, "moved half-size layer");

    // A child's origin is the bottom-left corner of the parent's box, whatever the parent's anchor.
    auto* parent = Node::create();
    parent->set_content_size({200, 100});
    parent->set_anchor({0.5f, 0.5f});
    parent->set_position({500, 400});
    auto* child = Node::create();
    parent->add_child(child);
    // The parent's corner lies at 500 - 100 = 400 and 400 - 50 = 350, and the child sits on it
    // with its default position.
    const Vec2 w = child->to_world({0, 0});
    EXPECT_NEAR(w.x, 400, 1e-4);
    EXPECT_NEAR(w.y, 350, 1e-4);
}

// At scale 0 the box shrinks to the point (300, 300) itself, and contains refuses even that point.
// Without this rule an invisible node could still be touched at its position.
TEST(NodeBounds, ZeroScaleBoxHoldsNoPointEvenAtItsPosition) {
    test::Harness h;
    auto* n = Node::create();
    n->set_content_size({80, 80});
    n->set_anchor({0.5f, 0.5f});
    n->set_position({300, 300});
    n->set_scale(0);
    EXPECT_FALSE(n->bounds().contains({300, 300}));
    n->set_scale(1);
    EXPECT_TRUE(n->bounds().contains({300, 300}));
}

// The chain mixes rotation, a mirrored uneven scale, skew and a centred anchor, so an inverse that
// applies the steps in the wrong order or forgets the anchor shift does not get back to the
// starting point.
TEST(NodeConversion, RoundTripsThroughNestedTransforms) {
    test::Harness h;
    auto* root = Node::create();
    root->set_position({100, 50});
    root->set_rotation(30);
    root->set_scale(2, -1.5f);
    auto* mid = Node::create();
    mid->set_content_size({40, 20});
    mid->set_anchor({0.5f, 0.5f});
    mid->set_position({10, 20});
    mid->set_skew(10, -5);
    mid->set_rotation(-70);
    root->add_child(mid);
    auto* leaf = Node::create();
    leaf->set_position({3, 4});
    leaf->set_scale(0.25f);
    mid->add_child(leaf);

    for (Vec2 p : {Vec2{0, 0}, Vec2{7, -3}, Vec2{100, 200}}) {
        const Vec2 w = leaf->to_world(p);
        // Undoing the leaf's scale of 0.25 multiplies float error by four, so the way back gets a
        // wider tolerance than the one-way comparison below.
        const Vec2 back = leaf->to_local(w);
        EXPECT_NEAR(back.x, p.x, 1e-2);
        EXPECT_NEAR(back.y, p.y, 1e-2);
    }
    // The world transform is the product of the locals from the top down.
    const Affine m = root->local_transform() * mid->local_transform() * leaf->local_transform();
    // The rightmost matrix acts first: the point passes through leaf, then mid, then root.
    const Vec2 a = m.apply({5, 6}), b = leaf->to_world({5, 6});
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
}

// A scale of 0 on either axis makes the ancestor's matrix singular, so a world point has no local
// counterpart. NaN is a useful answer because ordered comparisons with it are false, which makes
// hit tests fail without a special check.
TEST(NodeConversion, SingularAncestorGivesNaNSoNothingCanBeHit) {
    test::Harness h;
    struct Case {
        const char* name;
        float sx, sy;
        bool nan;
    };
    // Being flat on one axis must spoil both coordinates. The tiny row has a determinant of about
    // 1e-6 and the mirrored row one of -1; both can be inverted, so neither a coarse threshold nor
    // a test for a positive determinant would do.
    const Case cases[] = {
        {"closed popup", 0, 0, true},
        {"flat in x", 0, 1, true},
        {"flat in y", 1, 0, true},
        {"tiny but open", 1e-3f, 1e-3f, false},
        {"mirrored", -1, 1, false},
    };
    for (const Case& c : cases) {
        auto* popup = Layer::create();
        popup->set_scale(c.sx, c.sy);
        auto* button = Node::create();
        button->set_content_size({100, 100});
        button->set_position({400, 300});
        popup->add_child(button);
        const Vec2 local = button->to_local({450, 350});
        EXPECT_EQ(std::isnan(local.x) && std::isnan(local.y), c.nan) << c.name;
        if (c.nan) {
            EXPECT_FALSE(Rect(0, 0, 100, 100).contains(local)) << c.name;
            // The NaN point is also tried as a zero-size rectangle, since overlap tests include
            // the edges and take another path than contains.
            EXPECT_FALSE(Rect(0, 0, 100, 100).intersects(Rect(local.x, local.y, 0, 0))) << c.name;
        }
    }
}

TEST(NodeDrawOrder, NegativeZFirstThenNodeThenArrivalOrderIncludingSetZ) {
    std::vector<std::string> log;  // outlives the harness, which drains the pool
    test::Harness h;
    NullRenderer r;
    auto* root = Probe::make("root", &log);
    auto* a = Probe::make("a", &log);
    auto* b = Probe::make("b", &log);
    auto* c = Probe::make("c", &log);
    auto* under = Probe::make("under", &log);
    auto* deeper = Probe::make("deeper", &log);
    root->add_child(a);
    root->add_child(b);
    root->add_child(c);
    // The two negative nodes arrive last and still draw before the root itself; zero and above
    // draw after it.
    root->add_child(under, -1);
    root->add_child(deeper, -5);

    // The log is cleared first, so the returned copy holds the names of one paint.
    auto paint = [&] {
        log.clear();
        root->visit(r, Affine::identity());
        return log;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(paint(), (V{"deeper", "under", "root", "a", "b", "c"}));
    // The child list itself is in draw order too, so the lowest z stands at the front although it
    // was added last.
    EXPECT_EQ(root->children().front(), deeper);

    // Same value: nothing changes.
    a->set_z(0);
    EXPECT_EQ(paint(), (V{"deeper", "under", "root", "a", "b", "c"}));
    // Away and back: a fresh arrival puts it above its equal-z siblings.
    a->set_z(3);
    a->set_z(0);
    EXPECT_EQ(paint(), (V{"deeper", "under", "root", "b", "c", "a"}));
    // At -2 the node moves from above the root to below it, between deeper at -5 and under at -1.
    b->set_z(-2);
    EXPECT_EQ(paint(), (V{"deeper", "b", "under", "root", "c", "a"}));

    // Hidden subtrees and non-finite transforms draw nothing; the rest still draws.
    auto* inner = Probe::make("inner", &log);
    // A child of c shows that skipping c skips what hangs below it, while its sibling a still
    // draws.
    c->add_child(inner);
    c->set_visible(false);
    EXPECT_EQ(paint(), (V{"deeper", "b", "under", "root", "a"}));
    c->set_visible(true);
    // One NaN coordinate is enough to make the transform non-finite, and everything below c
    // inherits it.
    c->set_position({std::nanf(""), 0});
    EXPECT_EQ(paint(), (V{"deeper", "b", "under", "root", "a"}));
    c->set_position({0, 0});
    EXPECT_EQ(paint(), (V{"deeper", "b", "under", "root", "c", "inner", "a"}));
}

// The third argument of add_child is a tag or a name depending on its type. Two children share tag
// 5 so that the lookup has to choose: y wins with z 1 over x with z 2, although x was added first.
TEST(NodeTree, TagsNamesAndLookupInDrawOrder) {
    test::Harness h;
    auto* root = Node::create();
    auto* x = Node::create();
    EXPECT_EQ(x->tag(), -1);
    auto* y = Node::create();
    auto* z = Node::create();
    root->add_child(x, 2, 5);
    root->add_child(y, 1, 5);
    root->add_child(z, 0, std::string("zed"));
    EXPECT_EQ(z->tag(), -1);
    // The values 1 and 2 are in use here as z, so finding nothing shows that z and tag are not
    // mixed up.
    for (int t : {1, 2, 10}) EXPECT_EQ(root->child_by_tag(t), nullptr) << t;
    EXPECT_EQ(root->child_by_tag(5), y);  // first in draw order
    EXPECT_EQ(root->child_by_name("zed"), z);
    EXPECT_EQ(root->child_by_name("nobody"), nullptr);

    // Keeping the child's own tag.
    auto* w = Node::create();
    w->set_tag(9);
    root->add_child(w);
    EXPECT_EQ(w->tag(), 9);

    // Removal by tag takes one child, the first in draw order, so x with the same tag is still
    // there.
    root->remove_child_by_tag(5);
    EXPECT_EQ(root->child_by_tag(5), x);
    EXPECT_EQ(y->parent(), nullptr);
}

// A refused add leaves the tree as it was and writes to the log instead of failing hard.
TEST(NodeTree, RefusesSecondParentsAndCycles) {
    test::Harness h;
    auto* a = Node::create();
    auto* b = Node::create();
    auto* c = Node::create();
    a->add_child(b);
    b->add_child(c);
    // With a above b above c, this would make a node its own ancestor: owners would hold each
    // other for good and a walk down the tree would have no end.
    c->add_child(a);  // a cycle
    EXPECT_EQ(a->parent(), nullptr);
    a->add_child(c);  // already has a parent
    EXPECT_EQ(c->parent(), b);
    EXPECT_EQ(a->children().size(), 1u);
    a->add_child(nullptr);
    EXPECT_EQ(a->children().size(), 1u);
    EXPECT_TRUE(h.logged("add_child"));
}

TEST(NodeLifetime, ParentOwnsChildrenAndRemovalReleasesThem) {
    std::vector<std::string> log;
    test::Harness h;
    auto* root = Probe::make("root", &log);
    // The pool's drain below gives up the creation references. The root has no parent to hold it,
    // so the test takes its own.
    root->retain();
    auto* kept = Probe::make("kept", &log);
    auto* dropped = Probe::make("dropped", &log);
    auto* grandchild = Probe::make("grandchild", &log);
    root->add_child(kept);
    root->add_child(dropped);
    dropped->add_child(grandchild);
    AutoreleasePool::drain();
    EXPECT_TRUE(log.empty());
    // After the drain the one reference left is the parent's.
    EXPECT_EQ(kept->ref_count(), 1);

    dropped->remove_from_parent();
    // The probe's destructor body runs before the Node base lets go of the children, so the
    // parent's name is logged before the child's.
    EXPECT_EQ(log, (std::vector<std::string>{"~dropped", "~grandchild"}));
    log.clear();
    root->release();
    EXPECT_EQ(log, (std::vector<std::string>{"~root", "~kept"}));
}

TEST(NodeLifetime, CleanupDiscardsTimersOfTheSubtreeUnlessKeptForReparenting) {
    test::Harness h;
    auto* root = Node::create();
    auto* moved = Node::create();
    auto* leaf = Node::create();
    root->add_child(moved);
    moved->add_child(leaf);
    leaf->after("Later", 1.0, [] {});
    moved->after("Soon", 0.5, [] {});

    // This reference keeps the node alive between its two parents; once root holds it again, it
    // can be released.
    moved->retain();
    // Passing false leaves the timers of the whole subtree pending, those of leaf as well.
    moved->remove_from_parent(false);
    EXPECT_TRUE(moved->timer_pending("Soon"));
    EXPECT_TRUE(leaf->timer_pending("Later"));
    root->add_child(moved);
    moved->release();

    moved->remove_from_parent();  // with cleanup (the node also goes away)
    // No time has passed, so the timers were discarded and did not simply run out.
    EXPECT_EQ(scheduler().timer_count(), 0u);
}

}  // namespace
