#pragma once
// Which version of each module this computer has seen, for the UPDATE pill on the home cards.
// Kept in the settings store as "calc.seen" (id → version text), so every window shares it.
#include <map>
#include <string>
#include <vector>

namespace kesto {

struct ModuleRecord;

class SeenMap {
public:
    explicit SeenMap(std::string suiteVersion);

    std::map<std::string, std::string> read() const;
    // The stamp written when a module is opened.
    std::string stampFor(const ModuleRecord& rec) const;
    void stamp(const ModuleRecord& rec) const;
    // First run on this computer: stamp every ready module so a new installation shows no pills.
    // A map that already holds anything is left alone.
    void seedIfEmpty(const std::vector<const ModuleRecord*>& ready) const;
    bool isUpdated(const ModuleRecord& rec) const;

private:
    void write(const std::map<std::string, std::string>& m) const;
    std::string m_suiteVersion;
};

}  // namespace kesto
