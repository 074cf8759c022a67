#pragma once

#include <QString>
#include <functional>

class QWidget;

// Hands a file path, web address or "mailto:" address to the desktop's default handler.
namespace ShellOpen {

// False when the desktop could not hand it over (no browser, mail program or viewer).
bool open(const QString& target);

// Opens, or says in a warning box owned by `owner` that the target could not be opened.
void openOrWarn(QWidget* owner, const QString& target);

// Tests see the targets and answer for the desktop; an empty function restores the desktop.
void setHandlerForTesting(std::function<bool(const QString&)> handler);

} // namespace ShellOpen
