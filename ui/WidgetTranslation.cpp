/*
 * Replaces widget texts under root with their table entries: label and button text, line-edit
 * placeholder text, and each combo box item and tab caption. Typed line-edit contents are left
 * alone.
 */
#include "ui/WidgetTranslation.h"

#include "foundation/TranslationTable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

void applyTranslation(const TranslationTable &table, QWidget *root)
{
    // A null root or an empty table returns before any widget is touched.
    if (table.isEmpty() || !root)
        return;
    // The flag is read from the widget that owns the text. For example, a button with the flag and
    // the text "Start" is looked up as "START".
    auto english = [&table](const QObject *o, const QString &text) {
        return table.lookup(o->property("translateUpperCase").toBool() ? text.toUpper() : text);
    };
    for (QLabel *l : root->findChildren<QLabel *>()) {
        const QString e = english(l, l->text());
        // An empty lookup means there is no entry, so the text stays as it is.
        if (!e.isEmpty())
            l->setText(e);
    }
    // findChildren does not return root itself, so a root that is a label or button keeps its own
    // text.
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        const QString e = english(b, b->text());
        if (!e.isEmpty())
            b->setText(e);
    }
    for (QLineEdit *edit : root->findChildren<QLineEdit *>()) {
        const QString e = english(edit, edit->placeholderText());
        if (!e.isEmpty())
            edit->setPlaceholderText(e);
    }
    for (QComboBox *c : root->findChildren<QComboBox *>()) {
        for (int i = 0; i < c->count(); ++i) {
            const QString e = english(c, c->itemText(i));
            if (!e.isEmpty())
                c->setItemText(i, e);
        }
    }
    for (QTabWidget *t : root->findChildren<QTabWidget *>()) {
        for (int i = 0; i < t->count(); ++i) {
            const QString e = english(t, t->tabText(i));
            if (!e.isEmpty())
                t->setTabText(i, e);
        }
    }
}
