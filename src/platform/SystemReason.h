#pragma once

#include <QString>

// The reason an errno gives, worded for a Japanese author: the common causes of a
// failed save in Japanese, any other code in the system's own words.
QString systemReason(int code);
