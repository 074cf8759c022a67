#pragma once

#include <QString>

// Full path of the running executable. Tests point it elsewhere so that files the tool
// keeps beside its executable (settings, guide) live in a temporary folder.
QString executablePath();
void setExecutablePathForTesting(const QString& path);
