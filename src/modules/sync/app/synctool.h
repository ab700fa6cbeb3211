#pragma once
// The "Design+ to Gen" dialog: a model export and a Design+ member file dropped or chosen, the
// members paired with the model's sections, what changes shown, and the partial MGT saved or copied.
#include <QString>
#include <QWidget>
#include <map>
#include <optional>
#include <string>

#include "modules/sync/engine/syncengine.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class QFrame;
class QPlainTextEdit;
class QScrollArea;

namespace kesto::sync {

class SyncTool : public QWidget {
    Q_OBJECT
public:
    explicit SyncTool(QWidget* parent = nullptr);

    // A file by its extension: ".mgt"/".mgtx" to the model box, ".mdpb" to the Design+ box.
    bool takeFile(const QString& path);
    bool loadModel(const QString& path);
    bool loadDesign(const QString& path);
    // "결합" / "다시 결합"; instant skips the merging pause.
    void combine(bool instant = false);
    // A left-out member mapped to a model section ("" clears the mapping).
    void mapMember(const QString& member, const QString& section);

    bool ready() const { return m_model.has_value() && m_design.has_value(); }
    const Linked& linked() const { return m_linked; }
    const Generated& generated() const { return m_gen; }
    QString summary() const;
    QString caution() const;
    QString lastToast() const { return m_lastToast; }
    // Saves the partial MGT (".mgt" or ".mgtx") in the download folder; the path or empty.
    QString save(bool mgtx);
    void copy();
    static bool reducedMotion();

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void toast(const QString& msg, bool error);
    void chooseFile(bool model);
    void light(bool on);
    void relink();
    void showResult();
    void refreshBoxes();

    std::optional<ModelReading> m_model;
    std::optional<MdpbReading> m_design;
    QString m_modelFile, m_designFile;
    std::map<std::string, std::string> m_mapping;
    Linked m_linked;
    Generated m_gen;
    bool m_combined = false;
    QString m_lastToast;

    QFrame* m_boxes = nullptr;
    QPushButton* m_modelBox = nullptr;
    QPushButton* m_designBox = nullptr;
    QFrame* m_strip = nullptr;
    QLabel* m_stripText = nullptr;
    QPushButton* m_combine = nullptr;
    QPushButton* m_recombine = nullptr;
    QWidget* m_result = nullptr;
    QVBoxLayout* m_resultLayout = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPlainTextEdit* m_preview = nullptr;
};

}  // namespace kesto::sync
