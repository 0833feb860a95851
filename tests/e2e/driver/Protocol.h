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
namespace e2e::protocol {

// The local socket the agent connects to (set by the driver in korva-host's environment).
inline constexpr const char* kSocketVariable = "KORVA_E2E_SOCKET";
// The real module library the agent loads and passes the entry points on to.
inline constexpr const char* kModuleVariable = "KORVA_E2E_MODULE";
// When set, the agent writes each request and each window shown or hidden to the host's output
// (Host::log()).
inline constexpr const char* kTraceVariable = "KORVA_E2E_TRACE";

} // namespace e2e::protocol
