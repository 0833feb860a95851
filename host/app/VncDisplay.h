#pragma once

#include <QString>
#include <memory>

class QTemporaryDir;
#include <sys/types.h>

// The windows of korva-host served over VNC to a machine without a display, reachable from
// this machine only: a private X display (Xvfb) that no network reaches, and x11vnc showing it
// on the loopback interface. Another machine reaches it through an SSH tunnel
// (ssh -L 5900:127.0.0.1:5900 user@this-machine), which also encrypts what VNC sends in the
// clear. The display admits only clients holding its cookie (korva-host and x11vnc). Made before
// the application object exists (creating it connects to the display).
class VncDisplay {
public:
    struct Options {
        int port = 5900;
        // A file whose first line is the password VNC viewers must give; empty: none asked.
        QString passwordFile;
        bool verbose = false; // the two servers' own messages go to stderr
    };

    // Starts both servers and names the display in DISPLAY. On failure, returns nothing and
    // says why in `error`.
    static std::unique_ptr<VncDisplay> start(const Options& options, QString& error);
    // Stops both servers.
    ~VncDisplay();
    VncDisplay(const VncDisplay&) = delete;
    VncDisplay& operator=(const VncDisplay&) = delete;

    QString display() const { return display_; }
    int port() const { return port_; }

private:
    VncDisplay();

    std::unique_ptr<QTemporaryDir> authorityDir_;
    pid_t xvfb_ = -1;
    pid_t x11vnc_ = -1;
    QString display_;
    int port_ = 0;
};
