/*
 * Lets the player make an invitation card: choose paper, pattern, corners and title from columns
 * of thumbs, add stickers, and change the text and colours. init builds the card, the category
 * buttons, the scrolling lists and a parked text editor, and from then on touches drive
 * everything. A press may take hold of a sticker, moves drag or pinch it, and a lift ends the
 * hold; a lift with no sticker held is tried on the categories and then on the thumbs. List
 * buttons report to Select instead. Controls are put away by position, scale, visibility or
 * opacity, and the touch code reads some of that state back, so opening and closing steps must
 * stay matched.
 */
#include "pregnancy/invitation_cardViwe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "shell/HitDetectHelper.h"
#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/Stickers.h"
#include "common/LevelFlow.h"
#include "shell/Setting_panel.h"
#include "action/actions.h"
#include "audio/audio.h"
#include "shell/mHelper.h"
#include "particle/particle_system.h"
#include "scene/sprite.h"
#include "ui/ui.h"

using namespace stage;

namespace {
constexpr Vec2 kPaperPos{658.5f, 376.5f};
constexpr Vec2 kCornersPos{660.5f, 377};
constexpr Vec2 kTitlePos{656, 581};
constexpr Vec2 kTitlePicturePos{653, 586};
constexpr float kCategoryX = 87.5f, kCategoryTopY = 618, kCategoryGap = 11.5f;
constexpr float kThumbX = 227.5f, kThumbTopY = 574.5f, kThumbGap = 40;

// Lists, panel and editor are built once and put away by moving them off to an away position, so
// opening a category only moves them back. The text colours have a start position of their own,
// used until the text category is first left or the editor closed.
constexpr Vec2 kStickerListAway{-400, 130}, kStickerListOpen{110, 135};
constexpr Vec2 kTitleColoursAway{1420, 130}, kTitleColoursOpen{925, 69};
constexpr Vec2 kTextColoursStart{-335, 130}, kTextColoursAway{-280, 130}, kTextColoursOpen{165, 130};
constexpr Vec2 kColourPanelAway{1481.5f, 379}, kColourPanelOpen{981.5f, 379};
constexpr Vec2 kEditorStart{-900, -900}, kEditorPark{-800, -8000};
constexpr Vec2 kDoneAway{240, 1500}, kDoneOpen{287.5f, 684};
constexpr Vec2 kCloseAway{650, 1500}, kCloseOpen{987.5f, 684};

constexpr float kListW = 180;
constexpr float kStickerViewH = 505, kStickerInnerH = 700;
constexpr float kStickerButtonW = 180, kStickerButtonH = 100, kStickerButtonX = 120, kStickerFirstY = 20,
                kStickerGap = 10;
constexpr float kTitleColourViewH = 620, kTextColourViewH = 505, kColourInnerH = 850;
constexpr float kColourX = 60, kColourTopY = 1450, kColourStep = 80;
// Room kept above the top item of a list, so that it can be scrolled fully into view.
constexpr float kListHeadroom = 20;

// Limits for pinching a sticker. Both ends are excluded, and a step that would pass them is
// dropped, not clamped.
constexpr float kOpenScaleMin = 0.55f, kOpenScaleMax = 1.3f;
// Degrees in one radian, 180 divided by pi.
constexpr float kDegrees = 57.29578f;

// The three escaped bytes are the UTF-8 form of one curly apostrophe. A hex escape runs on through
// every hex digit after it, so it ends properly here only because the next letter, s, is not one.
const char* const kCardText =
    "Join us for a baby Shower Do Come and grace this hour,Let\xe2\x80\x99s welcome the baby And bless the lady!";
const char* const kFont = "PoetsenOne-Regular.ttf";

// The order matters: entry n, counted from 0, belongs to the buttons tagged 201 + n for the title
// and 301 + n for the text. Inserting a row shifts the colours of all buttons after it.
constexpr Rgb kPalette[invitation_cardViwe::kColourCount] = {
    {255, 0, 0},   {0, 255, 0},    {0, 0, 255},  {255, 127, 0},  {255, 0, 255},  {255, 255, 0},
    {145, 36, 168}, {231, 27, 88}, {0, 180, 207}, {85, 114, 128}, {9, 248, 5},    {34, 29, 248},
    {242, 57, 48}, {88, 0, 5},     {29, 139, 241}, {128, 186, 65}, {245, 76, 31}, {0, 0, 0}};

ScrollView* colourList(float viewH, Vec2 at) {
    ScrollView* list = ScrollView::create(kListW, viewH, ScrollView::Direction::vertical);
    list->set_position(at);
    list->set_tag(invitation_cardViwe::kColourListTag);
    return list;
}
}  // namespace

Scene* invitation_cardViwe::createScene() { return sceneWith<invitation_cardViwe>(); }

// Builds the scene before any callback is hooked up, so update and the touch handlers find their
// nodes in place. Category 1's button can be marked open only once buildCategories has filled the
// array.
bool invitation_cardViwe::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);

    // Stickers take tags from kFirstStickerTag up to, but not including, StickerTag, so equal
    // values mean there are none yet. The counter only grows, and a deleted sticker's tag is not
    // given out again.
    StickerTag = kFirstStickerTag;
    StickerDepth = 10;
    Touches.clear();
    TouchCount = 0;
    mHelper::SetMultiTouch(true);

    buildCard();
    buildCategories();
    buildLists();
    buildEditor();

    // Category 1 starts open.
    CategoryButtons[0]->set_picture(NumberedName("Inv_Main_thumb_Press_%d.png", 1));
    CategoryButtons[0]->set_opacity(kOpenOpacity);

    on_frame([this](float) { update(); });
    registerListeners();
    // A second finger on a held sticker pinches and turns it.
    touchListener->multi_finger = true;
    // A hold cut off by the system ends as if the finger had lifted, so no sticker stays stuck in hand.
    touchListener->on_cancelled = [this](Touch* touch) {
        // Called for its effect on touchPoint, which releaseHold passes on when it drops a
        // sticker.
        convertTouch(touch);
        if (DragTag > 0) releaseHold();
    };
    return true;
}

void invitation_cardViwe::buildCard() {
    const Vec2 win = WinSize();
    Background = FittedSprite("invitation_card_bg.png", {win.x / 2, win.y / 2});
    add_child(Background);

    Paper = FittedSprite("Inv_Paper_1.png", kPaperPos);
    add_child(Paper);
    const Size paper = Paper->content_size();
    // A child of the paper, so its place counts from the paper's corner and not from the screen's:
    // the middle of the sheet, 60 units up.
    CardLine = FittedSprite("Card_Line.png", {paper.w / 2, paper.h / 2 + 60});
    Paper->add_child(CardLine);

    Pattern = FittedSprite("Inv_Paper_Pattern_1.png", Paper->position());
    add_child(Pattern);
    Corners = FittedSprite("Inv_Corners_1.png", kCornersPos);
    add_child(Corners);
    Title = FittedSprite("Inv_Title_1.png", kTitlePos);
    Title->set_color(kBlack);
    add_child(Title);
    TitlePicture = FittedSprite("Inv_Title_img5.png", kTitlePicturePos);
    // Hidden because title 1 has no extra picture; pictureTouch shows it for titles 4 and 5.
    TitlePicture->set_visible(false);
    add_child(TitlePicture);
    SidePanel = FittedSprite("Inv_Side_panel.png", {152.5f, 380.5f});
    add_child(SidePanel);
}

void invitation_cardViwe::buildCategories() {
    float y = kCategoryTopY;
    for (int k = 1; k <= 6; ++k) {
        Sprite* b = Sprite::create(NumberedName("Inv_Main_thumb_%d.png", k));
        b->set_position(kCategoryX, y);
        add_child(b);
        CategoryButtons[std::size_t(k - 1)] = b;
        // Steps down by this button's own height plus the gap. With a button 90 high, the next
        // centre would be at 618 - 101.5 = 516.5.
        y -= b->content_size().h + kCategoryGap;
    }

    y = kThumbTopY;
    for (int k = 1; k <= kThumbCount; ++k) {
        const std::size_t i = std::size_t(k - 1);
        PaperThumbs[i] = Sprite::create(NumberedName("Inv_Paper_Thumb_%d.png", k));
        PaperThumbs[i]->set_position(kThumbX, y);
        add_child(PaperThumbs[i]);
        y -= PaperThumbs[i]->content_size().h + kThumbGap;
    }
    // Stacks another column exactly on the paper thumbs, which therefore must be placed first.
    // Scale 0 keeps it out of sight and out of reach of pictureTouch until showCategory pops it
    // in.
    const auto column = [this](std::array<Sprite*, kThumbCount>& list, const char* pattern) {
        for (int k = 1; k <= kThumbCount; ++k) {
            const std::size_t i = std::size_t(k - 1);
            list[i] = Sprite::create(NumberedName(pattern, k));
            list[i]->set_position(PaperThumbs[i]->position());
            list[i]->set_scale(0);
            add_child(list[i]);
        }
    };
    column(PatternThumbs, "Inv_Pattern_Thumb_%d.png");
    column(CornerThumbs, "Inv_Corner_Thumb_%d.png");
    column(TitleThumbs, "Inv_Title_Thumb_%d.png");
}

void invitation_cardViwe::buildLists() {
    const auto select = [this](Button* sender, Widget::TouchEvent type) { Select(sender, type); };

    StickerList = ScrollView::create(kListW, kStickerViewH, ScrollView::Direction::vertical);
    StickerList->set_position(kStickerListAway);
    StickerList->set_tag(kStickerListTag);
    add_child(StickerList, 8);
    // The stack stands on the list's bottom edge plus kStickerFirstY, so button 1 is not clipped.
    float y = kStickerFirstY + kStickerButtonH / 2, top = 0;
    for (int k = 1; k <= kStickerCount; ++k) {
        Button* b = Button::create(NumberedName("Inv_Sticker_Thumb_%d.png", k));
        b->set_content_size(Size{kStickerButtonW, kStickerButtonH});
        b->set_position(kStickerButtonX, y);
        // Tags 101 and up tell Select which sticker to make: button 3 carries 103.
        b->set_tag(100 + k);
        b->on_touch(select);
        StickerList->inner()->add_child(b);
        StickerButtons[std::size_t(k - 1)] = b;
        // Button 1 is centred at 70 and reaches from 20 to 120. Each further centre is 110 higher,
        // so button 10 is at 1060 and top ends at 1110. With the headroom that makes an inner
        // height of 1130, which beats the nominal 700.
        top = y + kStickerButtonH / 2;
        y += kStickerButtonH + kStickerGap;
    }
    // Tall enough for the top button to scroll into view.
    StickerList->set_inner_size(kListW, std::max(kStickerInnerH, top + kListHeadroom));
    StickerList->scroll_to_bottom(0.1);

    TitleColourList = colourList(kTitleColourViewH, kTitleColoursAway);
    add_child(TitleColourList, 8);
    TextColourList = colourList(kTextColourViewH, kTextColoursStart);
    add_child(TextColourList, 8);

    Palette.assign(std::begin(kPalette), std::end(kPalette));

    float colourTop = 0;
    for (int n = 0; n < kColourCount; ++n) {
        for (ScrollView* list : {TitleColourList, TextColourList}) {
            Button* b = Button::create("Color_borde.png");
            // Colours run downwards, unlike the stickers: the first is at 1450 and the eighteenth
            // at 1450 - 17 * 80 = 90.
            b->set_position(kColourX, kColourTopY - kColourStep * float(n));
            b->set_tag((list == TitleColourList ? 201 : 301) + n);
            b->on_touch(select);
            // The same picture again, slightly smaller and tinted, so the untinted button shows
            // around it as a rim.
            Sprite* fill = Sprite::create("Color_borde.png");
            const Size s = b->content_size();
            fill->set_position(s.w / 2, s.h / 2);
            fill->set_scale(0.9f);
            fill->set_color(Palette[std::size_t(n)]);
            b->add_child(fill);
            list->inner()->add_child(b);
            (list == TitleColourList ? TitleColourButtons : TextColourButtons)[std::size_t(n)] = b;
            // The first colour sets this value, as all later ones stand lower. It is half a button
            // above 1450, and the inner height is derived from it.
            colourTop = std::max(colourTop, b->position().y + s.h / 2);
        }
    }
    // Every colour reachable: the stack runs from 1450 down, above the nominal inner height.
    const float colourInner = std::max(kColourInnerH, colourTop + kListHeadroom);
    TitleColourList->set_inner_size(kListW, colourInner);
    TextColourList->set_inner_size(kListW, colourInner);
    TitleColourList->jump_to_top();
}

void invitation_cardViwe::buildEditor() {
    const Vec2 win = WinSize();
    TextList = ListView::create(500, 370, ScrollView::Direction::vertical);
    TextList->set_position(425, 60);
    add_child(TextList);
    // Styled first and given its text last: each setter lays the text out and draws it again.
    CardText = Label::create("", kFont, 38);
    CardText->set_wrap_width(500);
    CardText->set_text_color(Rgba8{99, 100, 100, 255});
    CardText->set_outline(Rgba8{255, 255, 255, 255}, 5);
    CardText->set_text(kCardText);
    TextList->push_item(CardText);
    // The card text takes no scrolling until showCategory opens the text category; hideCategory
    // turns it off again.
    TextList->set_enabled(false);

    ColourPanel = Sprite::create("Inc_Color_Panel.png");
    ColourPanel->set_position(kColourPanelAway);
    add_child(ColourPanel);

    Overlay = FittedSprite("bg_black.png", {win.x / 2, win.y / 2});
    // Opacity 0 also means that the editor is closed, see editorOpen.
    Overlay->set_opacity(0);
    add_child(Overlay, 20);

    Editor = EditBox::create(400, 300, "Text_box.png");
    // A missing font was already reported by the card text; the editor then shows no text either.
    if (CardText->font_ok()) Editor->set_font(kFont, 30);
    Editor->set_text_color(Rgba8{0, 0, 0, 255});
    Editor->set_max_length(250);
    Editor->set_position(kEditorStart);
    add_child(Editor, 20);
    Editor->set_focused(true);

    EditorDone = Sprite::create("Txt_Done.png");
    EditorDone->set_position(kDoneAway);
    add_child(EditorDone, 20);
    EditorClose = Sprite::create("Txt_close.png");
    EditorClose->set_position(kCloseAway);
    add_child(EditorClose, 20);
}

// Gives null for a tag without a sticker, which is normal after a deletion, so callers check the
// result.
Sprite* invitation_cardViwe::sticker(int tag) const {
    // Tags run on past those of the lists (1001, 1002); only sprites count.
    return StickerOf(this, tag, kFirstStickerTag, StickerTag);
}

// The overlay's opacity is the only record of whether the editor is open: openEditor sets 255 and
// closeEditor sets 0. Fading the overlay by other means would change how touches are handled.
bool invitation_cardViwe::editorOpen() const { return Overlay && Overlay->opacity() != 0; }

// Runs each frame over the whole tag range, skipping tags whose sticker is gone, and keeps the
// close buttons in step with pinching and selection.
void invitation_cardViwe::update() {
    for (int t = kFirstStickerTag; t < StickerTag; ++t) {
        Sprite* s = sticker(t);
        if (!s || s->scale() == 0) continue;
        // Cancels the scale inherited from the sticker so the button keeps its size on screen: a
        // sticker at 1.25 gives its button 0.8. A scale of 0 is skipped above because it can't be
        // divided by.
        if (Node* close = s->child_by_tag(kCloseTag)) close->set_scale(1 / s->scale());
    }
    for (int t = kFirstStickerTag; t < StickerTag; ++t) {
        Sprite* s = sticker(t);
        if (!s) continue;
        if (Node* close = s->child_by_tag(kCloseTag)) close->set_visible(SelectedTag != 0 && t == SelectedTag);
    }
}

// Called on every use, not just the first, so Latch gets the same task repeatedly.
void invitation_cardViwe::Complet_Check(Task task) { Latch.Done(int(task), Panel); }

// Shared by all list buttons; the tag's hundred picks the action and the rest is a number counted
// from 1. Tag 203, for example, gives n = 3 and Palette[2], blue, for the title. Only a finished
// tap acts, so presses and other events pass without effect.
void invitation_cardViwe::Select(Node* sender, Widget::TouchEvent type) {
    if (type != Widget::TouchEvent::ended || !sender) return;
    const int tag = sender->tag();
    if (tag >= 101 && tag <= 199) {
        // Only ten stickers exist; a tag beyond them has no sticker to make.
        if (tag - 100 > kStickerCount) return;
        PlayEffect("tap.mp3");
        PressBounce(sender, 0.8f * FitScaleX(), 0.2, false, FitScaleX());
        Complet_Check(kStickerUsed);
        addSticker(tag - 100);
    } else if (tag >= 201 && tag <= 299) {
        // Only 18 colours exist; a tag beyond them has nothing to apply.
        const int n = tag - 200;
        if (n > int(Palette.size())) return;
        PlayEffect("tap.mp3");
        Title->set_color(Palette[std::size_t(n - 1)]);
    } else if (tag >= 301 && tag <= 399) {
        const int n = tag - 300;
        if (n > int(Palette.size())) return;
        PlayEffect("tap.mp3");
        const Rgb c = Palette[std::size_t(n - 1)];
        // Palette colours have no alpha, so full opacity is added here.
        CardText->set_text_color(Rgba8{c.r, c.g, c.b, 255});
    }
}

// Puts sticker k in the middle of the screen, above the earlier ones, and selects it. It is not
// held yet: dragging begins with a new touch.
void invitation_cardViwe::addSticker(int k) {
    if (k < 1 || k > kStickerCount) return;
    const Vec2 win = WinSize();
    Sprite* s = Sprite::create(NumberedName("Inv_Sticker_%d.png", k));
    s->set_position(win.x / 2, win.y / 2);
    s->set_tag(StickerTag);
    s->set_opacity(255);
    add_child(s, StickerDepth);
    PlayEffect("object_tap_sparkle.mp3");
    Sprite* close = Sprite::create("Stiker_close.png");
    const Size size = s->content_size();
    // Measured in the sticker's own box, 30 units in from its top right corner.
    close->set_position(size.w - 30, size.h - 30);
    close->set_tag(kCloseTag);
    s->add_child(close);

    // Must come before the increment, while StickerTag is still the tag just given to this
    // sticker.
    SelectedTag = StickerTag;
    ++StickerTag;
    ++StickerDepth;
}

// Sends stars from a thumb to the part of the card it changes, in half a second. Both points are
// in this layer's coordinates, so `from` has to be a direct child of the layer.
void invitation_cardViwe::starTrail(Node* from, Vec2 to) {
    auto* trail = ParticleSystem::create("star_tails.plist");
    trail->set_position(from->position());
    add_child(trail, 500);
    trail->run(act::move_to(0.5, to));
}

void invitation_cardViwe::ScrollTex() { TextList->scroll_to_top(0.5); }

bool invitation_cardViwe::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    // The touch is still claimed, so that its lift reaches onTouchEnded and can hit the done or
    // close button, but no sticker can be picked under the editor.
    if (editorOpen()) return true;

    // While a sticker is held, further fingers join the hold wherever they land. Two make a pinch;
    // with three, onTouchMoved does nothing, since it handles counts of one and two only.
    if (DragTag > 0) {
        Touches.emplace_back(touch);
        ++TouchCount;
        return true;
    }

    // Close buttons come before the pick here.
    if (Sprite* s = StickerCloseAt(this, touch->location(), kFirstStickerTag, StickerTag, kCloseTag)) {
        DeleteSticker(this, s, StickerDepth);
        SelectedTag = 0;
        return true;
    }

    if (Sprite* s = StickerAt(this, p, kFirstStickerTag, StickerTag)) {
        PlayEffect("tap.mp3");
        // Raised first and then used, so the picked sticker comes to the front of the others.
        ++StickerDepth;
        s->set_z(StickerDepth);
        mHelper::SetMultiTouch(true);
        Touches.emplace_back(touch);
        ++TouchCount;
        DragTag = SelectedTag = s->tag();
    }
    return true;
}

void invitation_cardViwe::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    if (DragTag == 0) return;
    SelectedTag = DragTag;
    Sprite* s = sticker(DragTag);
    if (!s) return;
    if (TouchCount == 1) {
        s->set_position(p);
        // The sticker's position is in layer coordinates, so it goes through world space into the
        // paper's own, where the hit test is made.
        const Vec2 onPaper = Paper->to_local(to_world(s->position()));
        // The faded look is also the mark that releaseHold reads to decide whether the sticker is
        // dropped. Only one-finger drags update it.
        s->set_opacity(HitDetectHelper::hitTest(Paper, onPaper) ? 255 : kOffPaperOpacity);
    } else if (TouchCount == 2 && Touches.size() >= 2) {
        tryBasicToolsGesturesMoved(s, Touches[0].get(), Touches[1].get());
    }
}

// Scales the sticker by the change in finger distance and turns it by the change in the angle of
// the line between them. Scale needs just this move's two positions, while the turn depends on
// LastAngle from the call before.
void invitation_cardViwe::tryBasicToolsGesturesMoved(Node* sticker, Touch* a, Touch* b) {
    if (!sticker || !a || !b) return;
    const Vec2 pa = a->location(), pa0 = a->previous_location();
    const Vec2 pb = b->location(), pb0 = b->previous_location();
    const float d = distance(pa, pb), d0 = distance(pa0, pb0);
    // Fingers that were on the same point give no ratio, so scaling is skipped. Moving from 200 to
    // 220 apart multiplies the scale by 1.1: 1 becomes 1.1, but 1.25 would become 1.375 and so
    // stays as it is.
    if (d0 > 0) {
        const float s = d / d0 * sticker->scale();
        if (s > kOpenScaleMin && s < kOpenScaleMax) sticker->set_scale(s);
    }
    const float angle = std::atan2(pa.x - pb.x, pa.y - pb.y) * kDegrees;
    // The first move of a pinch only records the angle, because LastAngle may be left from an
    // earlier pinch and would make the sticker jump. When the angle wraps from 179 to -179 the sum
    // changes by -358, which looks the same as a turn of 2 degrees.
    if (IsTurning == 1.0f) sticker->set_rotation(sticker->rotation() + angle - LastAngle);
    LastAngle = angle;
    IsTurning = 1.0f;
}

void invitation_cardViwe::onTouchEnded(Touch* touch) {
    convertTouch(touch);
    // The editor takes the whole tap. Returning here keeps the tap that closes it from also
    // choosing a category or thumb underneath.
    if (editorOpen()) {
        if (EditorDone->bounds().contains(touchPoint))
            closeEditor(true);
        else if (EditorClose->bounds().contains(touchPoint))
            closeEditor(false);
        return;
    }

    if (TouchCount >= 2) --TouchCount;
    // Whichever finger lifts first ends the hold for all of them.
    if (DragTag > 0) {
        releaseHold();
        return;
    }
    SelectedTag = 0;
    categoryTouch();
    pictureTouch();
}

// Ends a hold for both a lift and a cancelled touch. A sticker left off the paper is dropped and
// deselected; one on the paper stays selected, with its close button showing.
void invitation_cardViwe::releaseHold() {
    Sprite* s = sticker(DragTag);
    if (s && s->opacity() == kOffPaperOpacity) {
        DropSticker(this, s, touchPoint, StickerDepth);
        SelectedTag = 0;
    }
    Touches.clear();
    DragTag = 0;
    TouchCount = 0;
    // Makes the next pinch start from a fresh angle.
    IsTurning = 0;
}

void invitation_cardViwe::categoryTouch() {
    for (int k = 1; k <= 6; ++k) {
        Sprite* b = CategoryButtons[std::size_t(k - 1)];
        // The open category's button has kOpenOpacity, so the test for 255 ignores a tap on it.
        // The text button is the exception, see showCategory.
        if (!b->bounds().contains(touchPoint) || b->opacity() != 255 || Background->is_busy()) continue;
        PlayEffect("tap.mp3");
        BusyLock(Background, 0.2);

        // The old category is fully closed before the new one opens. With the text button, both
        // can be the same one, and the reverse order would undo the opening.
        Sprite* open = categoryButton(CategoryNo);
        open->set_opacity(255);
        hideCategory(CategoryNo);
        open->set_picture(NumberedName("Inv_Main_thumb_%d.png", CategoryNo));

        CategoryNo = k;
        b->set_opacity(kOpenOpacity);
        b->set_picture(NumberedName("Inv_Main_thumb_Press_%d.png", k));
        showCategory(k);
    }
}

// Thumb columns shrink to nothing, lists move away. The columns share their positions, so one left
// at full size would take taps meant for another.
void invitation_cardViwe::hideCategory(int k) {
    const auto shut = [](std::array<Sprite*, kThumbCount>& list) {
        for (Sprite* t : list) {
            // A pop or bounce still running would otherwise scale the thumb up again after it was
            // shut.
            t->stop_all();
            t->set_scale(0);
        }
    };
    switch (k) {
        case kPaper: shut(PaperThumbs); break;
        case kPattern: shut(PatternThumbs); break;
        case kCorners: shut(CornerThumbs); break;
        case kTitle:
            TitleColourList->set_position(kTitleColoursAway);
            TitleColourList->jump_to_top();
            ColourPanel->set_visible(false);
            shut(TitleThumbs);
            break;
        case kStickers: StickerList->set_position(kStickerListAway); break;
        case kText:
            TextList->set_enabled(false);
            TextColourList->set_position(kTextColoursAway);
            break;
        default: break;
    }
}

void invitation_cardViwe::showCategory(int k) {
    const auto pop = [](std::array<Sprite*, kThumbCount>& list) {
        for (Sprite* t : list) PopIn(t);
    };
    switch (k) {
        case kPaper: pop(PaperThumbs); break;
        case kPattern: pop(PatternThumbs); break;
        case kCorners: pop(CornerThumbs); break;
        case kTitle:
            ColourPanel->set_position(kColourPanelOpen);
            ColourPanel->set_visible(true);
            TitleColourList->set_position(kTitleColoursOpen);
            TitleColourList->jump_to_top();
            pop(TitleThumbs);
            break;
        case kStickers:
            // The stack is numbered from the bottom, so sticker 10 is the first one seen.
            StickerList->scroll_to_top(0.3);
            StickerList->set_position(kStickerListOpen);
            break;
        case kText:
            TextList->set_enabled(true);
            // Undoes the open mark that categoryTouch has just set, so that a further tap on this
            // button passes its test and brings the editor back.
            CategoryButtons[kText - 1]->set_opacity(255);
            openEditor();
            break;
        default: break;
    }
}

// Tests the four columns row by row and acts on the first hit. Shut columns have scale 0, so in
// practice only the open one answers. The choice already on the card is ignored, as are taps while
// Background is busy.
void invitation_cardViwe::pictureTouch() {
    for (int k = 1; k <= kThumbCount; ++k) {
        const std::size_t i = std::size_t(k - 1);
        const auto hit = [&](Sprite* thumb, int current) {
            return thumb->bounds().contains(touchPoint) && k != current && !Background->is_busy();
        };
        if (hit(PaperThumbs[i], PaperNo)) {
            Complet_Check(kPaperUsed);
            PressBounce(PaperThumbs[i]);
            starTrail(PaperThumbs[i], Paper->position());
            PaperNo = k;
            Paper->set_picture(NumberedName("Inv_Paper_%d.png", k));
            return;
        }
        if (hit(PatternThumbs[i], PatternNo)) {
            Complet_Check(kPatternUsed);
            PressBounce(PatternThumbs[i]);
            PatternNo = k;
            starTrail(PatternThumbs[i], Pattern->position());
            Pattern->set_picture(NumberedName("Inv_Paper_Pattern_%d.png", k));
            return;
        }
        if (hit(CornerThumbs[i], CornerNo)) {
            Complet_Check(kCornersUsed);
            PlayEffect("tap.mp3");
            starTrail(CornerThumbs[i], Pattern->position());
            PressBounce(CornerThumbs[i], 0.8f, 0.2, false);
            CornerNo = k;
            Corners->set_picture(NumberedName("Inv_Corners_%d.png", k));
            return;
        }
        if (hit(TitleThumbs[i], TitleNo)) {
            Complet_Check(kTitleUsed);
            PressBounce(TitleThumbs[i]);
            TitleNo = k;
            // A new title starts in black again, so a colour chosen for the previous one does not
            // carry over.
            Title->set_color(kBlack);
            Title->set_picture(NumberedName("Inv_Title_%d.png", k));
            TitlePicture->set_visible(false);
            // Only these two titles have a picture; it was hidden just above, so changing from 4
            // to 1 leaves none behind.
            if (k == 4 || k == 5) {
                TitlePicture->set_picture(NumberedName("Inv_Title_img%d.png", k));
                TitlePicture->set_visible(true);
            }
            starTrail(TitleThumbs[i], Title->position());
            return;
        }
    }
}

void invitation_cardViwe::openEditor() {
    Overlay->set_opacity(255);
    Editor->set_position(Paper->position());
    // Editing starts from the text now on the card. The card itself changes only if closeEditor is
    // told to keep the result.
    Editor->set_text(CardText->text());
    Editor->set_focused(true);
    EditorClose->set_position(kCloseOpen);
    EditorDone->set_position(kDoneOpen);
    TextList->scroll_to_top(0.1);
    // StickerDepth starts at 10 and grows with every sticker added or picked, so a fixed depth of
    // 20 would in time end up below the stickers. The box and its buttons go one above the
    // overlay.
    Overlay->set_z(StickerDepth);
    Editor->set_z(StickerDepth + 1);
    EditorClose->set_z(StickerDepth + 1);
    EditorDone->set_z(StickerDepth + 1);
}

// Serves both buttons: done copies the text to the card, close leaves the card as it was. Either
// way the text colours slide into reach and the text task is reported.
void invitation_cardViwe::closeEditor(bool keepText) {
    PlayEffect("tap.mp3");
    // Must be read before the editor is emptied further down.
    if (keepText) CardText->set_text(Editor->text());
    Editor->set_position(kEditorPark);
    Editor->set_focused(false);
    Overlay->set_opacity(0);
    Editor->set_text("");
    EditorClose->set_position(kCloseAway);
    EditorDone->set_position(kDoneAway);
    if (keepText) {
        // The new text may have another height, so the list is laid out before it scrolls. It goes
        // quickly to the end and, after 0.2 seconds, back to the top.
        TextList->do_layout();
        TextList->scroll_to_bottom(0.02);
        after("ScrollTex", 0.2, [this] { ScrollTex(); });
    } else {
        TextList->scroll_to_top(0.01);
    }
    TextColourList->set_position(kTextColoursOpen);
    Complet_Check(kTextUsed);
}

void invitation_cardViwe::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}
