#pragma once

#include "installer/TSchem.h"

#include <functional>

class PictureBox;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;
class RoundedPanel;

// One tile of the schematic catalogue: the number and two buttons in a column
// at the left, the description or the schematic's picture beside it. The
// picture is drawn only when it is shown. Deleting the tile removes it.
class TSchematic {
public:
    static constexpr int tileHeight = 200;

    // column: the layout of the scroll box's content; the tile goes to its end.
    // apply runs when the tile's apply button is clicked.
    TSchematic(const TSchem &schematic, QWidget *parent, QVBoxLayout *column,
               std::function<void(const TSchem &)> apply);
    ~TSchematic();
    TSchematic(const TSchematic &) = delete;
    TSchematic &operator=(const TSchematic &) = delete;

    void SwitchContextClick();
    void SelectSchematic();

    TSchem Schematic;
    RoundedPanel *Border = nullptr;
    QWidget *LayoutButtons = nullptr;
    QLabel *Title = nullptr;
    QLabel *Description = nullptr;
    PictureBox *Image = nullptr;
    QToolButton *SwitchContext = nullptr;
    QToolButton *Apply = nullptr;

private:
    std::function<void(const TSchem &)> m_apply;
};
