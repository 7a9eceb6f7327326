/*
 * Keeps a table of integer feature values and answers typed questions about it. Configuration
 * texts pass through a strict number parser into the hash under the mutex. The getters read
 * through getFeatureConfig, which holds the same mutex for the lookup alone, and turn the number
 * into a switch, a length or a layout size. An id without an entry reads as -1, so its meaning
 * depends on each getter's comparison.
 */
#include "session/feature_manager.h"

#include <QDebug>

#include <charconv>

#include "log_text/log_text.h"

namespace Sender {

namespace {

// The whole text must be a number that fits an int: "12a", " 5", "+5" and "99999999999" give 0,
// while "-3" gives -3.
int decimalOrZero(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value, 10);
    if (error != std::errc() || at != end) return 0;
    return value;
}

}  // namespace

FeatureManager::FeatureManager(QObject* parent) : QObject(parent) { resetConfig(); }

// The caller holds mMutex, except in the constructor's own chain through resetConfig, which takes
// it; locking again here would deadlock, as std::mutex is not recursive.
void FeatureManager::writeDefaults() {
    for (int id : {1, 2, 3, 4, 5, 6, 101, 102, 103, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214,
                   243, 245}) {
        mFeatures.insert(id, 0);
    }
    mFeatures.insert(201, 101);
}

void FeatureManager::resetConfig() {
    std::lock_guard lock(mMutex);
    writeDefaults();
}

void FeatureManager::resetForNewConnection() {
    std::lock_guard lock(mMutex);
    mFeatures.clear();
    writeDefaults();
}

void FeatureManager::updateFeatureConfig(std::map<std::string, std::string> config) {
    std::lock_guard lock(mMutex);
    for (const auto& [name, value] : config) {
        qDebug("FeatureManager::updateFeatureConfig name = %s value = %s", logtext::printable(name).c_str(),
               logtext::printable(value).c_str());
        mFeatures.insert(decimalOrZero(name), decimalOrZero(value));
    }
}

int FeatureManager::getFeatureConfig(int featureId) {
    int result = -1;
    {
        std::lock_guard lock(mMutex);
        auto found = mFeatures.constFind(featureId);
        if (found != mFeatures.constEnd()) result = found.value();
    }
    qDebug("FeatureManager::getFeatureConfig featureId = %d, result = %d", featureId, result);
    return result;
}

bool FeatureManager::getRemoteViewEnabled() {
    bool result = getFeatureConfig(205) != 0;
    qDebug("FeatureManager::getRemoteViewEnabled result %d", result);
    return result;
}

bool FeatureManager::getAdvRemoteViewEnabled() { return getFeatureConfig(211) != 0; }

int FeatureManager::getAutoLayoutConfigInNumber() {
    int result = 1;
    // The default 101, a missing id (-1) and unknown values keep the 1 set above.
    switch (getFeatureConfig(201)) {
        case 102: result = 2; break;
        case 103: result = 3; break;
        case 104: result = 4; break;
        default: break;
    }
    qDebug("FeatureManager::getAutoLayoutConfigInNumber result = %d", result);
    return result;
}

bool FeatureManager::getWindowProjectionEnabled() { return getFeatureConfig(227) != 0; }
bool FeatureManager::getModerationEnabled() { return getFeatureConfig(212) != 0; }

int FeatureManager::getMinAdminPasswdLength() {
    int length = getFeatureConfig(235);
    qDebug("FeatureManager::getMinAdminPasswdLength length = %d", length);
    return length;
}

int FeatureManager::getMaxAdminPasswdLength() {
    int length = getFeatureConfig(236);
    qDebug("FeatureManager::getMaxAdminPasswdLength length = %d", length);
    return length;
}

bool FeatureManager::getRemoteViewAnnotationEnabled() { return getFeatureConfig(243) != 0; }
bool FeatureManager::getStreamingAnnotationEnabled() { return getFeatureConfig(245) != 0; }
// Id 232 has no default and reads -1 until a configuration brings it; "> 0" takes that as off,
// where "!= 0" would take it as on.
bool FeatureManager::getSmartLaserPointerEnabled() { return getFeatureConfig(232) > 0; }

}  // namespace Sender
