#pragma once

#include <QString>

// Texts from the database, the broker or the user on their way into a widget
// that reads more than plain text. A label is made plain with
// setTextFormat(Qt::PlainText); these are for the places that have no such
// switch.

// For a widget that renders its text as markup (chart legends and axis
// labels, tool tips): "<", ">", "&" and quotes become entities, so the text
// shows literally and nothing in it is loaded or drawn as markup.
QString markupEscaped(const QString &text);

// For a caption that takes "&" as its shortcut marker (tab captions, button
// texts): every "&" doubled, so it shows as itself and no shortcut is made.
QString mnemonicEscaped(const QString &text);
