#pragma once
// The section lookup window: family cards, search and property filters, the list, the details of one
// section, a collection kept in the settings store, comparison and *SECTION output.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "modules/section/engine/sectionengine.h"
#include "modules/section/engine/sectionmgt.h"

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QStackedWidget;
class QVBoxLayout;
class QHBoxLayout;
class QPushButton;
class QDoubleSpinBox;
class QSpinBox;
class QPlainTextEdit;
class QTableWidget;

namespace kesto::section {

inline constexpr const char* CART_KEY = "sectioncalc.cart";

class SectionTool : public QWidget {
    Q_OBJECT
public:
    explicit SectionTool(QWidget* parent = nullptr);

    bool loaded() const { return m_engine.loaded(); }
    const SectionEngine& engine() const { return m_engine; }

    // What a user does, callable from tests.
    void chooseFamily(const QString& family);
    void setQuery(const QString& q);
    void setFavorites(bool on);
    void setFilter(const QString& field, const QString& text);  // minZx, minIx, maxH, maxW
    void clearFilters();
    void clickSort(const QString& key);  // "Zx" or "W", as the header click
    void select(const QString& name);
    void clickAdd(const QString& name, bool shift);
    void clearCart();
    QStringList listedNames() const;   // rows in list order, group heads left out
    QStringList groupHeads() const;
    QString emptyText() const;
    QString footerText() const;
    QString detailText() const;        // every label text of the detail pane, joined by new lines
    QStringList cart() const { return m_cart; }
    QString selected() const { return m_selected; }
    QString valuesText() const;        // what "값 복사" copies
    int filterBadge() const;
    std::optional<Sort> sort() const { return m_sort; }

    // *SECTION text for the single section and for the collection; the summary line is set for batches.
    MgtText singleMgt(int iSEC) const;
    MgtText batchMgt(int start, int gap, QString* summary = nullptr, QString* skipped = nullptr) const;
    QString compareText() const;  // tab-separated comparison table

    void openMgtSingle();
    void openMgtBatch();
    void openCompare();
    void showMain();
    int page() const;

    static QString cartFileName(const QString& name);

private:
    void build();
    void refreshList();
    void refreshDetail();
    void refreshCart();
    void storeCart();
    void loadCart();
    void toast(const QString& msg, bool error = false);
    void copy(const QString& text, const QString& okMsg);
    void saveMgt(const QString& text, const QString& fileName);
    std::vector<const Record*> currentList() const;
    const Record* rec(const QString& name) const;
    QWidget* mgtPage(const MgtText& t, const QString& fileName, const QString& summary, QWidget* controls);

    SectionEngine m_engine;
    QString m_family = QStringLiteral("H형강");
    QString m_query;
    bool m_favorites = false;
    Filters m_filters;
    std::optional<Sort> m_sort;
    QString m_selected;
    QStringList m_cart;
    QString m_lastClicked;
    double m_lengthM = 6;

    QStackedWidget* m_stack = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_favButton = nullptr;
    QPushButton* m_filterButton = nullptr;
    QWidget* m_filterPanel = nullptr;
    QLineEdit* m_filterEdits[4] = {};
    QHBoxLayout* m_cards = nullptr;
    QTreeWidget* m_list = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_footer = nullptr;
    QWidget* m_detail = nullptr;
    QVBoxLayout* m_detailLayout = nullptr;
    QWidget* m_cartBar = nullptr;
    QHBoxLayout* m_cartLayout = nullptr;
    QWidget* m_subPage = nullptr;
};

}  // namespace kesto::section
