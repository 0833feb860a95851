#pragma once

#include "host/app/CheckOptions.h"
#include "host/app/CheckResult.h"

// korva-check's output: one entry per row checked, "ok" or its failing rules, in the chosen
// format.
QString checkReport(const korvacheck::CheckTable& table, CheckFormat format);
