#pragma once

#include <QString>

#include <map>
#include <utility>
#include <vector>

namespace korvane {

using EnvPairs = std::vector<std::pair<QString, QString>>;

// The environment as the program sees it: the process environment, the system environment
// (/etc/environment) and the user environment (~/.config/environment.d/*.conf,
// ~/.pam_environment), and the kernel release that stands for the system version.
class Environment {
public:
    virtual ~Environment() = default;
    virtual QString Value(const QString& name) const = 0;  // empty when not set
    virtual bool Contains(const QString& name) const = 0;
    virtual EnvPairs Process() const = 0;  // in the order of the environment block
    virtual EnvPairs System() const = 0;
    virtual EnvPairs User() const = 0;
    virtual QString KernelRelease() const = 0;  // "6.1.0-18-amd64"
    // Never a 32-bit process on a 64-bit system here.
    bool IsWow64() const { return false; }
};

class SystemEnvironment : public Environment {
public:
    QString Value(const QString& name) const override;
    bool Contains(const QString& name) const override;
    EnvPairs Process() const override;
    EnvPairs System() const override;
    EnvPairs User() const override;
    QString KernelRelease() const override;
};

// Parses "NAME=value" lines (blank lines, comments and "export " prefixes allowed; quotes
// around the value removed), as /etc/environment and environment.d files hold them.
EnvPairs ParseEnvironmentFile(const QString& text);

// A fixed environment, for tests.
class FakeEnvironment : public Environment {
public:
    EnvPairs process, system, user;
    QString kernelRelease = QStringLiteral("6.1.0-test");

    QString Value(const QString& name) const override;
    bool Contains(const QString& name) const override;
    EnvPairs Process() const override { return process; }
    EnvPairs System() const override { return system; }
    EnvPairs User() const override { return user; }
    QString KernelRelease() const override { return kernelRelease; }
};

}  // namespace korvane
