#pragma once

class QWidget;
class TranslationTable;

// Shows the English text of the table for every text under root that equals
// one of its Macedonian entries: labels, buttons, edit prompts, combo box
// entries and tab captions. A widget whose "translateUpperCase" property is
// set is looked up by its text in capitals. An empty table changes nothing.
void applyTranslation(const TranslationTable &table, QWidget *root);
