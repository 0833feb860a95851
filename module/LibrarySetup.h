#pragma once

#include "module/ModuleApplication.h"

namespace korva {

// What the library creates at start-up, in order, and the screen the routine opens.
ModuleApplication::Setup librarySetup();

} // namespace korva
