#pragma once

#include "host/app/CheckOptions.h"
#include "host/app/ParametrosCheck.h"

#include <vector>

// korva-check's output: one entry per company, "ok" or its failing rules, in the chosen format.
QString checkReport(const std::vector<korvacheck::CompanyResult>& results, CheckFormat format);
