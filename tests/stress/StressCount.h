#pragma once

// The full count of a stress loop times the factor in QRVL_STRESS (1 when unset),
// at least 1, so a quick local run can shrink the long loops; CI runs the full counts.
int stressCount(int full);
