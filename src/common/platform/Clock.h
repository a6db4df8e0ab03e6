#pragma once

#include <QDateTime>

#include <optional>

namespace korvane {

// Local time as the program reads it; tests fix it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;
    // The whole second since 1970 (UTC) that Now() falls in, where the clock tells it without
    // working out the local time (texts of the time can then be kept for that second).
    virtual std::optional<qint64> SecondsNow() const { return std::nullopt; }
};

class SystemClock : public Clock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
    std::optional<qint64> SecondsNow() const override { return QDateTime::currentSecsSinceEpoch(); }
};

class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime now) : now_(std::move(now)) {}
    QDateTime Now() const override { return now_; }
    void Set(QDateTime now) { now_ = std::move(now); }
    void AddSeconds(qint64 seconds) { now_ = now_.addSecs(seconds); }

private:
    QDateTime now_;
};

}  // namespace korvane
