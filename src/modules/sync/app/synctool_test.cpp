// The "Design+ to Gen" dialog offscreen with real files: files taken by extension, refused files,
// combining, the caution, mapping a left-out member and the saved CP949 file.
#include "modules/sync/app/synctool.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/settingsstore.h"
#include "designplus/testing/mdpbfixture.h"
#include "mgt/charset.h"

namespace kesto::sync {
namespace {

namespace fx = designplus::fixture;

QString write(const QTemporaryDir& d, const QString& name, const std::string& bytes) {
    QFile f(d.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return f.fileName();
}

const std::string kModel =
    "*UNIT\n   KN   , M, KCAL, C\n*SECTION    ; Section\n"
    "    1, DBUSER, G1, CC, 0, 0, 0, 0, 0, 0, YES, NO, SB , 2, 0.6, 0.4, 0, 0, 0, 0, 0, 0, 0, 0\n"
    "    4, DBUSER, 지하G9, CC, 0, 0, 0, 0, 0, 0, YES, NO, SB , 2, 0.5, 0.3, 0, 0, 0, 0, 0, 0, 0, 0\n*ENDDATA\n";

TEST(SyncTool, CombineMapAndSave) {
    SettingsStore::instance().set(QStringLiteral("kesto.reducedMotion"), QStringLiteral("1"));
    QTemporaryDir d;
    SyncTool tool;
    tool.resize(520, 400);
    tool.show();

    EXPECT_FALSE(tool.takeFile(write(d, "a.txt", "x")));
    EXPECT_EQ(tool.lastToast(), QStringLiteral(".mgt · .mgtx 또는 .mdpb 파일을 넣으십시오"));
    EXPECT_FALSE(tool.takeFile(write(d, "bad.mdpb", std::string(3000, '\0'))));
    EXPECT_EQ(tool.lastToast(), QStringLiteral("디자인플러스 파일을 읽을 수 없습니다."));
    EXPECT_FALSE(tool.takeFile(write(d, "bad.mgt", "*NODE\n 1, 0, 0, 0\n")));
    EXPECT_EQ(tool.lastToast(), QStringLiteral("MGT · MGTX 파일을 읽을 수 없습니다."));
    EXPECT_FALSE(tool.ready());

    fx::Beam g1;
    fx::Beam b7;
    b7.name = "B7";
    b7.b = 300;
    fx::Beam b9;  // a section block without rebar: the counts disagree
    b9.name = "B9";
    b9.rebar = false;
    ASSERT_TRUE(tool.takeFile(write(d, "model.mgt", mgt::encodeCp949(kModel).value())));
    ASSERT_TRUE(tool.takeFile(write(d, "members.mdpb", fx::build({g1, b7, b9}))));
    ASSERT_TRUE(tool.ready());
    tool.combine();
    QApplication::processEvents();
    EXPECT_EQ(tool.summary(), QStringLiteral("기둥 0 · 보 1 · 내보내지 않음 1"));
    EXPECT_TRUE(tool.caution().contains(QStringLiteral("읽어 들인 개수가 서로 다릅니다(보 단면 3 · 배근 2)")));
    auto* left = tool.findChild<QTableWidget*>("lefttable");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->item(0, 1)->text(), QStringLiteral("같은 이름 없음"));

    tool.mapMember(QStringLiteral("B7"), QStringLiteral("지하G9"));
    EXPECT_EQ(tool.lastToast(), QStringLiteral("B7 → 지하G9 로 이었습니다"));
    EXPECT_EQ(tool.summary(), QStringLiteral("기둥 0 · 보 2 · 내보내지 않음 0 · 단면 변경 1"));
    ASSERT_NE(tool.findChild<QLabel*>("charsetnote"), nullptr);
    if (const QByteArray dir = qgetenv("KESTO_SHOT_DIR"); !dir.isEmpty()) {
        tool.resize(880, 700);
        QApplication::processEvents();
        tool.grab().save(QString::fromUtf8(dir) + QStringLiteral("/sync-result.png"));
    }

    const QString path = tool.save(false);
    ASSERT_FALSE(path.isEmpty()) << tool.lastToast().toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral("model_배근.mgt")));
    EXPECT_TRUE(tool.lastToast().contains(QStringLiteral("CP949")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const mgt::Decoded dec = mgt::decode(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    EXPECT_EQ(dec.encoding, mgt::Encoding::Cp949);
    EXPECT_NE(dec.text.find("    4, DBUSER, 지하G9,"), std::string::npos) << dec.text;

    tool.mapMember(QStringLiteral("B7"), QString());
    EXPECT_EQ(tool.lastToast(), QStringLiteral("B7 의 지정을 해제했습니다"));
    SettingsStore::instance().remove(QStringLiteral("kesto.reducedMotion"));
}

}  // namespace
}  // namespace kesto::sync
