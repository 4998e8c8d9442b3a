#pragma once

#include "installer/TSchematic.h"
#include "ui/Page.h"

#include <QList>
#include <memory>
#include <vector>

class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The schematic catalogue as a column of tiles. Choosing a tile, after a
// question, tells the controller its new schematic (holding register 30) and
// covers the window while the controller takes it over.
class SchematicChoicePage : public Page {
    Q_OBJECT
public:
    static constexpr int coverMs = 6000;

    explicit SchematicChoicePage(PageContext &context, QWidget *parent = nullptr);
    ~SchematicChoicePage() override;

    // Deletes the tiles and builds one per catalogue row, in the order given.
    void setCatalogue(const QList<TSchem> &catalogue);
    void clearTiles();

    // Chooses a schematic: asks first, then sends it (the tile's apply button).
    void SelectSchematic(const TSchem &schematic);

    std::vector<std::unique_ptr<TSchematic>> SchematicTiles;
    QToolButton *SpeedButtonManagerSchematicsBack = nullptr;
    QScrollArea *ScrollBoxManagerSchematic = nullptr;

private:
    QWidget *m_column = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
};
