#pragma once

#include "foundation/RegisterCache.h"
#include "installer/TRegister.h"
#include "ui/Page.h"

#include <QPointer>
#include <memory>
#include <vector>

class NumberBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

// The chosen controller's parameter registers: the list of its schematic's
// catalogue rows with their current values (listPanel, shown on the installer
// overview), and this page, which edits one register within its limits.
// Rows 51 to 100 of the list take their values from the answer dispatch, the
// first 50 from the panel refresh.
class ParametersPage : public Page {
    Q_OBJECT
public:
    using TRegisters = std::vector<std::unique_ptr<TRegister>>;

    explicit ParametersPage(PageContext &context, QWidget *parent = nullptr);
    ~ParametersPage() override;

    // The list with its header and edit button, for the overview page.
    QWidget *listPanel() const { return PanelManagerRegs; }

    // Rebuilds the list from the catalogue of a schematic for the current
    // LoginMode. Throws SqlError; the rows are gone before the statement runs.
    void CreateHREGSSQL(int Schematic);
    // Deletes every row of ARegs and empties its entries; the length stays.
    static void ClearREGS(TRegisters &ARegs);

    void SpeedButtonManagerParametersEditClick();
    void ManagerRegSelectedClick();
    void NumberBoxManagerSelRegValueClick();
    void SpeedButtonManagerParametersChangeClick();
    void SpeedButtonManagerResetParamsClick();
    // A controller was chosen: no register in the editor, limits 0 to 100, value 0.
    void resetEditor();

    // Values from the holding registers for the first 50 rows (panel refresh).
    void updateFromHoldingRegs(const RegisterCache<100> &holdingRegs);
    // The dispatch's view of the rows: count, register number (0 for an
    // emptied entry) and a new value for row k.
    int rowCount() const { return int(Registers.size()); }
    int rowNum(int k) const;
    void updateVal(int k, int value);

    TRegisters Registers;

    QPointer<QWidget> PanelManagerRegs;
    QListWidget *ListBoxManagerRegs = nullptr;
    QToolButton *SpeedButtonManagerParametersEdit = nullptr;
    QToolButton *SpeedButton10 = nullptr;
    QLabel *LabelManagerSelRegName = nullptr;
    QLabel *LabelManagerParametersMin = nullptr;
    QLabel *LabelManagerParametersMax = nullptr;
    NumberBox *NumberBoxManagerSelRegValue = nullptr;
    QPushButton *SpeedButtonManagerParametersChange = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openEditor();
    void buildList();
    void buildEditor();
    void installDispatchHooks();

    QObject *m_valueEdit = nullptr; // the number box's line edit
};
