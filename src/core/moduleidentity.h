#pragma once
// Identity of every module of the suite: names, standard, version and kind. Module folders take their
// identity from here when they register, so the home screen, the header, reports and state files
// agree on one spelling.
#include <span>
#include <string>

namespace kesto {

enum class ModuleKind { Screen, Tool, Placeholder };

struct ModuleIdentity {
    std::string id;
    std::string name;
    std::string nameEn;
    std::string nameHead;   // empty: the header shows `name`
    std::string code;
    std::string version;
    std::string updatedIn;  // suite version of the module's last change; empty when none
    std::string subtitle;
    ModuleKind kind;
    char letter = 0;        // built-in card icon for records without their own
};

std::span<const ModuleIdentity> moduleIdentities();
// nullptr for an unknown id.
const ModuleIdentity* moduleIdentity(const std::string& id);

// First inner size of a tool window, before it fits itself to its content.
struct ToolSize {
    int width;
    int height;
};
ToolSize toolWindowSize(const std::string& id);

}  // namespace kesto
