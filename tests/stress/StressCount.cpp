/*
 * Scales a loop count by QRVL_STRESS: factor 0.1 turns 2000 into 200, 3 into 1.
 */
#include "StressCount.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

int stressCount(int full) {
    bool ok = false;
    const double factor = qEnvironmentVariable("QRVL_STRESS").toDouble(&ok);
    return ok && factor > 0 ? std::max(1, int(std::lround(full * factor))) : full;
}
