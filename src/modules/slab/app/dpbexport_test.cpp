// The office's Design+ template and the slab export, offscreen with the real settings location and
// download folder: the entry without a template, refused and accepted imports, the file written,
// a damaged store named at start, and the command line.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/moduleroot.h"
#include "core/testsupport/runprogram.h"
#include "core/testsupport/testpaths.h"
#include "designplus/container.h"
#include "modules/slab/app/dpbtemplatestore.h"
#include "modules/slab/app/slabmodule.h"
#include "modules/slab/dpb/slabdpb.h"
#include "modules/slab/dpb/testing/dpbtemplate.h"

namespace kesto::slab {
namespace {

// Writes raw bytes, not text, so gzip data and binary records reach the import unchanged; reusing
// a name overwrites the earlier file.
QString writeBytes(const QTemporaryDir& d, const QString& name, const std::string& bytes) {
    QFile f(d.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return f.fileName();
}

// The labels of the module's export menu; the cast relies on the mounted module implementing
// ExportSource.
QStringList labels(ModuleApi* api) {
    QStringList out;
    for (const ExportItem& x : dynamic_cast<ExportSource*>(api)->exports()) out << x.label;
    return out;
}

// The module is mounted into the root, and members are destroyed in reverse order, so api goes
// before the root it lives in.
struct Mounted {
    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<ModuleApi> api;
    SlabScreen* screen() const { return dynamic_cast<SlabScreen*>(api.get()); }
};
// Shows the root before mounting and then runs pending events, so widgets are laid out and any
// start-up toast, such as a damaged store, is already shown when the test looks.
Mounted mount() {
    Mounted m;
    m.root = std::make_unique<ModuleRoot>("slab");
    m.root->resize(1400, 900);
    m.root->show();
    m.api = slabRecord().mount(*m.root);
    QApplication::processEvents();
    return m;
}

TEST(SlabDpbExport, TemplateImportAndTheExportedFile) {
    // The store lives in the real per-user data folder, so it is cleared first; a leftover from an
    // earlier run would change the first expectation.
    resetDpbTemplate();
    QTemporaryDir d;
    Mounted m = mount();
    EXPECT_EQ(labels(m.api.get()), QStringList{QStringLiteral("Design+ 템플릿이 없습니다 · 불러오기")});
    EXPECT_TRUE(m.screen()->exportDpb().isEmpty());

    // Refused: damaged record, cut gzip, not a member file. Nothing is stored.
    std::string bad = testing::dpbTemplate();
    // Record index 41 is the 42nd record, named S42 in the expected message; writing 40 into its
    // fy field makes the record check fail.
    designplus::putF64(bad, SlabDpb::BASE + 41 * SlabDpb::REC + SlabDpb::OFF.fy, 40);
    const std::string z = designplus::gzip(testing::dpbTemplate());
    // Each refused input is paired with a piece of the message it must produce: the damaged
    // record, a gzip cut to a third of its length, and a five-byte file.
    const std::pair<std::string, std::string> refused[] = {
        {bad, "기록 42 (S42): fy 40"}, {z.substr(0, z.size() / 3), "gzip"}, {"hello", "파일 크기 5 바이트"}};
    for (const auto& [bytes, why] : refused) {
        EXPECT_FALSE(m.screen()->importDpbTemplateFile(writeBytes(d, "t.mdpb", bytes)));
        EXPECT_TRUE(m.screen()->lastToast().contains(QString::fromStdString(why))) << m.screen()->lastToast().toStdString();
        EXPECT_TRUE(m.screen()->lastToast().contains(QStringLiteral("바뀐 것 없음")));
        // Nothing may be stored after any refusal, so each case still starts with no template.
        EXPECT_FALSE(loadDpbTemplate().has_value());
    }

    // Accepted (compressed, as the office saved it); the export then goes out compressed too.
    ASSERT_TRUE(m.screen()->importDpbTemplateFile(writeBytes(d, "office.mdpb", z))) << m.screen()->lastToast().toStdString();
    ASSERT_TRUE(m.screen()->openModelFile(QString::fromStdString(testpaths::source("src/modules/slab/prep/testdata/three-bay.json"))));
    m.api->calc();
    EXPECT_TRUE(labels(m.api.get()).contains(QStringLiteral("Design+")));
    m.screen()->autoClassify();
    const QString path = m.screen()->exportDpb();
    ASSERT_FALSE(path.isEmpty()) << m.screen()->lastToast().toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral("_slab.mdpb")));
    EXPECT_TRUE(m.screen()->lastToast().startsWith(QStringLiteral(".mdpb 저장 · 층·분류 "))) << m.screen()->lastToast().toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    const designplus::Unpacked u = designplus::unpack(std::string_view(raw.constData(), static_cast<size_t>(raw.size())));
    // unpack reports whether the file was compressed; the export follows the compression of the
    // imported template.
    ASSERT_TRUE(u.ok && u.gzip);
    const DpbRecord r0 = SlabDpb::read(u.payload, 0);
    EXPECT_EQ(r0.seq, 1);
    EXPECT_EQ(r0.name.substr(0, 2), "RS");  // top storey first
    EXPECT_GT(r0.Lx, 1000);
    // Record index 99, the last one checked, is expected to still carry the name S100.
    EXPECT_EQ(SlabDpb::read(u.payload, 99).name, "S100");

    // A store damaged on disk is named when the module starts and is not written from.
    QFile store(dpbTemplateDir() + "/slab-template.json");
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write("{\"data\":\"AAAA\"}");
    store.close();
    Mounted again = mount();
    EXPECT_TRUE(again.screen()->lastToast().startsWith(QStringLiteral("저장된 Design+ 템플릿을 쓸 수 없습니다")))
        << again.screen()->lastToast().toStdString();
    EXPECT_TRUE(again.screen()->exportDpb().isEmpty());
    resetDpbTemplate();
}

using Proc = testpaths::ProgramRun;
// Runs the built program as a separate process with the temporary folder as home, so the command
// line works on its own store and not the one the first test used.
Proc kesto(const QStringList& args, const QString& home) { return testpaths::runProgram(testpaths::kesto(), args, home); }

TEST(SlabDpbExport, CommandLine) {
    QTemporaryDir home, d;
    std::string bad = testing::dpbTemplate();
    // Record index 7 (S8) gets support code 12, which the check refuses with that number in its
    // message.
    designplus::putI32(bad, SlabDpb::BASE + 7 * SlabDpb::REC + SlabDpb::OFF.sup, 12);
    Proc b = kesto({"dpb-template", "import", writeBytes(d, "bad.mdpb", bad)}, home.path());
    // A refused import exits 1; the message goes to the error stream.
    EXPECT_EQ(b.code, 1);
    EXPECT_NE(b.err.find("기록 8 (S8): 지지 코드 12"), std::string::npos) << b.err;
    Proc none = kesto({"dpb-template", "show"}, home.path());
    // show with nothing stored is a normal state and exits 0.
    EXPECT_EQ(none.code, 0);
    EXPECT_NE(none.out.find("Design+ 템플릿이 없습니다"), std::string::npos) << none.out;
    Proc ok = kesto({"dpb-template", "import", writeBytes(d, "office.mdpb", testing::dpbTemplate())}, home.path());
    EXPECT_EQ(ok.code, 0) << ok.err;
    Proc show = kesto({"dpb-template", "show"}, home.path());
    EXPECT_NE(show.out.find("Design+ 템플릿: office.mdpb ("), std::string::npos) << show.out;
    Proc reset = kesto({"dpb-template", "reset"}, home.path());
    EXPECT_EQ(reset.code, 0);
    EXPECT_NE(kesto({"dpb-template", "show"}, home.path()).out.find("없습니다"), std::string::npos);
    // An unknown subcommand prints the usage and exits 1.
    EXPECT_EQ(kesto({"dpb-template", "frobnicate"}, home.path()).code, 1);
}

}  // namespace
}  // namespace kesto::slab
