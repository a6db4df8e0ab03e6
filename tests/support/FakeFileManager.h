#pragma once

#include <QStringList>

#include <vector>

#include "common/platform/FileManager.h"

namespace korvane::test {

// A file manager on a pretend session bus: records what it was asked to show.
class FakeFileManager : public FileManager {
public:
    bool available = true;
    std::vector<QStringList> shown;       // ShowItems
    std::vector<QStringList> properties;  // ShowItemProperties

    bool Available() const override { return available; }
    bool ShowItems(const QStringList& paths, QString*) override {
        shown.push_back(paths);
        return available;
    }
    bool ShowItemProperties(const QStringList& paths, QString*) override {
        properties.push_back(paths);
        return available;
    }
};

}  // namespace korvane::test
