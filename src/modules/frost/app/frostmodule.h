#pragma once
// The frost-depth screen module (id `frost`).
#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "core/module.h"

namespace kesto::frost {

inline constexpr const char* kSettingsKey = "frostcalc.state";

ModuleRecord frostRecord();

// What the module's own actions offer besides the module api (its tests drive them directly).
class FrostScreen {
public:
    virtual ~FrostScreen() = default;
    // "동결지수표 불러오기" with the chosen file.
    virtual bool importTable(const QString& path) = 0;
    // A click on the map at these coordinates.
    virtual void pick(double lat, double lon) = 0;
    // The last toast the module showed.
    virtual QString lastToast() const = 0;
};

// The region groups of the station list; empty when they do not cover the table exactly once.
std::vector<std::pair<std::string, std::vector<std::string>>> regionGroups(const std::vector<std::string>& stations);

}  // namespace kesto::frost
