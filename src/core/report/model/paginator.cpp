#include "core/report/model/paginator.h"

#include <iterator>
#include <regex>

namespace kesto::report {

namespace {

const double kLimit = mm(kBodyLimitMm);
const double kAim = mm(kAimMm);
const double kWidow = mm(kWidowMm);
const double kSmall = mm(kSmallMm);
const double kTop = mm(kBodyTopMm);

double extent(const Block& b, bool opensPage) { return (opensPage ? 0 : b.gapAbove) + b.height; }

// Height the blocks [from, to) add when appended after `end` on a page (gaps included).
double runHeight(const std::deque<Block>& v, std::size_t from, std::size_t to, bool pageEmpty,
                 bool skipCont = false) {
    double h = 0;
    bool first = pageEmpty;
    for (std::size_t i = from; i < to; ++i) {
        if (skipCont && v[i].kind == Kind::Cont) continue;
        h += extent(v[i], first);
        first = false;
    }
    return h;
}

bool isSmall(const Block& b) { return b.height < kSmall && b.kind != Kind::Steps; }

bool hasBody(const Page& p) {
    for (const Block& b : p.blocks)
        if (b.kind != Kind::Cont) return true;
    return false;
}

// The title a continuation page carries: the nearest section heading above the cut, else the
// page's first heading, else whatever the page itself continued.
std::string continuedTitle(const Page& p, std::size_t cut) {
    for (std::size_t i = cut; i-- > 0;) {
        if (p.blocks[i].kind == Kind::H2) return p.blocks[i].headingText();
        if (p.blocks[i].kind == Kind::Cont) return p.blocks[i].title;
    }
    for (const Block& b : p.blocks) {
        if (b.kind == Kind::Cont) return b.title;
        if (b.isHeading()) return b.headingText();
    }
    return p.continuation ? p.contTitle : std::string();
}

bool reusable(const Report& r, std::size_t at, const std::string& title, bool withHeading) {
    if (!withHeading || at + 1 >= r.pages.size()) return false;
    const Page& n = r.pages[at + 1];
    return n.continuation && n.contTitle == title && !n.blocks.empty() && n.blocks[0].kind == Kind::Cont;
}

// Moves blocks [cut, end) of page `at` to the front of a continuation page right after it (a page
// already continuing the same title is reused). Returns where in that page the moved blocks begin.
std::size_t moveToContinuation(Report& r, std::size_t at, std::size_t cut, const std::string& title,
                               bool withHeading, const Measure& measure) {
    if (reusable(r, at, title, withHeading)) {
        Page& from = r.pages[at];
        Page& to = r.pages[at + 1];
        to.blocks.insert(to.blocks.begin() + 1,
                         std::make_move_iterator(from.blocks.begin() + static_cast<std::ptrdiff_t>(cut)),
                         std::make_move_iterator(from.blocks.end()));
        from.blocks.erase(from.blocks.begin() + static_cast<std::ptrdiff_t>(cut), from.blocks.end());
        return 1;
    }
    // The kept head moves out to a new page in front and the old page becomes the continuation, so
    // a long stream is cut from its front and never copied whole.
    Page head;
    Page& old = r.pages[at];
    head.continuation = old.continuation;
    head.contTitle = old.contTitle;
    head.blocks.insert(head.blocks.end(), std::make_move_iterator(old.blocks.begin()),
                       std::make_move_iterator(old.blocks.begin() + static_cast<std::ptrdiff_t>(cut)));
    old.blocks.erase(old.blocks.begin(), old.blocks.begin() + static_cast<std::ptrdiff_t>(cut));
    old.continuation = true;
    old.contTitle = withHeading ? title : std::string();
    if (withHeading) {
        Block h;
        h.kind = Kind::Cont;
        h.id = r.newId();
        h.title = title;
        if (measure) measure(h);
        old.blocks.push_front(std::move(h));
    }
    r.pages.insert(r.pages.begin() + static_cast<std::ptrdiff_t>(at), std::move(head));
    return withHeading ? 1 : 0;
}

// Splits an appendix step block that crosses the aim line between items. True when split.
bool splitSteps(Report& r, std::size_t pi, std::size_t cut, double blockTop, const Measure& measure) {
    Block& b = r.pages[pi].blocks[cut];
    std::size_t n = b.items.size();
    double y = blockTop + b.chromeTop;
    std::size_t j = 0;
    for (; j < n; ++j) {
        y += b.items[j].height;
        if (y > kAim) break;
    }
    if (j == 0 || j >= n) return false;
    // A heading item travels with the rows it introduces.
    std::size_t k = j;
    while (k > 0 && b.items[k - 1].heading) --k;
    if (k == 0) {
        // Only headings precede the cut: when the block can move as a whole, let the general rules
        // do that; at the top of a page keep at least the first item here.
        if (cut >= 2) return false;
        k = 1;
    }
    j = k;

    // The kept head (at most a page of items) moves out into a new block and the rest stays in the
    // block as it is; its height is the old one less the head's items rather than a new sum over
    // the rest. The ids follow the parts: the head keeps the block's id, the rest takes a new one.
    Block nb = std::move(b);
    b = Block();
    b.kind = Kind::Steps;
    b.id = nb.id;
    nb.id = r.newId();
    b.dense = nb.dense;
    b.chromeTop = nb.chromeTop;
    b.chromeBottom = nb.chromeBottom;
    b.gapAbove = nb.gapAbove;
    b.items.assign(std::make_move_iterator(nb.items.begin()),
                   std::make_move_iterator(nb.items.begin() + static_cast<std::ptrdiff_t>(j)));
    nb.items.erase(nb.items.begin(), nb.items.begin() + static_cast<std::ptrdiff_t>(j));
    b.sumItems();
    nb.height -= b.height - b.chromeTop - b.chromeBottom;

    const std::string title = continuedTitle(r.pages[pi], cut);
    const bool withHeading = !title.empty();
    const bool reuse = reusable(r, pi, title, withHeading);
    const std::size_t trailing = r.pages[pi].blocks.size() - cut - 1;
    // Whatever follows the block goes over first; the split-off items then go in front of it.
    const std::size_t at = moveToContinuation(r, pi, cut + 1, title, withHeading, measure);
    Page& next = r.pages[pi + 1];
    // On a reused page its own step block follows what trailed here; join it when nothing did.
    if (reuse && trailing == 0 && at < next.blocks.size() && next.blocks[at].kind == Kind::Steps &&
        next.blocks[at].dense == nb.dense) {
        Block& dst = next.blocks[at];
        dst.items.insert(dst.items.begin(), std::make_move_iterator(nb.items.begin()),
                         std::make_move_iterator(nb.items.end()));
        dst.height += nb.height - nb.chromeTop - nb.chromeBottom;
    } else {
        next.blocks.insert(next.blocks.begin() + static_cast<std::ptrdiff_t>(at), std::move(nb));
    }
    return true;
}

// The layout of as much of the page as the overflow pass needs to place its cut: the blocks down to
// the first that ends below the aim line, and on until the page is known to overflow and at least the
// widow length follows that block's top (no widow rule can then fire). Past that, a long stream is
// not laid out again for every page cut from it. `end` is the bottom of the last block laid out.
PageLayout layoutHead(const Page& p) {
    PageLayout l;
    double y = kTop;
    std::size_t firstBelow = p.blocks.size();
    for (std::size_t i = 0; i < p.blocks.size(); ++i) {
        const Block& b = p.blocks[i];
        if (i > 0) y += b.gapAbove;
        l.top.push_back(y);
        y += b.height;
        l.bottom.push_back(y);
        if (firstBelow == p.blocks.size() && y > kAim) firstBelow = i;
        if (firstBelow < p.blocks.size() && y > kLimit && y - l.top[firstBelow] >= kWidow) break;
    }
    l.end = y;
    return l;
}

// Moves the blocks from the cut onwards to a continuation page: a section heading opens a page of its
// own, anything else follows the continued title and " (계속)".
void moveOn(Report& r, std::size_t pi, std::size_t cut, const Measure& measure) {
    if (r.pages[pi].blocks[cut].kind == Kind::H2) {
        moveToContinuation(r, pi, cut, {}, false, measure);
    } else {
        const std::string title = continuedTitle(r.pages[pi], cut);
        moveToContinuation(r, pi, cut, title, !title.empty(), measure);
    }
}

}  // namespace

PageLayout layoutPage(const Page& p) {
    PageLayout l;
    double y = kTop;
    for (std::size_t i = 0; i < p.blocks.size(); ++i) {
        if (i > 0) y += p.blocks[i].gapAbove;
        l.top.push_back(y);
        y += p.blocks[i].height;
        l.bottom.push_back(y);
    }
    l.end = y;
    return l;
}

bool summaryMatch(const std::string& headings, const std::string& pattern) {
    if (pattern.empty()) return false;
    try {
        return std::regex_search(headings, std::regex(pattern, std::regex::ECMAScript));
    } catch (const std::regex_error&) {
        return headings.find(pattern) != std::string::npos;
    }
}

void summaryFilter(Report& r, const std::string& summaryRe) {
    if (r.pages.empty()) return;
    std::vector<Page> kept;
    kept.push_back(std::move(r.pages[0]));
    for (std::size_t i = 1; i < r.pages.size(); ++i) {
        Page& p = r.pages[i];
        bool appendix = false;
        std::string heads;
        for (const Block& b : p.blocks) {
            if (b.kind == Kind::Steps) appendix = true;
            if (b.kind == Kind::H2) heads += (heads.empty() ? "" : " ") + b.headingText();
        }
        if (!appendix && summaryMatch(heads, summaryRe)) kept.push_back(std::move(p));
    }
    r.pages = std::move(kept);
    const std::string mark = kSummaryMark;
    for (Block& b : r.pages[0].blocks) {
        if (b.kind != Kind::Title) continue;
        bool marked = b.subtitle.size() >= mark.size() &&
                      b.subtitle.compare(b.subtitle.size() - mark.size(), mark.size(), mark) == 0;
        if (!marked) b.subtitle += mark;
        break;
    }
}

void reflow(Report& r) {
    if (r.pages.size() < 3) return;
    Page all;
    for (std::size_t i = 1; i < r.pages.size(); ++i)
        for (Block& b : r.pages[i].blocks)
            if (b.kind != Kind::Cont) all.blocks.push_back(std::move(b));
    r.pages.resize(1);
    r.pages.push_back(std::move(all));
}

void overflowPass(Report& r, const Measure& measure) {
    // Every split leaves at least one element or item behind that is not a heading, so the pages
    // it makes get shorter; the bound only guards against a measurement that is not a number.
    std::size_t budget = 64;
    for (const Page& p : r.pages)
        for (const Block& b : p.blocks) budget += 1 + b.items.size();

    for (std::size_t pi = 0; pi < r.pages.size() && budget > 0; ++pi, --budget) {
        const PageLayout l = layoutHead(r.pages[pi]);
        const auto& blocks = r.pages[pi].blocks;
        if (blocks.empty() || !(l.end > kLimit)) continue;
        std::size_t n = blocks.size();
        std::size_t cut = 0;
        while (cut < l.bottom.size() && !(l.bottom[cut] > kAim)) ++cut;
        if (cut >= l.bottom.size()) continue;

        if (blocks[cut].kind == Kind::Steps && l.top[cut] < kAim && splitSteps(r, pi, cut, l.top[cut], measure))
            continue;
        // An element taller than the page at its top stays there as it is; whatever follows it still
        // goes on, or a long stream would be left hanging below the page.
        const std::size_t past = cut + 1;
        if (cut <= 1) {
            if (past < n) moveOn(r, pi, past, measure);
            continue;
        }

        // Each guard below moves the cut up. A guard that would leave nothing but headings here
        // gives way to the one before it: otherwise a run of short elements under a heading is
        // pushed on from page to page and never cut.
        const std::size_t c0 = cut;
        // Never move a stub shorter than the widow length on its own.
        while (cut >= 3 && l.end - l.top[cut] < kWidow) --cut;
        const std::size_t c3 = cut;
        while (cut >= 2 && blocks[cut - 1].isHeading()) --cut;
        const std::size_t c4 = cut;
        // A heading with its short legend goes along with the element they introduce.
        {
            std::size_t i = cut;
            bool skippedHeading = false;
            while (i > 0 && (blocks[i - 1].isHeading() || isSmall(blocks[i - 1]))) {
                skippedHeading = skippedHeading || blocks[i - 1].isHeading();
                --i;
            }
            if (skippedHeading) cut = i < 1 ? 1 : i;
        }
        auto leavesBody = [&](std::size_t c) {
            for (std::size_t i = 0; i < c; ++i)
                if (!blocks[i].isHeading()) return true;
            return false;
        };
        std::size_t chosen = 0;
        for (std::size_t c : {cut, c4, c3, c0})
            if (leavesBody(c)) {
                chosen = c;
                break;
            }
        // Only headings above something taller than a page: they stay with it, and what follows goes on.
        if (chosen == 0) {
            if (past < n) moveOn(r, pi, past, measure);
            continue;
        }
        moveOn(r, pi, chosen, measure);
    }
}

void packingPass(Report& r, bool summary) {
    for (std::size_t pi = summary ? 1 : 2; pi < r.pages.size() && pi >= 1;) {
        Page& prev = r.pages[pi - 1];
        Page& cur = r.pages[pi];
        auto removeCur = [&] { r.pages.erase(r.pages.begin() + static_cast<std::ptrdiff_t>(pi)); };
        if (!hasBody(cur)) {
            removeCur();
            continue;
        }
        const double prevEnd = layoutPage(prev).end;
        const bool prevEmpty = prev.blocks.empty();
        // The whole page fits above: its "(계속)" heading has nothing left to continue.
        if (prevEnd + runHeight(cur.blocks, 0, cur.blocks.size(), prevEmpty, true) + kPagePackPx <= kAim) {
            for (Block& b : cur.blocks)
                if (b.kind != Kind::Cont) prev.blocks.push_back(std::move(b));
            removeCur();
            continue;
        }

        std::size_t first = 0;
        while (first < cur.blocks.size() && cur.blocks[first].kind == Kind::Cont) ++first;

        // Appendix items flow up one by one into the block the page before ends with.
        if (!prevEmpty && prev.blocks.back().kind == Kind::Steps && first < cur.blocks.size() &&
            cur.blocks[first].kind == Kind::Steps) {
            Block& a = prev.blocks.back();
            Block& b = cur.blocks[first];
            double end = prevEnd;
            std::size_t take = 0;
            while (take < b.items.size() && end + b.items[take].height + kItemPackPx <= kAim)
                end += b.items[take++].height;
            a.items.insert(a.items.end(), std::make_move_iterator(b.items.begin()),
                           std::make_move_iterator(b.items.begin() + static_cast<std::ptrdiff_t>(take)));
            b.items.erase(b.items.begin(), b.items.begin() + static_cast<std::ptrdiff_t>(take));
            std::size_t back = 0;
            while (back < a.items.size() && a.items[a.items.size() - 1 - back].heading) ++back;
            if (take > 0 && back > 0) {
                b.items.insert(b.items.begin(), std::make_move_iterator(a.items.end() - static_cast<std::ptrdiff_t>(back)),
                               std::make_move_iterator(a.items.end()));
                a.items.erase(a.items.end() - static_cast<std::ptrdiff_t>(back), a.items.end());
            }
            a.sumItems();
            b.sumItems();
            if (b.items.empty()) cur.blocks.erase(cur.blocks.begin() + static_cast<std::ptrdiff_t>(first));
            if (a.items.empty()) prev.blocks.pop_back();
        }

        // Pull groups from the top while they fit.
        for (;;) {
            auto& v = cur.blocks;
            std::size_t i = first;
            while (i < v.size() && v[i].kind == Kind::Cont) ++i;
            if (i >= v.size() || v[i].kind == Kind::Steps) break;
            std::size_t j = i;
            if (v[i].isHeading()) {
                j = i + 1;
                while (j < v.size() && (v[j].isHeading() || isSmall(v[j]))) ++j;
                if (j >= v.size() || v[j].kind == Kind::Steps) break;
            }
            const double end = layoutPage(prev).end;
            const bool empty = prev.blocks.empty();
            const double group = runHeight(v, i, j + 1, empty);
            if (!(end + group + kGroupPackPx <= kAim)) break;
            const double left = runHeight(v, j + 1, v.size(), false, true);
            const bool restFits = end + runHeight(v, i, v.size(), empty, true) + kGroupPackPx <= kAim;
            if (left > 0 && left < kWidow && !restFits) break;
            prev.blocks.insert(prev.blocks.end(), std::make_move_iterator(v.begin() + static_cast<std::ptrdiff_t>(i)),
                               std::make_move_iterator(v.begin() + static_cast<std::ptrdiff_t>(j) + 1));
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i), v.begin() + static_cast<std::ptrdiff_t>(j) + 1);
        }

        // A "(계속)" heading with nothing of its section after it goes.
        auto& v = cur.blocks;
        for (std::size_t i = 0; i < v.size();) {
            if (v[i].kind == Kind::Cont && (i + 1 == v.size() || v[i + 1].kind == Kind::H2))
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
        if (!hasBody(cur)) {
            removeCur();
            continue;
        }
        ++pi;
    }
}

void numberPages(Report& r) {
    int n = 0;
    for (Page& p : r.pages) {
        p.number = ++n;
        p.appendix = false;
        for (const Block& b : p.blocks) p.appendix = p.appendix || b.kind == Kind::Steps;
    }
}

void paginate(Report& r, const PaginateOptions& opt, const Measure& measure) {
    if (opt.summary) {
        summaryFilter(r, opt.summaryRe);
        // The cover's subtitle has just grown by the summary mark; its height is measured anew.
        if (measure && !r.pages.empty())
            for (Block& b : r.pages[0].blocks)
                if (b.kind == Kind::Title) measure(b);
    }
    reflow(r);
    overflowPass(r, measure);
    packingPass(r, opt.summary);
    numberPages(r);
}

}  // namespace kesto::report
