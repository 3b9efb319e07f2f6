#include "operations/CommandManager.h"

namespace ConfigMod {

CommandManager& CommandManager::Instance() {
    static CommandManager manager;
    return manager;
}

void CommandManager::Push(const std::string& key, Command* command) {
    m_undo[key].emplace_back(command);
    auto redo = m_redo.find(key);
    if (redo == m_redo.end()) return;
    while (!redo->second.empty()) redo->second.pop_back();   // newest first
}

bool CommandManager::move(std::map<std::string, Stack>& from, std::map<std::string, Stack>& to, const std::string& key,
                          bool undo) {
    auto stack = from.find(key);
    if (stack == from.end() || stack->second.empty()) return false;
    // Moved first and run afterwards: a command that fails stays moved.
    to[key].push_back(std::move(stack->second.back()));
    stack->second.pop_back();
    Command& command = *to[key].back();
    return undo ? command.Undo() : command.Redo();
}

bool CommandManager::Undo(const std::string& key) { return move(m_undo, m_redo, key, true); }

bool CommandManager::Redo(const std::string& key) { return move(m_redo, m_undo, key, false); }

int CommandManager::countOf(const std::map<std::string, Stack>& stacks, const std::string& key) {
    auto stack = stacks.find(key);
    return stack == stacks.end() ? 0 : int(stack->second.size());
}

int CommandManager::UndoCount(const std::string& key) const { return countOf(m_undo, key); }

int CommandManager::RedoCount(const std::string& key) const { return countOf(m_redo, key); }

std::string CommandManager::GetUndoDescription(const std::string& key) const {
    auto stack = m_undo.find(key);
    if (stack == m_undo.end() || stack->second.empty()) return std::string();
    return stack->second.back()->GetDescription();
}

void CommandManager::Clear() {
    m_undo.clear();
    m_redo.clear();
}

} // namespace ConfigMod
