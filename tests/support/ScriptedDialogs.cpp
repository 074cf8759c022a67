/*
 * Records each request before answering it, so a test sees every dialog, scripted or not. Queued
 * answers are used first, in the order they were queued.
 */
#include "ScriptedDialogs.h"

ScriptedDialogs::ScriptedDialogs() {
    Dialogs::setHandlerForTesting(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    Dialogs::setHandlerForTesting(nullptr);
}

MessageAnswer ScriptedDialogs::message(const MessageRequest& request) {
    messages << request;
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    // With no answer queued, each button set gets its cautious choice: No for yes/no, Cancel where
    // a Cancel button exists, and Ok for a lone Ok.
    switch (request.buttons) {
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::OverwriteReloadCancel:
    case MessageButtons::ReloadCancel:
    case MessageButtons::SaveDiscardCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return MessageAnswer::Ok;
}

std::optional<QString> ScriptedDialogs::openFile(const FileDialogRequest& request) {
    fileDialogs << request;
    if (!m_files.isEmpty())
        return m_files.dequeue();
    return std::nullopt;
}
