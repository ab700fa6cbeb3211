// The project brief as a user meets it on the home screen: defaults on a new installation, fields
// that follow the structure and foundation type, and the part table of fck and fy.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/fields/briefpanel.h"
#include "core/fields/common.h"
#include "core/fields/fields.h"
#include "core/fields/outlines.h"
#include "core/header.h"
#include "core/hostview.h"
#include "core/testsupport/fakemodules.h"

using namespace kesto;
using namespace kesto::fields;

namespace {

// Each test starts from empty settings and a common record restored from them; TearDown empties
// the record so no value leaks into the next test.
class Brief : public ::testing::Test {
protected:
    void SetUp() override {
        test::clearSettings();
        COMMON().restore();
    }
    void TearDown() override { COMMON().replace(Json::object()); }

    // A fresh home screen, as after a restart.
    std::unique_ptr<HostView> home() {
        // Pending events run so any queued redraw has happened before the test looks at widgets.
        auto v = std::make_unique<HostView>(suite);
        v->resize(1500, 950);
        QApplication::processEvents();
        return v;
    }
    template <class W>
    W* find(HostView& v, const QString& name) {
        // The panel rebuilds its whole body on a zero-delay timer, so events are processed first
        // and the search finds widgets of the current body, not of one about to be deleted.
        QApplication::processEvents();
        return v.brief()->findChild<W*>(name);
    }
    void pick(QComboBox* cb, const QString& data) {
        int i = cb->findData(data);
        // Fails the test and returns from pick when the choice is not in the list.
        ASSERT_GE(i, 0) << data.toStdString();
        cb->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, and activated is the signal the panel
        // stores on.
        emit cb->activated(i);
        QApplication::processEvents();
    }
    Suite suite{false};
};

bool visible(QWidget* w) { return w && !w->isHidden(); }

}  // namespace

TEST_F(Brief, NewInstallationShowsTheDefaults) {
    auto v = home();
    EXPECT_EQ(find<QLineEdit>(*v, "fld-flB")->text(), "0");
    EXPECT_EQ(find<QLineEdit>(*v, "fld-flA")->text(), "1");
    EXPECT_EQ(find<QComboBox>(*v, "fld-sido")->currentData().toString(), "경기도");
    EXPECT_EQ(find<QComboBox>(*v, "fld-sigun")->currentText(), "화성 (30 m/s)");
    EXPECT_EQ(find<QComboBox>(*v, "fld-IwGrade")->currentText(), "1등급");
    EXPECT_EQ(find<QComboBox>(*v, "fld-strKind")->currentText(), "철근콘크리트조");
    EXPECT_EQ(find<QComboBox>(*v, "fld-fck@all")->currentData().toString(), "24");
    EXPECT_EQ(find<QComboBox>(*v, "fld-fy@all")->currentData().toString(), "400");
    EXPECT_EQ(find<QComboBox>(*v, "fld-founKind")->currentText(), "지내력기초");
    // The default foundation has a bearing-pressure field, and the default reinforced-concrete
    // structure has no steel grade.
    EXPECT_NE(find<QLineEdit>(*v, "fld-fe"), nullptr);
    EXPECT_EQ(find<QComboBox>(*v, "fld-steelGrade"), nullptr);
    EXPECT_EQ(find<QComboBox>(*v, "projlist")->currentText(), "저장된 프로젝트 없음");
    EXPECT_EQ(find<QPushButton>(*v, "axis-toggle-fck")->toolTip(), "기초·지하·지상을 따로 넣습니다");
}

// Fields governed by the structure and foundation type appear and disappear with them.
TEST_F(Brief, FieldsFollowStructureAndFoundation) {
    auto v = home();
    struct Case { const char* str; bool concrete, steel; };
    // Steel ("S") drops the concrete part tables, and reinforced concrete ("RC") drops the steel
    // grade; the other two keep both.
    const Case cases[] = {{"S", false, true}, {"SRC", true, true}, {"ETC", true, true}, {"RC", true, false}};
    for (const auto& c : cases) {
        pick(find<QComboBox>(*v, "fld-strKind"), c.str);
        EXPECT_EQ(find<QWidget>(*v, "axis-fck") != nullptr, c.concrete) << c.str;
        EXPECT_EQ(find<QWidget>(*v, "axis-fy") != nullptr, c.concrete) << c.str;
        EXPECT_EQ(find<QComboBox>(*v, "fld-steelGrade") != nullptr, c.steel) << c.str;
    }
    pick(find<QComboBox>(*v, "fld-founKind"), "pile");
    EXPECT_EQ(find<QLineEdit>(*v, "fld-fe"), nullptr);
    // The pile foundation replaces the bearing-pressure field with the pile fields.
    for (const char* k : {"fld-pileKind", "fld-pileD", "fld-pileRa"}) EXPECT_NE(find<QLineEdit>(*v, k), nullptr) << k;
    // The district list follows the province; the stored district stays until another is picked.
    pick(find<QComboBox>(*v, "fld-sido"), "제주도");
    // A province change redraws the list but does not rewrite the stored district.
    EXPECT_EQ(COMMON().record()["sigun"], "화성");
    auto* sigun = find<QComboBox>(*v, "fld-sigun");
    EXPECT_GE(sigun->findData("서귀포"), 0);
    EXPECT_EQ(sigun->currentData().toString(), "화성");
    // Choices that read as numbers are stored as numbers.
    pick(find<QComboBox>(*v, "fld-IwGrade"), "2");
    // The choice "2" is stored as the integer 2, not the text.
    EXPECT_EQ(COMMON().record()["IwGrade"], 2);
}

// A split fck comes back split after a restart; "묶기" takes the first part's value for all.
TEST_F(Brief, SplitPartTableSurvivesARestart) {
    {
        auto v = home();
        QTest::mouseClick(find<QPushButton>(*v, "axis-toggle-fck"), Qt::LeftButton);
        QApplication::processEvents();
        pick(find<QComboBox>(*v, "fld-fck@base"), "30");
    }
    COMMON().restore();
    auto v = home();
    EXPECT_EQ(find<QComboBox>(*v, "fld-fck@all"), nullptr);
    EXPECT_EQ(find<QComboBox>(*v, "fld-fck@base")->currentData().toString(), "30");
    EXPECT_EQ(find<QComboBox>(*v, "fld-fck@found")->currentData().toString(), "24");
    auto* toggle = find<QPushButton>(*v, "axis-toggle-fck");
    EXPECT_EQ(toggle->text(), "묶기");
    QTest::mouseClick(toggle, Qt::LeftButton);
    QApplication::processEvents();
    // Joining copies one part's value, 24 here, to all three parts; the edited 30 of the base part
    // is lost.
    for (const char* part : {"fck@found", "fck@base", "fck@super"}) EXPECT_EQ(fldValue(COMMON().record(), part), 24) << part;
    EXPECT_NE(find<QComboBox>(*v, "fld-fck@all"), nullptr);
    // The single row writes every part.
    pick(find<QComboBox>(*v, "fld-fck@all"), "35");
    // The single combo writes all three parts at once.
    for (const char* part : {"fck@found", "fck@base", "fck@super"}) EXPECT_EQ(fldValue(COMMON().record(), part), 35) << part;
}

TEST_F(Brief, NumberFieldsStoreNumbersOrEmptyText) {
    auto v = home();
    auto* flA = find<QLineEdit>(*v, "fld-flA");
    flA->selectAll();
    QTest::keyClicks(flA, "5");
    EXPECT_EQ(COMMON().record()["flA"], 5);
    flA->clear();
    emit flA->textEdited("");
    // Clearing stores empty text rather than removing the key, and the default shows through
    // fldValue.
    EXPECT_EQ(COMMON().record()["flA"], "");
    EXPECT_EQ(fldValue(COMMON().record(), "flA"), 1);  // cleared: the default again
    // Nonsense and values below the minimum are not stored.
    for (const char* bad : {"abc", "nan", "inf", "0", "-3", "1e400"}) {
        flA->setText(bad);
        emit flA->textEdited(bad);
        EXPECT_EQ(COMMON().record()["flA"], "") << bad;
        EXPECT_TRUE(flA->property("invalid").toBool()) << bad;
    }
    auto* area = find<QLineEdit>(*v, "fld-area");
    area->setText("1234.5");
    emit area->textEdited("1234.5");
    EXPECT_EQ(COMMON().record()["area"], 1234.5);
    // Every edit is saved at once under the "calc.common" settings key.
    EXPECT_TRUE(SettingsStore::instance().get("calc.common")->contains("1234.5"));
}

// The brief's 사업명 and the header box are one value.
TEST_F(Brief, ProjectNameIsSharedWithTheHeader) {
    test::ScreenProbe p;
    suite.registerModule(test::screenModule("wind", "1.1.0", &p));
    auto v = home();
    suite.open("wind");
    auto* name = find<QLineEdit>(*v, "fld-projName");
    name->setText("물류센터");
    emit name->textEdited("물류센터");
    // One edit in the brief reaches both the header box and the open module's common data.
    EXPECT_EQ(v->header()->projectBox()->text(), "물류센터");
    EXPECT_EQ(p.lastCommon, (Json{{"projName", "물류센터"}}));
}

TEST(Fields, RefsSlotsAndParticles) {
    EXPECT_EQ(fldRef("fck@found").key, "fck");
    EXPECT_EQ(fldRef("fck@found").axis, "found");
    EXPECT_EQ(fldRef("fe").axis, "");
    EXPECT_EQ(fldSlot("fck@base"), "fck@base");
    EXPECT_EQ(fldSlot("fe@base"), "fe");  // no axis on fe
    Json common = {{"fe", ""}, {"area", 100}};
    EXPECT_EQ(fldValue(common, "fe"), "");
    EXPECT_EQ(fldValue(common, "area"), 100);
    // A part with no stored value reads as the default, 24.
    EXPECT_EQ(fldValue(common, "fck@super"), 24);
    EXPECT_EQ(fldState(common)["strKind"], "RC");
    // fldState holds the fields that steer visibility, not per-part values such as fck.
    EXPECT_FALSE(fldState(common).contains("fck"));
    // The particle follows the last syllable: a final consonant takes "을", a vowel or non-Hangul
    // text takes "를".
    EXPECT_EQ(objectParticle("지상"), "을");
    EXPECT_EQ(objectParticle("기초"), "를");
    EXPECT_EQ(objectParticle("abc"), "를");
}

TEST(Outlines, FormItemsFollowTheBrief) {
    Json common = {{"IwGrade", "특"}};
    auto rows = formOutline(common);
    // Fifteen rows whatever the brief holds; the checks pick rows that depend on IwGrade and on
    // empty fields.
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[8].text, "개요판 건물 중요도 → 중요도계수 IE 1.5 · 나머지(내진설계범주 · 해석법 · 유효중량)는 직접 입력");
    EXPECT_EQ(rows[9].text, "X · Y 시스템 · 반응수정계수는 직접 입력 · 허용층간변위 Δa = 0.010 hs (중요도 특등급 · hs 는 그 층의 층고)");
    EXPECT_EQ(rows[4].text, "개요판 연면적 · 지상 · 지하 · 높이 - 연면적 · 높이 비어 있음");
    EXPECT_EQ(rows[0].text, "개요판 사업명 - 사업명 비어 있음");
    EXPECT_EQ(rows[1].text, "개요판 대지위치 - 대지위치 비어 있음 · 지역계수는 직접 입력");
    EXPECT_EQ(rows[5].text, "담긴 모듈이 인용한 기준 (통합 계산서 1.2 와 같은 자리)");
    EXPECT_EQ(rows[14].item, "서명란");
    Json unknown = {{"IwGrade", "9"}};
    // An importance grade with no known drift limit leaves it to be entered by hand.
    EXPECT_EQ(formOutline(unknown)[9].text, "X · Y 시스템 · 반응수정계수는 직접 입력 · 허용층간변위는 직접 입력");
}

TEST(Outlines, BookGathersReadyScreenModulesOnly) {
    test::clearSettings();
    test::ScreenProbe p;
    Suite s(false);
    s.registerModule(test::screenModule("wind", "1.1.0", &p));
    s.registerModule(test::screenModule("slab", "1.0.0", &p));
    s.registerModule(test::screenModule("beam", "1.0.0", &p));
    s.registerModule(test::toolModule("floor", "1.0.0"));
    s.registerModule(test::screenModule("zzz", "1.0.0", &p));
    // Only screen modules count; the floor tool is left out and unknown modules fall under an
    // undecided chapter.
    auto rows = bookOutline(s);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[1].text, "풍하중");  // the floor tool never appears
    EXPECT_EQ(rows[3].text, "슬래브 / 보");
    EXPECT_EQ(rows[4].text, "담긴 모듈 없음");
    EXPECT_EQ(rows[6].no, "-");
    EXPECT_EQ(rows[6].item, "장 미정");
    EXPECT_EQ(rows[7].item, "부록");
    std::string note = bookNote(s, Json::object());
    EXPECT_NE(note.find("입력된 모듈이 없습니다. "), std::string::npos);
    // rfind from position 0 checks that the note starts with the count.
    EXPECT_EQ(note.rfind("개요 칸 9 / 16 채움. ", 0), 0u);  // defaults count as filled
}
