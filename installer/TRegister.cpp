/*
 * Creates one list item per register, appended to the end of the list, and keeps the item's value
 * role and accessible text in step with Value.
 */
#include "installer/TRegister.h"

TRegister::TRegister(const TReg &reg, QListWidget *parent) : Reg(reg), m_list(parent)
{
    listItemReg = new QListWidgetItem(Reg.Name);
    listItemReg->setSizeHint(QSize(0, rowHeight));
    listItemReg->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    QFont font = parent->font();
    font.setPixelSize(16);
    font.setBold(true);
    listItemReg->setFont(font);
    // Opaque black for rows every installer sees, opaque red for the others.
    listItemReg->setForeground(QColor::fromRgba(Reg.Show ? 0xFF000000 : 0xFFFF0000));
    // An empty value text makes the delegate paint no value until UpdateVal runs.
    listItemReg->setData(ValueRole, QString());
    listItemReg->setData(Qt::AccessibleTextRole, Reg.Name);
    parent->addItem(listItemReg);
}

TRegister::~TRegister()
{
    // When the list went first, m_list reads null and the item was deleted along with the list.
    if (m_list)
        delete listItemReg;
}

void TRegister::UpdateVal(int value)
{
    Value = value;
    listItemReg->setData(ValueRole, QString::number(value));
    // The delegate paints the value; assistive technology reads it here.
    listItemReg->setData(Qt::AccessibleTextRole, Reg.Name + QStringLiteral(": ") + QString::number(value));
}

QString TRegister::text() const
{
    return listItemReg->text();
}

QColor TRegister::textColour() const
{
    return listItemReg->foreground().color();
}

QString TRegister::valueText() const
{
    return listItemReg->data(ValueRole).toString();
}
