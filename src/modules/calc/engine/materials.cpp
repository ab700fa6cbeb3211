/*
 * Builds a fixed table of building materials once and answers lookups over it. Each row carries a
 * density range, an optional given unit weight, a source key and aliases. build() flattens the
 * category lists into Material items in listing order and records the category order. materials()
 * keeps the result in a function-local static, so every caller and every returned pointer refer to
 * the same table. unitWeight prefers a given unit weight and otherwise multiplies a density chosen
 * by pick by G; findMaterial returns the first exact match, and searchMaterials returns every
 * substring match.
 */
#include "modules/calc/engine/materials.h"

#include <cmath>

namespace kesto::calc {

namespace {

// Source keys for the rows below; each equals a key in t.srcs, which is what lets citation() turn
// it into a full reference.
const char* D = "L2000-2.1";
const char* W = "L2000-2.2";

// One listed item before flattening: lo and hi are densities in t/m³, equal unless the table gives
// a range, and only a positive w becomes Material::w.
struct Row {
    const char* id;
    const char* ko;
    double lo, hi;
    double w;  // 0: none
    const char* src;
    // Alternative spellings; findMaterial matches them whole and searchMaterials by substring,
    // both after ASCII lowercasing.
    std::vector<std::string> alias;
};

// Category, then its items; "" as source marks a reference value not in the cited tables.
struct Cat {
    const char* name;
    std::vector<Row> rows;
};

MaterialTable build() {
    // The order of categories and rows here becomes the order of items, so it decides which row
    // findMaterial returns first and the order in which searchMaterials lists hits.
    const std::vector<Cat> cats{
        {"콘크리트",
         {{"conc", "보통콘크리트", 2.3, 2.3, 23, W, {"무근콘크리트", "무근"}},
          {"rc", "철근콘크리트", 2.4, 2.4, 24, W, {"RC", "철콘"}},
          {"src", "철골철근콘크리트", 2.5, 2.5, 0, D, {"SRC"}},
          {"lwc1a", "경량콘크리트1종", 1.9, 1.9, 0, D, {"경량1종"}},
          {"lwc1b", "경량콘크리트1종저강도", 1.85, 1.85, 0, D, {}},
          {"lwc2a", "경량콘크리트2종", 1.6, 1.6, 0, D, {"경량2종"}},
          {"lwc2b", "경량콘크리트2종저강도", 1.55, 1.55, 0, D, {}},
          {"shield", "차폐용콘크리트", 2.2, 6.0, 0, D, {}},
          {"alc", "경량기포콘크리트", 0.65, 0.65, 0, D, {"ALC"}}}},
        {"시멘트",
         {{"cement", "보통포틀랜드시멘트", 3.2, 3.2, 0, D, {"시멘트"}},
          {"cementbf", "고로시멘트", 3.0, 3.1, 0, D, {}},
          {"cementsl", "실리카시멘트", 3.1, 3.1, 0, D, {}},
          {"cementfa", "플라이애시시멘트", 3.0, 3.0, 0, D, {}}}},
        {"모르타르·플라스터",
         {{"mortar", "보통모르타르", 2.0, 2.0, 0, D, {"모르타르", "시멘트모르타르"}},
          {"mortarp", "퍼라이트모르타르", 1.0, 1.0, 0, D, {}},
          {"mortarb", "방통모르타르", 1.1, 1.1, 0, "", {"방통"}},
          {"plaster", "플라스터", 2.0, 2.0, 0, "", {}},
          {"fireprf", "내화피복재", 0.37, 0.37, 0, "", {"내화피복"}}}},
        {"골재",
         {{"sanddry", "건조모래", 1.7, 1.7, 0, D, {}},
          {"sandsat", "포수모래", 2.0, 2.0, 0, D, {"모래"}},
          {"graveldry", "건조자갈", 1.7, 1.7, 0, D, {}},
          {"gravelsat", "포수자갈", 2.1, 2.1, 0, D, {"자갈"}},
          {"rubdry", "건조잡석", 1.5, 1.5, 0, D, {}},
          {"rubsat", "포수잡석", 1.9, 1.9, 0, D, {"잡석"}},
          {"sgmix", "모래혼합자갈건조", 2.0, 2.0, 0, D, {}},
          {"sgmixsat", "모래혼합자갈포수", 2.3, 2.3, 0, D, {}},
          {"lwaggf", "인공경량세골재", 0.9, 1.2, 0, D, {}},
          {"lwaggc", "인공경량조골재", 0.7, 0.8, 0, D, {}},
          {"perldry", "건조퍼라이트", 0.02, 0.5, 0, D, {}},
          {"perlsat", "포수퍼라이트", 0.3, 0.3, 0, D, {}}}},
        {"흙",
         {{"soildry", "건조흙", 1.3, 1.3, 0, D, {}},
          {"soil", "보통흙", 1.6, 1.6, 0, D, {"흙", "토사"}},
          {"soilsat", "포수흙", 1.8, 1.8, 0, D, {"포화토"}}}},
        {"벽돌",
         {{"brklw", "경량벽돌", 1.1, 1.1, 0, D, {}},
          {"brkhol", "공동벽돌", 1.3, 1.3, 0, D, {}},
          {"brk", "보통벽돌", 1.9, 1.9, 0, D, {"벽돌", "시멘트벽돌", "적벽돌"}},
          {"brkfire", "내화벽돌", 2.0, 2.0, 0, D, {}},
          {"brkslag", "슬래그벽돌", 2.1, 2.1, 0, D, {}}}},
        {"유리·보드",
         {{"gypbd", "석고보드", 0.8, 0.8, 0, "", {"석고"}},
          {"glass", "판유리", 2.5, 2.5, 0, D, {"보통유리", "유리"}},
          {"glassblk", "중공유리블록", 0.8, 0.8, 0, D, {}},
          {"tile", "타일", 2.2, 2.4, 0, D, {}},
          {"eps", "스티로폼", 0.015, 0.015, 0, "", {"EPS"}}}},
        {"석재",
         {{"tuff", "응회암", 1.4, 1.4, 0, D, {}},
          {"sandst", "사암", 2.2, 2.4, 0, D, {}},
          {"granite", "화강암", 2.6, 2.9, 0, D, {}},
          {"andesite", "안산암", 2.3, 2.3, 0, D, {}},
          {"marble", "대리석", 2.6, 2.9, 0, D, {}},
          {"slate", "점판암", 2.7, 2.7, 0, D, {}}}},
        {"목재",
         {{"glulam", "집성재", 0.5, 0.5, 0, D, {"처리목재"}},
          {"cedar", "삼목", 0.4, 0.4, 0, D, {}},
          {"spruce", "가문비나무", 0.4, 0.4, 0, D, {"분비나무"}},
          {"cypress", "노송나무", 0.4, 0.4, 0, D, {"고엽"}},
          {"pine", "소나무", 0.5, 0.5, 0, D, {"낙엽송", "솔송나무"}},
          {"blackpine", "해송", 0.6, 0.6, 0, D, {}},
          {"paulownia", "오동나무", 0.3, 0.3, 0, D, {}},
          {"katsura", "계수나무", 0.5, 0.5, 0, D, {}},
          {"zelkova", "느티나무", 0.6, 0.6, 0, D, {"물푸레나무", "밤나무", "너도밤나무"}},
          {"maple", "단풍나무", 0.7, 0.7, 0, D, {"벚나무"}},
          {"oakev", "가시나무", 0.9, 0.9, 0, D, {"북가시나무"}},
          {"oakwh", "흰떡갈나무", 0.8, 0.8, 0, D, {}},
          {"teak", "티크", 0.7, 0.7, 0, D, {"마호가니"}},
          {"ebony", "흑단", 1.0, 1.0, 0, D, {}},
          {"rosewood", "자단", 1.1, 1.1, 0, D, {}},
          {"bamboo", "대나무", 0.3, 0.4, 0, D, {}},
          {"uscedar", "미국산삼나무", 0.4, 0.4, 0, D, {}},
          {"blkpine", "흑송", 0.5, 0.5, 0, D, {}},
          {"uspine", "미국산소나무", 0.6, 0.6, 0, D, {}}}},
        {"금속",
         {{"steel", "강재", 7.85, 7.85, 77, "", {"구조용강재", "철골"}},
          {"mg", "마그네슘", 1.7, 1.7, 0, D, {}},
          {"alum", "알루미늄", 2.7, 2.7, 0, D, {}},
          {"ti", "티탄", 4.5, 4.5, 0, D, {}},
          {"zn", "아연", 7.1, 7.1, 0, D, {}},
          {"castiron", "주철", 7.3, 7.3, 0, D, {}},
          {"sn", "주석", 7.3, 7.3, 0, D, {}},
          {"iron", "철", 7.9, 7.9, 0, D, {}},
          {"brass", "황동", 8.5, 8.5, 0, D, {}},
          {"cu", "동", 8.9, 8.9, 0, D, {"니켈", "구리"}},
          {"pb", "납", 11.3, 11.3, 0, D, {}},
          {"mercury", "수은", 13.6, 13.6, 0, D, {}},
          {"silver", "은", 10.5, 10.5, 0, D, {}},
          {"gold", "금", 18.3, 18.3, 0, D, {}},
          {"uranium", "우라늄", 18.7, 18.7, 0, D, {}},
          {"platinum", "백금", 21.4, 21.4, 0, D, {}}}},
        {"기타 고체",
         {{"flourl", "밀가루", 0.45, 0.45, 0, "", {}},
          {"flourc", "압축밀가루", 0.75, 0.75, 0, "", {}},
          {"barley", "보리", 0.62, 0.62, 0, "", {}},
          {"corn", "옥수수", 0.77, 0.77, 0, "", {"밀"}},
          {"potato", "감자", 0.67, 0.67, 0, "", {}},
          {"salt", "소금", 0.77, 0.77, 0, "", {}},
          {"paper", "종이", 0.93, 0.93, 0, "", {}},
          {"rubber", "고무", 0.94, 0.94, 0, "", {}},
          {"hay", "건초", 0.32, 0.32, 0, "", {"짚"}},
          {"leather", "가죽", 0.94, 0.94, 0, D, {}},
          {"cotton", "면", 1.49, 1.49, 0, D, {"옷감"}},
          {"wool", "양모", 1.31, 1.31, 0, D, {}}}},
        {"기타 액체",
         {{"water", "물", 1.0, 1.0, 9.8, "KDS41-12-12.4", {"담수", "청수"}},
          {"seawater", "바닷물", 1.02, 1.02, 10.05, "KDS41-12-12.4", {"해수"}},
          {"asphalt", "아스팔트", 1.0, 1.0, 0, D, {}},
          {"gasoline", "가솔린", 0.7, 0.7, 0, D, {"휘발유"}},
          {"kerosene", "석유", 0.8, 0.8, 0, D, {"등유"}},
          {"ethanol", "에틸알코올", 0.8, 0.8, 0, D, {}},
          {"heavyoil", "중유", 0.9, 0.9, 0, D, {}},
          {"water100", "물100도", 0.96, 0.96, 0, D, {"끓는물"}},
          {"alcohol", "알코올", 0.78, 0.78, 0, D, {}}}},
    };
    MaterialTable t;
    t.rhoUnit = "t/m3 (= tf/m3, 실무 관행대로 t 를 tonf 로 읽는다)";
    t.wUnit = "kN/m3";
    t.note = "단위중량 = 밀도 × 9.80665 (범위값은 상한). 표준이나 실무가 단위중량을 직접 주는 재료는 그 값을 쓴다.";
    t.srcs = {{"L2000-2.1", "「건축물의 하중기준 및 해설」((사)대한건축학회, 2000) 해표 2.1"},
              {"L2000-2.2", "「건축물의 하중기준 및 해설」((사)대한건축학회, 2000) 해표 2.2"},
              {"KDS41-12-12.4", "KDS 41 12 00 12.4"}};
    for (const auto& c : cats) {
        t.cats.push_back(c.name);
        for (const auto& r : c.rows) {
            Material m;
            m.id = r.id;
            m.ko = r.ko;
            m.cat = c.name;
            m.lo = r.lo;
            m.hi = r.hi;
            // A zero w leaves the optional empty, so unitWeight falls back to density: rc stores
            // 24 and returns 24 for any pick, while src stores 0 and returns 2.5 × 9.80665 ≈
            // 24.52.
            if (r.w > 0) m.w = r.w;
            m.src = r.src;
            m.alias = r.alias;
            t.items.push_back(std::move(m));
        }
    }
    return t;
}

// Folds only ASCII A–Z; every byte of a multi-byte UTF-8 sequence is 0x80 or above and passes
// through unchanged, so Hangul names still compare byte for byte.
std::string lower(const std::string& s) {
    std::string o = s;
    for (char& c : o)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return o;
}

}  // namespace

// Linear scan of srcs by key; an empty or unknown key yields "참고값".
std::string MaterialTable::citation(const std::string& src) const {
    for (const auto& [k, v] : srcs)
        if (k == src) return v;
    return "참고값";
}

// The table is built on the first call and never changed afterwards, so the Material pointers
// handed out by findMaterial and searchMaterials stay valid for the rest of the program.
const MaterialTable& materials() {
    static const MaterialTable t = build();
    return t;
}

double roundSig(double v, int n) {
    // Zero and non-finite values are returned as they are, because log10 of zero or infinity gives
    // no usable magnitude.
    if (v == 0 || !std::isfinite(v)) return v;
    // p scales the value so that n digits sit left of the decimal point: for 58.8399 with n = 3,
    // floor(log10) is 1, p is 10, and round(588.399) / 10 gives 58.8; for 6.3743, p is 100 and the
    // result is 6.37.
    const double p = std::pow(10.0, n - 1 - static_cast<int>(std::floor(std::log10(std::fabs(v)))));
    return std::round(v * p) / p;
}

double unitWeight(const Material& m, RangePick pick) {
    if (m.w) return *m.w;
    // For the shield row (2.2 to 6.0), Min gives 2.2, Mean 4.1 and Max 6.0 before multiplying by
    // G; single-value rows give the same density for all three picks.
    const double rho = pick == RangePick::Min ? m.lo : pick == RangePick::Mean ? (m.lo + m.hi) / 2 : m.hi;
    return rho * G;
}

// Uses the default Max pick, so ranged rows insert their upper value: 6.0 × G rounds to 58.8.
double keypadWeight(const Material& m) { return roundSig(unitWeight(m), 3); }

const Material* findMaterial(const std::string& name) {
    // The query is lowercased once, and ko and aliases are lowercased per comparison, while id is
    // compared as stored. So "SRC" finds the src row by id as well as by alias. Category names are
    // never compared, so "콘크리트" alone returns null.
    const std::string n = lower(name);
    for (const auto& m : materials().items) {
        if (lower(m.ko) == n || m.id == n) return &m;
        for (const auto& a : m.alias)
            if (lower(a) == n) return &m;
    }
    return nullptr;
}

std::vector<const Material*> searchMaterials(const std::string& query) {
    // Unlike findMaterial, this tests substrings and skips the id: "rc" finds 철근콘크리트 through its
    // alias RC and 철골철근콘크리트 through SRC. An empty query is a substring of everything, so it
    // returns every item in table order.
    const std::string q = lower(query);
    std::vector<const Material*> out;
    for (const auto& m : materials().items) {
        bool hit = q.empty() || lower(m.ko).find(q) != std::string::npos || lower(m.note).find(q) != std::string::npos;
        for (const auto& a : m.alias) hit = hit || lower(a).find(q) != std::string::npos;
        if (hit) out.push_back(&m);
    }
    return out;
}

}  // namespace kesto::calc
