#pragma once

#include <cstdint>

// The three functions the module exports (C linkage) and a host resolves by name after loading
// the library. The database handle is the host's open session (a db::Connection*); the other
// 32-bit arguments are ignored, kept for the calling order hosts use.
extern "C" {
using DBSyncFunction = void (*)(std::int32_t reserved1, void* databaseHandle,
                                std::int32_t reserved3);
using Ex_F_ParametrosCompraGadoFunction = void (*)(std::int32_t reserved, std::uint8_t modal);
using LibExitFunction = void (*)();
}

namespace korva {
inline constexpr const char* kModuleLibraryName = "parametroscompragado";
inline constexpr const char* kDBSyncName = "DBSync";
inline constexpr const char* kExParametrosName = "Ex_F_ParametrosCompraGado";
inline constexpr const char* kLibExitName = "LibExit";
} // namespace korva
