#pragma once

#include <QtGlobal>

// Makes `tz` the system's time zone (the TZ variable, which Qt reads at each call) while it
// lives, and puts back what was there before.
class SystemZone {
  public:
    explicit SystemZone(const char* tz) { qputenv("TZ", tz); }
    ~SystemZone() { had_ ? qputenv("TZ", old_) : qunsetenv("TZ"); }
    SystemZone(const SystemZone&) = delete;
    SystemZone& operator=(const SystemZone&) = delete;

  private:
    const bool had_ = qEnvironmentVariableIsSet("TZ");
    const QByteArray old_ = qgetenv("TZ");
};
