#pragma once

// What the test driver (HostDriver) and the agent inside korva-host (Agent.cpp) agree on.
//
// The agent is a stand-in module: korva-host loads it with --module like any module and calls
// its three entry points; it loads the real module library and passes every call on, unchanged.
// On DBSync it also connects to the driver's local socket and from then on answers requests.
//
// Requests and answers are JSON objects, one per line. A request carries "id" and "op"; the
// answer carries the same "id", "ok" and, when ok is false, "error". Ops that only read answer
// at once; ops that act (click, key, type, focus, answer, grid..., dataSetEdit) answer once the
// host has settled: the action has returned, or it has opened a modal window that now waits
// for the user.
#include <QByteArray>
#include <QString>

namespace e2e::protocol {

// The local socket the agent connects to (set by the driver in korva-host's environment).
inline constexpr const char* kSocketVariable = "KORVA_E2E_SOCKET";
// The real module library the agent loads and passes the entry points on to.
inline constexpr const char* kModuleVariable = "KORVA_E2E_MODULE";
// When set, the agent writes each request and each window shown or hidden to the host's output
// (Host::log()).
inline constexpr const char* kTraceVariable = "KORVA_E2E_TRACE";

// A text exactly as it is, for the texts JSON would not carry unchanged (a lone surrogate has
// no UTF-8 form): its UTF-16 code units, as hex.
inline QString exactText(const QString& text) {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2).toHex());
}
inline QString fromExactText(const QString& hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

} // namespace e2e::protocol
