/*
 * Static helpers that stand between the game's scenes and two services, skeletons and the host
 * platform. Skeleton nodes are built on data kept in one map for the whole process, and the slot
 * setters first pass a check that turns a null node or an unknown slot into a no-op. Host requests
 * go either through the GameApp object, when there is one, or straight to the host by class,
 * method name and signature.
 */
#include "shell/mHelper.h"

#include <string_view>

#include "shell/GameApp.h"
#include "core/log.h"
#include "platform/host.h"

std::map<std::string, stage::Ref<stage::SkeletonData>>& mHelper::skeleRendererCache() {
    // Allocated once and never deleted, so no static destructor drops the skeleton references
    // during process exit, when objects they rely on may already be gone.
    static auto* cache = new std::map<std::string, stage::Ref<stage::SkeletonData>>();
    return *cache;
}

stage::SkeletonNode* mHelper::createAnimation(const std::string& json, const std::string& atlas, float scale) {
    auto& cache = skeleRendererCache();
    auto it = cache.find(json);
    // An entry holding an empty reference counts as missing, so a load that gave nothing is tried
    // again on the next call. That is why insert_or_assign is used: a plain insert would leave the
    // empty entry in place.
    if (it == cache.end() || !it->second) {
        stage::Ref<stage::SkeletonData> data = stage::skeleton_cache().get(json, atlas, scale);
        it = cache.insert_or_assign(json, data).first;
    }
    return stage::SkeletonNode::create(it->second.get());
}

namespace {
// The node when its skeleton has `slot`. Scenes name only slots of the file they loaded, so a missing one is a
// slip in the scene: a developer line, and the setter does nothing.
stage::SkeletonNode* withSlot(stage::SkeletonNode* node, const char* slot) {
    // A null node is passed over without a log line, unlike a missing slot.
    if (!node) return nullptr;
    if (node->slot_color(slot)) return node;
    stage::log::debug("skeleton", "no slot \"%s\"", slot);
    return nullptr;
}
}  // namespace

void mHelper::hideSlot(stage::SkeletonNode* node, const char* slot) {
    if (withSlot(node, slot)) node->set_slot_alpha(slot, 0.0f);
}

void mHelper::showSlot(stage::SkeletonNode* node, const char* slot) {
    if (withSlot(node, slot)) node->set_slot_alpha(slot, 1.0f);
}

void mHelper::SetOpacityItem(stage::SkeletonNode* node, const char* slot, float alpha) {
    if (withSlot(node, slot)) node->set_slot_alpha(slot, alpha);
}

// Reads the colour directly instead of through withSlot, so asking about a missing slot leaves no
// log line. A null node also reads as 0, just like a fully transparent slot.
float mHelper::GetItemOpacity(stage::SkeletonNode* node, const char* slot) {
    if (!node) return 0;
    auto color = node->slot_color(slot);
    return color ? color->a : 0.0f;
}

void mHelper::SetColor(stage::SkeletonNode* node, const char* slot, float r, float g, float b) {
    if (withSlot(node, slot)) node->set_slot_rgb(slot, r, g, b);
}

void mHelper::printAllAnimation(stage::SkeletonNode* node) {
    if (!node) return;
    stage::log::debug("skeleton", "Animations of the skeleton:");
    for (const auto& clip : node->clips())
        stage::log::debug("skeleton", "%s -> duration %0.2f ", clip.name.c_str(), clip.duration);
}

void mHelper::SetMultiTouch(bool) {}

namespace {
// Callers must test the result: with no application object the request is dropped after this
// warning.
GameApp* app() {
    GameApp* a = GameApp::shared();
    if (!a) stage::log::warn("host", "no application object for a host call");
    return a;
}
}  // namespace

void mHelper::shareImage() {
    if (auto* a = app()) a->ShowShareDailog();
}
void mHelper::Hide_Banner() {
    if (auto* a = app()) a->HideBannerAd();
}
void mHelper::Show_Banner() {
    if (auto* a = app()) a->ShowBannerAd();
}
void mHelper::showBoxAd() {
    if (auto* a = app()) a->showBoxAd();
}
void mHelper::hideBoxAd() {
    if (auto* a = app()) a->hideBoxAd();
}
void mHelper::saveImageToCameraRoll() {
    if (auto* a = app()) a->SaveImageToAlbum();
}
void mHelper::Rate_Us() {
    if (auto* a = app()) a->rateus();
}
void mHelper::MoreApps() {
    if (auto* a = app()) a->MoreApps();
}

void mHelper::ShowRewardedAd(int n) {
    const std::string text = std::to_string(n);
    stage::log::debug("host", "Go Reword %s", text.c_str());
    if (auto* a = app()) a->ShowRewardedAd(text);
}

void mHelper::DownloadZip(const std::string& url) {
    if (stage::host().call(kHostApplicationClass, "downloadFile", "(Ljava/lang/String;)V", {stage::HostValue(url)}))
        stage::log::debug("host", "Call ...DownloadZip");
}

void mHelper::openSupport() { stage::host().call(kHostActivityClass, "openSupport", "()V", {}); }

bool mHelper::hasInternetConnection() {
    // Connected means that the call gave a value, the value is a bool and it is true. Without a
    // value the method leaves before the log line; a value of another type is logged as 0.
    auto result = stage::host().call(kHostConnectivityClass, "isConnectedToInternet", "()Z", {});
    if (!result) return false;
    const bool* b = std::get_if<bool>(&*result);
    const bool connected = b && *b;
    stage::log::debug("host", "is connected: %d", connected ? 1 : 0);
    return connected;
}

std::string mHelper::VersionGet() { return kGameVersion; }

bool mHelper::isRewardedVideoLoaded() { return false; }
void mHelper::openParentalGate() {}
void mHelper::OpenZip() {}

void rewardUser(const char* result) {
    // The host may pass anything, null included; keep our own copy of whatever text it is.
    const std::string text = result ? result : "";
    // Only the sign is logged, since compare may return any magnitude: "NotShow" gives 0, "Done"
    // gives -1 and "Shown" gives 1.
    const int cmp = text.compare("NotShow");
    stage::log::debug("host", "Result %d", cmp < 0 ? -1 : (cmp > 0 ? 1 : 0));
    if (cmp == 0) stage::log::debug("host", "Not Showwing");
}

void BannerAdLoaded(float value) { stage::log::debug("host", "Banner Ad Loaded %f", value); }

void adBannerSize() {}
