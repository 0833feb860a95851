#pragma once

#include "library/ModuleApplication.h"

namespace korva {

// What the library creates at start-up, in order, and the windows screens open by class name.
ModuleApplication::Setup librarySetup();

} // namespace korva
