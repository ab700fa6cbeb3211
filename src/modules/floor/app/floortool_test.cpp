#include "modules/floor/app/floortool.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <set>
#include <sstream>

#include "core/gen/simprocess.h"
#include "core/testsupport/testpaths.h"

using namespace kesto;
using namespace kesto::floor;
using gen::test::waitFor;

namespace {

Json fixture() {
    std::ifstream f(testpaths::source("tools/mapisim/fixtures/slab-building.json"));
    std::stringstream text;
    text << f.rdbuf();
    return Json::parse(text.str());
}

// Order of members is no part of a model: a record sent again comes last.
bool same(const Json& a, const Json& b) { return nlohmann::json::parse(a.dump()) == nlohmann::json::parse(b.dump()); }

// Elements whose every node lies at level z.
std::vector<long long> elemsAt(const Json& db, double z) {
    std::vector<long long> out;
    for (auto it = db["ELEM"].begin(); it != db["ELEM"].end(); ++it) {
        bool all = true;
        int n = 0;
        for (const auto& id : (*it)["NODE"])
            if (id.get<long long>() > 0) {
                ++n;
                all = all && std::abs(db["NODE"][std::to_string(id.get<long long>())]["Z"].get<double>() - z) < 1e-6;
            }
        if (all && n >= 2) out.push_back(std::stoll(it.key()));
    }
    return out;
}

int areasOf(const Json& model, const std::string& type) {
    int n = 0;
    for (const auto& a : model["FBLA"]) n += a.value("FLOOR_LOAD_TYPE_NAME", std::string()) == type;
    return n;
}

class FloorToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.running());
        qputenv("KESTO_MAPI_BASE", sim.base().toUtf8());
        db = fixture();
        // An area of the tool's type on the storey above: a write on 2F must leave it alone.
        for (auto it = db["db"]["FBLA"].begin(); it != db["db"]["FBLA"].end(); ++it) {
            const long long n0 = (*it)["NODES"][0].get<long long>();
            if (std::abs(db["db"]["NODE"][std::to_string(n0)]["Z"].get<double>() - 7.2) < 1e-6) {
                Json a = *it;
                a["FLOOR_LOAD_TYPE_NAME"] = "FL1";
                db["db"]["FBLA"]["100"] = a;
                break;
            }
        }
        db["select"] = {{"NODE_LIST", Json::array()}, {"ELEM_LIST", elemsAt(db["db"], 3.6)}};
        ASSERT_EQ(sim.control("POST", "/_sim/load", db).value("ok", false), true);
        gen::GENCONN().setKey(sim.key());
        tool = std::make_unique<FloorTool>(gen::GENCONN());
        tool->resize(1000, 700);
        tool->show();
    }
    void TearDown() override { qunsetenv("KESTO_MAPI_BASE"); }

    void read() {
        const QString before = QStringLiteral("읽는 중");
        tool->readFromGen();
        ASSERT_TRUE(waitFor([&] { return tool->status() != before; }, 20000));
    }
    QWidget* panel() const {
        for (QWidget* w : tool->findChildren<QWidget*>("genw-ask"))
            if (!w->isHidden()) return w;
        return nullptr;
    }
    QStringList panelTexts() const {
        QStringList out;
        if (panel())
            for (auto* l : panel()->findChildren<QLabel*>()) out << l->text();
        return out;
    }
    // Presses the OK of the confirmation panel and waits until the write has ended: the button is
    // back (an undo's button stays off once there is nothing left to undo).
    void confirm(QPushButton* button, bool backOn = true) {
        ASSERT_TRUE(waitFor([&] { return panel() != nullptr; }, 20000));
        auto* ok = panel()->findChild<QPushButton*>("genw-ok");
        ASSERT_TRUE(ok && ok->isEnabled()) << panelTexts().join(" | ").toStdString();
        ok->click();
        ASSERT_TRUE(waitFor([&] { return !tool->gen().busy() && panel() == nullptr && button->isEnabled() == backOn; }, 20000))
            << tool->logText().toStdString() << " | " << tool->lastToast().toStdString();
    }
    void assignAll(const QString& name, double DL, double LL) {
        tool->setType(0, name, DL, LL);
        tool->plan()->setFocus();
        QTest::keyClick(tool->plan(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(tool->plan(), Qt::Key_1);
    }

    gen::test::SimProcess sim;
    Json db;
    std::unique_ptr<FloorTool> tool;
};

// Reading a drag selection: one storey, its bays, and the band under the plan.
TEST_F(FloorToolTest, ReadsStoreyAndBays) {
    read();
    const size_t nElem = db["select"]["ELEM_LIST"].size();
    EXPECT_EQ(tool->status(), QStringLiteral("Gen 선택: 요소 %1 · 층 1").arg(nElem));
    ASSERT_EQ(tool->storeys().size(), 1u);
    EXPECT_EQ(tool->storeys()[0].name, "2F");
    const auto& bays = tool->bays().bays;
    ASSERT_GE(bays.size(), 2u) << tool->noBays().toStdString();
    for (const auto& b : bays) EXPECT_EQ(b.ids.size(), 4u) << b.key;
    EXPECT_EQ(tool->band(), QString::fromStdString(bandText(bays, 0, {})));
    EXPECT_EQ(tool->caseBox(false)->currentData().toString(), "DL");
    EXPECT_EQ(tool->caseBox(true)->currentData().toString(), "LL");

    // Without "고른 것만" every storey with beams is offered; a storey of columns only has no bays.
    tool->setOnlySelected(false);
    EXPECT_GE(tool->storeys().size(), 3u);
    for (int i = 0; i < static_cast<int>(tool->storeys().size()); ++i) {
        tool->chooseStorey(i);
        if (tool->storeys()[i].z < 0.1) {
            // Columns and the walls' feet: no closed bay at the ground.
            EXPECT_TRUE(tool->bays().bays.empty());
            EXPECT_EQ(tool->noBays(), QString::fromStdString(tool->bays().reason) + QStringLiteral(". 보가 닫힌 고리를 이루어야 칸이 섭니다"));
        } else {
            EXPECT_FALSE(tool->bays().bays.empty());
        }
    }
}

// Picking with the mouse and the keyboard, and assignments that follow renames and deletions.
TEST_F(FloorToolTest, PickingAndAssigning) {
    read();
    FloorPlan* p = tool->plan();
    const auto& bays = tool->bays().bays;
    ASSERT_GE(bays.size(), 3u);
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, p->toScreen(bays[0].c));
    EXPECT_EQ(p->selection(), (std::set<std::string>{bays[0].key}));
    QTest::mouseClick(p, Qt::LeftButton, Qt::ShiftModifier, p->toScreen(bays[1].c));
    EXPECT_EQ(p->selection().size(), 2u);
    QTest::mouseClick(p, Qt::LeftButton, Qt::ControlModifier, p->toScreen(bays[0].c));
    EXPECT_EQ(p->selection(), (std::set<std::string>{bays[1].key})) << "Ctrl takes a chosen bay out";
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, p->toScreen(bays[2].c));
    EXPECT_EQ(p->selection(), (std::set<std::string>{bays[2].key})) << "a plain click starts afresh";

    // A rubber band from empty space over the whole plan takes every bay; one over nothing, none.
    QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseMove(p, QPoint(p->width() - 2, p->height() - 2));
    QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, QPoint(p->width() - 2, p->height() - 2));
    EXPECT_EQ(p->selection().size(), bays.size());
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_TRUE(p->selection().empty());

    tool->setType(0, "FL1", 5, 2.5);
    tool->addType();
    tool->setType(1, "FL2", 3, 0);
    p->setFocus();
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, p->toScreen(bays[0].c));
    QTest::keyClick(p, Qt::Key_2);
    QTest::keyClick(p, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(p->selection().size(), bays.size());
    p->setSelection({bays[1].key, bays[2].key});
    tool->assignRow(0);
    if (const QByteArray dir = qgetenv("KESTO_SHOT_DIR"); !dir.isEmpty()) {
        QApplication::processEvents();
        tool->grab().save(QString::fromUtf8(dir) + "/floor-assigned.png");
    }
    EXPECT_EQ(tool->assignments().at(bays[0].key), "FL2");
    EXPECT_EQ(tool->assignments().at(bays[1].key), "FL1");
    EXPECT_TRUE(tool->band().contains(QStringLiteral("배정 3")));
    QTest::keyClick(p, Qt::Key_9);  // no ninth row: nothing happens
    EXPECT_EQ(tool->assignments().size(), 3u);

    tool->setType(0, "OFFICE2", 5, 2.5);
    EXPECT_EQ(tool->assignments().at(bays[1].key), "OFFICE2") << "a rename keeps the bays";
    tool->deleteType(1);
    EXPECT_EQ(tool->assignments().count(bays[0].key), 0u);
    tool->deleteType(0);
    ASSERT_EQ(tool->types().size(), 1u) << "the last row gives way to an empty one";
    EXPECT_EQ(tool->types()[0].name, "FL1");
    EXPECT_TRUE(tool->assignments().empty());

    // Types of the model come in as positive kN/m² values.
    tool->importTypes();
    EXPECT_EQ(tool->lastToast(), QStringLiteral("젠 타입 3개를 가져왔습니다"));
    ASSERT_EQ(tool->types().size(), 3u) << "the untouched starting row made way";
    EXPECT_EQ(tool->types()[0].name, "OFFICE");
    EXPECT_DOUBLE_EQ(tool->types()[0].DL, 5.1);
    EXPECT_DOUBLE_EQ(tool->types()[0].LL, 2.5);
    tool->importTypes();
    EXPECT_EQ(tool->lastToast(), QStringLiteral("새로 가져올 타입이 없습니다"));
}

// The write, a second write that replaces instead of adding, a refused step that is put back, and
// the one undo.
TEST_F(FloorToolTest, WriteReplaceRestoreUndo) {
    read();
    const size_t nBays = tool->bays().bays.size();
    assignAll("FL1", 5, 2.5);
    ASSERT_EQ(tool->assignments().size(), nBays);
    const Json before = sim.model();

    tool->writeToGen();
    ASSERT_TRUE(waitFor([&] { return panel() != nullptr; }, 20000));
    const QStringList asked = panelTexts();
    EXPECT_TRUE(asked.contains("FBLD 새로 만듦")) << asked.join(" | ").toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("0개 삭제 → 새 영역 %1개").arg(nBays))) << asked.join(" | ").toStdString();
    EXPECT_TRUE(asked.contains("KN · M"));
    confirm(tool->writeButton());
    Json m = sim.model();
    EXPECT_EQ(tool->lastToast(), QStringLiteral("하중 재하 완료")) << tool->logText().toStdString();
    ASSERT_EQ(areasOf(m, "FL1"), static_cast<int>(nBays) + 1) << "the new bays and the one above";
    bool found = false;
    for (const auto& t : m["FBLD"])
        if (t["NAME"] == "FL1") {
            found = true;
            EXPECT_EQ(t["ITEM"][0]["FLOOR_LOAD"], -5.0);
            EXPECT_EQ(t["ITEM"][1]["LCNAME"], "LL");
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(tool->logText().contains(QStringLiteral("완료. 타입 1 · 영역 %1 · 2F").arg(nBays))) << tool->logText().toStdString();
    EXPECT_TRUE(tool->undoButton()->isEnabled());
    EXPECT_TRUE(same(m["FBLA"]["100"], db["db"]["FBLA"]["100"]));

    // Again on the same storey: replaced, not doubled; the other storey's area stays.
    tool->writeToGen();
    ASSERT_TRUE(waitFor([&] { return panel() != nullptr; }, 20000));
    EXPECT_TRUE(panelTexts().contains(QStringLiteral("%1개 삭제 → 새 영역 %1개").arg(nBays)));
    EXPECT_TRUE(panelTexts().contains("FL1")) << "named as overwritten";
    confirm(tool->writeButton());
    const Json twice = sim.model();
    EXPECT_EQ(areasOf(twice, "FL1"), static_cast<int>(nBays) + 1);
    EXPECT_TRUE(twice["FBLA"].contains("100"));
    EXPECT_TRUE(tool->logText().contains(QStringLiteral("이 층의 기존 영역 %1개 교체").arg(nBays)));

    // The area step is refused after the types went through: everything goes back as it was.
    sim.fault({{"fault", "rejectWrite"}, {"key", "FBLA"}, {"times", 1}});
    tool->setType(0, "FL1", 7, 3);
    tool->writeToGen();
    confirm(tool->writeButton());
    EXPECT_EQ(tool->lastToast(), QStringLiteral("젠 재하 실패. 아래 기록을 확인하십시오"));
    EXPECT_TRUE(tool->logText().contains(QStringLiteral("복구 완료"))) << tool->logText().toStdString();
    const Json restored = sim.model();
    EXPECT_TRUE(same(restored["FBLD"], twice["FBLD"])) << "the type is back at 5 / 2.5";
    EXPECT_TRUE(same(restored["FBLA"], twice["FBLA"])) << "the deleted areas are back";

    // One undo takes back the last complete write: the first write's areas return.
    ASSERT_TRUE(tool->undoButton()->isEnabled());
    tool->undoLast();
    confirm(tool->undoButton(), false);
    EXPECT_EQ(tool->lastToast(), QStringLiteral("재하를 되돌렸습니다"));
    const Json undone = sim.model();
    EXPECT_TRUE(same(undone["FBLA"], m["FBLA"])) << "the state after the first write";
    EXPECT_FALSE(tool->undoButton()->isEnabled());
}

// Nothing is sent when the units changed since reading, a name is unusable, or nothing is assigned;
// in a kN·mm model the values reach the model in its units.
TEST_F(FloorToolTest, RefusalsAndUnits) {
    read();
    assignAll("FL 1", 5, 0);
    tool->writeToGen();
    EXPECT_EQ(tool->lastToast(), QStringLiteral("타입 이름을 고치십시오"));
    EXPECT_TRUE(tool->logText().contains(QStringLiteral("FL 1 - 이름에 공백을 쓸 수 없습니다")));
    EXPECT_EQ(panel(), nullptr);

    tool->setType(0, "FL1", 0, 0);
    tool->writeToGen();
    EXPECT_EQ(tool->lastToast(), QStringLiteral("배정한 칸이 없거나 값이 전부 0 입니다"));

    tool->setType(0, "FL1", 5, 0);
    sim.control("POST", "/_sim/units", Json{{"FORCE", "TONF"}});
    tool->writeToGen();
    ASSERT_TRUE(waitFor([&] { return panel() != nullptr; }, 20000));
    auto* ok = panel()->findChild<QPushButton*>("genw-ok");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(panelTexts().join(" ").contains(QStringLiteral("로 바뀌었습니다")));
    panel()->findChild<QPushButton*>("genw-cancel")->click();
    ASSERT_TRUE(waitFor([&] { return tool->writeButton()->isEnabled(); }));
    EXPECT_EQ(areasOf(sim.model(), "FL1"), 1) << "only the area above";

    // Read again in kN·mm: 5 kN/m² downward is −5e−6 kN/mm².
    sim.control("POST", "/_sim/units", Json{{"FORCE", "KN"}, {"DIST", "MM"}});
    read();
    assignAll("FL1", 5, 0);
    tool->writeToGen();
    confirm(tool->writeButton());
    for (const auto& t : sim.model()["FBLD"])
        if (t["NAME"] == "FL1") {
            ASSERT_EQ(t["ITEM"].size(), 1u) << "LL 0 writes no item";
            EXPECT_NEAR(t["ITEM"][0]["FLOOR_LOAD"].get<double>(), -5e-6, 1e-15);
        }
}

// Without a key the tool shows the connection's route line and reads nothing.
TEST(FloorToolAlone, NoKey) {
    gen::GENCONN().setKey("");
    FloorTool t(gen::GENCONN());
    t.readFromGen();
    EXPECT_EQ(t.status(), QStringLiteral("Gen 연결이 없습니다"));
    EXPECT_TRUE(t.storeys().empty());
    t.importTypes();
    EXPECT_EQ(t.lastToast(), QStringLiteral("먼저 젠에서 읽으십시오"));
}

}  // namespace
