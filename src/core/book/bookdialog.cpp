/*
 * Builds the "계산서 합본" window and runs the binding from it. The project's modules are planned once
 * when the window opens, and each appears with its chapter and either a 전체/요약본 choice or the
 * reasons it stays out. "만들기" runs buildBook and then writeBook inside saveWith. One progress bar
 * covers both stages: making reports fills 0–50 and painting pages fills 50–100. Each progress
 * call pumps the event loop so "취소" can set a shared stop flag. The entries, the combo boxes and
 * that flag sit in shared_ptrs captured by the click handler, so they outlive openBookBinder's
 * return.
 */
#include "core/book/bookdialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <map>
#include <memory>

#include "core/book/book.h"
#include "core/dialogs.h"
#include "core/fields/common.h"
#include "core/files.h"
#include "core/state/stateservice.h"
#include "core/suite.h"

namespace kesto::book {

namespace {

// A negative chapter is the unplaced group. Any other value indexes bookChapters() directly and is
// taken to be in range, as placeOf gives it.
QString chapterLabel(const Place& p) {
    if (p.chapter < 0) return QStringLiteral("장 미정");
    const Chapter& c = bookChapters()[static_cast<std::size_t>(p.chapter)];
    return QString::fromStdString(c.no + ". " + c.name);
}

}  // namespace

void openBookBinder(ModalHost& host, Suite& suite, std::function<void(const QString&, bool)> toast) {
    kit::CalcContext ctx;
    ctx.dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    // Planned only here, so changes made while the window is open are not seen. The same list
    // later goes to buildBook, so the rows and the book always agree.
    auto entries = std::make_shared<std::vector<Entry>>(planFromSuite(suite, COMMON().record(), ctx));

    auto* body = new QWidget;
    body->setObjectName("book-binder");
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    auto* intro = new QLabel(QStringLiteral("현재 프로젝트의 계산서를 표지 · 목차와 함께 한 권의 PDF로 묶습니다. "
                                            "쪽번호는 책 전체로 이어지고, 장과 모듈마다 책갈피가 붙습니다."),
                             body);
    intro->setWordWrap(true);
    v->addWidget(intro);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(2, 1);
    // Only bound modules that offer a choice get a box. A module missing from this map falls back
    // to BookOptions::mode, which is Full, when the book is built.
    auto modes = std::make_shared<std::map<std::string, QComboBox*>>();
    int row = 0;
    for (const Entry& e : *entries) {
        grid->addWidget(new QLabel(chapterLabel(e.place), body), row, 0, Qt::AlignTop);
        auto* name = new QLabel(e.name, body);
        QFont f = name->font();
        f.setBold(true);
        name->setFont(f);
        grid->addWidget(name, row, 1, Qt::AlignTop);
        if (e.bound()) {
            // A module marked noSummary has no summary to choose, so it shows a fixed label and
            // adds nothing to `modes`.
            if (e.rec && e.rec->noSummary) {
                grid->addWidget(new QLabel(QStringLiteral("전체"), body), row, 2);
            } else {
                auto* mode = new QComboBox(body);
                mode->setObjectName(QStringLiteral("book-mode-%1").arg(QString::fromStdString(e.id)));
                mode->addItem(QStringLiteral("전체"));
                mode->addItem(QStringLiteral("요약본"));
                grid->addWidget(mode, row, 2, Qt::AlignLeft);
                (*modes)[e.id] = mode;
            }
        } else {
            auto* why = new QLabel(QStringLiteral("제외: ") + e.why.join(QStringLiteral(" · ")), body);
            why->setObjectName("book-why");
            why->setWordWrap(true);
            grid->addWidget(why, row, 2);
        }
        ++row;
    }
    v->addLayout(grid);
    if (entries->empty()) {
        auto* none = new QLabel(QStringLiteral("입력된 모듈이 없습니다. 모듈에 값을 넣거나 프로젝트를 불러온 뒤 묶으십시오."), body);
        none->setWordWrap(true);
        v->addWidget(none);
    }

    auto* bar = new QProgressBar(body);
    bar->setObjectName("book-progress");
    bar->setRange(0, 100);
    bar->hide();
    auto* status = new QLabel(body);
    status->setObjectName("book-status");
    status->hide();
    v->addSpacing(6);
    v->addWidget(bar);
    v->addWidget(status);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("취소"), body);
    cancel->setObjectName("book-cancel");
    cancel->hide();
    auto* make = new QPushButton(QStringLiteral("만들기"), body);
    make->setObjectName("book-make");
    // With no entries there is nothing to bind, so the button stays disabled and the handler below
    // never runs on an empty plan.
    make->setEnabled(!entries->empty());
    buttons->addWidget(cancel);
    buttons->addWidget(make);
    v->addLayout(buttons);

    // Shared by the cancel button and every progress callback. It is set once and never cleared,
    // so a cancel stops both stages.
    auto stop = std::make_shared<bool>(false);
    QObject::connect(cancel, &QPushButton::clicked, body, [stop] { *stop = true; });
    QObject::connect(make, &QPushButton::clicked, body, [=, &host] {
        make->setEnabled(false);
        cancel->show();
        bar->show();
        status->show();
        // Becomes null if the window's body is destroyed during processEvents, for example by
        // closing the modal. Every later touch of body's widgets or of host's modal is guarded by
        // it.
        QPointer<QWidget> alive(body);
        // Two halves on one bar: making the reports, then painting the pages.
        auto stepper = [alive, bar, status, stop](int half, const QString& label) {
            return [=](int done, int total, const QString& what) {
                if (!alive) return false;
                // For example, in the painting half (half 1) with 3 of 12 pages done: 50 + 3·50/12
                // = 62. A total of 0 leaves the bar at the start of its half.
                bar->setValue(half * 50 + (total > 0 ? done * 50 / total : 0));
                status->setText(label + what);
                // The window stays alive (and "취소" clickable) while the book is made.
                QCoreApplication::processEvents();
                // Checked again after processEvents, since a queued close or a cancel click may
                // have been handled just now.
                return alive && !*stop;
            };
        };
        BookOptions opt;
        opt.projName = COMMON().projName();
        opt.common = COMMON().record();
        for (const auto& [id, box] : *modes)
            opt.modes[id] = box->currentIndex() == 1 ? ReportMode::Summary : ReportMode::Full;
        std::unique_ptr<Book> book = buildBook(*entries, opt, stepper(0, QStringLiteral("계산서 만드는 중 · ")));
        // A null book means a progress call returned false, because of cancel or a closed window.
        // Either way it is reported as cancelled, not as an error.
        if (!book || !alive) {
            toast(QStringLiteral("계산서 합본을 취소했습니다"), false);
            if (alive) host.closeModal();
            return;
        }
        QString why;
        // `why` is captured by reference, so writeBook's own reason can replace saveWith's error
        // in the toast below.
        const auto writer = [&](QIODevice& d) { return writeBook(*book, d, &why, stepper(1, QStringLiteral("쪽 그리는 중 · "))); };
        const SavedFile f = saveWith(writer, fileBaseOf(nullptr) + QStringLiteral("_구조계산서.pdf"));
        // Read after saving. A cancel during painting makes writeBook fail, and this turns that
        // failure into "cancelled" rather than "could not save".
        const bool stopped = *stop || !alive;
        if (alive) host.closeModal();
        if (stopped) {
            toast(QStringLiteral("계산서 합본을 취소했습니다"), false);
            return;
        }
        if (!f.ok) {
            toast(QStringLiteral("계산서 합본을 저장하지 못했습니다. ") + (why.isEmpty() ? f.error : why), true);
            return;
        }
        QString msg = QFileInfo(f.path).fileName() + QStringLiteral(". 내려받기 폴더에 저장했습니다");
        // Left-out modules already carry their reasons on the contents page, so only their count
        // is added here.
        if (!book->leftOut.empty()) msg += QStringLiteral(" (제외 %1개: 목차에 사유)").arg(book->leftOut.size());
        toast(msg, false);
    });
    host.openModal(QStringLiteral("계산서 합본"), body, 620);
}

}  // namespace kesto::book
