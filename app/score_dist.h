#pragma once

namespace sd {

// Runs the whole dialogue; returns after the closing prompt. The early
// endings stop the run from inside.
void make_distribution();

}  // namespace sd
