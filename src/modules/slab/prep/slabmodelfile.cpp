#include "modules/slab/prep/slabmodelfile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/jsonlimits.h"
#include "mgt/model.h"
#include "mgt/reader.h"

namespace kesto::slab {

namespace {

std::filesystem::path pathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Model records written out as JSON: {"db": {keyword: {id: record}}, "select": …}, or the db alone.
SlabModel fromJson(const std::string& text, std::string* error) {
    SlabModel m;
    const Json j = parseOutsideJson(text);
    const Json& db = j.is_object() && j.contains("db") ? j["db"] : j;
    if (!db.is_object() || !db.contains("NODE") || !db["NODE"].is_object()) {
        if (error) *error = "모델 파일이 아닙니다: 절점(NODE)이 없습니다";
        return m;
    }
    for (const auto& [k, v] : db.items())
        if (v.is_object()) m.db[k] = v;
    if (j.is_object() && j.contains("select") && j["select"].is_object()) m.select = j["select"];
    return m;
}

}  // namespace

SlabModel readModelFile(const std::string& path, std::string* error) {
    SlabModel m;
    const std::filesystem::path p = pathOf(path);
    std::error_code ec;
    // Only a regular file: opening a pipe would wait for a writer.
    if (!std::filesystem::is_regular_file(p, ec)) {
        if (error) *error = "모델 파일을 찾을 수 없습니다: " + path;
        return m;
    }
    const auto size = std::filesystem::file_size(p, ec);
    if (ec || size > mgt::kMaxReadBytes) {
        if (error) *error = "모델 파일이 너무 큽니다: " + path;
        return m;
    }
    std::ifstream f(p, std::ios::binary);
    std::ostringstream bytes;
    bytes << f.rdbuf();
    if (!f && !f.eof()) {
        if (error) *error = "모델 파일을 읽지 못했습니다: " + path;
        return m;
    }
    const std::string ext = lower(p.extension().string());
    if (ext == ".json") return fromJson(bytes.str(), error);
    const mgt::ModelFile file = mgt::readModel(bytes.str());
    if (!file.ok()) {
        if (error) *error = file.stop;
        return m;
    }
    m.db = file.db;
    m.select = file.select;
    return m;
}

SlabModel modelOfRecord(const Json& flat, std::string* error) {
    if (!flat.is_object() || !flat.contains("_model") || !flat["_model"].is_string()) return {};
    SlabModel m = readModelFile(flat["_model"].get<std::string>(), error);
    m.source = pathOf(flat["_model"].get<std::string>()).filename().string();
    return m;
}

}  // namespace kesto::slab
