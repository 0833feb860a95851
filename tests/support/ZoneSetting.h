#pragma once

// Sets TZ for one test and puts the previous setting back.

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace testzone {

class ZoneSetting {
public:
    // nullptr: TZ unset.
    explicit ZoneSetting(const char* zone)
        : had_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ")) {
        if (zone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        tzset();
    }
    ~ZoneSetting() {
        if (had_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        tzset();
    }
    ZoneSetting(const ZoneSetting&) = delete;
    ZoneSetting& operator=(const ZoneSetting&) = delete;

private:
    bool had_;
    QByteArray previous_;
};

} // namespace testzone
