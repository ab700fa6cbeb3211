/*
 * Builds the brief's field table once and answers lookups, slot keys, stored-or-default values and
 * visibility from it. The text, num and sel helpers fill a Field, and buildFields fixes the order
 * that the form and outlines follow. Values sit flat in the common record. A non-axis field is
 * stored under its key, and an axis field once per part under "key@part". fldState collects the
 * non-axis values that the when and dynOpts callbacks read. The Text fields' max bounds the stored
 * texts through capToBoxes.
 */
#include "core/fields/fields.h"

#include "core/state/statedoc.h"
#include "data/windregions.h"

namespace kesto::fields {

const std::vector<Part>& PARTS() {
    static const std::vector<Part> p{{"found", "기초"}, {"base", "지하"}, {"super", "지상"}};
    return p;
}

namespace {

Field text(std::string g, std::string key, std::string label, int max, bool wide = true) {
    Field f;
    f.key = std::move(key);
    f.g = std::move(g);
    f.label = std::move(label);
    f.type = FieldType::Text;
    f.def = "";
    f.max = max;
    f.wide = wide;
    return f;
}

Field num(std::string g, std::string key, std::string label, Json def, std::string unit) {
    Field f;
    f.key = std::move(key);
    f.g = std::move(g);
    f.label = std::move(label);
    f.type = FieldType::Num;
    f.def = std::move(def);
    f.unit = std::move(unit);
    return f;
}

Field sel(std::string g, std::string key, std::string label, Json def, std::vector<Option> opts, std::string unit = "") {
    Field f;
    f.key = std::move(key);
    f.g = std::move(g);
    f.label = std::move(label);
    f.type = FieldType::Sel;
    f.def = std::move(def);
    f.opts = std::move(opts);
    f.unit = std::move(unit);
    return f;
}

// Renders a stored value as text for comparisons: integers without a decimal point (24 gives
// "24"), other numbers via dump, anything else as the empty string.
std::string str(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) return v.dump();
    return {};
}

// Each option's value is the int itself and its label the decimal text, so a stored 24 compares
// equal to the option's value.
std::vector<Option> numbers(std::initializer_list<int> xs) {
    std::vector<Option> o;
    for (int x : xs) o.push_back({x, std::to_string(x)});
    return o;
}

std::vector<Field> buildFields() {
    std::vector<Field> t;
    t.push_back(text("프로젝트", "projName", "사업명", 60));
    t.push_back(text("프로젝트", "site", "대지위치", 60));
    {
        Field f = num("규모", "flB", "지하", 0, "층");
        f.step = 1;
        f.min = 0;
        t.push_back(f);
    }
    {
        Field f = num("규모", "flA", "지상", 1, "층");
        f.step = 1;
        f.min = 1;
        t.push_back(f);
    }
    t.push_back(num("규모", "area", "연면적", nullptr, "m2"));
    t.push_back(num("규모", "hBld", "높이", nullptr, "m"));
    t.push_back(text("형식", "useKind", "용도", 30));
    t.push_back(sel("형식", "strKind", "구조형식", "RC",
                    {{"RC", "철근콘크리트조"}, {"S", "철골조"}, {"SRC", "철골철근콘크리트조"}, {"ETC", "기타"}}));
    t.push_back(sel("형식", "founKind", "기초형식", "spread", {{"spread", "지내력기초"}, {"mat", "전면기초"}, {"pile", "파일기초"}}));
    // A missing founKind is read as "spread", so fe shows and the pile fields hide until "pile" is
    // chosen.
    auto pile = [](const Json& s) { return str(s.value("founKind", Json("spread"))) == "pile"; };
    {
        Field f = num("지반", "fe", "허용지내력 fe", nullptr, "kN/m2");
        // fe takes the complement of the pile fields, so exactly one side shows for any founKind.
        f.when = [pile](const Json& s) { return !pile(s); };
        f.whenOn = {"founKind"};
        t.push_back(f);
    }
    {
        Field f = text("지반", "pileKind", "파일 종류", 30);
        f.when = pile;
        f.whenOn = {"founKind"};
        t.push_back(f);
    }
    {
        Field f = num("지반", "pileD", "파일 직경", nullptr, "mm");
        f.when = pile;
        f.whenOn = {"founKind"};
        t.push_back(f);
    }
    {
        Field f = num("지반", "pileRa", "허용지지력", nullptr, "kN/본");
        f.sub = "파일 1본";
        f.when = pile;
        f.whenOn = {"founKind"};
        t.push_back(f);
    }
    {
        Field f = num("지반", "lvWater", "지하수위", nullptr, "m");
        f.sub = "G.L 기준, 없으면 비움";
        t.push_back(f);
    }
    {
        std::vector<Option> groups;
        // One option per wind-region group, with the group name as both value and label.
        for (const auto& g : data::VO_REGIONS()) groups.push_back({g.name, g.name});
        t.push_back(sel("지역", "sido", "지역 (시·도)", "경기도", groups));
    }
    {
        Field f = sel("지역", "sigun", "지역 (시·군)", "화성", {});
        // The district list is looked up from the current province, and an unknown province yields
        // no options. Each label appends the place's vo printed with %g, so 26 prints as "26" and
        // 26.5 as "26.5".
        f.dynOpts = [](const Json& s) {
            std::vector<Option> o;
            if (const auto* g = data::windRegionGroup(str(s.value("sido", Json("경기도")))))
                for (const auto& p : g->places) {
                    char vo[16];
                    std::snprintf(vo, sizeof vo, "%g", p.vo);
                    o.push_back({p.name, p.name + " (" + vo + " m/s)"});
                }
            return o;
        };
        f.whenOn = {"sido"};
        t.push_back(f);
    }
    t.push_back(sel("중요도", "IwGrade", "건물 중요도", "1", {{"특", "특등급"}, {"1", "1등급"}, {"2", "2등급"}, {"3", "3등급"}}));
    // Both read strKind as "RC" when missing. The concrete fields hide only for "S" and the steel
    // grade only for "RC", so SRC and ETC show all three.
    auto notS = [](const Json& s) { return str(s.value("strKind", Json("RC"))) != "S"; };
    auto notRC = [](const Json& s) { return str(s.value("strKind", Json("RC"))) != "RC"; };
    {
        Field f = sel("재료", "fck", "콘크리트 fck", 24, numbers({21, 24, 27, 30, 35, 40, 45, 50}), "MPa");
        // An axis field keeps one value per part, which is why fldState leaves it out.
        f.axis = true;
        f.when = notS;
        f.whenOn = {"strKind"};
        t.push_back(f);
    }
    {
        Field f = sel("재료", "fy", "철근 fy", 400, numbers({300, 350, 400, 500, 600}), "MPa");
        f.axis = true;
        f.when = notS;
        f.whenOn = {"strKind"};
        t.push_back(f);
    }
    {
        std::vector<Option> o;
        for (const char* g : {"SS275", "SM275", "SMA275", "SN275", "SHN275", "SM355", "SMA355", "SN355", "SHN355", "SM420", "SM460"})
            o.push_back({g, g});
        Field f = sel("재료", "steelGrade", "강재 강종", "SS275", o);
        f.when = notRC;
        f.whenOn = {"strKind"};
        t.push_back(f);
    }
    return t;
}

}  // namespace

const std::vector<Field>& FIELDS() {
    // Built on first use and never changed, so pointers from field() stay valid for the rest of
    // the run.
    static const std::vector<Field> t = buildFields();
    return t;
}

const Field* field(const std::string& key) {
    // A linear search that returns the first match, or nullptr for an unknown key.
    for (const auto& f : FIELDS())
        if (f.key == key) return &f;
    return nullptr;
}

Ref fldRef(const std::string& ref) {
    // Splits at the first '@' only, so "a@b@c" gives key "a" and axis "b@c".
    auto at = ref.find('@');
    if (at == std::string::npos) return {ref, ""};
    return {ref.substr(0, at), ref.substr(at + 1)};
}

std::string fldSlot(const std::string& ref) {
    Ref r = fldRef(ref);
    const Field* f = field(r.key);
    // The part suffix survives only on axis fields: "fck@found" stays whole, "fe@found" collapses
    // to "fe", and an unknown key keeps only its text before '@'.
    if (f && f->axis && !r.axis.empty()) return r.key + "@" + r.axis;
    return r.key;
}

Json fldValue(const Json& common, const std::string& slot) {
    if (common.is_object()) {
        auto it = common.find(slot);
        // A stored null or empty string counts as unset. A whitespace-only string is returned as
        // stored, and blank() later treats it as empty.
        if (it != common.end() && !it->is_null() && !(it->is_string() && it->get<std::string>().empty())) return *it;
    }
    // The "@part" suffix is stripped before the lookup, so "fck@base" with nothing stored gives
    // the fck default, 24.
    const Field* f = field(fldRef(slot).key);
    // A field with no default, or an unknown key, yields the empty string rather than null.
    if (!f || f->def.is_null()) return "";
    return f->def;
}

Json fldState(const Json& common) {
    Json s = Json::object();
    for (const auto& f : FIELDS())
        if (!f.axis) s[f.key] = fldValue(common, f.key);
    return s;
}

// A field without a when callback always shows.
bool shown(const Field& f, const Json& state) { return !f.when || f.when(state); }

std::vector<Option> optionsOf(const Field& f, const Json& state) { return f.dynOpts ? f.dynOpts(state) : f.opts; }

bool blank(const Json& v) {
    if (v.is_null()) return true;
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // Whitespace-only text counts as blank, while numbers never do, zero included.
        return s.find_first_not_of(" \t\r\n") == std::string::npos;
    }
    return false;
}

std::string objectParticle(const std::string& word) {
    // The last UTF-8 character; a Hangul syllable (U+AC00..U+D7A3) has a final consonant when
    // (code - 0xAC00) % 28 != 0.
    if (word.size() >= 3) {
        // Reads the last three bytes; a lead byte of the form 1110xxxx starts a three-byte
        // character, which is how every Hangul syllable is encoded. Example: 초 is U+CD08, 0xCD08 -
        // 0xAC00 = 8456, 8456 % 28 = 0, giving "를"; 층 is U+CE35, 8757 % 28 = 21, giving "을".
        auto b = [&](size_t i) { return static_cast<unsigned char>(word[word.size() - 3 + i]); };
        if ((b(0) & 0xF0) == 0xE0) {
            uint32_t cp = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
            if (cp >= 0xAC00 && cp <= 0xD7A3) return (cp - 0xAC00) % 28 ? "을" : "를";
        }
    }
    // Words shorter than three bytes or ending in anything but a Hangul syllable, such as Latin
    // letters or digits, get "를".
    return "를";
}

size_t boxLength(const std::string& slot) {
    const Field* f = field(fldRef(slot).key);
    // Only Text fields with a positive max have a box. Num and Sel slots and unknown keys give 0.
    return f && f->type == FieldType::Text && f->max > 0 ? static_cast<size_t>(f->max) : 0;
}

size_t capToBoxes(Json& record) {
    // A non-object record is capped as one value with capTexts' own default limit.
    if (!record.is_object()) return state::capTexts(record);
    size_t n = 0;
    for (auto& [slot, v] : record.items()) {
        const size_t box = boxLength(slot);
        // A box length of 0 falls back to kMaxTextChars: projName is cut at 60, while sido, a Sel,
        // gets the general cap. The returned count sums the cuts over all slots.
        n += state::capTexts(v, box ? box : state::kMaxTextChars);
    }
    return n;
}

}  // namespace kesto::fields
