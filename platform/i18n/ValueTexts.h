#pragma once

#include "platform/db/Value.h"

namespace i18n {

// The data-access layer's conventions for values in the active language: the number separators
// of the language's usual region and the texts of refused values. The dispatcher hands this to
// the data-access layer when the program starts.
const db::SessionValueTexts& sessionValueTexts();

} // namespace i18n
