#pragma once
#include <map>
#include <string>

#include "core/object.h"
#include "skeleton/skeleton.h"

// Skeleton helpers (with the process-wide skeleton cache) and the game's wrappers of host calls.
class mHelper {
public:
    // A new node on the skeleton data of `json`, loaded once per process and keyed by that path alone
    // (a later call with another atlas or scale reuses the first data). Autoreleased, at (0, 0), no clip.
    static stage::SkeletonNode* createAnimation(const std::string& json, const std::string& atlas, float scale);
    // Slot colour alpha to 0 / to 1.
    static void hideSlot(stage::SkeletonNode* node, const char* slot);
    static void showSlot(stage::SkeletonNode* node, const char* slot);
    static void SetOpacityItem(stage::SkeletonNode* node, const char* slot, float alpha);
    // Alpha of the slot's colour; 0 for a slot the skeleton lacks.
    static float GetItemOpacity(stage::SkeletonNode* node, const char* slot);
    // Red, green and blue of the slot's colour; alpha stays.
    static void SetColor(stage::SkeletonNode* node, const char* slot, float r, float g, float b);
    // Developer log of every clip with its duration.
    static void printAllAnimation(stage::SkeletonNode* node);
    static void SetMultiTouch(bool flag);

    // Host calls.
    static void shareImage();
    static void Hide_Banner();
    static void Show_Banner();
    static void showBoxAd();
    static void hideBoxAd();
    static void saveImageToCameraRoll();
    static void Rate_Us();
    static void MoreApps();
    static void ShowRewardedAd(int n);
    static void DownloadZip(const std::string& url);
    static void openSupport();
    static bool hasInternetConnection();
    static std::string VersionGet();
    static bool isRewardedVideoLoaded();
    static void openParentalGate();
    static void OpenZip();

    // Skeleton data by skeleton file path; lives until the process ends.
    static std::map<std::string, stage::Ref<stage::SkeletonData>>& skeleRendererCache();
};

// Native callbacks the host makes; they only log.
void rewardUser(const char* result);
void BannerAdLoaded(float value);
void adBannerSize();
