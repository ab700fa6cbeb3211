/*
 * Keeps one checked template per user as a small JSON file holding the record bytes gzipped and
 * base64-encoded, plus the source file name, the UTC import time and whether the source was
 * compressed. importDpbTemplate checks the whole file before anything is written and replaces the
 * store through QSaveFile; loadDpbTemplate repeats the same container and record check on every
 * read, so callers only get bytes that passed it. run maps import, show and reset onto these for
 * the command line.
 */
#include "modules/slab/app/dpbtemplatestore.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <ostream>

#include "base/json.h"
#include "designplus/container.h"
#include "modules/slab/dpb/slabdpb.h"

namespace kesto::slab {

namespace {

// The single store file that load, import and reset all use, so at most one template is ever
// stored.
QString storeFile() { return dpbTemplateDir() + QStringLiteral("/slab-template.json"); }
QString q(const std::string& s) { return QString::fromStdString(s); }

// The container, then the records; empty when the bytes are a usable template.
std::string checkBytes(std::string_view bytes, designplus::Unpacked& u) {
    // On a failed unpack the record check is not run, so the error returned is the container's.
    u = designplus::unpack(bytes);
    if (!u.ok) return u.error;
    return checkTemplate(u.payload);
}

}  // namespace

QString dpbTemplateDir() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/designplus");
}

std::optional<DpbTemplate> loadDpbTemplate(QString* problem) {
    if (problem) problem->clear();
    QFile f(storeFile());
    // No file is not a problem: nullopt with *problem left empty, which callers read as "none
    // stored".
    if (!f.exists()) return std::nullopt;
    // Every failure past this point sets *problem, which is how callers tell a damaged store from
    // an absent one.
    auto fail = [&](const QString& why) -> std::optional<DpbTemplate> {
        if (problem) *problem = QStringLiteral("저장된 Design+ 템플릿을 쓸 수 없습니다 (%1). 다시 불러오십시오.").arg(why);
        return std::nullopt;
    };
    if (!f.open(QIODevice::ReadOnly)) return fail(f.errorString());
    // Parsed without exceptions (the false argument), so malformed JSON gives a discarded value
    // that fails the is_object test below.
    const Json j = Json::parse(f.readAll().toStdString(), nullptr, false);
    if (!j.is_object() || !j.contains("data") || !j["data"].is_string()) return fail(QStringLiteral("저장 형식"));
    // Whatever bytes the base64 decodes to must still pass checkBytes, so a hand-edited data field
    // is refused there.
    const QByteArray packed = QByteArray::fromBase64(QByteArray::fromStdString(j["data"].get<std::string>()));
    designplus::Unpacked u;
    const std::string why = checkBytes(std::string_view(packed.constData(), static_cast<size_t>(packed.size())), u);
    if (!why.empty()) return fail(q(why));
    DpbTemplate t;
    t.payload = std::move(u.payload);
    // Missing metadata falls back to false and empty strings; only data is required.
    t.gzip = j.value("gzip", false);
    t.file = q(j.value("file", std::string()));
    t.importedAt = q(j.value("importedAt", std::string()));
    return t;
}

DpbImport importDpbTemplate(const QString& path) {
    DpbImport r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.message = QStringLiteral("파일을 열 수 없습니다: %1").arg(path);
        return r;
    }
    // A member file is well under this; anything larger is not one and is not read whole.
    const QByteArray bytes = f.read(static_cast<qint64>(designplus::kMaxPayload) + 1);
    designplus::Unpacked u;
    std::string why = bytes.size() > static_cast<qint64>(designplus::kMaxPayload)
                          ? std::string("파일이 64 MB보다 큽니다")
                          : checkBytes(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), u);
    if (!why.empty()) {
        r.message = QStringLiteral("Design+ 템플릿을 받지 않았습니다 (바뀐 것 없음). %1").arg(q(why));
        return r;
    }
    const QString name = QFileInfo(path).fileName();
    // The store always holds the gzip of the payload whatever the source was; u.gzip records the
    // source's form so the export can match it.
    const std::string packed = designplus::gzip(u.payload);
    const QByteArray data = QByteArray::fromRawData(packed.data(), static_cast<qsizetype>(packed.size())).toBase64();
    const Json j = {{"file", name.toStdString()},
                    {"importedAt", QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString()},
                    {"gzip", u.gzip},
                    {"data", data.toStdString()}};
    // mkpath also succeeds when the folder already exists, so this fails only when it cannot be
    // made.
    if (!QDir().mkpath(dpbTemplateDir())) {
        r.message = QStringLiteral("사용자 데이터 폴더를 만들 수 없습니다: %1").arg(dpbTemplateDir());
        return r;
    }
    QSaveFile out(storeFile());
    const QByteArray text = QByteArray::fromStdString(j.dump());
    // QSaveFile writes to a temporary file and replaces the store only on commit, so a failed
    // write leaves the earlier store as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        r.message = QStringLiteral("Design+ 템플릿을 저장하지 못했습니다: %1").arg(out.errorString());
        return r;
    }
    r.ok = true;
    // The count shown is the constant SlabDpb::NREC, not a count taken from the file.
    r.message = QStringLiteral("Design+ 템플릿을 %1 에서 불러왔습니다 (슬래브 기록 %2개%3).")
                    .arg(name)
                    .arg(SlabDpb::NREC)
                    .arg(u.gzip ? QStringLiteral(", gzip") : QString());
    return r;
}

bool resetDpbTemplate(QString* error) {
    QFile f(storeFile());
    // No store counts as success, so reset can be run any number of times.
    if (f.exists() && !f.remove()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

namespace {

// args excludes the command name and the input stream is not read; each path returns 0 on success
// and 1 on a refusal or a usage error.
int run(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err) {
    const std::string usage = "사용법: kesto dpb-template import 파일.mdpb | show | reset\n";
    if (args.size() == 2 && args[0] == "import") {
        const DpbImport r = importDpbTemplate(QString::fromStdString(args[1]));
        (r.ok ? out : err) << r.message.toStdString() << "\n";
        return r.ok ? 0 : 1;
    }
    if (args.size() == 1 && args[0] == "show") {
        QString problem;
        const auto t = loadDpbTemplate(&problem);
        if (t)
            out << "Design+ 템플릿: " << t->file.toStdString() << " (" << t->importedAt.toStdString() << " UTC · 슬래브 기록 "
                << SlabDpb::NREC << "개" << (t->gzip ? " · gzip" : "") << ")\n";
        else if (!problem.isEmpty())
            err << problem.toStdString() << "\n";
        else
            out << "Design+ 템플릿이 없습니다 · kesto dpb-template import 파일.mdpb 로 불러오십시오\n";
        // A damaged store exits 1; no store at all exits 0.
        return t || problem.isEmpty() ? 0 : 1;
    }
    if (args.size() == 1 && args[0] == "reset") {
        QString e;
        if (!resetDpbTemplate(&e)) {
            err << "저장된 템플릿을 지우지 못했습니다: " << e.toStdString() << "\n";
            return 1;
        }
        out << "Design+ 템플릿을 지웠습니다.\n";
        return 0;
    }
    err << usage;
    return 1;
}

}  // namespace

// Registers the command name, its one-line help and run.
EngineCommand dpbTemplateCommand() {
    return {"dpb-template", "Design+ 슬래브 템플릿 불러오기·보기 (import 파일 | show | reset)", &run};
}

}  // namespace kesto::slab
