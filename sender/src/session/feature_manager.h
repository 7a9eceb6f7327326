// The receiver's feature flags: feature id -> value, with defaults for the ids the sender knows.
// Filled on the session thread from the connection's configuration, read on the main thread.
#pragma once

#include <QHash>
#include <QObject>

#include <map>
#include <mutex>
#include <string>

namespace Sender {

class FeatureManager : public QObject {
    Q_OBJECT
public:
    explicit FeatureManager(QObject* parent = nullptr);

    // Writes the defaults over their ids; other ids keep their values (an update within one
    // connection).
    void resetConfig();
    // The configuration of a new connection starts from the defaults alone: ids without a default
    // that the previous receiver sent are forgotten.
    void resetForNewConnection();
    // Keys and values are decimal texts; one that is not a number counts as 0.
    void updateFeatureConfig(std::map<std::string, std::string> config);
    // The stored value, -1 when the id has none.
    int getFeatureConfig(int featureId);

    bool getRemoteViewEnabled();
    bool getAdvRemoteViewEnabled();
    int getAutoLayoutConfigInNumber();
    bool getWindowProjectionEnabled();
    bool getModerationEnabled();
    int getMinAdminPasswdLength();
    int getMaxAdminPasswdLength();
    bool getRemoteViewAnnotationEnabled();
    bool getStreamingAnnotationEnabled();
    bool getSmartLaserPointerEnabled();

private:
    void writeDefaults();

    std::mutex mMutex;
    QHash<int, int> mFeatures;
};

}  // namespace Sender
