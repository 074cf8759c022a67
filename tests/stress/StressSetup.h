#pragma once

#include <QString>

// The full count of a stress loop times the factor in QRVL_STRESS (1 when unset),
// at least 1, so a quick local run can shrink the long loops; CI runs the full counts.
int stressCount(int full);

// A folder template for a stress test's files: in /dev/shm when it is there. A kill
// tests the process dying, not the machine, and the page cache behaves alike on every
// file system, so a memory file system gives the same proof without waiting for disks.
QString stressFolderTemplate();
