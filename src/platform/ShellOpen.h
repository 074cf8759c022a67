#pragma once

#include <QString>
#include <functional>

// Hands a file path, web address or "mailto:" address to the desktop's default
// handler and does not look at the outcome.
namespace ShellOpen {

void open(const QString& target);

// Tests see the targets instead of launching anything; an empty function restores the desktop.
void setHandlerForTesting(std::function<void(const QString&)> handler);

} // namespace ShellOpen
