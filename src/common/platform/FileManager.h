#pragma once

#include <QString>
#include <QStringList>

namespace korvane {

// The desktop's file manager as it offers itself on the session bus
// (org.freedesktop.FileManager1): showing objects selected in their folder and their properties
// window. Tests replace it with a recorder.
class FileManager {
public:
    virtual ~FileManager() = default;
    // True when a file manager answers (or can be started) on the session bus.
    virtual bool Available() const = 0;
    // Opens the objects' folder with the objects selected; false with the reason when the request
    // could not be sent. Never waits for the file manager.
    virtual bool ShowItems(const QStringList& paths, QString* error = nullptr) = 0;
    // Opens the file manager's properties window for the objects; as above.
    virtual bool ShowItemProperties(const QStringList& paths, QString* error = nullptr) = 0;
};

class DBusFileManager : public FileManager {
public:
    bool Available() const override;
    bool ShowItems(const QStringList& paths, QString* error) override;
    bool ShowItemProperties(const QStringList& paths, QString* error) override;
};

}  // namespace korvane
