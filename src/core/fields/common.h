#pragma once
// The common settings: one flat record shared by the project brief and the modules. It always holds
// the nine common keys; brief values live beside them under their slot keys.
#include <QString>

#include "base/json.h"

namespace kesto {

class Common {
public:
    static Common& instance();

    // The nine common keys with their defaults, in their fixed order.
    static const Json& defaults();
    // The nine common values as a new record.
    Json nine() const;
    const Json& record() const { return m_record; }

    // Merges what the settings store holds over the defaults; an unreadable record leaves them.
    void restore();
    // Writes the whole record to the settings store; a failed write is ignored.
    void save() const;
    void set(const std::string& key, const Json& value);
    void replace(const Json& record);

    QString projName() const;

private:
    Common();
    Json m_record;
};

inline Common& COMMON() { return Common::instance(); }

}  // namespace kesto
