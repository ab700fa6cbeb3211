// The home connection bar as a new user meets it: paste the simulator's key, "연결 확인", "연결됨";
// stop the simulator, check again, the failure in red; the key never on show; the help popup.
#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/gen/genbar.h"
#include "core/gen/genconn.h"
#include "core/gen/simprocess.h"
#include "core/testsupport/fakemodules.h"

using namespace kesto;
using namespace kesto::gen;
using namespace kesto::gen::test;

namespace {

struct Home {
    std::shared_ptr<MemoryKeyStore::Shared> store = std::make_shared<MemoryKeyStore::Shared>();
    GenLink link;
    GenConn conn{std::make_unique<MemoryKeyStore>(store), link};
    QWidget window;
    GenBar* bar;
    explicit Home(bool broken = false, std::optional<QString> remembered = std::nullopt) {
        kesto::test::clearSettings();
        store->broken = broken;
        store->entry = remembered;
        auto* v = new QVBoxLayout(&window);
        bar = new GenBar(conn);
        v->addWidget(bar);
        v->addStretch(1);
        window.resize(900, 400);
        window.show();
        conn.load();
        waitFor([&] { return conn.loaded(); });
        QApplication::processEvents();
    }
    template <class T>
    T* w(const char* name) const {
        return bar->findChild<T*>(name);
    }
    bool visible(const char* name) const { return w<QWidget>(name)->isVisible(); }
    // Everything a person could read on the bar.
    QStringList shownTexts() const {
        QStringList out;
        for (auto* l : window.findChildren<QLabel*>())
            if (l->isVisible()) out << l->text();
        for (auto* e : window.findChildren<QLineEdit*>())
            if (e->isVisible() && e->echoMode() == QLineEdit::Normal) out << e->text();
        return out;
    }
};

}  // namespace

// Paste, check, connected and collapsed; the simulator gone, check again: the failure in red.
TEST(GenBarTest, NewUserConnectsAndLosesTheServer) {
    SimProcess sim;
    ASSERT_TRUE(sim.running());
    qputenv("KESTO_MAPI_BASE", sim.base().toUtf8());
    Home h;
    EXPECT_TRUE(h.bar->expanded());
    EXPECT_TRUE(h.visible("gen-key"));
    EXPECT_FALSE(h.visible("gen-change"));
    EXPECT_EQ(h.w<QLineEdit>("gen-key")->echoMode(), QLineEdit::Password);
    h.w<QPushButton>("gen-check")->click();
    EXPECT_EQ(h.w<QLabel>("gen-status")->text(), "MAPI-Key 를 붙여 넣으십시오");
    EXPECT_EQ(h.w<QLabel>("gen-status")->property("tone").toString(), "bad");

    QTest::keyClicks(h.w<QLineEdit>("gen-key"), sim.key());
    EXPECT_EQ(h.conn.key(), sim.key());  // typing stores the key at once
    EXPECT_EQ(h.w<QLabel>("gen-status")->text(), "확인 전");
    EXPECT_EQ(h.w<QLabel>("gen-status")->property("tone").toString(), "neutral");
    QTest::keyClick(h.w<QLineEdit>("gen-key"), Qt::Key_Return);  // Enter checks
    ASSERT_TRUE(waitFor([&] { return h.conn.state() == ConnState::Ok; }));
    QApplication::processEvents();
    EXPECT_EQ(h.w<QLabel>("gen-status")->text(), "연결됨");
    EXPECT_EQ(h.w<QLabel>("gen-dot")->property("tone").toString(), "ok");
    EXPECT_FALSE(h.bar->expanded());
    EXPECT_FALSE(h.visible("gen-key"));
    EXPECT_FALSE(h.visible("gen-check"));  // hidden while connected
    EXPECT_TRUE(h.visible("gen-change"));
    for (const QString& t : h.shownTexts()) EXPECT_FALSE(t.contains(sim.key()));

    sim.stop();
    h.w<QPushButton>("gen-change")->click();
    EXPECT_TRUE(h.bar->expanded());
    EXPECT_EQ(h.w<QLineEdit>("gen-key")->selectedText(), sim.key());  // ready to be pasted over
    h.w<QPushButton>("gen-check")->click();
    ASSERT_TRUE(waitFor([&] { return h.conn.state() == ConnState::Fail; }));
    QApplication::processEvents();
    EXPECT_EQ(h.w<QLabel>("gen-status")->text(), "서버에 닿지 못했습니다. 네트워크를 확인하십시오");
    EXPECT_EQ(h.w<QLabel>("gen-status")->property("tone").toString(), "bad");
    EXPECT_TRUE(h.w<QLabel>("gen-status")->styleSheet().contains("#c62828"));
    qunsetenv("KESTO_MAPI_BASE");
}

// A remembered key starts collapsed with nothing of the key on show; remembering can fail.
TEST(GenBarTest, RememberedKeyAndAStoreThatFails) {
    {
        Home h(false, QStringLiteral("REMEMBERED-KEY-1"));
        EXPECT_FALSE(h.bar->expanded());
        EXPECT_TRUE(h.w<QCheckBox>("gen-save")->isChecked());
        EXPECT_EQ(h.w<QLabel>("gen-status")->text(), "확인 전");
        EXPECT_TRUE(h.visible("gen-check"));
        for (const QString& t : h.shownTexts()) EXPECT_FALSE(t.contains("REMEMBERED"));
        h.w<QPushButton>("gen-change")->click();
        h.w<QCheckBox>("gen-save")->click();
        ASSERT_TRUE(waitFor([&] { return !h.store->entry; }));
        EXPECT_EQ(h.conn.key(), "REMEMBERED-KEY-1");
    }
    Home h(true);
    QTest::keyClicks(h.w<QLineEdit>("gen-key"), "K-1");
    h.w<QCheckBox>("gen-save")->click();
    ASSERT_TRUE(waitFor([&] { return !h.conn.save(); }));
    QApplication::processEvents();
    EXPECT_FALSE(h.w<QCheckBox>("gen-save")->isChecked());
    EXPECT_TRUE(h.visible("gen-note"));
    EXPECT_TRUE(h.w<QLabel>("gen-note")->text().contains("이 PC 에 기억할 수 없습니다"));
    EXPECT_EQ(h.conn.key(), "K-1");
}

// With remembering off, typing a key touches the credential store only to remove an entry that is
// there: without a store, or once the entry is gone, nothing is tried and nothing is said.
TEST(GenBarTest, ForgettingRemovesOnlyAStoredKey) {
    {
        Home h(true);
        EXPECT_FALSE(h.conn.save());
        QTest::keyClicks(h.w<QLineEdit>("gen-key"), "K-2");
        QTest::qWait(50);
        EXPECT_EQ(h.store->removes, 0);
        EXPECT_FALSE(h.visible("gen-note")) << h.w<QLabel>("gen-note")->text().toStdString();
        EXPECT_EQ(h.conn.key(), "K-2");
    }
    Home h(false, QStringLiteral("REMEMBERED-KEY-2"));
    h.w<QPushButton>("gen-change")->click();
    h.w<QCheckBox>("gen-save")->click();
    ASSERT_TRUE(waitFor([&] { return !h.store->entry; }));
    EXPECT_EQ(h.store->removes, 1);
    h.w<QLineEdit>("gen-key")->clear();
    QTest::keyClicks(h.w<QLineEdit>("gen-key"), "K-3");
    QTest::qWait(50);
    EXPECT_EQ(h.store->removes, 1);
    EXPECT_FALSE(h.store->entry);
    EXPECT_FALSE(h.visible("gen-note"));
}

// The "?" popup opens on hover, closes 140 ms after the pointer left, toggles on click, and keeps
// 10 px from the window edges, above the button when there is no room below.
TEST(GenBarTest, HelpPopup) {
    Home h;
    auto* button = h.w<QPushButton>("gen-help");
    GenHelp* help = h.bar->help();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(button, &enter);
    ASSERT_TRUE(help->isOpen());
    QFrame* pop = help->popup();
    EXPECT_TRUE(pop->findChildren<QLabel*>().first()->text() == "Gen 연결");
    EXPECT_GE(pop->y(), button->mapTo(&h.window, QPoint(0, button->height())).y());
    EXPECT_GE(pop->x(), 10);
    EXPECT_LE(pop->x() + pop->width(), h.window.width() - 10);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    QTest::qWait(60);
    EXPECT_TRUE(help->isOpen());  // not yet: the pointer may be on its way to the popup
    QApplication::sendEvent(pop, &enter);
    QTest::qWait(250);
    EXPECT_TRUE(help->isOpen());
    QApplication::sendEvent(pop, &leave);
    QTest::qWait(250);
    EXPECT_FALSE(help->isOpen());
    button->click();
    EXPECT_TRUE(help->isOpen());
    button->click();
    EXPECT_FALSE(help->isOpen());

    // In a window too short below the bar the popup goes above the button.
    h.window.resize(900, 400);
    auto* v = static_cast<QVBoxLayout*>(h.window.layout());
    v->insertStretch(0, 20);
    QApplication::processEvents();
    help->open();
    EXPECT_LT(help->popup()->y(), button->mapTo(&h.window, QPoint(0, 0)).y());
    EXPECT_GE(help->popup()->y(), 10);
}
