// The member inputs of open frames and of free roofs checked with their columns: one block per member
// kind (section, CD, widths, load height) and the column, beam and brace layouts.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "base/numfmt.h"
#include "core/moduleroot.h"
#include "core/theme.h"
#include "modules/wind/app/windmodule.h"

namespace kesto::wind {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// One entry of the section list. name is both the combo text and the value stored as the member's
// "shape". A CD of zero marks the entry whose CD the user types, which is how the combo handler
// knows to leave a typed CD untouched.
struct Section {
    const char* name;
    double CD;  // 0: typed
};
// Drag coefficients of member sections with the wind at 0° (표 5.7-14); a channel takes the larger
// value, its open side to the wind.
const Section kSections[] = {{"H형강", 2.1},   {"각형강관", 2.1},  {"원형강관", 1.2}, {"ㄷ형강", 2.6},
                             {"ㄱ형강", 1.9},  {"평판·기타", 2.0}, {"직접입력", 0}};

// Any kind other than "col" or "beam" gets the brace label, so "brace" and an unknown kind read
// alike.
QString kindLabel(const std::string& kind) {
    return kind == "col" ? QStringLiteral("기둥") : kind == "beam" ? QStringLiteral("보") : QStringLiteral("가새");
}

// Only a number gives text; null, a string or a missing key shows an empty field. Twelve
// significant digits show a stored 2.1 as "2.1" without float noise.
QString numText(const Json& v) { return v.is_number() ? QString::number(v.get<double>(), 'g', 12) : QString(); }

QLabel* muted(const QString& text) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("font-size:11px"));
    setTone(l, Tone::Sub);
    return l;
}

QLabel* bold(const QString& text) {
    auto* l = new QLabel(text);
    l->setStyleSheet(QStringLiteral("font-weight:bold"));
    return l;
}

}  // namespace

// Copies the whole record out of the state, sets key either at its top level (sub empty) or inside
// the sub-object, and writes the record back with one setValue. A record or sub-entry that is not
// an object is replaced by an empty one, which drops whatever it held. For example, rec "openM",
// sub "col", key "on" turns {"col":{"CD":2.1}} into {"col":{"CD":2.1,"on":false}}.
void WindModule::recordSet(const std::string& rec, const std::string& sub, const std::string& key, const Json& v, bool rebuild) {
    Json r = S().value(rec, Json::object());
    if (!r.is_object()) r = Json::object();
    if (sub.empty()) {
        r[key] = v;
    } else {
        if (!r[sub].is_object()) r[sub] = Json::object();
        r[sub][key] = v;
    }
    setValue(rec, r);
    // The rebuild is posted to the event loop instead of run here, so the widget whose signal led
    // to this call is not torn down while its handler is still running.
    if (rebuild) QTimer::singleShot(0, &root(), [this] { rebuildPanel(); });
}

// Builds a label-edit-unit row for one record entry and returns the edit, so callers can hook more
// signals to it. With text set, only a string value is shown; otherwise only a number is. The
// object name is "in-<rec>-<key>" or "in-<rec>-<sub>-<key>", e.g. "in-openM-col-CD", which is the
// name the section combo searches for when it refreshes its CD field.
QLineEdit* WindModule::recordEdit(QLayout* into, const std::string& rec, const std::string& sub, const std::string& key,
                                  const QString& label, const QString& unit, const QString& placeholder, bool text) {
    const Json r = S().value(rec, Json::object());
    Json v;
    if (r.is_object()) {
        const Json holder = sub.empty() ? r : r.value(sub, Json::object());
        if (holder.is_object()) v = holder.value(key, Json());
    }
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(label), 1);
    auto* e = new QLineEdit(text ? (v.is_string() ? qs(v.get<std::string>()) : QString()) : numText(v));
    e->setObjectName(qs("in-" + rec + "-" + (sub.empty() ? std::string() : sub + "-") + key));
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(96);
    if (!placeholder.isEmpty()) e->setPlaceholderText(placeholder);
    // Zero means automatic for the load height and the tier spacing: the automatic value shows as the
    // placeholder only.
    if ((key == "z" || key == "sT") && v.is_number() && !(v.get<double>() > 0)) e->clear();
    h->addWidget(e);
    if (!unit.isEmpty()) h->addWidget(new QLabel(unit));
    // Each keystroke stores the value without a rebuild, so the field keeps focus. Text fields
    // store the raw string, and number fields store whatever numberFromText makes of the text.
    QObject::connect(e, &QLineEdit::textEdited, e, [this, rec, sub, key, text](const QString& t) {
        recordSet(rec, sub, key, text ? Json(t.toStdString()) : kit::numberFromText(t.toStdString(), false), false);
    });
    into->addWidget(row);
    return e;
}

namespace {
// Two or more exclusive buttons storing a text value inside a record.
QWidget* recordChoice(const QString& name, const std::vector<std::pair<std::string, QString>>& opts, const std::string& current,
                      const std::function<void(const std::string&)>& pick) {
    // Button ids are option indexes, so a click maps straight back to the option's stored value;
    // the range check guards ids outside the list. When current matches no option, no button
    // starts checked.
    auto* box = new QWidget;
    box->setObjectName(name);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < opts.size(); ++i) {
        auto* b = new QPushButton(opts[i].second, box);
        b->setCheckable(true);
        b->setChecked(opts[i].first == current);
        setTone(b, Tone::Segment);
        group->addButton(b, static_cast<int>(i));
        h->addWidget(b);
    }
    QObject::connect(group, &QButtonGroup::idClicked, box, [opts, pick](int id) {
        if (id >= 0 && id < static_cast<int>(opts.size())) pick(opts[static_cast<std::size_t>(id)].first);
    });
    return box;
}
}  // namespace

// Draws one member kind's box from the "openM" record: an on switch (or a plain heading), the
// section combo, and the CD, X width, Y width and load height edits. A missing or non-object
// record falls back to an empty object, so a fresh state still draws.
void WindModule::memberBlock(QVBoxLayout* lay, const std::string& kind, const Prepared& p) {
    const bool free = p.mode == "free";
    const Json openM = S().value("openM", Json::object());
    const Json m = openM.is_object() ? openM.value(kind, Json::object()) : Json::object();
    auto* box = new QFrame;
    box->setObjectName(qs("member-" + kind));
    box->setStyleSheet(QStringLiteral("QFrame#member-%1{border-radius:6px}").arg(qs(kind)));
    setTone(box, Tone::Outline);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(8, 6, 8, 6);
    // A free roof's columns are always checked; the other kinds can be left out.
    const bool canSwitch = !(free && kind == "col");
    // A member is on unless its record says "on": false; a missing record or key counts as on, and
    // a free roof's columns are on regardless.
    const bool on = !canSwitch || !m.is_object() || m.value("on", true);
    if (canSwitch) {
        auto* c = new QCheckBox(kindLabel(kind));
        c->setObjectName(qs("in-openM-" + kind + "-on"));
        c->setChecked(on);
        c->setStyleSheet(QStringLiteral("font-weight:bold"));
        // Rebuilds, because the enabled state of the field block is fixed when it is drawn.
        QObject::connect(c, &QCheckBox::toggled, c, [this, kind](bool b) { recordSet("openM", kind, "on", b, true); });
        v->addWidget(c);
    } else {
        v->addWidget(bold(kindLabel(kind)));
    }
    auto* fields = new QWidget;
    auto* fl = new QVBoxLayout(fields);
    fl->setContentsMargins(0, 0, 0, 0);
    {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(QStringLiteral("단면")), 1);
        auto* combo = new QComboBox;
        combo->setObjectName(qs("in-openM-" + kind + "-shape"));
        const std::string shape = m.is_object() ? m.value("shape", std::string()) : std::string();
        for (const Section& s : kSections) {
            // Items carry the section name as data; the label adds the CD only where the section
            // has one. The current index is set while filling, before the change handler is
            // connected, so drawing writes nothing back.
            combo->addItem(s.CD > 0 ? QStringLiteral("%1 (CD %2)").arg(qs(s.name), qs(fmt(s.CD, 1))) : qs(s.name), qs(s.name));
            if (shape == s.name) combo->setCurrentIndex(combo->count() - 1);
        }
        // An empty or unknown stored shape falls to the last entry, the typed section.
        if (combo->findData(qs(shape)) < 0) combo->setCurrentIndex(combo->count() - 1);
        h->addWidget(combo);
        fl->addWidget(row);
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this, kind, combo](int i) {
            if (i < 0) return;
            // The combo holds exactly the kSections entries in table order, so the index addresses
            // the table directly.
            const Section& s = kSections[i];
            Json r = S().value("openM", Json::object());
            r[kind]["shape"] = s.name;
            // A typed CD stays when the section is typed in.
            if (s.CD > 0) r[kind]["CD"] = s.CD;
            setValue("openM", r);
            // The CD field is updated in place, not by a rebuild; setText does not emit
            // textEdited, so the value is not stored a second time.
            if (auto* cd = root().inputPanel()->findChild<QLineEdit*>(qs("in-openM-" + kind + "-CD")))
                cd->setText(numText(r[kind]["CD"]));
        });
    }
    recordEdit(fl, "openM", kind, "CD", QStringLiteral("CD"), {});
    recordEdit(fl, "openM", kind, "wx", QStringLiteral("X 폭"), QStringLiteral("mm"));
    recordEdit(fl, "openM", kind, "wy", QStringLiteral("Y 폭"), QStringLiteral("mm"));
    const LayoutInput li = layoutInput(getState());
    // The automatic load height shown as the placeholder: the eave height for columns and braces,
    // and for beams the eave plus half the rise, e.g. zEave 6 m with rise 2 m gives 7.00.
    const double zAuto = kind == "beam" ? li.zEave + li.rise / 2 : li.zEave;
    recordEdit(fl, "openM", kind, "z", QStringLiteral("하중 높이 z"), QStringLiteral("m"),
               QStringLiteral("자동 %1").arg(qs(fmt(zAuto, 2))));
    // A switched-off member keeps its stored values; only its fields are disabled.
    fields->setEnabled(on);
    v->addWidget(fields);
    lay->addWidget(box);
}

// Draws the column layout from the "colN" record: the auto/set choice, the frame spacing b for an
// open frame, and in set mode the counts along B and D. When D holds a single column, the row
// position choice and the end inset follow.
void WindModule::columnLayoutBlock(QVBoxLayout* lay, const Prepared& p) {
    const bool open = p.mode == "open";
    const Json colN = S().value("colN", Json::object());
    const std::string mode = colN.is_object() ? colN.value("mode", std::string("auto")) : std::string("auto");
    lay->addWidget(bold(QStringLiteral("기둥 배치")));
    lay->addWidget(recordChoice(QStringLiteral("in-colN-mode"), {{"auto", QStringLiteral("자동")}, {"set", QStringLiteral("직접")}}, mode,
                                [this](const std::string& v) { recordSet("colN", "", "mode", v, true); }));
    // An open frame has no roof girder card: its frame spacing lives here.
    if (open) numberRow("b", QStringLiteral("골조 간격 b"), QStringLiteral("m"), {0.5, 0, std::nullopt, QStringLiteral("자동 배치의 기둥 간격")});
    if (mode == "set") {
        auto* nB = recordEdit(lay, "colN", "", "nB", QStringLiteral("B 방향 골조 수"), QStringLiteral("개"));
        auto* nD = recordEdit(lay, "colN", "", "nD", QStringLiteral("D 방향 기둥 수"), QStringLiteral("개"));
        // The counts rebuild the panel only when editing finishes, because the D count decides
        // whether the single-row inputs appear.
        for (QLineEdit* e : {nB, nD})
            QObject::connect(e, &QLineEdit::editingFinished, e, [this] { QTimer::singleShot(0, &root(), [this] { rebuildPanel(); }); });
        // A missing or non-numeric D count counts as 2, so the single-row inputs show only for a
        // stored 1.
        const double n = colN.is_object() && colN.value("nD", Json()).is_number() ? colN["nD"].get<double>() : 2;
        if (n == 1) {
            const std::string row = colN.value("row", std::string("front"));
            lay->addWidget(recordChoice(QStringLiteral("in-colN-row"),
                                        {{"front", QStringLiteral("앞")}, {"mid", QStringLiteral("중앙")}, {"back", QStringLiteral("뒤")},
                                         {"set", QStringLiteral("직접")}},
                                        row, [this](const std::string& v) { recordSet("colN", "", "row", v, true); }));
            // The row position u is asked for only when the row choice is "set".
            if (row == "set") recordEdit(lay, "colN", "", "u", QStringLiteral("줄 위치 u (D 방향)"), QStringLiteral("m"));
            recordEdit(lay, "colN", "", "e", QStringLiteral("끝 기둥 안쪽 이격 e"), QStringLiteral("m"));
        }
    }
    if (p.layout && !p.layout->colSummary.empty()) {
        auto* s = muted(qs(p.layout->colSummary));
        s->setObjectName("colsummary");
        lay->addWidget(s);
    }
}

// Draws the beam layout from the "bmN" record: the auto/set choice, with B and D counts in set
// mode, then the tier count, which is always shown.
void WindModule::beamLayoutBlock(QVBoxLayout* lay, const Prepared& p) {
    const Json bmN = S().value("bmN", Json::object());
    const std::string mode = bmN.is_object() ? bmN.value("mode", std::string("auto")) : std::string("auto");
    lay->addWidget(bold(QStringLiteral("보 배치")));
    lay->addWidget(recordChoice(QStringLiteral("in-bmN-mode"), {{"auto", QStringLiteral("자동")}, {"set", QStringLiteral("직접")}}, mode,
                                [this](const std::string& v) { recordSet("bmN", "", "mode", v, true); }));
    if (mode == "set") {
        recordEdit(lay, "bmN", "", "nB", QStringLiteral("B 방향 보 줄 수"), QStringLiteral("줄"));
        recordEdit(lay, "bmN", "", "nD", QStringLiteral("D 방향 보 수"), QStringLiteral("개"));
    }
    auto* nT = recordEdit(lay, "bmN", "", "nT", QStringLiteral("보 층수 (파이프랙)"), QStringLiteral("층"));
    QObject::connect(nT, &QLineEdit::editingFinished, nT, [this] { QTimer::singleShot(0, &root(), [this] { rebuildPanel(); }); });
    // A missing tier count counts as 1. With more tiers, the spacing placeholder is the eave
    // height split evenly, e.g. zEave 9 m over 3 tiers shows "자동 3.00". The storey heights go in
    // as one text entry.
    const double tiers = bmN.is_object() && bmN.value("nT", Json()).is_number() ? bmN["nT"].get<double>() : 1;
    if (tiers > 1) {
        const double z = p.in.zEave;
        recordEdit(lay, "bmN", "", "sT", QStringLiteral("층간격"), QStringLiteral("m"),
                   QStringLiteral("자동 %1").arg(qs(fmt(z / tiers, 2))));
        recordEdit(lay, "bmN", "", "zT", QStringLiteral("세부 설정: 층고 (아래부터)"), QStringLiteral("m"), QStringLiteral("예: 2, 2"), true);
    }
    // Tier levels are listed only when the prepared layout yields more than one.
    if (p.layout && !p.layout->tierZ.empty() && p.layout->tierZ.size() > 1) {
        QStringList levels;
        for (double z : p.layout->tierZ) levels << qs(fmt(z, 2));
        auto* s = muted(QStringLiteral("보 레벨 ") + levels.join(QStringLiteral(" · ")) + QStringLiteral(" m"));
        s->setObjectName("tiersummary");
        lay->addWidget(s);
    }
}

// Draws the brace layout from the "brN" record: the auto/set choice, with panel counts on side and
// end walls in set mode, the brace type (X by default), and one muted line per layout hint.
void WindModule::braceLayoutBlock(QVBoxLayout* lay, const Prepared& p) {
    const Json brN = S().value("brN", Json::object());
    const std::string mode = brN.is_object() ? brN.value("mode", std::string("auto")) : std::string("auto");
    const std::string type = brN.is_object() ? brN.value("type", std::string("x")) : std::string("x");
    lay->addWidget(bold(QStringLiteral("가새 배치")));
    lay->addWidget(recordChoice(QStringLiteral("in-brN-mode"), {{"auto", QStringLiteral("자동")}, {"set", QStringLiteral("직접")}}, mode,
                                [this](const std::string& v) { recordSet("brN", "", "mode", v, true); }));
    if (mode == "set") {
        recordEdit(lay, "brN", "", "nS", QStringLiteral("측벽 (B 방향) 가새 칸 수"), QStringLiteral("칸"));
        recordEdit(lay, "brN", "", "nG", QStringLiteral("단부벽 (D 방향) 가새 칸 수"), QStringLiteral("칸"));
    }
    lay->addWidget(recordChoice(QStringLiteral("in-brN-type"),
                                {{"x", QStringLiteral("X형")}, {"chev", QStringLiteral("쉐브론")}, {"single", QStringLiteral("단일")}}, type,
                                [this](const std::string& v) { recordSet("brN", "", "type", v, true); }));
    if (p.layout)
        for (const auto& h : p.layout->hints) {
            auto* l = muted(qs(h));
            l->setObjectName("bracehint");
            lay->addWidget(l);
        }
}

// Fills the most recently opened card, so the caller must open the member card first. A free roof
// gets no beam block and no beam layout.
void WindModule::drawMemberCard(const Prepared& p) {
    auto* lay = static_cast<QVBoxLayout*>(cards().back()->layout());
    const bool free = p.mode == "free";
    memberBlock(lay, "col", p);
    if (!free) memberBlock(lay, "beam", p);
    memberBlock(lay, "brace", p);
    columnLayoutBlock(lay, p);
    if (!free) beamLayoutBlock(lay, p);
    braceLayoutBlock(lay, p);
}

// ---------------------------------------------------------------------------------------------

void WindModule::switchMode(const std::string& mode) {
    // Switching to free keeps the current roof type in ui.roofPrev and sets the roof type to free.
    // Leaving free restores roofPrev when it is flat, gable or mono, and otherwise derives a type
    // from the free shape. A change between two non-free modes leaves the roof type alone. The
    // angle is then recomputed from the rise for the new half span.
    Json ui = S().value("ui", Json::object());
    if (!ui.is_object()) ui = Json::object();
    const std::string roof = S().value("roofType", std::string("gable"));
    if (mode == "free") {
        // The building's own roof type is kept for the way back while this session lasts.
        if (roof != "free") ui["roofPrev"] = roof;
        setValue("ui", ui);
        setValue("roofType", "free");
    } else if (roof == "free") {
        const std::string prev = ui.value("roofPrev", std::string());
        const bool known = prev == "flat" || prev == "gable" || prev == "mono";
        setValue("roofType", known ? prev : roofTypeFromFree(S().value("freeShape", std::string("mono"))));
    }
    keepRiseAngle("rise");
}

// Writes the shape read from the model into a copy of the state, switches it to building mode and
// applies it with one setState. Plan sizes and eave height are rounded to 0.01 m and the rise to
// 0.001 m. The angle comes from that rounded rise and the new D, rounded to 0.01°. A flat roof
// gets zero rise and angle. It recomputes only when a valid result was on screen before.
void WindModule::applyGenShape(const Json& g, const QString& toastText) {
    Json S2 = getState();
    const bool had = calcStatus().done && !calcStatus().invalid;
    const std::string roof = g.value("roofType", std::string("flat"));
    S2["mode"] = "building";
    S2["roofType"] = roof;
    S2["axisSwap"] = g.value("axisSwap", false);
    // Rounds to d decimals, e.g. r(12.3456, 2) gives 12.35.
    auto r = [](double v, int d) { return std::round(v * std::pow(10, d)) / std::pow(10, d); };
    S2["B"] = r(g.value("B", 0.0), 2);
    S2["D"] = r(g.value("D", 0.0), 2);
    S2["zEave"] = r(g.value("zEave", 0.0), 2);
    if (roof == "flat") {
        S2["rise"] = 0;
        S2["angle"] = 0;
    } else {
        const double rise = r(g.value("rise", 0.0), 3);
        S2["rise"] = rise;
        S2["angle"] = r(angleFromRise(rise, halfSpanOf(roof, S2["D"].get<double>())), 2);
    }
    KitModule::setState(S2);
    if (had) calc();
    toast(toastText, false);
}

}  // namespace kesto::wind
