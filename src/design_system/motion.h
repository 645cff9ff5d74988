// Whether the app animates: off when the system or the user's reduced-motion setting says so.
// The root view sets it; the design system's animations ask it for their durations.
#pragma once

namespace tarvolin {

namespace motion {

bool isReduced();
void setReduced(bool reduced);

// `ms`, or 0 while motion is reduced.
int duration(int ms);

}  // namespace motion

} // namespace tarvolin
