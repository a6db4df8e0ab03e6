/*
 * Asks the desktop file manager on the D-Bus session bus to show objects selected in their folder
 * or open their properties, and tells whether one is running or can be started. Both requests
 * share one helper that turns paths into file URLs and sends without waiting for a reply.
 */
#include "common/platform/FileManager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include "common/platform/PathBytes.h"

namespace korvane {

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");

// False, with the bus's last error in `error` when one is given, if the bus is down or the message
// cannot be queued; true says nothing of whether the file manager acts on it.
bool Send(const QString& method, const QStringList& paths, QString* error) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (error) {
            *error = bus.lastError().message();
        }
        return false;
    }
    QStringList uris;
    for (const QString& path : paths) {
        uris << LocalFileUrl(path);
    }
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kService, method);
    message << uris << QString();  // no start-up notification id
    // Sent without waiting for the answer: the file manager may take its time to appear.
    if (!bus.send(message)) {
        if (error) {
            *error = bus.lastError().message();
        }
        return false;
    }
    return true;
}

}  // namespace

bool DBusFileManager::Available() const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return false;
    }
    // When no file manager is running, one the bus can start on demand also counts; an invalid
    // reply counts as none.
    if (bus.interface()->isServiceRegistered(kService).value()) {
        return true;
    }
    const QDBusReply<QStringList> activatable =
        bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(kService);
}

bool DBusFileManager::ShowItems(const QStringList& paths, QString* error) {
    return Send(QStringLiteral("ShowItems"), paths, error);
}

bool DBusFileManager::ShowItemProperties(const QStringList& paths, QString* error) {
    return Send(QStringLiteral("ShowItemProperties"), paths, error);
}

}  // namespace korvane
