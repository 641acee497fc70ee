#pragma once
// Builds the engine from the options, runs frames until a stop condition and reports.
#include "app/Options.h"

namespace zorby {

int Run(const Options& options);

}  // namespace zorby
