/*
 * Input helpers for engine commands: the whole standard input becomes one JSON object, named
 * fields come out as finite numbers, and members with unknown names become warnings. Each failing
 * check writes one Korean line to err and returns false, and leaves the output argument as it was.
 */
#include "base/enginecli.h"

#include <cmath>
#include <istream>
#include <iterator>
#include <ostream>

#include "base/jsonlimits.h"

namespace kesto {

bool readJsonInput(std::istream& in, std::ostream& err, Json& out) {
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Input that is empty or only whitespace gets its own message before any parse is tried.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        err << "입력이 비어 있습니다. JSON 입력을 표준 입력으로 주십시오.\n";
        return false;
    }
    // The depth check runs first so that the message can name the nesting limit; parseOutsideJson
    // alone would only return a discarded value.
    if (!jsonDepthOk(text)) {
        err << "입력을 JSON으로 읽을 수 없습니다. " << kJsonTooDeepMessage << "\n";
        return false;
    }
    Json parsed = parseOutsideJson(text);
    if (parsed.is_discarded()) {
        err << "입력을 JSON으로 읽을 수 없습니다.\n";
        return false;
    }
    if (!parsed.is_object()) {
        err << "입력은 JSON 객체여야 합니다.\n";
        return false;
    }
    out = std::move(parsed);
    return true;
}

bool requireNumber(const Json& obj, std::string_view field, std::ostream& err, double& out) {
    auto it = obj.find(std::string(field));
    // A null member counts as missing, so {"L": null} reads as not given rather than as not a
    // number.
    if (it == obj.end() || it->is_null()) {
        err << "필수 입력 '" << field << "'이(가) 없습니다.\n";
        return false;
    }
    if (!it->is_number()) {
        err << "입력 '" << field << "'은(는) 숫자여야 합니다.\n";
        return false;
    }
    double v = it->get<double>();
    if (!std::isfinite(v)) {
        err << "입력 '" << field << "'의 값이 올바르지 않습니다.\n";
        return false;
    }
    out = v;
    return true;
}

void unknownMembers(const Json& obj, std::initializer_list<std::string_view> known, const std::string& prefix,
                    std::vector<Warning>& out) {
    if (!obj.is_object()) return;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (auto k : known) ok = ok || it.key() == k;
        if (!ok) {
            const std::string path = prefix + it.key();
            out.push_back({path, "알 수 없는 입력 '" + path + "' (철자를 확인할 것)"});
        }
    }
}

}  // namespace kesto
