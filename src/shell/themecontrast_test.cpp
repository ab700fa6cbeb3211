// Text reads in the dark theme: on every screen of the program each label's colour stands out from the
// ground it is painted on by a contrast ratio of at least 4.5 (WCAG AA), the ground taken from the
// rendered window. Dimmed text (an option that is off, a value not chosen yet, a disabled label) is
// exempt, as WCAG exempts it.
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>
#include <gtest/gtest.h>

#include "core/dialogs.h"
#include "core/fields/common.h"
#include "core/homescreen.h"
#include "core/hostview.h"
#include "core/state/stateservice.h"
#include "core/theme.h"
#include "core/testsupport/fakemodules.h"
#include "core/testsupport/testpaths.h"
#include "modules/modules.h"
#include "modules/slab/app/slabmodule.h"
#include "shell/mainwindow.h"

using namespace kesto;
using namespace kesto::shell;

namespace {

double luminance(QColor c) {
    auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
}

double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The commonest colour of a rectangle of the picture: the ground the text is drawn on.
QColor groundOf(const QImage& img, const QRect& r) {
    QHash<QRgb, int> count;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ++count[img.pixel(x, y) | 0xff000000u];
    QRgb best = 0;
    int most = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

// Labels under `root` whose text does not stand out from its ground, one line each.
QStringList poorContrast(QWidget* window, QWidget* root, const QString& screen, int& checked) {
    QApplication::processEvents();
    QApplication::processEvents();
    const QImage img = window->grab().toImage();
    if (const QString dir = qEnvironmentVariable("KESTO_SHOT_DIR"); !dir.isEmpty())
        img.save(QStringLiteral("%1/contrast-%2.png").arg(dir, screen));
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (!l->isVisible() || !l->isEnabled() || l->text().trimmed().isEmpty()) continue;
        if (l->property("themeTone").toString() == QLatin1String("faint")) continue;
        if (l->objectName() == QLatin1String("toast")) continue;  // a passing message on its own ground
        const QRect seen = l->visibleRegion().boundingRect();
        if (seen.width() < 4 || seen.height() < 4) continue;
        const QRect r = QRect(l->mapTo(window, seen.topLeft()), seen.size()).intersected(img.rect());
        if (r.isEmpty()) continue;
        const QColor fg = l->palette().color(QPalette::Active, l->foregroundRole());
        const QColor bg = groundOf(img, r);
        const double ratio = contrast(fg, bg);
        ++checked;
        if (ratio < 4.5)
            out << QStringLiteral("%1: %2 \"%3\" %4 on %5 = %6")
                       .arg(screen, l->objectName(), l->text().left(24), fg.name(), bg.name())
                       .arg(ratio, 0, 'f', 2);
    }
    return out;
}

}  // namespace

TEST(Screens, TextStandsOutInTheDarkTheme) {
    test::clearSettings();
    COMMON().restore();
    Suite s(false);
    registerModules(s);
    MainWindow w(s);
    w.resize(1100, 700);
    w.show();
    COMMON().set("projName", "시험 현장");
    w.host()->state().projSave();
    QApplication::processEvents();
    HostView* host = w.host();
    // The toast would cover the labels below it.
    auto quiet = [&] { host->toaster().label()->hide(); };

    // The screens are first built in the light theme; the switch must reach what already exists.
    QStringList poor;
    int checked = 0;
    for (Theme theme : {Theme::Light, Theme::Dark}) {
        const bool look = theme == Theme::Dark;
        auto check = [&](QWidget* root, const QString& screen) {
            if (look) poor << poorContrast(&w, root, screen, checked);
        };
        applyTheme(host, theme);
        s.home();
        quiet();
        check(host->homeScreen(), "home");
        host->showAbout();
        check(host->modal().box(), "about");
        host->modal().closeModal();

        s.open("wind");
        ASSERT_EQ(s.view(), View::Module);
        quiet();
        check(host, "wind-input");
        s.api()->calc();
        quiet();
        check(host, "wind-result");
        // Further down the result: the load cases, tables and their notes.
        for (QScrollArea* a : host->findChildren<QScrollArea*>())
            if (a->isVisible()) a->verticalScrollBar()->setValue(a->verticalScrollBar()->maximum() / 2);
        check(host, "wind-result-lower");
        dynamic_cast<MgtSource*>(s.api())->mgt();
        check(host->modal().box(), "wind-export");
        {
            // At the smallest window the rows below the MGT text stay below it.
            QWidget* box = host->modal().box();
            auto* text = box->findChild<QWidget*>("mgt-text");
            auto* copy = box->findChild<QWidget*>("mgt-copy");
            ASSERT_TRUE(text && copy);
            const int textBottom = text->mapTo(box, QPoint(0, text->height())).y();
            EXPECT_LE(textBottom, copy->mapTo(box, QPoint(0, 0)).y());
        }
        host->modal().closeModal();
        s.api()->saved = true;

        s.open("frost");
        quiet();
        check(host, "frost-input");
        Json state = s.api()->getState();
        state["elevMax"] = 120;
        s.api()->setState(state);
        s.api()->calc();
        quiet();
        check(host, "frost-result");
        s.api()->saved = true;

        s.open("slab");
        quiet();
        check(host, "slab-input");
        auto* slab = dynamic_cast<kesto::slab::SlabScreen*>(s.api());
        ASSERT_TRUE(slab);
        ASSERT_TRUE(slab->openModelFile(QString::fromStdString(testpaths::source("examples/slab-building.mgt"))));
        s.api()->calc();
        quiet();
        check(host, "slab-result");
        s.api()->saved = true;
    }
    applyTheme(host, Theme::Light);
    EXPECT_GT(checked, 150);
    EXPECT_TRUE(poor.isEmpty()) << poor.join('\n').toStdString();
}
