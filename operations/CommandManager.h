#pragma once
// The per-controller history of undoable configuration changes. An undoable
// operation that succeeded hands the manager a second instance of itself,
// filed under the controller's unique id; the manager owns it from then on.
// Undo and redo move the newest command between a controller's two stacks
// and then run it; a new push discards what had been undone.
//
// The history lives in memory for the life of the process. No front end of
// this library offers undo or redo: the recorded commands find their devices
// again by logical drive number, which after a later renumbering or deletion
// names another drive.

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace ConfigMod {

class Command {
public:
    virtual ~Command() = default;
    virtual bool Undo() = 0;
    virtual bool Redo() = 0;
    virtual std::string GetDescription() = 0;
};

class CommandManager {
public:
    static CommandManager& Instance();

    void Push(const std::string& key, Command* command);
    bool Undo(const std::string& key);
    bool Redo(const std::string& key);
    int UndoCount(const std::string& key) const;
    int RedoCount(const std::string& key) const;
    std::string GetUndoDescription(const std::string& key) const;
    // Forgets every history (tests).
    void Clear();

private:
    using Stack = std::deque<std::unique_ptr<Command>>;
    static int countOf(const std::map<std::string, Stack>& stacks, const std::string& key);
    static bool move(std::map<std::string, Stack>& from, std::map<std::string, Stack>& to, const std::string& key,
                     bool undo);

    std::map<std::string, Stack> m_undo;
    std::map<std::string, Stack> m_redo;
};

} // namespace ConfigMod
