#include "platform/Cp932.h"

// Exits 0 when code page 932 converts in this process, 1 when it does not: the
// converter's availability is a property of the process's environment.
int main() {
    return Cp932::isAvailable() ? 0 : 1;
}
