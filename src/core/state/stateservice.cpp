/*
 * Moves module inputs between the program, files and the settings store: the active module's state
 * file is written to the download folder and read back from JSON or from an MGT file's state line,
 * and named projects are kept as one JSON object in the settings store next to the current
 * project's name. Project loads and imports are checked first, then go through confirmSwitch and
 * end in projApply, which replaces the common record and hands each module's entry to its screen,
 * to the pending set for unmounted modules, or to the kept set. On failure a notice or toast is
 * shown instead. changed() is emitted whenever the list or the current project may look different.
 */
#include "core/state/stateservice.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "base/jsonlimits.h"
#include "core/appidentity.h"
#include "core/fields/common.h"
#include "core/fields/fields.h"
#include "core/files.h"
#include "core/settingsstore.h"
#include "core/state/statedoc.h"
#include "core/suite.h"

namespace kesto {

namespace {
// Settings keys: the project list as JSON text, and the current project's name.
const char* kProjects = "kesto.projects";
const char* kCurrent = "kesto.project.cur";

QString q(const std::string& s) { return QString::fromStdString(s); }

// Number of module entries in a project; anything but an object counts as 0.
int countOf(const Json& modules) { return modules.is_object() ? static_cast<int>(modules.size()) : 0; }

// Shallow merge where data's keys win: base {a:1,b:2} with data {b:3} gives {a:1,b:3}. Data that
// is not an object leaves base unchanged.
Json overlay(Json base, const Json& data) {
    if (data.is_object())
        for (const auto& [k, v] : data.items()) base[k] = v;
    return base;
}
}  // namespace

QString fileBaseOf(const ModuleRecord* active) {
    // UTC date, so the proposed name does not depend on the local time zone.
    std::string date = QDateTime::currentDateTimeUtc().toString("yyyyMMdd").toStdString();
    std::string base = state::safeName(state::fileBase(state::trim(COMMON().projName().toStdString()), active ? active->name : std::string(), date));
    // When the cleaned name comes out empty, the suite name is used so a file name is never blank.
    return base.empty() ? QString(app::kName) : q(base);
}

StateService::StateService(Suite& suite, SuiteUi& ui, QObject* parent) : QObject(parent), m_suite(suite), m_ui(ui) {
    // At start the screens show their own last inputs, not the current project's: its module data
    // is kept aside so that saving the project writes it back instead of dropping it.
    Json kept = Json::object();
    // Empty when the stored name is not in the list, so a stale name keeps nothing aside.
    const QString cur = current();
    if (!cur.isEmpty()) {
        const Json entry = projects()[cur.toStdString()];
        if (auto m = entry.find("modules"); m != entry.end() && m->is_object())
            for (const auto& [id, e] : m->items())
                if (e.is_object()) kept[id] = e;
    }
    m_suite.kept() = std::move(kept);
}

// n is only tested for zero; the text states the limits and fills %1 with the general text cap.
QString shortenedMessage(size_t n) {
    if (n == 0) return {};
    return QStringLiteral("입력 칸보다 긴 글을 잘라 읽었습니다. 사업명·대지위치는 60자, 용도·파일 종류는 30자, 그 밖의 글은 %1자까지 남습니다.")
        .arg(state::kMaxTextChars);
}

void StateService::noticeShortened(size_t n) {
    if (n) m_ui.notice(QStringLiteral("긴 글을 줄였습니다"), shortenedMessage(n));
}

// Second precision with no zone suffix; strings of this fixed form sort in time order, which
// projectNames relies on.
QString StateService::nowUtc() { return QDateTime::currentDateTimeUtc().toString("yyyy-MM-ddTHH:mm:ss"); }

Json StateService::buildDoc() const {
    const ModuleRecord* r = m_suite.active();
    ModuleApi* api = m_suite.api();
    // A null Json means no active module; stateMarker turns it into an empty string.
    if (!r || !api) return Json();
    return state::buildDoc(r->id, r->version, api->getState(), nowUtc().toStdString(), app::kVersion);
}

std::string StateService::stateMarker() const {
    Json doc = buildDoc();
    return doc.is_null() ? std::string() : state::stateLine(doc);
}

void StateService::saveFile() {
    const ModuleRecord* r = m_suite.active();
    ModuleApi* api = m_suite.api();
    if (!r || !api) return;
    Json doc = buildDoc();
    // Indented JSON; saveBlob picks the final name, so the toast reads it from the returned path
    // rather than the proposed one.
    SavedFile f = saveBlob(QByteArray::fromStdString(doc.dump(2)), fileBaseOf(r) + ".json");
    if (!f.ok) {
        m_ui.toast(f.error, true);
        return;
    }
    // Only set after a successful write, so a failed save leaves the module marked unsaved.
    api->saved = true;
    m_ui.toast(QFileInfo(f.path).fileName() + ". 내려받기 폴더에 저장했습니다", false);
}

FileText readFileText(const QString& path, bool requireUtf8) {
    FileText out;
    const QFileInfo info(path);
    // Checked before opening. A missing path passes here and fails at open with the system's
    // reason.
    if (info.exists() && !info.isFile()) {
        out.title = QStringLiteral("파일을 열 수 없습니다");
        out.message = info.isDir() ? QStringLiteral("폴더입니다. 파일을 고르십시오.")
                                   : QStringLiteral("보통 파일이 아닙니다 (이름 있는 파이프나 장치). 저장된 파일을 고르십시오.");
        return out;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.title = QStringLiteral("파일을 읽을 수 없습니다");
        out.message = f.errorString();
        return out;
    }
    // The size is checked before any byte is read, so a file over the limit is refused without
    // being loaded.
    if (f.size() > static_cast<qint64>(state::kMaxFileBytes)) {
        out.title = QStringLiteral("파일을 열 수 없습니다");
        out.message = QStringLiteral("파일이 너무 큽니다. 20 MB 이하의 파일만 엽니다.");
        return out;
    }
    // At most one byte past the limit is read, so the read stays bounded even if the file grew
    // after the size check.
    QByteArray bytes = f.read(static_cast<qint64>(state::kMaxFileBytes) + 1);
    std::string text = bytes.toStdString();
    if (requireUtf8 && !state::validUtf8(text)) {
        out.title = QStringLiteral("파일을 읽을 수 없습니다");
        out.message = QStringLiteral("UTF-8 텍스트 파일이 아닙니다.");
        return out;
    }
    out.text = std::move(text);
    return out;
}

StateFileRead readStateFile(const QString& path) {
    StateFileRead out;
    // MGT files may carry the analysis program's legacy code page; their state line is ASCII, so only
    // a JSON file has to be UTF-8 as a whole.
    FileText t = readFileText(path, false);
    if (!t.text) {
        out.title = t.title;
        out.message = t.message;
        return out;
    }
    // Three outcomes: not the program's file, the program's file but unreadable (with the parser's
    // reason), or a document.
    state::Parsed p = state::parseStateText(*t.text);
    if (p.kind == state::Parsed::Kind::NotOurs) {
        out.title = QStringLiteral("파일을 열 수 없습니다");
        out.message = QString(app::kName) + "가 저장한 파일(.json 또는 MGT)이 아닙니다.";
        return out;
    }
    if (p.kind == state::Parsed::Kind::Unreadable) {
        out.title = QStringLiteral("파일을 읽을 수 없습니다");
        out.message = q(p.message);
        return out;
    }
    out.ok = true;
    out.doc = std::move(p.doc);
    out.shortened = p.shortened;
    return out;
}

std::optional<std::string> StateService::readText(const QString& path, bool requireUtf8) {
    FileText t = readFileText(path, requireUtf8);
    // The caller only sees nullopt; the notice has already been shown.
    if (!t.text) m_ui.notice(t.title, t.message);
    return t.text;
}

void StateService::openFile(const QString& path) {
    const ModuleRecord* r = m_suite.active();
    ModuleApi* api = m_suite.api();
    if (!r || !api) return;
    StateFileRead rd = readStateFile(path);
    if (!rd.ok) {
        m_ui.notice(rd.title, rd.message);
        return;
    }
    // The document is flattened for the active module's id, so another module's file contributes
    // only what state::flatFromDoc keeps for this id.
    Json flat = state::flatFromDoc(rd.doc, r->id);
    // Cuts made while parsing and cuts to the input boxes are added into one count for the notice.
    const size_t shortened = rd.shortened + fields::capToBoxes(flat);
    try {
        // The module takes the data before anything else changes; if it throws, the brief and the
        // header stay as they were.
        api->setState(flat);
    } catch (...) {
        m_ui.notice(QStringLiteral("파일을 읽을 수 없습니다"), QStringLiteral("모듈이 이 파일의 입력값을 받지 못했습니다."));
        return;
    }
    // Common values go to the shared record only after the module accepted them, then are
    // persisted and shown in the header.
    Json common = state::pickCommon(flat);
    for (const auto& [k, v] : common.items()) COMMON().set(k, v);
    COMMON().save();
    m_ui.refreshHeader();
    try {
        // A failing calculation is ignored: the inputs are already in place and stay.
        api->calc();
    } catch (...) {
    }
    api->saved = true;
    emit changed();
    noticeShortened(shortened);
}

// ---------------------------------------------------------------- projects

Json StateService::projects() const {
    // A missing key, unparsable text or a non-object all give an empty list; the stored text is
    // not rewritten, so nothing is lost by reading it.
    auto text = SettingsStore::instance().get(kProjects);
    if (!text) return Json::object();
    Json j = parseOutsideJson(text->toStdString());
    if (!j.is_object()) return Json::object();
    Json out = Json::object();
    for (const auto& [name, entry] : j.items())
        if (entry.is_object()) out[name] = entry;
    return out;
}

QStringList StateService::projectNames() const {
    Json list = projects();
    std::vector<std::pair<std::string, std::string>> items;
    // Entries without savedAt sort as the empty string, after every dated one; stable_sort keeps
    // ties in list order.
    for (const auto& [name, entry] : list.items()) items.emplace_back(entry.value("savedAt", std::string()), name);
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList out;
    for (const auto& [at, name] : items) out << q(name);
    return out;
}

QString StateService::current() const {
    auto cur = SettingsStore::instance().get(kCurrent);
    if (!cur || cur->isEmpty()) return {};
    return projects().contains(cur->toStdString()) ? *cur : QString();
}

bool StateService::writeProjects(const Json& list) {
    // A failed write is reported as a full store; returning false lets callers stop before
    // touching the current project.
    if (SettingsStore::instance().set(kProjects, q(list.dump()))) return true;
    m_ui.toast(QStringLiteral("프로젝트를 저장하지 못했습니다. 저장 공간이 가득 찼습니다"), true);
    return false;
}

void StateService::projSave() {
    std::string name = state::trim(COMMON().projName().toStdString());
    if (name.empty()) {
        m_ui.notice(QStringLiteral("사업명을 먼저 적으십시오"), QStringLiteral("프로젝트는 사업명으로 저장됩니다."));
        return;
    }
    Json list = projects();
    // The limit only blocks new names: with 40 projects saved, re-saving an existing name such as
    // "p7" overwrites it and passes.
    if (!list.contains(name) && static_cast<int>(list.size()) >= kMaxProjects) {
        m_ui.notice(QStringLiteral("저장할 자리가 없습니다"),
                    QStringLiteral("프로젝트는 %1개까지 저장됩니다. 쓰지 않는 것을 지우고 다시 저장하십시오.").arg(kMaxProjects));
        return;
    }
    Json mods = m_suite.projModsDoc();
    // projModsDoc supplies the module inputs; the entry replaces any earlier one of the same name
    // whole.
    list[name] = Json{{"savedAt", nowUtc().toStdString()}, {"suite", app::kVersion}, {"common", COMMON().record()}, {"modules", mods}};
    if (!writeProjects(list)) return;
    // The current name is set only after the list was written.
    SettingsStore::instance().set(kCurrent, q(name));
    int n = countOf(mods);
    m_ui.toast(n ? q(name) + QStringLiteral(". 개요와 모듈 입력 %1개를 저장했습니다").arg(n) : q(name) + ". 개요를 저장했습니다", false);
    emit changed();
}

void StateService::confirmSwitch(const std::string& name, std::function<void()> go) {
    int n = 0;
    // Only modules both mounted and edited would lose input, so only those are counted for the
    // question.
    for (const auto& id : m_suite.order())
        if (m_suite.mounted(id) && m_suite.touched(id)) ++n;
    // No question when nothing would be lost, or when the target has the current project's name.
    if (n == 0 || name == state::trim(COMMON().projName().toStdString())) {
        go();
        return;
    }
    QString shown = name.empty() ? QStringLiteral("가져온 프로젝트") : q(name);
    m_ui.ask(QStringLiteral("프로젝트를 바꿉니다"),
             QStringLiteral("열린 모듈 %1개의 입력값이 「%2」의 것으로 바뀝니다. 지금 입력값을 남기려면 먼저 저장하십시오.").arg(n).arg(shown),
             QStringLiteral("바꾸기"), QStringLiteral("그만두기"), false, [this, go](bool yes) {
                 if (yes)
                     go();
                 else
                     emit changed();  // the list returns to the current project
             });
}

void StateService::projApply(const Json& common, const std::string& name, const Json& modules) {
    COMMON().replace(common.is_object() ? common : Json::object());
    // The previous project's queued data is dropped before the new one is distributed.
    m_suite.pending() = Json::object();
    // Entries no screen takes (a module this build does not offer, or one that refuses them) are
    // kept, so the next save writes them back.
    Json kept = Json::object();
    if (modules.is_object())
        for (const auto& [id, e] : modules.items())
            if (e.is_object()) kept[id] = e;
    const Json nine = COMMON().nine();
    for (const auto& id : m_suite.order()) {
        const ModuleRecord* r = m_suite.record(id);
        // Modules not ready and tools take no project data.
        if (!r || !r->ready() || r->isTool()) continue;
        bool has = kept.contains(id);
        if (ModuleApi* api = m_suite.apiOf(id)) {
            // A module that refuses the data keeps what it had.
            try {
                // The entry's data is laid over the COMMON().nine() record, so keys the entry
                // lacks take those values.
                if (has) {
                    api->setState(overlay(nine, modules[id].value("data", Json::object())));
                    kept.erase(id);
                    api->calc();
                } else if (m_suite.touched(id)) {
                    Json snap = Json::parse(m_suite.mountSnapshot(id).value_or("{}"), nullptr, false);
                    api->setState(overlay(nine, snap));
                    m_suite.retakeSnapshot(id);
                }
            } catch (...) {
            }
        } else if (has) {
            // Unmounted modules get their entry when they are next opened.
            m_suite.pending()[id] = modules[id];
            kept.erase(id);
        }
    }
    m_suite.kept() = std::move(kept);
    COMMON().save();
    // The name is the project name, so it is held to the same box.
    const std::string shown = state::cutChars(name, fields::boxLength("projName"));
    // An empty name clears the current project rather than storing an empty key.
    if (shown.empty())
        SettingsStore::instance().remove(kCurrent);
    else
        SettingsStore::instance().set(kCurrent, q(shown));
    // The header's project box, and the home cards' ✓ of the modules the project holds input for.
    m_suite.refresh();
    emit changed();
}

void StateService::projLoad(const QString& qname) {
    std::string name = qname.toStdString();
    Json list = projects();
    // An unknown name does nothing, without notice.
    if (!list.contains(name)) return;
    Json entry = list[name];
    // A module entry no module can take would reset that module to its defaults: refuse the project.
    if (auto m = entry.find("modules"); m != entry.end() && m->is_object()) {
        // Checked before asking, so a bad entry never reaches the confirmation or any module.
        const std::string problem = state::modulesProblem(*m);
        if (!problem.empty()) {
            m_ui.notice(QStringLiteral("프로젝트를 읽을 수 없습니다"), q(problem));
            emit changed();  // the list returns to the current project
            return;
        }
    }
    // The entry is captured by value, so the answer does not depend on the list at the time of the
    // click.
    confirmSwitch(name, [this, entry, name] {
        Json mods = entry.value("modules", Json::object());
        Json common = entry.value("common", Json::object());
        // A list written before texts were capped may still hold huge ones.
        const size_t shortened = fields::capToBoxes(common) + state::capTexts(mods);
        projApply(common, name, mods);
        int n = countOf(mods);
        m_ui.toast(n ? q(name) + QStringLiteral(". 개요와 모듈 입력 %1개를 불러왔습니다").arg(n) : q(name) + ". 개요를 불러왔습니다", false);
        noticeShortened(shortened);
    });
}

void StateService::projDrop(const QString& qname) {
    std::string name = qname.toStdString();
    m_ui.ask(QStringLiteral("프로젝트를 지웁니다"), QStringLiteral("「%1」의 개요를 지웁니다. 되돌릴 수 없습니다.").arg(qname),
             QStringLiteral("지우기"), QStringLiteral("그만두기"), true, [this, name, qname](bool yes) {
                 if (!yes) return;
                 Json list = projects();
                 list.erase(name);
                 // A failed write leaves the project and the current name as they were.
                 if (!writeProjects(list)) return;
                 auto cur = SettingsStore::instance().get(kCurrent);
                 if (cur && *cur == qname) {
                     SettingsStore::instance().remove(kCurrent);
                     // Emptying kept stops the next save from writing the deleted project's module
                     // data back.
                     m_suite.kept() = Json::object();  // what the user deleted does not come back
                 }
                 m_ui.toast(qname + ". 지웠습니다", false);
                 emit changed();
             });
}

void StateService::projExport() {
    std::string name = state::trim(COMMON().projName().toStdString());
    // An empty project name and a name that cleans down to nothing both fall back to the same
    // default.
    if (name.empty()) name = "프로젝트";
    Json doc = state::buildProjectExport(name, COMMON().record(), m_suite.projModsDoc(), nowUtc().toStdString(), app::kVersion);
    std::string base = state::safeName(name);
    if (base.empty()) base = "프로젝트";
    // Only a file is written; the project list is not touched.
    SavedFile f = saveBlob(QByteArray::fromStdString(doc.dump(2)), q(base) + ".kesto");
    if (!f.ok) {
        m_ui.toast(f.error, true);
        return;
    }
    m_ui.toast(QFileInfo(f.path).fileName() + ". 내려받기 폴더에 저장했습니다", false);
}

void StateService::projImport(const QString& path) {
    // Project files must be UTF-8 as a whole, unlike state files.
    auto text = readText(path, true);
    if (!text) return;
    state::ProjectFile pf = state::parseProjectFile(*text);
    // An error text means the program's file could not be read; no error means the file is not a
    // project file at all.
    if (!pf.ok && !pf.error.empty()) {
        m_ui.notice(QStringLiteral("파일을 읽을 수 없습니다"), q(pf.error));
        return;
    }
    if (!pf.ok) {
        m_ui.notice(QStringLiteral("파일을 열 수 없습니다"), QString(app::kName) + "가 저장한 프로젝트 파일(.kesto)이 아닙니다.");
        return;
    }
    pf.shortened += fields::capToBoxes(pf.common);
    // The name is cut before confirmSwitch, so the comparison with the current name uses the name
    // that will be stored.
    pf.name = state::cutChars(pf.name, fields::boxLength("projName"));
    confirmSwitch(pf.name, [this, pf] {
        // An import is applied but not added to the list until the user saves.
        projApply(pf.common, pf.name, pf.modules);
        int n = countOf(pf.modules);
        QString shown = pf.name.empty() ? QStringLiteral("개요") : q(pf.name);
        m_ui.toast(n ? shown + QStringLiteral(". 개요와 모듈 입력 %1개를 가져왔습니다").arg(n) : shown + ". 가져왔습니다", false);
        noticeShortened(pf.shortened);
    });
}

}  // namespace kesto
