// The input panel keeps between 350 and 640 px and leaves the output at least 480 px.
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "core/moduleroot.h"
#include "core/testsupport/fakemodules.h"

using namespace kesto;

TEST(PanelSplitter, LimitsAsATable) {
    struct Case { int requested, screen, want; };
    const Case cases[] = {
        {372, 1500, 372}, {700, 1500, 640}, {200, 1500, 350}, {600, 1000, 520},
        {640, 1000, 520}, {500, 800, 350},  {-50, 1500, 350},
    };
    for (const auto& c : cases) EXPECT_EQ(clampPanelWidth(c.requested, c.screen), c.want) << c.requested << "@" << c.screen;
}

TEST(PanelSplitter, DragStoresAndDoubleClickResets) {
    test::clearSettings();
    ModuleRoot root("wind");
    root.resize(1000, 700);
    root.show();
    QApplication::processEvents();
    EXPECT_EQ(root.panelWidth(), kPanelDefault);

    // Drag the handle far to the left: the panel stops at screen width - 480.
    QWidget* h = root.handle();
    QPoint far = h->mapFromGlobal(root.mapToGlobal(QPoint(10, 100)));
    QMouseEvent move(QEvent::MouseMove, far, h->mapToGlobal(far), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h, &move);
    EXPECT_EQ(root.panelWidth(), 520);
    EXPECT_EQ(*SettingsStore::instance().get("kesto.inw"), "520");
    EXPECT_EQ(storedPanelWidth(), 520);

    QTest::mouseDClick(h, Qt::LeftButton);
    EXPECT_EQ(root.panelWidth(), kPanelDefault);
    EXPECT_FALSE(SettingsStore::instance().get("kesto.inw").has_value());

    // An out-of-range stored width is not used.
    SettingsStore::instance().set("kesto.inw", "900");
    EXPECT_EQ(storedPanelWidth(), kPanelDefault);

    // Narrow windows put the panel above the output and hide the handle.
    root.resize(850, 700);
    QApplication::processEvents();
    EXPECT_FALSE(h->isVisible());
}
