#include "modules/wind/report/windreport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "base/numfmt.h"
#include "modules/wind/engine/windengine.h"
#include "modules/wind/engine/windloadcases.h"
#include "modules/wind/prep/windprep.h"
#include "core/testsupport/testpaths.h"

namespace kesto::wind {
namespace {

struct Built {
    WindResult r;
    LoadCaseResult lc;
    Json state = Json::object();
};

Built built(const WindInput& in, bool wlc = true) {
    Built b;
    b.r = WindEngine::calc(in);
    LoadOptions o;
    o.wlc = wlc;
    b.lc = WindLoadCases::build(b.r, o);
    b.state["encFig"] = true;
    b.state["nDmode"] = "auto";
    b.state["voMode"] = "region";
    b.state["sido"] = "경기도";
    b.state["sigun"] = "화성";
    return b;
}

WindInput gable() {  // a gable warehouse in 화성: 30 m/s, category C
    WindInput in;
    in.Vo = 30;
    in.R = "C";
    in.B = 40;
    in.D = 24;
    in.zEave = 9;
    in.roofType = "gable";
    in.rise = 2.4;
    in.l = 12;
    in.b = 6;
    in.enclosure = 4;
    return in;
}

WindInput flatOffice() {  // a flat-roof office block in category B
    WindInput in;
    in.Vo = 28;
    in.R = "B";
    in.B = 30;
    in.D = 18;
    in.zEave = 36;
    in.roofType = "flat";
    in.rise = 0;
    in.l = 9;
    in.b = 8;
    in.enclosure = 5;
    return in;
}

// Lays the report out as the screen's kit module does: cover, pages, appendix A, then appendix B.
void lay(ReportKit& kit, const WindReportInput& in) {
    const kit::ReportTitle t = windReportTitle(in);
    std::vector<ReportKit::Block> cover{kit.titleBlock(t.title, t.titleEn, t.subtitle, t.standard)};
    cover.push_back(kit.kv(t.scope));
    auto pages = windReportPages(kit, in);
    ASSERT_FALSE(pages.empty());
    for (auto& b : pages.front()) cover.push_back(std::move(b));
    kit.page(std::move(cover));
    for (std::size_t i = 1; i < pages.size(); ++i) kit.page(std::move(pages[i]));
    const auto blocks = windAppendix(in);
    if (!blocks.empty()) {
        std::vector<ReportKit::Block> last{kit.H2(QStringLiteral("부록 A. 산출 근거"))};
        for (const auto& b : blocks) {
            std::vector<ReportStep> steps;
            for (const auto& it : b)
                steps.push_back({it.heading, QString::fromStdString(it.label), QString::fromStdString(it.expr),
                                 QString::fromStdString(it.result)});
            last.push_back(kit.steps(steps));
        }
        kit.page(std::move(last));
    }
    kit.finalize();
    if (windAppendixB(kit, in)) kit.finalize();
}

std::string textOf(const report::Report& rep, bool withSvg = false) {
    std::string s;
    for (const auto& p : rep.pages)
        for (const auto& b : p.blocks) {
            s += b.number + " " + b.title + "\n" + b.sub + "\n" + b.subtitle + "\n" + b.ref + "\n" + b.text + "\n";
            if (withSvg) s += b.svg + "\n";
            for (const auto& r : b.rows) s += r.key + " | " + r.value + " | " + r.note + "\n";
            for (const auto& row : b.cells) {
                for (const auto& c : row) s += c + " | ";
                s += "\n";
            }
            for (const auto& it : b.items) s += it.label + " | " + it.expr + " | " + it.result + "\n";
        }
    return s;
}

std::vector<std::string> appendixHeads(const report::Report& rep) {
    std::vector<std::string> out;
    for (const auto& p : rep.pages)
        for (const auto& b : p.blocks)
            for (const auto& it : b.items)
                if (it.heading) out.push_back(it.label);
    return out;
}

const report::Block* summaryBlock(const report::Report& rep) {
    for (const auto& p : rep.pages)
        for (const auto& b : p.blocks)
            if (b.kind == report::Kind::Html && b.text.find("DESIGN SUMMARY") != std::string::npos) return &b;
    return nullptr;
}

// No non-finite number and no placeholder left unfilled ("%1" stays when an argument is missing or
// when a following digit, such as a superscript, made QString::arg read a different placeholder).
bool finiteEverywhere(const std::string& s) {
    static const QRegularExpression bad(QStringLiteral("\\b(nan|inf|infinity)\\b|%[0-9]"),
                                        QRegularExpression::CaseInsensitiveOption);
    return !QString::fromStdString(s).contains(bad);
}

double largestMagnitude(const LoadMatrix& env, const std::vector<std::pair<const char*, Face>>& picks) {
    double best = 0;
    for (const auto& [name, f] : picks) {
        const double v = PHYS_SIGN[f] * env.value(f, name).value();
        if (std::abs(v) > std::abs(best)) best = v;
    }
    return best;
}

std::string signed3(double v) {
    const Cell c = cell(v, 3);
    return (c.sign > 0 ? "+" : "") + c.text;
}

// Guards the full report's structure: every section in order, the appendix numbering per direction,
// and the design summary box taken from the envelope with physical signs.
TEST(WindReport, FullReportSectionsNumberingAndSummaryBox) {
    struct Case {
        const char* name;
        WindInput in;
        std::vector<std::string> heads;  // the appendix block numbers expected
    };
    WindInput mono = gable();
    mono.roofType = "mono";
    mono.rise = 4.8;  // θ ≈ 11° ≥ 10°: a third direction, wind from the high eave
    WindInput swapped = gable();
    swapped.axisSwap = true;
    const std::vector<Case> cases = {
        {"gable", gable(), {"1. ", "2. X 방향", "3. X 방향", "4. X 방향", "5. X 방향", "6. Y 방향", "9. Y 방향"}},
        {"flat", flatOffice(), {"1. ", "2. X 방향", "6. Y 방향", "9. Y 방향"}},
        {"mono", mono, {"2. X 방향", "6. Y 방향", "10. X 방향 (높은쪽→낮은쪽)", "13. X 방향 (높은쪽→낮은쪽)"}},
        // Swapped axes list wind along global X first: the engine's Y direction opens the appendix.
        {"swapped", swapped, {"2. X 방향", "6. Y 방향"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Built b = built(c.in);
        ASSERT_TRUE(b.r.ok()) << b.r.warnings.front().message;
        WindReportInput in{b.state, nullptr, &b.r, &b.lc, nullptr, {}};
        ReportKit kit(ReportMode::Full);
        lay(kit, in);
        const std::string all = textOf(kit.model());
        for (const char* t : {"01 설계 조건 (Design Conditions)", "02 건물 조건 (Building Conditions)",
                              "03 설계풍속 · 속도압 (Velocity Pressure)", "04 풍방향 가스트영향계수 GD (강체)",
                              "05 지붕 외압가스트영향계수 Gpe", "06 벽면 설계풍압 PF = GD·qH·(Cpe − Cpi) (N/m²)",
                              "06-1 측벽 부압 (구역별)", "07 지붕면 설계풍압 PR = Gpe·qH·(Cpe − Cpi)",
                              "07-1 단면 하중도 (내압 면별 지배값, N/m²)", "08 하중케이스별 설계풍압 (해석모델 입력값, kN/m²)",
                              "09 풍직각방향 조합하중 WLC = γ·WD (N/m²)", "10 최종 설계풍하중 요약 (kN/m²)", " 부록 A. 산출 근거",
                              "풍하중 산정", "주골조 및 지붕골조 설계용 풍하중", "KDS 41 12 00 : 2022", "건축물 (벽·지붕)"})
            EXPECT_NE(all.find(t), std::string::npos) << t;
        EXPECT_EQ(all.find("본 산정서는 참고용입니다"), std::string::npos);
        EXPECT_TRUE(finiteEverywhere(textOf(kit.model(), true)));

        const auto heads = appendixHeads(kit.model());
        for (const std::string& h : c.heads)
            EXPECT_TRUE(std::any_of(heads.begin(), heads.end(), [&](const std::string& x) { return x.rfind(h, 0) == 0; })) << h;
        EXPECT_EQ(heads.size(), 1 + 4 * b.r.dirs.size());

        const LoadMatrix& env = b.lc.env;
        const report::Block* box = summaryBlock(kit.model());
        ASSERT_TRUE(box);
        const double ww = largestMagnitude(env, {{"WX+", LEFT}, {"WX-", RIGHT}, {"WY+", FRONT}, {"WY-", REAR}});
        const double lw = largestMagnitude(env, {{"WX+", RIGHT}, {"WX-", LEFT}, {"WY+", REAR}, {"WY-", FRONT}});
        const double side = largestMagnitude(env, {{"WX+", FRONT}, {"WX+", REAR}, {"WX-", FRONT}, {"WX-", REAR},
                                                   {"WY+", LEFT}, {"WY+", RIGHT}, {"WY-", LEFT}, {"WY-", RIGHT}});
        const double up = largestMagnitude(env, {{"WX+", ROOF}, {"WX-", ROOF}, {"WY+", ROOF}, {"WY-", ROOF}});
        std::size_t at = 0;
        for (double v : {ww, lw, side, up}) {
            at = box->text.find(">" + signed3(v) + "<", at);
            EXPECT_NE(at, std::string::npos) << signed3(v) << " in order in " << box->text;
            if (at == std::string::npos) break;
        }
        EXPECT_NE(box->text.find("WLC 포함"), std::string::npos);

        // Substituted squares carry the value itself, not a misread placeholder.
        EXPECT_NE(all.find("0.5·ρ·VH² = 0.5 × 1.225 × " + fmt(b.r.VH, 2) + "² | " + fmt(b.r.qH, 1) + " N/m²"), std::string::npos);
    }
}

// Guards the path the screen takes (state → prep → engine → checks): the place, the folded nD line
// and the screen's reference-only items reach the report.
TEST(WindReport, PreparedStateReachesReport) {
    Json S = defaultState();
    const WindRun run = runAll(S);
    ASSERT_TRUE(run.ok());
    ASSERT_TRUE(run.prep.nd.folded);
    WindReportInput in{S, &run.prep, &run.result, &run.cases, &run.checked, QStringLiteral("물류센터")};
    ReportKit kit(ReportMode::Full);
    lay(kit, in);
    const std::string all = textOf(kit.model());
    EXPECT_NE(all.find("지역 / 기본풍속 Vo (m/s) | 경기도 화성 / 30.0 | KDS 41 12 00 그림 5.5-1 (재현기간 500년)"), std::string::npos);
    EXPECT_NE(all.find(" · 약산식 6종 동일"), std::string::npos);
    EXPECT_TRUE(finiteEverywhere(textOf(kit.model(), true)));
    EXPECT_EQ(windRefOnlyItems(in).isEmpty(), run.checked.refOnly.empty() && run.result.special.codes.empty());
}

// The roof tables put the all-Cpi zone average under the "Cpi+" headings and the words 최소/최대 in
// value columns; the summary box printed an uplift as "지붕 최대값 (하향)" when nothing presses the roof
// down; a Kzt worked out for another roughness was printed without a word.
TEST(WindReport, TablesAndBoxSayWhatTheyHold) {
    WindInput open = flatOffice();
    open.enclosure = 9;  // Cpi 0 / 0 on a tall flat roof: every roof value lifts
    Built b = built(open);
    ASSERT_TRUE(b.r.ok());
    ASSERT_FALSE(b.lc.env.find("WZ-"));
    WindReportInput in{b.state, nullptr, &b.r, &b.lc, nullptr, {}};
    ReportKit kit(ReportMode::Full);
    lay(kit, in);
    const report::Block* box = summaryBlock(kit.model());
    ASSERT_TRUE(box);
    EXPECT_NE(box->text.find("지붕 최대값 (하향)"), std::string::npos);
    EXPECT_NE(box->text.find(">없음<"), std::string::npos) << box->text;

    int averages = 0, governing = 0;
    for (const auto& p : kit.model().pages)
        for (const auto& blk : p.blocks) {
            if (blk.cells.empty() || blk.cells.front().size() != 9 || blk.cells.front()[3] != "Cpi+ 최소") continue;
            EXPECT_EQ(blk.cells.front()[7], "전체 최소");
            for (const auto& row : blk.cells) {
                if (row[0] != "구역 평균" && row[0] != "지배값") continue;
                for (int c = 2; c <= 6; ++c) EXPECT_EQ(row[c], "-") << row[0] << " column " << c;
                for (const auto& cell : row) EXPECT_TRUE(cell != "최소" && cell != "최대" && cell != "(부압)" && cell != "(정압)");
                (row[0] == "구역 평균" ? averages : governing)++;
            }
        }
    EXPECT_EQ(averages, 2);
    EXPECT_EQ(governing, 2);
    const Direction* X = b.r.dir("X");
    const std::string all = textOf(kit.model());
    EXPECT_NE(all.find("구역 평균 | " + fmt(0.0, 2) + " ~ " + fmt(X->Dw, 2) + " | - | - | - | - | - | " + fmt(X->roof.avgMin, 1) + " | " +
                       fmt(X->roof.avgMax, 1) + " | "),
              std::string::npos);

    // A Kzt applied for roughness B on a site now read as C.
    Json S = defaultState();
    S["Kzt"] = 1.2;
    S["kztIn"] = kztRecord(KztInput{}, "B", 10.5);
    const WindRun run = runAll(S);
    ASSERT_TRUE(run.ok());
    ASSERT_FALSE(run.prep.kztStale.empty());
    WindReportInput prepared{S, &run.prep, &run.result, &run.cases, &run.checked, {}};
    ReportKit k2(ReportMode::Full);
    lay(k2, prepared);
    EXPECT_NE(textOf(k2.model()).find("지형계수 Kzt | 1.200 | 재산정 필요: Kzt = 1.200를 산정한 뒤 지표면조도 구분(B → C)"),
              std::string::npos);
}

// Guards the reference-only notice: shape-ratio codes and the engine's reference-only items must put
// it on the cover, naming each item.
TEST(WindReport, ReferenceOnlyNotice) {
    WindInput tall = flatOffice();
    tall.B = 12;
    tall.D = 12;
    tall.zEave = 60;  // H/√(BD) = 5 ≥ 4
    tall.nD = 0.8;    // flexible: the engine adds its reference-only item
    tall.nDsource = "직접 입력";
    Built b = built(tall);
    ASSERT_TRUE(b.r.ok());
    ASSERT_FALSE(b.r.special.codes.empty());
    ASSERT_FALSE(b.r.refOnly.empty());
    WindReportInput in{b.state, nullptr, &b.r, &b.lc, nullptr, {}};
    ReportKit kit(ReportMode::Full);
    lay(kit, in);
    const auto& cover = kit.model().pages.front().blocks;
    std::string notice;
    for (const auto& blk : cover)
        if (blk.kind == report::Kind::Note && blk.text.rfind("본 산정서는 참고용입니다: ", 0) == 0) notice = blk.text;
    ASSERT_FALSE(notice.empty());
    EXPECT_NE(notice.find(b.r.special.lines.front()), std::string::npos);
    EXPECT_NE(notice.find(b.r.refOnly.front()), std::string::npos);
    EXPECT_NE(notice.find("본 모듈의 적용범위를 벗어나므로 설계 근거로 사용할 수 없습니다"), std::string::npos);
    EXPECT_EQ(windRefOnlyItems(in).size(), b.r.special.lines.size() + b.r.refOnly.size());
    const std::string all = textOf(kit.model());
    EXPECT_NE(all.find("≤ 1 Hz → 유연구조물 (KDS 41 12 00 5.6.1) 검토 필요"), std::string::npos);
    EXPECT_NE(all.find("≥ 4: 와류진동 검토 조건 해당 (KDS 41 12 00 5.1.4①)"), std::string::npos);
}

// Guards the switch between appendix B and the constant-profile lines: a low building whose windward
// profile is constant (H ≤ zb) prints one line per direction in section 7 and no appendix B, while a
// tall one gets the height tables after appendix A.
TEST(WindReport, HeightProfileAppendixOrConstantLines) {
    WindInput low = gable();
    low.zEave = 5;
    low.rise = 1;  // H = 5.5 m ≤ zb = 10 m
    for (const auto& [in0, constant] : {std::pair{low, true}, std::pair{flatOffice(), false}}) {
        Built b = built(in0);
        ASSERT_TRUE(b.r.ok());
        WindReportInput in{b.state, nullptr, &b.r, &b.lc, nullptr, {}};
        ReportKit kit(ReportMode::Full);
        lay(kit, in);
        const std::string all = textOf(kit.model());
        const auto a = all.find("부록 A. 산출 근거"), bpos = all.find("부록 B. 풍상벽 높이별 분포 (kz · Cpe · PF, N/m²)");
        const auto line = all.find("구간 일정: kz ");
        if (constant) {
            EXPECT_EQ(bpos, std::string::npos);
            EXPECT_NE(line, std::string::npos);
            EXPECT_NE(all.find("X 방향: z = 0.00 ~ 5.00 m 구간 일정: kz 1.000 (z ≤ zb = 10 m)"), std::string::npos);
        } else {
            EXPECT_EQ(line, std::string::npos);
            ASSERT_NE(bpos, std::string::npos);
            EXPECT_LT(a, bpos) << "appendix B follows appendix A";
        }
    }
}

// Guards the summary version: two pages, its own coefficient and pressure sections, no appendix, and
// the partially enclosed class keeps across-wind loads out of the summary box.
TEST(WindReport, SummaryVersion) {
    WindInput part = gable();
    part.enclosure = 6;  // 부분밀폐형
    Built b = built(part);
    ASSERT_TRUE(b.r.ok());
    WindReportInput in{b.state, nullptr, &b.r, &b.lc, nullptr, {}};
    ReportKit kit(ReportMode::Summary);
    lay(kit, in);
    const std::string all = textOf(kit.model());
    for (const char* t : {"01 설계 조건 (Design Conditions)", "02 건물 조건 (Building Conditions)", "03 압력계수 (Pressure Coefficients)",
                          "04 방향별 설계풍압 일람 (kN/m²)", "05 풍향별 설계풍압 (해석모델 입력값, kN/m²)",
                          "06 단면 하중도 (내압 면별 지배값, N/m²)", "X 방향 바람 (+X)", "Y 방향 바람 (+Y)",
                          "풍상벽+풍하벽 합산압(식 5.2-2, 총 횡력 산정용): X 방향 ", "(반대측 ", "주골조 및 지붕골조 설계용 풍하중 · 요약본"})
        EXPECT_NE(all.find(t), std::string::npos) << t;
    EXPECT_EQ(all.find("부록"), std::string::npos);
    EXPECT_EQ(all.find("하중케이스별"), std::string::npos);
    EXPECT_LE(kit.pageCount(), 2);
    const report::Block* box = summaryBlock(kit.model());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text.find("WLC 포함"), std::string::npos) << "across-wind loads are not applied to this class";
    EXPECT_TRUE(finiteEverywhere(textOf(kit.model(), true)));

    ReportKit full(ReportMode::Full);
    lay(full, in);
    EXPECT_NE(textOf(full.model()).find("본 건물(부분밀폐형)에는 재하하지 않았다."), std::string::npos);
    if (qEnvironmentVariableIsSet("KESTO_WIND_REPORT_DIR")) {
        const QString dir = qEnvironmentVariable("KESTO_WIND_REPORT_DIR");
        saveReportPdf(full, dir, QStringLiteral("wind-part-full"));
        saveReportPdf(kit, dir, QStringLiteral("wind-part-summary"));
    }
}


// ---- the building report against a stored copy

// Reads or, with KESTO_UPDATE_GOLDEN set, rewrites a stored report text.
std::string golden(const std::string& name, const std::string& text) {
    const QString path = QString::fromStdString(kesto::testpaths::source("src/modules/wind/report/testdata/")) + QString::fromStdString(name);
    QFile f(path);
    if (qEnvironmentVariableIsSet("KESTO_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (f.open(QIODevice::WriteOnly)) f.write(QByteArray::fromStdString(text));
        return text;
    }
    if (!f.open(QIODevice::ReadOnly)) return "(missing " + path.toStdString() + ")";
    return f.readAll().toStdString();
}

// Guards the building report against side effects of the free-roof and open-frame sections and of the
// shared pieces they brought: every page's text, full and summary, stays as it was.
TEST(WindReport, BuildingReportUnchanged) {
    WindInput mono = gable();
    mono.roofType = "mono";
    mono.rise = 4.8;
    for (const auto& [name, in0] : {std::pair{"gable", gable()}, std::pair{"mono", mono}, std::pair{"flat", flatOffice()}})
        for (ReportMode mode : {ReportMode::Full, ReportMode::Summary}) {
            const std::string file = std::string("building-") + name + (mode == ReportMode::Full ? "-full" : "-summary") + ".txt";
            SCOPED_TRACE(file);
            Built b = built(in0);
            ASSERT_TRUE(b.r.ok());
            WindReportInput in{b.state, nullptr, &b.r, &b.lc, nullptr, {}};
            ReportKit kit(mode);
            lay(kit, in);
            QStringList figures;
            for (const auto& f : windKeyFigures(in)) figures << f.label + u'|' + f.value + u'|' + f.sub;
            // Drawings are the figure builders' concern; the report's own text is compared.
            const std::string text = figures.join(u'\n').toStdString() + "\n" + textOf(kit.model());
            EXPECT_TRUE(text == golden(file, text)) << "the building report changed: " << file;
        }
}

// ---- free roofs and open frames, through the screen's path (state → prep → engine → checks)

Json freeState(const char* shape, double rise, const char* flow) {
    Json S = defaultState();
    S["mode"] = "free";
    S["roofType"] = "free";
    S["freeShape"] = shape;
    S["flow"] = flow;
    S["B"] = 12;
    S["D"] = 6;
    S["zEave"] = 4;
    S["rise"] = rise;
    S["angle"] = angleFromRise(rise, halfSpanOf(std::string(shape) == "mono" ? "mono" : "gable", 6));
    S["l"] = 6;
    S["b"] = 4;
    S["bSet"] = 1;
    return S;
}

Json openState() {  // a 20 × 10 m pipe-rack frame at 5 m spacing with columns, beams and braces
    Json S = defaultState();
    S["mode"] = "open";
    S["roofType"] = "flat";
    S["B"] = 20;
    S["D"] = 10;
    S["zEave"] = 7;
    S["rise"] = 0;
    S["b"] = 5;
    S["bSet"] = 1;
    S["openM"]["col"]["wx"] = 300;
    S["openM"]["col"]["wy"] = 300;
    S["openM"]["beam"]["wx"] = 200;
    S["openM"]["beam"]["wy"] = 200;
    S["openM"]["brace"]["wx"] = 139.8;
    S["openM"]["brace"]["wy"] = 139.8;
    return S;
}

struct Printed {
    std::string all, svg;
    int pages = 0;
    std::string box;
};

Printed print(const Json& S, const WindRun& run, ReportMode mode) {
    WindReportInput in{S, &run.prep, &run.result, nullptr, &run.checked, {}};
    ReportKit kit(mode);
    lay(kit, in);
    Printed p;
    QStringList figures;
    for (const auto& f : windKeyFigures(in)) figures << f.label + u'|' + f.value;
    p.all = windReportTitle(in).scope.front().value.toStdString() + "\n" + figures.join(u'\n').toStdString() + "\n" + textOf(kit.model());
    p.svg = textOf(kit.model(), true);
    p.pages = kit.pageCount();
    if (const report::Block* b = summaryBlock(kit.model())) p.box = b->text;
    if (qEnvironmentVariableIsSet("KESTO_WIND_REPORT_DIR")) {
        static int n = 0;
        saveReportPdf(kit, qEnvironmentVariable("KESTO_WIND_REPORT_DIR"), QStringLiteral("wind-free-%1").arg(++n));
    }
    return p;
}

std::string kN3(double N) { return signed3(N / 1000); }

// Guards the free-roof report: its sections in order, the flow row with the table note it rests on,
// the coefficients and net pressures as the engine gives them (the mono canopy at 10° reads
// CNW = −0.7 by interpolation), the four extremes in the summary box, and no non-finite text.
TEST(WindReport, FreeRoofSectionsAndNumbers) {
    struct Case {
        const char* name;
        Json S;
        const char* flowRow;
        std::vector<std::string> betas;  // figure captions expected
    };
    // 10° on a 6 m mono canopy: h = 6·tan 10°.
    const std::vector<Case> cases = {
        {"mono 10° open", freeState("mono", 6 * std::tan(10 * M_PI / 180), "open"),
         "지붕 아래 흐름 | 개방흐름 (50% 이상 트임) | KDS 41 12 00 표 5.7-6 주2", {"β = 0° · Case A", "β = 180° · Case B", "β = 90° · Case B"}},
        {"duopitch 20° obstructed", freeState("gable", 3 * std::tan(20 * M_PI / 180), "obs"),
         "지붕 아래 흐름 | 장애흐름 (50% 이상 막힘) | KDS 41 12 00 표 5.7-7 주(2)", {"β = 0°/180° · Case A", "β = 90° · Case A"}},
        {"trough 20°", freeState("trough", 3 * std::tan(20 * M_PI / 180), "open"),
         "지붕 아래 흐름 | 개방흐름 (50% 이상 트임) | KDS 41 12 00 표 5.7-7 주(2)", {"β = 0°/180° · Case B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindRun run = runAll(c.S);
        ASSERT_TRUE(run.ok()) << (run.checked.warnings.empty() ? std::string() : run.checked.warnings.front().message);
        ASSERT_TRUE(run.result.free);
        const FreeRoof& f = *run.result.free;
        const Printed p = print(c.S, run, ReportMode::Full);
        for (const char* t : {"독립지붕", "01 설계 조건 (Design Conditions)", "02 건물 조건 (Building Conditions)",
                              "03 설계풍속 · 속도압 (Velocity Pressure)", "04 지붕 외압가스트영향계수 Gpe",
                              "05 순압력계수 CN · 순압력 PR = qH·Gpe·CN", "06 하중상태별 순압력 분포 (kN/m², 지붕면 기준)",
                              "07 최종 설계풍하중 요약 (kN/m²)", " 부록 A. 산출 근거", "Gpe (β=0/180)", "Gpe (β=90)"})
            EXPECT_NE(p.all.find(t), std::string::npos) << t;
        EXPECT_NE(p.all.find(c.flowRow), std::string::npos);
        for (const char* t : {"풍하벽", "측벽", "밀폐의 분류", "형상비", "검토 범위", "08 지지"}) EXPECT_EQ(p.all.find(t), std::string::npos) << t;
        for (const std::string& t : c.betas) EXPECT_NE(p.all.find("\n" + t + "\n"), std::string::npos) << t;
        EXPECT_TRUE(finiteEverywhere(p.svg));

        // Each state's CN and PR in the section 5 table, in kN/m².
        const FreeState& a = f.beta0.ga;
        EXPECT_NE(p.all.find("| Case A | " + signed3(a.cn[0]) + " | " + signed3(a.cn[1]) + " | " + kN3(a.P[0]) + " | " + kN3(a.P[1])),
                  std::string::npos);
        for (const FreeZone& z : f.beta90) EXPECT_NE(p.all.find(z.key + " | "), std::string::npos) << z.key;

        // The box lists the largest downward and upward values of β 0°/180° and β 90°.
        double dn0 = -1e9, up0 = 1e9, dn90 = -1e9, up90 = 1e9;
        for (const FreeBeta* b : {&f.beta0, &f.beta180})
            for (const FreeState* s : {&b->ga, &b->na})
                for (double P : s->P) dn0 = std::max(dn0, P), up0 = std::min(up0, P);
        for (const FreeZone& z : f.beta90)
            for (double P : {z.Pga, z.Pna}) dn90 = std::max(dn90, P), up90 = std::min(up90, P);
        ASSERT_GT(dn0, 0);
        ASSERT_LT(up0, 0);
        std::size_t at = 0;
        for (double v : {dn0, up0, dn90, up90}) {
            at = p.box.find(">" + kN3(v) + "<", at);
            EXPECT_NE(at, std::string::npos) << kN3(v) << " in order in " << p.box;
            if (at == std::string::npos) break;
        }
    }
    // The interpolated mono coefficient of the 10° canopy, open flow, β = 0°, state A.
    const WindRun run = runAll(cases[0].S);
    EXPECT_NEAR(run.result.free->beta0.ga.cn[0], -0.7, 1e-9);
    EXPECT_NE(print(cases[0].S, run, ReportMode::Full).all.find("| Case A | -0.700 | "), std::string::npos);
}

// Guards the free roof checked with its columns: the scope row, section 8 named for columns or for
// columns and braces, and each member's line loads in the table and the appendix.
TEST(WindReport, FreeRoofWithColumnsAndBraces) {
    for (bool braces : {false, true}) {
        SCOPED_TRACE(braces ? "columns and braces" : "columns");
        Json S = freeState("mono", 1, "open");
        S["freeScope"] = "legs";
        S["openM"]["col"]["wx"] = 200;
        S["openM"]["col"]["wy"] = 200;
        S["openM"]["brace"]["on"] = braces;
        S["openM"]["brace"]["wx"] = braces ? 100 : 0;
        S["openM"]["brace"]["wy"] = braces ? 100 : 0;
        const WindRun run = runAll(S);
        ASSERT_TRUE(run.ok()) << (run.checked.warnings.empty() ? std::string() : run.checked.warnings.front().message);
        ASSERT_TRUE(run.result.members && !run.result.members->rows.empty());
        const Printed p = print(S, run, ReportMode::Full);
        EXPECT_NE(p.all.find("검토 범위 | 지붕 + 기둥"), std::string::npos);
        const std::string title = braces ? "08 지지 기둥·가새 부재 풍하중 WD = kz·qH·GD·CD·A (선하중 kN/m)"
                                         : "08 지지 기둥 부재 풍하중 WD = kz·qH·GD·CD·A (선하중 kN/m)";
        EXPECT_NE(p.all.find(title), std::string::npos);
        for (const MemberLoad& m : run.result.members->rows) {
            EXPECT_NE(p.all.find(m.name + " | "), std::string::npos) << m.name;
            EXPECT_NE(p.all.find(fmt(m.wX, 3) + " / " + fmt(m.wY, 3)), std::string::npos) << m.name;
        }
        EXPECT_EQ(p.all.find("가새 |") != std::string::npos, braces);
        EXPECT_TRUE(finiteEverywhere(p.svg));
    }
}

// Guards the open-frame report: the column layout and frame spacing rows, GD per axis with its
// across-wind width, the member table with the hand-checkable line load wX = kz·qH·GD·CD·wx/10⁶, the
// brace node-load line, both load drawings, and each member's X / Y line loads in the summary box.
TEST(WindReport, OpenFrameSectionsAndMembers) {
    const Json S = openState();
    const WindRun run = runAll(S);
    ASSERT_TRUE(run.ok()) << (run.checked.warnings.empty() ? std::string() : run.checked.warnings.front().message);
    ASSERT_TRUE(run.result.members);
    const Members& M = *run.result.members;
    const Printed p = print(S, run, ReportMode::Full);
    for (const char* t : {"개방 구조물", "기둥 배치 | 기둥 12 EA", "골조 간격 b | 5.00 m", "04 풍방향 가스트영향계수 GD (강체)",
                          "05 개방형 골조 부재 풍하중 WD = kz·qH·GD·CD·A (선하중 kN/m)", "가새 절점하중 (", "X 방향 바람 · 부재 선하중 (kN/m)\n",
                          "Y 방향 바람 · 부재 선하중 (kN/m)\n", "풍직각방향 폭 B (m) | 20.00 | 10.00", " 부록 A. 산출 근거"})
        EXPECT_NE(p.all.find(t), std::string::npos) << t;
    for (const char* t : {"지붕 외압", "풍하벽", "\n06 ", "밀폐의 분류"}) EXPECT_EQ(p.all.find(t), std::string::npos) << t;
    EXPECT_TRUE(finiteEverywhere(p.svg));
    ASSERT_FALSE(M.rows.empty());
    std::size_t at = 0;
    for (const MemberLoad& m : M.rows) {
        EXPECT_NEAR(m.wX, m.kz * run.result.qH * M.GDX * m.CD * m.wx / 1e6, 1e-9) << m.name;
        at = p.box.find(">" + fmt(m.wX, 3) + " / " + fmt(m.wY, 3) + "<", at);
        EXPECT_NE(at, std::string::npos) << m.name << " in order in " << p.box;
        if (at == std::string::npos) break;
    }
}

// Guards the two-page summaries of both types: the cover stream carries the summary sections and
// drawings, and no appendix is printed.
TEST(WindReport, FreeAndOpenSummaries) {
    Json legs = freeState("mono", 1, "obs");
    legs["freeScope"] = "legs";
    legs["openM"]["col"]["wx"] = 200;
    legs["openM"]["col"]["wy"] = 200;
    for (const auto& [name, S] : {std::pair{"free", legs}, std::pair{"open", openState()}}) {
        SCOPED_TRACE(name);
        const WindRun run = runAll(S);
        ASSERT_TRUE(run.ok());
        const Printed p = print(S, run, ReportMode::Summary);
        EXPECT_LE(p.pages, 2);
        EXPECT_EQ(p.all.find("부록"), std::string::npos);
        EXPECT_NE(p.box.find("DESIGN SUMMARY"), std::string::npos);
        EXPECT_NE(p.all.find(std::string(name) == "free" ? "하중상태별 순압력 분포" : "왼쪽: X 방향 바람 · 오른쪽: Y 방향 바람"),
                  std::string::npos);
        EXPECT_TRUE(finiteEverywhere(p.svg));
    }
}

}  // namespace
}  // namespace kesto::wind
