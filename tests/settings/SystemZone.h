#pragma once

#include <QByteArray>
#include <QtGlobal>

// Makes `tz` the system's time zone (the TZ variable, which Qt reads at each call) while it
// lives, and puts back what was there before.
class SystemZone {
  public:
    explicit SystemZone(const char* tz)
        : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        qputenv("TZ", tz);
    }
    ~SystemZone() {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
    }
    SystemZone(const SystemZone&) = delete;
    SystemZone& operator=(const SystemZone&) = delete;

  private:
    bool had_;
    QByteArray old_;
};
