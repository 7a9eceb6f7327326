// Receives NetworkManager's D-Bus signals on the controller's event thread.
#pragma once

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace SenderPlatform {

class NetworkManagerWifiController;

// A QObject because Qt delivers D-Bus signals to slots; the message parameter is there for the
// sender's object path, which the signal's arguments lack.
class NetworkManagerEvents : public QObject {
    Q_OBJECT
public:
    explicit NetworkManagerEvents(NetworkManagerWifiController* controller) : mController(controller) {}

public slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated,
                           const QDBusMessage& message);

private:
    // Not owned: the controller outlives this object and deletes it.
    NetworkManagerWifiController* mController;
};

}  // namespace SenderPlatform
