#pragma once
// The calculation report a module fills in renderReport. The host only creates the kit and hands it
// to the module; the blocks, pagination and painting live with the report kit itself.
#include "core/suite.h"

namespace kesto {

class ReportKit {
public:
    explicit ReportKit(ReportMode mode) : m_mode(mode) {}
    virtual ~ReportKit() = default;
    ReportMode mode() const { return m_mode; }

private:
    ReportMode m_mode;
};

}  // namespace kesto
