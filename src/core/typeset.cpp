/*
 * Typesets engineering symbols in labels by passing their text through the report's symbol
 * converters: HTML for text Qt takes as rich, plain otherwise. typesetTree takes a widget and all
 * labels below it, and skips those under a widget marked with the nosym property. It records the
 * text each label held after processing in "symDone", so a later pass skips labels whose text has
 * not changed since.
 */
#include "core/typeset.h"

#include <QLabel>
#include <QTextDocument>

#include "core/report/model/symbols.h"

namespace kesto {

namespace {
const char* kNoSym = "nosym";
}

QString symRich(const QString& text) {
    const std::string t = text.toStdString();
    return QString::fromStdString(Qt::mightBeRichText(text) ? report::symHtml(t) : report::symText(t));
}

void markNoSym(QWidget* w) { w->setProperty(kNoSym, true); }

bool underNoSym(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p->property(kNoSym).toBool()) return true;
    return false;
}

void typesetTree(QWidget* w) {
    if (!w) return;
    QList<QLabel*> labels = w->findChildren<QLabel*>();
    if (auto* self = qobject_cast<QLabel*>(w)) labels.prepend(self);
    for (QLabel* l : labels) {
        if (underNoSym(l)) continue;
        const QString text = l->text();
        // A label whose current text equals its symDone value was handled already; a label given
        // new text since then is processed again.
        if (text.isEmpty() || l->property("symDone").toString() == text) continue;
        const QString rich = symRich(text);
        // Only a text that holds a symbol changes; any other keeps its format (a plain "<" stays plain).
        if (rich.contains(QStringLiteral("<sub>")) && rich != text) {
            l->setTextFormat(Qt::RichText);
            l->setText(rich);
        }
        l->setProperty("symDone", l->text());
    }
}

}  // namespace kesto
