/*
 * Holds the fixed identity table of every module, with lookups over it and the first size of tool
 * windows. table() builds its vector once, on first use, as a function-local static. The span from
 * moduleIdentities and the pointers from moduleIdentity therefore point into storage that lasts
 * for the whole run. Lookup by id is a linear scan.
 */
#include "core/moduleidentity.h"

#include <vector>

namespace kesto {
namespace {

using K = ModuleKind;

// In registration order.
const std::vector<ModuleIdentity>& table() {
    // Fields follow ModuleIdentity: id, name, nameEn, nameHead, code, version, updatedIn,
    // subtitle, kind, then letter, which only "wind" sets and which is 0 elsewhere. An empty
    // nameHead makes the header show name, an empty updatedIn means no change is recorded, and the
    // two Placeholder entries carry "-" as version. The ids are all distinct.
    static const std::vector<ModuleIdentity> t{
        {"wind", "풍하중", "Wind", "Wind Calculation", "KDS 41 12 00 : 2022", "1.1.0", "1.3.0", "주골조·지붕골조 설계용 풍하중", K::Screen, 'W'},
        {"sync", "Design+ to Gen", "", "", "MIDAS Design+ → MIDAS Gen", "0.1.0", "1.1.5", "", K::Tool},
        {"frost", "동결심도", "Frost Depth", "Frost Depth Calculation", "도로포장 설계 요령 : 2025.06", "1.0.0", "1.0.1", "동결지수 기반 동결심도 산정", K::Screen},
        {"section", "단면성능", "Section Properties", "", "KS D 3502 · 3568 · 3566", "0.1.0", "1.0.1", "", K::Tool},
        {"calc", "계산기", "Calculator", "", "하중기준 해설 : 2000 해표 2.1·2.2", "0.13.0", "", "표준·공학 계산기 · 밀도", K::Tool},
        {"slab", "슬래브", "Slab", "Slab Design", "KDS 14 20 70 : 2021", "1.0.0", "", "바닥판 층 단위 일괄 설계 (MIDAS Gen · 직접 입력)", K::Screen},
        {"floor", "수직하중", "Vertical Load", "", "MIDAS Gen NX", "0.1.0", "", "젠에서 드래그한 범위의 바닥을 칸으로 나눠 바닥하중을 재하한다", K::Tool},
        {"beamset", "Modeling Setup", "", "", "MGT · MGTX · MAPI", "0.1.0", "1.3.1", "새 모델 보 정리 (Local Direction → Member Assign → Beam End Release)", K::Tool},
        {"column", "기둥", "Column", "Column Design", "KDS 14 20 20 : 2021", "0.1.0", "", "기둥 일괄 설계 (MIDAS Gen 부재력 · P-M 상관 · 자동 네이밍)", K::Screen},
        {"beam", "보", "Beam", "Beam Design", "KDS 14 20 20 : 2021", "0.1.0", "", "보 일괄 설계 (MIDAS Gen 부재력 · 휨·전단 · 자동 네이밍)", K::Screen},
        {"stair", "계단", "Stair", "Stair Design", "KDS 14 20 20 · KDS 14 31 10", "0.1.0", "", "철근콘크리트 · 철골 계단 (계단참·계단판·스트링거·플레이트 휨·전단)", K::Screen},
        {"redist", "모멘트 재분배", "Moment Redistribution", "Moment Redistribution", "KDS 14 20 10 : 2021", "0.1.0", "", "", K::Screen},
        {"base", "베이스플레이트", "Base Plate", "Base Plate Design", "KDS 14 31 10 · KDS 14 20 54", "0.1.0", "", "H형강 기둥 베이스플레이트 (지압 · 플레이트 두께 · 리브 · 앵커볼트)", K::Screen},
        {"foot", "기초", "Footing", "Footing Design", "KDS 14 20 70 · KDS 14 20 22", "0.1.0", "", "독립 · 복합 · 파일 기초 (지내력 · 전도 · 일방향·이방향 전단 · 휨 배근)", K::Screen},
        {"purlin", "중도리 · 띠장", "Purlin & Girth", "Purlin & Girth", "KDS 14 31 10 · KDS 41 10 15", "0.1.0", "", "중도리 · 띠장 (연속보 2축 휨 · 전단 · 처짐)", K::Screen},
        {"scale", "Scale-up Factor", "", "", "KDS 41 17 00 : 2022", "0.1.0", "", "Cm 계수 (정적·동적 밑면전단 반력 비교)", K::Tool},
        {"embed", "임베디드 플레이트", "Embedded Plate", "Embedded Plate Design", "KDS 14 31 10 · KDS 14 20 54", "0.1.0", "", "콘크리트 매입 플레이트 (지압 · 플레이트 · 앵커볼트)", K::Screen},
        {"rein", "부재 보강", "Member Strengthening", "Member Strengthening", "KDS 14 20 : 2022", "0.1.0", "", "", K::Screen},
        {"qty", "물량 산정", "Quantity", "Quantity Takeoff", "개략 물량", "0.1.0", "", "상부 골조 (콘크리트 · 거푸집 · 철근 · 철골)", K::Screen},
        {"crane", "크레인 주행보", "Crane Girder", "Crane Runway Girder Design", "KDS 41 30 · KDS 14 31 10", "0.1.0", "", "크레인 주행보 (이동 차륜하중 부재력 · 강도 · 피로 · 처짐)", K::Screen},
        {"wall", "지하외벽", "Basement Wall", "Basement Exterior Wall Design", "KDS 41 20 00 · KDS 14 20 22", "0.1.0", "", "", K::Screen},
        {"wallsf", "Wall Stiffness", "", "", "MGT · MGTX", "0.1.0", "", "지상 전단벽을 벽열로 세워 검토비·강성계수·배근을 본다", K::Tool},
        {"wallid", "Wall ID & Mark", "", "", "MGT · MGTX", "0.1.0", "", "젠에서 드래그 선택한 벽에 Wall ID 와 월마크를 자동으로 매긴다", K::Tool},
        {"punch", "뚫림전단", "Punching Shear", "Punching Shear Check", "KDS 14 20 22", "0.1.0", "", "", K::Screen},
        {"opening", "개구부", "Opening", "Opening Design", "KDS 14 20 20 · KDS 14 20 22 · KDS 14 20 72", "0.1.0", "", "", K::Screen},
        {"deck", "데크 슬래브", "Deck Slab", "Deck Slab Design", "KDS 14 20 : 2022", "0.1.0", "", "", K::Screen},
        {"comp", "합성보", "Composite Beam", "Composite Beam Design", "KDS 14 31 10 : 2024", "0.1.0", "", "시공단계 · 합성단면 · 처짐 · 진동", K::Screen},
        {"bracket", "브라켓", "Corbel", "Corbel Design", "KDS 14 20 22", "0.1.0", "", "", K::Screen},
        {"bolt", "볼트 접합", "Bolted Connection", "Bolted Shear Connection", "KDS 14 31 25", "0.1.0", "", "보–기둥 전단접합 (고력볼트 · 전단 플레이트 · 지압 · 블록전단)", K::Screen},
        {"steel", "철골 설계", "Steel Design", "Steel Member Design", "KDS 14 31 10", "0.1.0", "", "철골 기둥·보 일괄 설계 (MIDAS Gen 부재력 · 강도 검토 · 최경량 단면)", K::Screen},
        {"buoy", "부력 검토", "Buoyancy", "Buoyancy Check", "KDS 41 12 00", "0.1.0", "", "", K::Screen},
        {"survey", "현장조사 기준수량", "Survey Quantity", "", "시설물의 안전 및 유지관리 실시 세부지침", "0.1.0", "", "", K::Tool},
        {"rate", "상태평가", "Condition Rating", "Condition Rating", "세부지침(안전점검·진단 편) 건축물편 : 2024", "0.1.0", "", "", K::Screen},
        {"rebar", "배근표", "Rebar Table", "", "KDS 14 20 20 · 14 20 22 · 14 20 50", "0.1.0", "", "배근표: 슬래브·매트기초 직경×간격 φMn 격자, 보 개수별 φMn 과 띠철근 φVn", K::Tool},
        {"devlen", "정착길이", "Development Length", "", "KDS 14 20 52 · 14 20 80", "0.1.0", "", "정착길이: 전 직경의 인장·압축·갈고리·확대머리 정착길이와 겹침이음길이를 보정계수 갈래별로", K::Tool},
        {"snow", "설하중", "Snow", "", "KDS 41 12 00 : 2022", "-", "", "지붕 설하중 · 준비 중", K::Placeholder},
        {"seismic", "지진하중", "Seismic", "", "KDS 41 17 00 : 2022", "-", "", "등가정적해석 지진하중 · 준비 중", K::Placeholder},
    };
    // A reference to the static is returned, never a copy, which keeps the handed-out pointers
    // stable.
    return t;
}

}  // namespace

// The vector converts implicitly to a span over the static storage.
std::span<const ModuleIdentity> moduleIdentities() { return table(); }

const ModuleIdentity* moduleIdentity(const std::string& id) {
    // Because the ids are distinct, the first match is the only match.
    for (const auto& m : table())
        if (m.id == id) return &m;
    // Callers must check for null, as ModuleRecord::fromIdentity does.
    return nullptr;
}

// Sizes are width then height; for example "calc" opens at 444 by 580, and every other id, screen
// modules included, gets 760 by 640.
ToolSize toolWindowSize(const std::string& id) {
    if (id == "calc") return {444, 580};
    if (id == "section") return {660, 780};
    if (id == "sync") return {520, 380};
    return {760, 640};
}

}  // namespace kesto
